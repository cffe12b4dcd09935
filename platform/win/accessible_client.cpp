// SPDX-License-Identifier: MIT
// The accessible objects of the clients: the client a document whose text
// is the lines it was handed, one paragraph each, with each line's look as
// text attributes under the names AT-SPI gives them; its parts children
// placed where the program draws them. Changes are told to the bus only
// while accessibility is active; otherwise the calls just keep the text.
#include "platform/win/accessible_client.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdint>

#include "platform/gpi/internal.h"
#include "platform/win/layer.h"
#include "platform/win/widgets.h"

namespace pm::win {

namespace {

// Keeps a client's text and parts in its window record and lets Qt's accessibility layer read them
// back. The Win calls at the end store new content and then raise events; the objects answering Qt
// hold a window handle, and a part its index too, and look the content up afresh on each question.
// They therefore need no update when content is replaced, but content must be stored before an
// event goes out, since a reader may ask back at once. Part objects are made when first asked for
// and are owned by Qt's registry, with the client object keeping their ids. UTF-8 text becomes
// UTF-16 here, so offsets count UTF-16 units.
QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A document's text and where each of its lines begins in it.
struct ReadText {
  QString text;
  std::vector<int> starts;
};

// Joins the lines with one break between neighbours and none at the end: "ab" and "c" give "ab\nc"
// with starts 0 and 3. A null sheet gives empty text and no starts.
ReadText ReadTextOf(const AccessibleSheet* sheet) {
  ReadText read;
  if (!sheet) return read;
  for (const AccessibleLine& line : sheet->lines) {
    // Tests the starts, not the text, so that an empty first line still gets its break: "" and "x"
    // give "\nx" with starts 0 and 1.
    if (!read.starts.empty()) read.text += u'\n';
    read.starts.push_back(static_cast<int>(read.text.size()));
    read.text += FromUtf8(line.text);
  }
  return read;
}

// Written under the names Qt's bridge takes and turns into AT-SPI's
// (weight:bold, style:italic, underline:single, fg-color:r,g,b); AT-SPI
// has no attribute for a colour's name, its value names the colour.
QString AttributesOf(const AccessibleLine& line) {
  QString attributes;
  if (line.bold) attributes += QStringLiteral("font-weight:bold;");
  if (line.italic) attributes += QStringLiteral("font-style:italic;");
  if (line.underscore) attributes += QStringLiteral("text-underline-type:single;");
  // Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so 0x0000FF is written as
  // color:rgb(0,0,255).
  const std::uint32_t rgb = pm::ColourToRGB(line.colour);
  attributes += QStringLiteral("color:rgb(%1,%2,%3);")
                    .arg(rgb >> 16 & 0xFF)
                    .arg(rgb >> 8 & 0xFF)
                    .arg(rgb & 0xFF);
  return attributes;
}

// The line counts are compared first, which keeps the index into b's lines in range in the loop. A
// change of look alone also makes two sheets differ.
bool SameSheet(const AccessibleSheet& a, const AccessibleSheet& b) {
  if (a.name != b.name || a.description != b.description || a.lines.size() != b.lines.size())
    return false;
  for (std::size_t i = 0; i < a.lines.size(); ++i) {
    const AccessibleLine& x = a.lines[i];
    const AccessibleLine& y = b.lines[i];
    if (x.text != y.text || x.bold != y.bold || x.italic != y.italic ||
        x.underscore != y.underscore || x.colour != y.colour)
      return false;
  }
  return true;
}

// Null both for a handle without a record and for a window that has no content yet. The pointer is
// borrowed from the record, so callers fetch it again instead of keeping it.
const AccessibleContent* ContentOf(HWND client) {
  const WindowRecord* record = LookUpWindow(client);
  return record ? record->accessible.get() : nullptr;
}

// The text interface over a document kept in the layer; read-only, with a
// caret a reader may move but no selection.
class KeptText : public QAccessibleTextInterface {
 public:
  void selection(int, int* startOffset, int* endOffset) const override {
    *startOffset = 0;
    *endOffset = 0;
  }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  // The text may have shrunk since the caret was set, so the upper limit is applied on reading: a
  // caret stored at 10 reads as 4 once the text is 4 long.
  int cursorPosition() const override { return std::min(cursor_, characterCount()); }
  void setCursorPosition(int position) override { cursor_ = std::max(0, position); }
  QString text(int startOffset, int endOffset) const override {
    const QString whole = ReadTextOf(Kept()).text;
    const int size = static_cast<int>(whole.size());
    // A negative or too large end means the end of the text. This has to come before the clamp
    // below, which needs an upper bound of at least 0; a start past the end then gives an empty
    // string.
    if (endOffset < 0 || endOffset > size) endOffset = size;
    startOffset = std::clamp(startOffset, 0, endOffset);
    return whole.mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(ReadTextOf(Kept()).text.size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  // A line's attributes run from its first character to the first of the
  // next line (its line break belongs to it).
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    const AccessibleSheet* sheet = Kept();
    const ReadText read = ReadTextOf(sheet);
    *startOffset = 0;
    *endOffset = static_cast<int>(read.text.size());
    // An offset equal to the length is accepted, as the caret can stand behind the last character.
    // A refused offset returns no attributes, with the range left at the whole text.
    if (read.starts.empty() || offset < 0 || offset > *endOffset) return {};
    const auto after = std::upper_bound(read.starts.begin(), read.starts.end(), offset);
    const auto line =
        static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, after - read.starts.begin() - 1));
    *startOffset = read.starts[line];
    // The last line has no successor and keeps the end set above, the length of the text.
    if (after != read.starts.end()) *endOffset = *after;
    // There is one start per sheet line, so the index fits the sheet too, and a non-empty list of
    // starts means the sheet is not null.
    return AttributesOf(sheet->lines[line]);
  }

