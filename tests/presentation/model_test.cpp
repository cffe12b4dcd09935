// SPDX-License-Identifier: MIT
// The operations that build the records: completing lines and sheets, and
// linking sheets by their numbers.
#include "presentation/model.h"

#include <vector>

#include "fonts/fonts.h"
#include "canvas/canvas.h"
#include "platform/devfonts/realised_font.h"
#include "support.h"

namespace {

using ModelTest = PresentationTest;

// The two numbers a sheet entry gives. A nextNumber of 0 means that the sheet leads nowhere.
struct SheetNumbers {
  std::int16_t number;
  std::int16_t nextNumber;
};

// The expected links are indices and not sheet numbers, because several sheets may have the same
// number and only the position tells which one was linked.
struct LinkCase {
  const char* name;
  std::vector<SheetNumbers> sheets;
  std::vector<int> forward;  // index of the forward sheet in file order; -1 for none
  std::vector<int> back;     // index of the back sheet; -1 for none
};

// In the first case sheet 0 looks for number 3 and takes index 1, the first of the two; index 2
// looks for 1 and takes index 0. So forward is {1, -1, 0} and back is {2, 0, -1}. Where several
// sheets lead to one, the last in file order is its back, even over a link of the sheet to itself.
const LinkCase kLinkCases[] = {
    {"FirstOfEqualNumbersTakesTheLink", {{1, 3}, {3, 0}, {3, 1}}, {1, -1, 0}, {2, 0, -1}},
    {"LastOfSeveralLeadingSheetsIsTheBack", {{1, 5}, {2, 5}, {5, 0}}, {2, 2, -1}, {-1, -1, 1}},
    {"SelfLink", {{4, 4}}, {0}, {0}},
    {"LaterSheetTakesTheBackOfASelfLink", {{4, 4}, {6, 4}}, {0, 0}, {1, -1}},
    {"DanglingNextNumberLeadsNowhere", {{1, 9}, {2, 1}}, {-1, 0}, {1, -1}},
    {"NextNumberZeroLeadsNowhere", {{1, 0}, {2, 0}}, {-1, -1}, {-1, -1}},
    {"NegativeNumbersLinkToo", {{-1, -2}, {-2, -1}}, {1, 0}, {1, 0}},
};

// Cases show under their names in test listings.
void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.name; }

// PresentationTest already is a gtest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LinkCaseTest : public PresentationTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkCaseTest, LinksFollowTheNumbers) {
  const LinkCase& c = GetParam();
  Presentation target;
  Sheet building;
  // Storing a sheet sets both numbers of the building sheet back to 0, so one building sheet
  // serves for the whole list and gets both numbers anew on each pass.
  for (const SheetNumbers& numbers : c.sheets) {
    building.number = numbers.number;
    building.nextNumber = numbers.nextNumber;
    CompleteSheet(target, building);
  }
  // Linking waits until the last sheet is stored, since a sheet may lead to one that comes later
  // in the file, as {1, 3} does to {3, 0}.
  LinkSheets(target);

  std::vector<const Sheet*> sheets;
  for (const Sheet* sheet = target.sheets; sheet != nullptr; sheet = sheet->next)
    sheets.push_back(sheet);
  // An assertion that stops the test here, as the loop below uses one index for both lists.
  ASSERT_EQ(sheets.size(), c.sheets.size());
  const auto at = [&sheets](int index) { return index < 0 ? nullptr : sheets[index]; };
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sheets[i]->number, c.sheets[i].number);
    // The addresses are compared, so a link to another sheet with the same number fails.
    EXPECT_EQ(sheets[i]->forward, at(c.forward[i]));
    EXPECT_EQ(sheets[i]->back, at(c.back[i]));
  }
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, LinkCaseTest, ::testing::ValuesIn(kLinkCases),
                         [](const auto& test) { return std::string(test.param.name); });

