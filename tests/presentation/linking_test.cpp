// SPDX-License-Identifier: MIT
// Loading at any size gives the records of the plain rules: generated files
// of many sheets, with repeated, negative and missing numbers and sheet 0
// entries, are checked against a reference that searches from the head for
// every link, and against the sheets and lines the file spells out.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "presentation/model.h"
#include "presentation/reader.h"
#include "support.h"

namespace {

using LinkingTest = PresentationTest;

// What a generated file holds, sheet entry by sheet entry.
struct GeneratedSheet {
  std::int16_t number = 0;
  bool hasNext = false;
  std::int16_t nextNumber = 0;
  std::vector<std::string> lines;
};

std::string TextOf(const std::vector<GeneratedSheet>& sheets) {
  std::string text = "size 640,480\n";
  for (const GeneratedSheet& sheet : sheets) {
    text += "sheet " + std::to_string(sheet.number) + "\n";
    if (sheet.hasNext) text += "next " + std::to_string(sheet.nextNumber) + "\n";
    for (const std::string& line : sheet.lines) text += "line " + line + "\n";
  }
  return text;
}

// The sheets the file stores, in file order: a sheet 0 entry stores nothing
// and its lines and next number go on to the next numbered sheet.
struct StoredSheet {
  std::int16_t number;
  std::int16_t nextNumber;
  std::vector<std::string> lines;
};

std::vector<StoredSheet> StoredSheetsOf(const std::vector<GeneratedSheet>& sheets) {
  std::vector<StoredSheet> stored;
  StoredSheet building{0, 0, {}};
  const auto store = [&] {
    if (building.number == 0) return;
    stored.push_back(building);
    building = StoredSheet{0, 0, {}};
  };
  for (const GeneratedSheet& sheet : sheets) {
    store();
    building.number = sheet.number;
    if (sheet.hasNext) building.nextNumber = sheet.nextNumber;
    building.lines.insert(building.lines.end(), sheet.lines.begin(), sheet.lines.end());
  }
  store();
  return stored;
}

// The links by the plain rules: forward searches from the first sheet for
// the first of the next number; back is the last sheet whose forward is this.
struct ReferenceLinks {
  std::vector<int> forward;  // index in file order; -1 for none
  std::vector<int> back;
};

ReferenceLinks LinksByHeadWalk(const std::vector<const Sheet*>& sheets) {
  ReferenceLinks links{std::vector<int>(sheets.size(), -1), std::vector<int>(sheets.size(), -1)};
  for (std::size_t from = 0; from < sheets.size(); ++from) {
    if (sheets[from]->nextNumber == 0) continue;
    for (std::size_t to = 0; to < sheets.size(); ++to) {
      if (sheets[to]->number != sheets[from]->nextNumber) continue;
      links.forward[from] = static_cast<int>(to);
      links.back[to] = static_cast<int>(from);
      break;
    }
  }
  return links;
}

std::vector<GeneratedSheet> Generate(std::mt19937& random, int sheetCount, int numberRange) {
  std::uniform_int_distribution<int> number(-3, numberRange);
  std::uniform_int_distribution<int> lineCount(0, 3);
  std::uniform_int_distribution<int> percent(0, 99);
  std::vector<GeneratedSheet> sheets;
  for (int s = 0; s < sheetCount; ++s) {
    GeneratedSheet sheet;
    // About one sheet entry in ten is a sheet 0.
    sheet.number = percent(random) < 10 ? 0 : static_cast<std::int16_t>(number(random));
    sheet.hasNext = percent(random) < 80;
    sheet.nextNumber = static_cast<std::int16_t>(number(random));
    const int lines = lineCount(random);
    for (int l = 0; l < lines; ++l)
      sheet.lines.push_back("s" + std::to_string(s) + "l" + std::to_string(l));
    sheets.push_back(std::move(sheet));
  }
  return sheets;
}

TEST_F(LinkingTest, GeneratedFilesGiveTheSheetsLinesAndLinksOfThePlainRules) {
  std::mt19937 random(20261220);
  struct Shape {
    int sheets;
    int numberRange;  // small ranges repeat numbers often
  };
  const Shape shapes[] = {{1, 3}, {7, 2}, {50, 5}, {300, 40}, {2000, 300}, {3000, 30000}};
  for (const Shape& shape : shapes) {
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(std::to_string(shape.sheets) + " sheets, round " + std::to_string(round));
      const std::vector<GeneratedSheet> generated =
          Generate(random, shape.sheets, shape.numberRange);
      ASSERT_EQ(Load(WriteFile("generated.tvx", TextOf(generated))), 1);

      const std::vector<StoredSheet> expected = StoredSheetsOf(generated);
      const std::vector<const Sheet*> sheets = SheetsInOrder();
      ASSERT_EQ(sheets.size(), expected.size());
      EXPECT_EQ(presentation.lastSheet, sheets.empty() ? nullptr : sheets.back());
      const ReferenceLinks reference = LinksByHeadWalk(sheets);
      const auto at = [&sheets](int index) { return index < 0 ? nullptr : sheets[index]; };
      for (std::size_t i = 0; i < sheets.size(); ++i) {
        SCOPED_TRACE("sheet " + std::to_string(i));
        ASSERT_EQ(sheets[i]->number, expected[i].number);
        ASSERT_EQ(sheets[i]->nextNumber, expected[i].nextNumber);
        ASSERT_EQ(sheets[i]->forward, at(reference.forward[i]));
        ASSERT_EQ(sheets[i]->back, at(reference.back[i]));
        std::vector<std::string> texts;
        for (const Line* line : LinesOf(*sheets[i])) texts.emplace_back(line->text);
        ASSERT_EQ(texts, expected[i].lines);
        const std::vector<const Line*> lines = LinesOf(*sheets[i]);
        ASSERT_EQ(sheets[i]->lastLine, lines.empty() ? nullptr : lines.back());
      }
    }
  }
}

// Many lines in one sheet stay in file order.
TEST_F(LinkingTest, ManyLinesOfOneSheetKeepTheirOrder) {
  std::string text = "sheet 1\n";
  for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + "\n";
  ASSERT_EQ(Load(WriteFile("lines.tvx", text)), 1);
  ASSERT_EQ(SheetsInOrder().size(), 1u);
  const std::vector<const Line*> lines = LinesOf(*presentation.sheets);
  ASSERT_EQ(lines.size(), 20000u);
  for (std::size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i]->text, std::to_string(i));
}

// Lists linked by hand, without tail references, are still appended to at
// their true end.
TEST_F(LinkingTest, ListsLinkedByHandAreAppendedAtTheirEnd) {
  Line first;
  Line second;
  first.next = &second;
  Sheet building;
  building.lines = &first;  // no lastLine
  LineStyle style = kDefaultLineStyle;
  style.text = "third";
  const Line* third = CompleteLine(building, style);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(second.next, third);
  EXPECT_EQ(building.lastLine, third);

  Sheet one;
  Sheet two;
  one.next = &two;
  Presentation target;
  target.sheets = &one;
  target.lastSheet = &one;  // behind the true end
  building.number = 3;
  const Sheet* stored = CompleteSheet(target, building);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(two.next, stored);
  EXPECT_EQ(target.lastSheet, stored);
  EXPECT_EQ(stored->lastLine, third);
  EXPECT_EQ(stored->lines, &first);
}

}  // namespace