 protected:
  virtual const AccessibleSheet* Kept() const = 0;

 private:
  int cursor_ = 0;
};

// A part of a client: a child object of the client's, over a rectangle of it.
class PartAccessible : public QAccessibleInterface, public KeptText {
 public:
  PartAccessible(QWidget* widget, HWND client, int index)
      : widget_(widget), client_(client), index_(index) {}

  // A part stays valid while the widget lives and the client's list still reaches its index;
  // shortening the list makes the object invalid without deleting it.
  bool isValid() const override { return widget_ && Part() != nullptr; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return widget_ ? widget_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return widget_ ? QAccessible::queryAccessibleInterface(widget_.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text kind) const override {
    const AccessiblePart* part = Part();
    if (!part) return {};
    if (kind == QAccessible::Name) return FromUtf8(part->content.name);
    if (kind == QAccessible::Description) return FromUtf8(part->content.description);
    return {};
  }
  using KeptText::text;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    const AccessiblePart* part = Part();
    if (!part || !widget_) return {};
    const RECTL& r = part->rect;
    const int height = widget_->height();
    // The kept rectangle counts y upward from the bottom, Qt downward from the top. In a client
    // 100 high, x 10 to 50 and y 60 to 80 become the point (10, 20) and the size 40 by 20. A
    // reversed rectangle gets size 0 instead of a negative one.
    const QRect inClient(
        QPoint(r.xLeft, height - r.yTop),
        QSize(std::max<LONG>(0, r.xRight - r.xLeft), std::max<LONG>(0, r.yTop - r.yBottom)));
    return inClient.translated(widget_->mapToGlobal(QPoint(0, 0)));
  }
  QAccessible::Role role() const override {
    const AccessiblePart* part = Part();
    if (!part) return QAccessible::NoRole;
    switch (part->role) {
      case AccessibleRole::kDocument: return QAccessible::Document;
      case AccessibleRole::kText: return QAccessible::EditableText;
      case AccessibleRole::kLabel: return QAccessible::StaticText;
    }
    return QAccessible::NoRole;
  }
  QAccessible::State state() const override {
    QAccessible::State state;
    const AccessiblePart* part = Part();
    if (!part || !widget_) {
      state.invalid = true;
      return state;
    }
    state.readOnly = true;
    // A label stops here: it is neither multi-line nor focusable.
    if (part->role == AccessibleRole::kLabel) return state;
    state.multiLine = true;
    if (part->role == AccessibleRole::kText) {
      state.focusable = true;
      const AccessibleContent* content = ContentOf(client_);
      // Both conditions count: the client remembers its focused part even while the widget itself
      // lacks the keyboard focus.
      state.focused = content && content->focusedPart == index_ && widget_->hasFocus();
    }
    return state;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    const AccessiblePart* part = Part();
    // Labels offer no text interface and are read through their name. The cast to the interface
    // type matters, because the caller gets a bare void pointer and this base does not lie at the
    // start of the object.
    if (type == QAccessible::TextInterface && part && part->role != AccessibleRole::kLabel)
      return static_cast<QAccessibleTextInterface*>(this);
    return nullptr;
  }

