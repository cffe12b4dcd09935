// SPDX-License-Identifier: MIT
// What a client reads as through Qt's accessibility interfaces: the
// document it was handed (kept while no accessibility client is active, as
// here), its lines' attributes, its parts where they are drawn and the part
// with the focus.
#include <QAccessible>

#include <string>
#include <vector>

#include "window_fixture.h"

namespace {

// Hands sheets and parts to the client window and reads them back through the QAccessible
// interface of its widget. Line and Sheet build the input, Client and Text fetch the result, and
// each test calls CreateWindow before it uses client_. Interfaces fetched once are queried again
// after a later call, so they must give the current content and not a copy from the time they were
// fetched.
class AccessibleTest : public WindowTest {
 protected:
  QAccessibleInterface* Client() {
    // Qt's accessibility cache owns the interface, so callers keep the bare pointer and never
    // delete it.
    return QAccessible::queryAccessibleInterface(ClientWidgetForTesting(client_));
  }
};

AccessibleLine Line(std::string text, bool bold = false, bool italic = false,
                    bool underscore = false, LONG colour = CLR_BLACK) {
  AccessibleLine line;
  line.text = std::move(text);
  line.bold = bold;
  line.italic = italic;
  line.underscore = underscore;
  line.colour = colour;
  return line;
}

AccessibleSheet Sheet(std::string name, std::string description,
                      std::vector<AccessibleLine> lines) {
  AccessibleSheet sheet;
  sheet.name = std::move(name);
  sheet.description = std::move(description);
  sheet.lines = std::move(lines);
  return sheet;
}

QString Text(QAccessibleInterface* object) {
  QAccessibleTextInterface* text = object->textInterface();
  // An object without a text interface gives a marker instead of an empty string, so a label can
  // be told from a document that has no lines.
  return text ? text->text(0, text->characterCount()) : QStringLiteral("(no text)");
}

TEST_F(AccessibleTest, ClientReadsAsTheDocumentLastHanded) {
  CreateWindow();
  // clang-format off
  ASSERT_TRUE(WinSetAccessibleText(
      client_, Sheet("Caf\xC3\xA9 talk", "sheet 4, 2 of 9",
                     {Line("Gr\xC3\xBC\xC3\x9F" "e"), Line("two")})));
  // clang-format on
  QAccessibleInterface* client = Client();
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->role(), QAccessible::Document);
  // The name goes in as UTF-8, with é as the two bytes C3 A9, and must come back as one character.
  EXPECT_EQ(client->text(QAccessible::Name), QStringLiteral(u"Café talk"));
  EXPECT_EQ(client->text(QAccessible::Description), QStringLiteral("sheet 4, 2 of 9"));
  // Lines are joined by a line break, with none after the last.
  EXPECT_EQ(Text(client), QStringLiteral(u"Grüße\ntwo"));
  EXPECT_TRUE(client->state().readOnly);

  ASSERT_TRUE(
      WinSetAccessibleText(client_, Sheet("Other", "black screen", {Line("black screen")})));
  // Read through the interface fetched before the second call: new content must show without a new
  // query.
  EXPECT_EQ(client->text(QAccessible::Name), QStringLiteral("Other"));
  EXPECT_EQ(Text(client), QStringLiteral("black screen"));
  // The lines of a sheet are text of the client itself and do not become child objects.
  EXPECT_EQ(client->childCount(), 0);

  // A sheet is accepted for the client window; the frame and an unknown handle are refused.
  EXPECT_FALSE(WinSetAccessibleText(frame_, Sheet("frame", "", {})));
  EXPECT_FALSE(WinSetAccessibleText(0x7777, Sheet("none", "", {})));
}

// Each line's look is the attributes of its run, the line break included.
TEST_F(AccessibleTest, EachLineHasItsAttributesOverItsRun) {
  CreateWindow();
  ASSERT_TRUE(WinSetAccessibleText(client_, Sheet("t", "",
                                                  {Line("bold italic", true, true, false, CLR_RED),
                                                   Line("plain", false, false, false, CLR_DARKBLUE),
                                                   Line("under", false, false, true, CLR_WHITE)})));
  QAccessibleTextInterface* text = Client()->textInterface();
  ASSERT_NE(text, nullptr);
  struct Case {
    int offset;
    int start, end;
    QString attributes;
  };
  // "bold italic" has 11 characters and its line break makes 12, so the runs are 0 to 12, 12 to 18
  // and 18 to 23, each end exclusive. Offset 11 is the first break and belongs to the line before
  // it. Offset 23 is the end of the text, past the last character, and still reports the last run.
  const Case cases[] = {
      {0, 0, 12, "font-weight:bold;font-style:italic;color:rgb(255,0,0);"},
      {11, 0, 12, "font-weight:bold;font-style:italic;color:rgb(255,0,0);"},
      {12, 12, 18, "color:rgb(0,0,128);"},
      {18, 18, 23, "text-underline-type:single;color:rgb(255,255,255);"},
      {23, 18, 23, "text-underline-type:single;color:rgb(255,255,255);"},
  };
  for (const Case& c : cases) {
    // No run starts or ends at -1, so an offset left unset fails the comparison.
    int start = -1;
    int end = -1;
    EXPECT_EQ(text->attributes(c.offset, &start, &end), c.attributes) << c.offset;
    EXPECT_EQ(start, c.start) << c.offset;
    EXPECT_EQ(end, c.end) << c.offset;
  }
}