// A sheet is stored only once it has a number. Until then the building sheet goes on collecting,
// and what it has gathered falls to the next numbered sheet.
TEST_F(ModelTest, CompleteSheetStoresACopyOnlyWithANumber) {
  Presentation target;
  Line line;
  Sheet building;
  building.lines = &line;
  building.mode = 'B';
  building.nextNumber = 7;

  // The number is still 0 here, so this call must leave both the presentation and the building
  // sheet as they were.
  CompleteSheet(target, building);
  EXPECT_EQ(target.sheets, nullptr);
  EXPECT_EQ(building.lines, &line) << "a sheet without a number keeps its lines";
  EXPECT_EQ(building.nextNumber, 7);

  building.number = 2;
  CompleteSheet(target, building);
  ASSERT_NE(target.sheets, nullptr);
  const Sheet& stored = *target.sheets;
  EXPECT_NE(&stored, &building);
  EXPECT_EQ(stored.number, 2);
  EXPECT_EQ(stored.nextNumber, 7);
  EXPECT_EQ(stored.mode, 'B');
  // The list of lines is handed over by its pointer: the stored sheet has the very same line, not
  // a copy.
  EXPECT_EQ(stored.lines, &line);
  EXPECT_EQ(stored.next, nullptr);
  // The building sheet must let go of the lines it handed over, or the next sheet would be
  // appended to the same list. Its numbers start again at 0 too, while the mode stays in force.
  EXPECT_EQ(building.lines, nullptr);
  EXPECT_EQ(building.number, 0);
  EXPECT_EQ(building.nextNumber, 0);
  EXPECT_EQ(building.mode, 'B') << "the mode carries over to the next sheet";
}

// The text is what makes a line. A colour set with no text pending waits in the style for the next
// line that has one.
TEST_F(ModelTest, CompleteLineWithoutPendingTextChangesNothing) {
  Sheet building;
  LineStyle style = kDefaultLineStyle;
  style.colour = CLR_RED;
  CompleteLine(building, style);
  EXPECT_EQ(building.lines, nullptr);
  EXPECT_FALSE(style.text.has_value());
  EXPECT_EQ(style.colour, CLR_RED);
}

// Completing a line empties the optional text, so a second call without new text adds nothing.
// Colour, alignment and face stay in force for the lines that follow.
TEST_F(ModelTest, CompleteLineAppendsInOrderAndUsesUpOnlyTheText) {
  Sheet building;
  LineStyle style = kDefaultLineStyle;
  for (const char* text : {"one", "two", "three"}) {
    style.text = text;
    style.colour = CLR_GREEN;
    style.align = 'R';
    CompleteLine(building, style);
    EXPECT_FALSE(style.text.has_value());
    EXPECT_EQ(style.colour, CLR_GREEN);
    EXPECT_EQ(style.align, 'R');
    EXPECT_EQ(style.face, "Helv");
  }
  std::vector<std::string> texts;
  for (const Line* line = building.lines; line != nullptr; line = line->next) {
    texts.emplace_back(line->text);
    EXPECT_EQ(line->colour, CLR_GREEN);
    EXPECT_EQ(line->align, 'R');
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"one", "two", "three"}));
}

// The shadow and depth expected for a point size and a set of effect bits.
struct EffectCase {
  std::uint16_t point;
  std::uint16_t fxBits;
  std::uint16_t shadow;
  std::uint16_t depth;
};

// The expected values are the point size divided by 10 for the shadow and by 20 for the depth,
// rounded down: 24 gives 2 and 1, 9 gives 0 and 0, and 65535, the largest size the field holds,
// gives 6553 and 3276. An effect whose bit is not set stays 0 whatever the size.
TEST_F(ModelTest, EffectsScaleWithThePointSize) {
  const EffectCase cases[] = {
      {12, kFxShadow | kFxDepth, 1, 0},
      {24, kFxShadow | kFxDepth, 2, 1},
      {9, kFxShadow | kFxDepth, 0, 0},
      {24, kFxShadow, 2, 0},
      {24, kFxDepth, 0, 1},
      {24, 0, 0, 0},
      {65535, kFxShadow | kFxDepth, 6553, 3276},
  };
  for (const EffectCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "point " << c.point << " fx " << c.fxBits);
    // A new building sheet for each case, so that its first line is the one just completed.
    Sheet building;
    LineStyle style = kDefaultLineStyle;
    style.point = c.point;
    style.fxBits = c.fxBits;
    style.text = "x";
    CompleteLine(building, style);
    ASSERT_NE(building.lines, nullptr);
    EXPECT_EQ(building.lines->shadow, c.shadow);
    EXPECT_EQ(building.lines->depth, c.depth);
  }
}

// The face asked for and the face the line must end up with; point size and type bits are expected
// to stay as asked.
struct FaceCase {
  const char* face;
  const char* expectedFace;
  std::uint16_t point;
  std::uint16_t typeBits;
};