 protected:
  const AccessibleSheet* Kept() const override {
    const AccessiblePart* part = Part();
    return part ? &part->content : nullptr;
  }

 private:
  // Resolves the index against the current list on each call, since WinSetAccessibleParts replaces
  // the whole vector. The result must not be held across such a call.
  const AccessiblePart* Part() const {
    const AccessibleContent* content = ContentOf(client_);
    if (!content || index_ < 0 || static_cast<std::size_t>(index_) >= content->parts.size())
      return nullptr;
    return &content->parts[static_cast<std::size_t>(index_)];
  }

  // Turns null by itself when the widget is destroyed, which is why the methods test it before
  // use.
  QPointer<QWidget> widget_;
  HWND client_;
  int index_;
};

// The client: a document, the parent of its parts.
class ClientAccessible : public QAccessibleWidget, public KeptText {
 public:
  explicit ClientAccessible(ClientWidget* widget)
      : QAccessibleWidget(widget, QAccessible::Document), client_(widget->Handle()) {}
  ~ClientAccessible() override {
    // The parts belong to Qt's registry, not to this object, so they are removed there by id.
    for (const QAccessible::Id id : parts_) QAccessible::deleteAccessibleInterface(id);
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  // Once content is kept, its name and description are used even when empty; before that the
  // widget's own answers apply.
  QString text(QAccessible::Text kind) const override {
    const AccessibleContent* content = ContentOf(client_);
    if (content && kind == QAccessible::Name) return FromUtf8(content->sheet.name);
    if (content && kind == QAccessible::Description) return FromUtf8(content->sheet.description);
    return QAccessibleWidget::text(kind);
  }
  using KeptText::text;
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    return state;
  }
  int childCount() const override {
    const AccessibleContent* content = ContentOf(client_);
    return content ? static_cast<int>(content->parts.size()) : 0;
  }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    const auto at = static_cast<std::size_t>(index);
    // Index 2 may be asked for first, so the gap is filled with 0, which marks a part not made
    // yet.
    if (parts_.size() <= at) parts_.resize(at + 1, 0);
    // Makes the object again if Qt no longer knows its id. Otherwise the same index gives the same
    // object, even after the list of parts was replaced.
    if (parts_[at] == 0 || !QAccessible::accessibleInterface(parts_[at])) {
      auto* part = new PartAccessible(widget(), client_, index);
      parts_[at] = QAccessible::registerAccessibleInterface(part);
    }
    return QAccessible::accessibleInterface(parts_[at]);
  }
  // Searches the objects already made and creates none, so a part not yet handed out is not found.
  int indexOfChild(const QAccessibleInterface* part) const override {
    for (std::size_t i = 0; i < parts_.size(); ++i)
      if (parts_[i] != 0 && QAccessible::accessibleInterface(parts_[i]) == part)
        return static_cast<int>(i);
    return -1;
  }
  // Takes screen coordinates, as rect() gives them. Where parts overlap, the one earlier in the
  // list wins.
  QAccessibleInterface* childAt(int x, int y) const override {
    for (int i = 0; i < childCount(); ++i) {
      QAccessibleInterface* part = child(i);
      if (part && part->rect().contains(x, y)) return part;
    }
    return nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    const AccessibleContent* content = ContentOf(client_);
    if (!content || content->focusedPart < 0 || !widget()->hasFocus()) return nullptr;
    return child(content->focusedPart);
  }

 protected:
  const AccessibleSheet* Kept() const override {
    const AccessibleContent* content = ContentOf(client_);
    return content ? &content->sheet : nullptr;
  }

 private:
  HWND client_;
  mutable std::vector<QAccessible::Id> parts_;
};

// Null for any object that is not a client leaves Qt free to find another interface for it.
QAccessibleInterface* ClientAccessibleFactory(const QString&, QObject* object) {
  auto* client = dynamic_cast<ClientWidget*>(object);
  return client ? new ClientAccessible(client) : nullptr;
}

// The record of a client, with its accessible content made on first use.
WindowRecord* ClientRecord(HWND client) {
  WindowRecord* record = LookUpWindow(client);
  // Refuses handles of other window kinds and clients whose widget is gone, so callers may use the
  // widget and the content without further tests.
  if (!record || record->kind != WindowKind::Client || !record->widget) return nullptr;
  if (!record->accessible) record->accessible = std::make_shared<AccessibleContent>();
  return record;
}