TEST_F(AccessibleTest, PartsAreChildrenWhereTheyAreDrawn) {
  CreateWindow();
  QWidget* widget = ClientWidgetForTesting(client_);
  const int height = widget->height();
  std::vector<AccessiblePart> parts(3);
  parts[0].role = AccessibleRole::kDocument;
  // The fields are left, bottom, right and top, measured from the lower-left corner. This part is
  // 100 wide and 80 high, and its top edge lies 180 above the bottom, which is height - 180 in
  // Qt's top-down coordinates.
  parts[0].rect = RECTL{10, 100, 110, 180};
  parts[0].content = Sheet("Title", "sheet 1, 1 of 2", {Line("first")});
  parts[1].role = AccessibleRole::kText;
  parts[1].rect = RECTL{10, 20, 200, 90};
  parts[1].content = Sheet("notes", "", {Line("a note"), Line("another")});
  parts[2].role = AccessibleRole::kLabel;
  parts[2].rect = RECTL{150, 190, 190, 200};
  parts[2].content = Sheet("0:10:00 left", "countdown", {});
  ASSERT_TRUE(WinSetAccessibleParts(client_, parts));

  QAccessibleInterface* client = Client();
  ASSERT_EQ(client->childCount(), 3);
  // Accessible rectangles are in screen coordinates, so the expected ones are moved by the
  // widget's origin.
  const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
  struct Expected {
    QAccessible::Role role;
    QString name;
    QRect rect;  // in the widget, top-left origin
    QString text;
  };
  const Expected expected[] = {
      {QAccessible::Document, "Title", QRect(10, height - 180, 100, 80), "first"},
      {QAccessible::EditableText, "notes", QRect(10, height - 90, 190, 70), "a note\nanother"},
      {QAccessible::StaticText, "0:10:00 left", QRect(150, height - 200, 40, 10), "(no text)"},
  };
  for (int i = 0; i < 3; ++i) {
    QAccessibleInterface* part = client->child(i);
    ASSERT_NE(part, nullptr) << i;
    EXPECT_EQ(part->role(), expected[i].role) << i;
    EXPECT_EQ(part->text(QAccessible::Name), expected[i].name) << i;
    EXPECT_EQ(part->rect(), expected[i].rect.translated(origin)) << i;
    EXPECT_EQ(Text(part), expected[i].text) << i;
    EXPECT_EQ(part->parent(), client) << i;
    EXPECT_EQ(client->indexOfChild(part), i) << i;
    // The three rectangles do not overlap, so the centre of each can hit no other part.
    const QPoint middle = part->rect().center();
    EXPECT_EQ(client->childAt(middle.x(), middle.y()), part) << i;
  }
  EXPECT_EQ(client->child(2)->text(QAccessible::Description), QStringLiteral("countdown"));

  // The same part stays the same object as its content changes; parts
  // that go are no longer valid.
  QAccessibleInterface* notes = client->child(1);
  // Role and place in the list stay as they were, which is what lets the part keep its object.
  parts[1].content.lines = {Line("changed")};
  ASSERT_TRUE(WinSetAccessibleParts(client_, parts));
  EXPECT_EQ(client->child(1), notes);
  EXPECT_EQ(Text(notes), QStringLiteral("changed"));
  // Fetched while the label still exists. The pointer is used again after the part has gone, so
  // the interface must outlive its part and answer isValid with false.
  QAccessibleInterface* label = client->child(2);
  parts.pop_back();
  ASSERT_TRUE(WinSetAccessibleParts(client_, parts));
  EXPECT_EQ(client->childCount(), 2);
  EXPECT_FALSE(label->isValid());
}

TEST_F(AccessibleTest, FocusGoesToThePartAsked) {
  CreateWindow();
  std::vector<AccessiblePart> parts(2);
  parts[0].role = AccessibleRole::kDocument;
  parts[1].role = AccessibleRole::kText;
  ASSERT_TRUE(WinSetAccessibleParts(client_, parts));
  // Parts are counted from 0, so with two of them index 2 is just past the end and is refused.
  EXPECT_FALSE(WinFocusAccessiblePart(client_, 2));
  ASSERT_TRUE(WinFocusAccessiblePart(client_, 1));
  QWidget* widget = ClientWidgetForTesting(client_);
  // Focus may arrive through queued events, so they are run before the widget is asked. Without
  // window focus the states below could not hold, and the test is skipped.
  QApplication::processEvents();
  if (!widget->hasFocus()) GTEST_SKIP() << "the offscreen platform gave the window no focus";
  QAccessibleInterface* client = Client();
  EXPECT_EQ(client->focusChild(), client->child(1));
  EXPECT_TRUE(client->child(1)->state().focused);
  EXPECT_TRUE(client->child(1)->state().focusable);
  EXPECT_FALSE(client->child(0)->state().focused);
}

}  // namespace