// Upper and lower case do not matter in a face name, so 'courier' finds Courier, but a trailing
// blank does: 'Tms Rmn ' is unknown and falls back to Helv, as the empty name does. The fallback
// keeps the size and type asked for.
TEST_F(ModelTest, LineGetsTheFontOfItsFaceOrHelv) {
  const FaceCase cases[] = {
      {"Tms Rmn", "Tms Rmn", 24, 0},
      {"courier", "Courier", 10, FATTR_SEL_BOLD},
      {"Helv", "Helv", 18, FATTR_SEL_ITALIC},
      {"Times New Roman", "Helv", 14, FATTR_SEL_BOLD},
      {"Tms Rmn ", "Helv", 12, 0},
      {"", "Helv", 8, FATTR_SEL_UNDERSCORE},
  };
  for (const FaceCase& c : cases) {
    SCOPED_TRACE(c.face);
    Sheet building;
    LineStyle style = kDefaultLineStyle;
    style.face = c.face;
    style.point = c.point;
    style.typeBits = c.typeBits;
    style.text = "Sample";
    CompleteLine(building, style);
    ASSERT_NE(building.lines, nullptr);
    const FontEntry* expected = ObtainFont(SheetCanvas.ps, c.expectedFace, c.point, c.typeBits);
    ASSERT_NE(expected, nullptr);
    // Comparing the pointers relies on ObtainFont giving the same entry again for the same face,
    // size and type.
    EXPECT_EQ(building.lines->font, expected);
  }
}

// The box kept for a line must equal a direct measure made with the line's own font selected,
// whichever font was current when the box was asked for.
TEST_F(ModelTest, TextBoxIsTheOneOfTheLinesFont) {
  // Besides plain words: an empty text, trailing blanks that must count, and bytes above 0x7F.
  const char* texts[] = {"Wide Words Were Written", "i", "", "trailing   ", "\x82t\xE9"};
  const std::uint16_t points[] = {8, 24, 30};
  for (const char* text : texts) {
    for (std::uint16_t point : points) {
      SCOPED_TRACE(testing::Message() << "'" << text << "' at " << point);
      Sheet building;
      LineStyle style = kDefaultLineStyle;
      style.face = "Tms Rmn";
      style.point = point;
      style.typeBits = FATTR_SEL_BOLD;
      style.text = text;
      CompleteLine(building, style);
      ASSERT_NE(building.lines, nullptr);
      const Line& line = *building.lines;

      // Another font is current when the box is first asked for, so that a
      // measure in the selection of the moment shows.
      SelectFont(SheetCanvas.ps, ObtainFont(SheetCanvas.ps, "Courier", 12, 0));
      const TextBox& box = TextBoxOf(line);
      // The direct measure uses the font selected in the presentation space, so the line's font
      // has to be put in place of the Courier chosen above.
      ASSERT_EQ(SelectFont(SheetCanvas.ps, line.font), 1);
      POINTL direct[TXTBOX_COUNT] = {};
      GpiQueryTextBox(SheetCanvas.ps, static_cast<LONG>(line.text.size()), line.text.data(),
                      TXTBOX_COUNT, direct);
      for (int i = 0; i < TXTBOX_COUNT; ++i) {
        EXPECT_EQ(box[i].x, direct[i].x) << "point " << i;
        EXPECT_EQ(box[i].y, direct[i].y) << "point " << i;
      }
      // Guards against two measures that agree only because both are zero. It holds for the empty
      // text too, whose box still has the height of the font.
      EXPECT_GT(box[TXTBOX_TOPLEFT].y, 0) << "no height measured";
    }
  }
}

TEST_F(ModelTest, WiderTextMeasuresWider) {
  Sheet building;
  LineStyle style = kDefaultLineStyle;
  style.text = "Hi";
  CompleteLine(building, style);
  style.text = "Hi  ";
  CompleteLine(building, style);
  ASSERT_NE(building.lines, nullptr);
  ASSERT_NE(building.lines->next, nullptr);
  // The shorter text must have a width at all, or the comparison below would prove little.
  EXPECT_GT(TextBoxOf(*building.lines)[TXTBOX_BOTTOMRIGHT].x, 0);
  EXPECT_GT(TextBoxOf(*building.lines->next)[TXTBOX_BOTTOMRIGHT].x,
            TextBoxOf(*building.lines)[TXTBOX_BOTTOMRIGHT].x)
      << "trailing blanks count in the width";
}