void Tell(QAccessibleInterface* object, QAccessible::Event kind) {
  if (!object) return;
  QAccessibleEvent event(object, kind);
  QAccessible::updateAccessibility(&event);
}

void TellTextChange(QAccessibleInterface* object, const QString& before, const QString& after) {
  if (!object) return;
  // Reports the whole old text as replaced at offset 0 instead of working out the smallest
  // difference: "ab" to "abc" removes "ab" and inserts "abc".
  QAccessibleTextUpdateEvent event(object, 0, before, after);
  QAccessible::updateAccessibility(&event);
}

}  // namespace

// Has to run before Qt is first asked for a client's interface, as Qt keeps the interface it made
// for an object.
void InstallAccessibleFactory() { QAccessible::installFactory(ClientAccessibleFactory); }

}  // namespace pm::win

using namespace pm::win;

BOOL WinSetAccessibleText(HWND client, const AccessibleSheet& sheet) {
  WindowRecord* record = ClientRecord(client);
  if (!record) return FALSE;
  AccessibleContent& content = *record->accessible;
  if (!QAccessible::isActive()) {
    content.sheet = sheet;
    return TRUE;
  }
  // The old text must be taken before the assignment below, because content refers to the record
  // itself.
  const QString before = ReadTextOf(&content.sheet).text;
  content.sheet = sheet;
  QAccessibleInterface* object = QAccessible::queryAccessibleInterface(record->widget.data());
  TellTextChange(object, before, ReadTextOf(&content.sheet).text);
  Tell(object, QAccessible::NameChanged);
  Tell(object, QAccessible::DescriptionChanged);
  return TRUE;
}

BOOL WinSetAccessibleParts(HWND client, const std::vector<AccessiblePart>& parts) {
  WindowRecord* record = ClientRecord(client);
  if (!record) return FALSE;
  AccessibleContent& content = *record->accessible;
  if (!QAccessible::isActive()) {
    content.parts = parts;
    return TRUE;
  }
  const std::vector<AccessiblePart> before = std::move(content.parts);
  // Stored before the loop, since child() checks its index against the kept list and would return
  // null for a newly added part.
  content.parts = parts;
  QAccessibleInterface* object = QAccessible::queryAccessibleInterface(record->widget.data());
  // Still a success: the parts are kept, there is just no object to raise events on.
  if (!object) return TRUE;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const AccessiblePart& part = parts[i];
    QAccessibleInterface* child = object->child(static_cast<int>(i));
    // Old and new parts are matched by index. If two parts become three, the third has no old one,
    // so its text is told as a change from empty, along with its name and description.
    const AccessiblePart* old = i < before.size() ? &before[i] : nullptr;
    if (part.role == AccessibleRole::kLabel) {
      // For a label the announce flag decides, not a comparison, so the same wording can be
      // announced again.
      if (part.announce) Tell(child, QAccessible::NameChanged);
      continue;
    }
    // The rectangle is not compared: a part that merely moved raises no event, and rect() gives
    // the new place when asked.
    if (old && old->role == part.role && SameSheet(old->content, part.content)) continue;
    TellTextChange(child, ReadTextOf(old ? &old->content : nullptr).text,
                   ReadTextOf(&part.content).text);
    if (!old || old->content.name != part.content.name) Tell(child, QAccessible::NameChanged);
    if (!old || old->content.description != part.content.description)
      Tell(child, QAccessible::DescriptionChanged);
  }
  return TRUE;
}

BOOL WinFocusAccessiblePart(HWND client, ULONG part) {
  WindowRecord* record = ClientRecord(client);
  // Refused before anything changes; with no parts kept, every index fails.
  if (!record || part >= record->accessible->parts.size()) return FALSE;
  // Set before the widget takes the focus, so that focusChild() and state() already name the new
  // part if asked during that change.
  record->accessible->focusedPart = static_cast<int>(part);
  if (record->frame)
    WinSetWindowPos(record->frame, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
  QWidget* widget = record->widget.data();
  widget->setFocus(Qt::OtherFocusReason);
  // Moving between parts of a client that already has the focus changes nothing for the widget, so
  // the part's own focus event is what tells the reader.
  if (QAccessible::isActive())
    if (QAccessibleInterface* object = QAccessible::queryAccessibleInterface(widget))
      Tell(object->child(static_cast<int>(part)), QAccessible::Focus);
  return TRUE;
}