// A load opens no font file: a line's font is opened when its box is first
// asked for, and the box is measured once, in the code page of that moment.
TEST_F(ModelTest, LinesAreMeasuredWhenTheirBoxIsFirstAskedFor) {
  // Closing the files also sets the count of realisations back to 0, so the counts below cover
  // only what happens from here on.
  pm::CloseFontFiles();
  ASSERT_EQ(Load(WriteFile("two.tvx",
                           "sheet 1\nline Shown first\nfont Courier\npoint 14\n"
                           "line Below it\nfont Tms Rmn\npoint 18\ntype B\n"
                           "sheet 2\nline Later\nfont Helv\npoint 24\n")),
            1);
  EXPECT_EQ(pm::RealisationCount(), 0u) << "the load opened fonts";
  const std::vector<const Sheet*> sheets = SheetsInOrder();
  ASSERT_EQ(sheets.size(), 2u);

  const std::vector<const Line*> first = LinesOf(*sheets[0]);
  ASSERT_EQ(first.size(), 2u);
  const TextBox& box = TextBoxOf(*first[0]);
  EXPECT_EQ(pm::RealisationCount(), 1u);
  // Called only for its effect: the second line has another font, which raises the count from 1 to
  // 2. The Helv of sheet 2 stays unopened, as no box of that sheet has been asked for.
  TextBoxOf(*first[1]);
  EXPECT_EQ(pm::RealisationCount(), 2u) << "only the two fonts of the first sheet are open";

  // Each box is the measure of its text in its own font.
  for (const Line* line : first) {
    SCOPED_TRACE(line->text);
    ASSERT_EQ(SelectFont(SheetCanvas.ps, line->font), 1);
    POINTL direct[TXTBOX_COUNT] = {};
    GpiQueryTextBox(SheetCanvas.ps, static_cast<LONG>(line->text.size()), line->text.data(),
                    TXTBOX_COUNT, direct);
    for (int i = 0; i < TXTBOX_COUNT; ++i) {
      EXPECT_EQ(TextBoxOf(*line)[i].x, direct[i].x) << "point " << i;
      EXPECT_EQ(TextBoxOf(*line)[i].y, direct[i].y) << "point " << i;
    }
  }
  // Asked again, a line gives the box it was measured to without measuring
  // anew: with every font file closed, none is opened for it.
  const POINTL before = box[TXTBOX_BOTTOMRIGHT];
  // The corner was copied before the files are closed, so the later answers are held against a
  // value that cannot change with the box. A width of zero would make that comparison empty.
  EXPECT_GT(before.x, 0);
  pm::CloseFontFiles();
  EXPECT_EQ(TextBoxOf(*first[0])[TXTBOX_BOTTOMRIGHT].x, before.x);
  EXPECT_EQ(TextBoxOf(*first[0])[TXTBOX_BOTTOMRIGHT].y, before.y);
  EXPECT_EQ(pm::RealisationCount(), 0u) << "a measured line was measured again";
}

}  // namespace

namespace {

// A kept text box gives back each of the five points it was made from, by
// corner and in order, also at the ends of the 32-bit range.
TEST(TextBoxTest, GivesBackEveryPointItWasMadeOf) {
  // The descender is given as a distance below the baseline and negated when the points are made.
  struct BoxCase {
    std::int32_t width, ascender, descender;
  };
  // The largest values show whether a coordinate is cut or overflows on its way through the box.
  // The descender of INT32_MAX - 1 still fits in 32 bits when negated. The last case has a
  // negative width and a descender larger than its ascender.
  const BoxCase cases[] = {
      {0, 0, 0}, {57, 14, 3}, {1, 1, 0}, {INT32_MAX, INT32_MAX, INT32_MAX - 1}, {-5, 7, 20}};
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " " << c.ascender << " " << c.descender);
    // The points stand in the order of the TXTBOX_ indices. The case {57, 14, 3} gives (0, 14),
    // (0, -3), (57, 14), (57, -3) and (57, 0), so three numbers determine all five.
    const POINTL measured[TXTBOX_COUNT] = {{0, c.ascender},
                                           {0, -c.descender},
                                           {c.width, c.ascender},
                                           {c.width, -c.descender},
                                           {c.width, 0}};
    const TextBox box = TextBox::Of(measured);
    // Copied through the iterators, so that walking the box is checked as well as indexing it by
    // corner.
    std::vector<POINTL> inOrder(box.begin(), box.end());
    // Stops the test if the walk gives another number of points, since the loop below indexes the
    // copy.
    ASSERT_EQ(inOrder.size(), std::size_t{TXTBOX_COUNT});
    for (LONG corner = 0; corner < TXTBOX_COUNT; ++corner) {
      EXPECT_EQ(box[corner].x, measured[corner].x) << "corner " << corner;
      EXPECT_EQ(box[corner].y, measured[corner].y) << "corner " << corner;
      EXPECT_EQ(inOrder[static_cast<std::size_t>(corner)].x, measured[corner].x) << corner;
      EXPECT_EQ(inOrder[static_cast<std::size_t>(corner)].y, measured[corner].y) << corner;
    }
  }
}

}  // namespace
