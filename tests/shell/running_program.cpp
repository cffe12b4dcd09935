// SPDX-License-Identifier: MIT
#include "tests/shell/running_program.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>
#include <QKeyEvent>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/program/program_start.h"
#include "tests/support/window/window_hooks.h"
#include "presentation/model.h"
#include "canvas/canvas.h"
#include "shell/tavolux.h"

namespace {

// Carries the scenario from RunWithScenario to the timer callback. It lives at file scope because
// the routine Qt calls at application start takes no arguments.
std::function<void(RunningProgram&)> pendingScenario;
// Points at a local of RunWithScenario while the program runs and is null otherwise, so code that
// may run later has to check it.
RunOutcome* runningOutcome = nullptr;

void RunScenarioWhenWindowExists();

// Tells a program that quit by itself from one the test has to stop. A WM_QUIT already at the
// front of the queue is the program's own and is recorded; otherwise one is posted so that the
// message loop ends and start() can return.
void EndLoop(RunningProgram& session) {
  const std::vector<QMSG> queue = QueuedMessagesForTesting();
  if (!queue.empty() && queue.front().msg == WM_QUIT) {
    runningOutcome->programEndedLoop = true;
    return;
  }
  WinPostMsg(session.client(), WM_QUIT, 0, 0);
}

void RunScenario() {
  RunningProgram session;
  ProcessQueueForTesting();
  // The frame normally goes away after the scenario, while the program shuts down but before
  // start() returns, so the outcome can still be filled in. The count is taken at that moment
  // because the pointers alive then are what a test wants to see.
  QObject::connect(FrameWidgetForTesting(programState.frameWindow), &QObject::destroyed, [] {
    if (runningOutcome) runningOutcome->livePointersAtFrameDestroy = LivePointerCountForTesting();
  });
  // The scenario is moved to a local and the slot emptied by hand, since a moved-from
  // std::function has no guaranteed state. With the slot empty, ScheduleScenario sets no further
  // timer.
  const auto scenario = std::move(pendingScenario);
  pendingScenario = nullptr;
  scenario(session);
  EndLoop(session);
}

// The timer may fire while the main window is still being created; the
// scenario waits for start-up to reach its message loop.
void RunScenarioWhenWindowExists() {
  // Each retry goes back through the event loop with a zero timer instead of waiting here, which
  // would block the start-up it waits for.
  if (programState.frameWindow == NULLHANDLE) {
    QTimer::singleShot(0, RunScenarioWhenWindowExists);
    return;
  }
  RunScenario();
}

// Called by Qt as the application object is made inside WinInitialize.
void ScheduleScenario() {
  // The routine stays registered for the life of the process, so it also runs for an application
  // made without a scenario and must then do nothing.
  if (pendingScenario) QTimer::singleShot(0, RunScenarioWhenWindowExists);
}

}  // namespace

namespace {

// Starts the program through start, with the scenario run in its loop.
RunOutcome RunWithScenario(const std::function<int()>& start,
                           const std::function<void(RunningProgram&)>& scenario) {
  // Qt keeps every routine added and calls each one whenever an application object is made.
  // Registering on each run would set several timers for one scenario.
  static const bool registered = [] {
    qAddPreRoutine(ScheduleScenario);
    return true;
  }();
  (void)registered;
  // A test binary run whole starts the program more than once in one
  // process; each start begins from the program's initial records.
  ResetToProgramStart();
  RunOutcome outcome;
  // Both globals must be set before start(), because the application object is made inside it and
  // ScheduleScenario looks at the slot right then.
  runningOutcome = &outcome;
  pendingScenario = scenario;
  outcome.exitCode = start();
  // Cleared before the return, as outcome is a local. The slot is cleared too, because a program
  // that ends before its message loop never takes the scenario, and the next application would run
  // it.
  runningOutcome = nullptr;
  pendingScenario = nullptr;
  return outcome;
}

}  // namespace

RunOutcome RunTavoluxWith(const std::function<void(RunningProgram&)>& scenario) {
  return RunWithScenario([] { return RunTavolux(); }, scenario);
}

RunOutcome RunTavoluxWithArguments(const std::vector<std::string>& arguments,
                                   const std::function<void(RunningProgram&)>& scenario,
                                   std::string* errors) {
  std::vector<std::string> words = {"tavolux"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // The pointers refer to the strings inside words, so words must not grow or change once this
  // list is built.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // The closing null is not counted: "--present" and a path give argc 3 and four entries in argv.
  int argc = static_cast<int>(words.size());
  std::ostringstream out;
  std::ostringstream err;
  RunOutcome outcome =
      RunWithScenario([&] { return TavoluxMain(argc, argv.data(), out, err); }, scenario);
  // The caller gets the error text only if it passed a string; what went to out is dropped.
  if (errors) *errors = err.str();
  return outcome;
}

void RunningProgram::PressKey(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  PressKeyIn(client(), key, modifiers, text);
}

// The events go straight to the widget, whether or not it has the focus, and sendEvent returns
// only once they are handled, so they can live on the stack. The text has to be given besides the
// key, since Qt does not derive it for an event built by hand.
void RunningProgram::PressKeyIn(HWND target, int key, Qt::KeyboardModifiers modifiers,
                                const QString& text) {
  QWidget* widget = ClientWidgetForTesting(target);
  ASSERT_NE(widget, nullptr);
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QCoreApplication::sendEvent(widget, &press);
  QCoreApplication::sendEvent(widget, &release);
  Settle();
}

HWND RunningProgram::frame() const { return programState.frameWindow; }
// Looked up afresh on each call, so it follows the frame now in programState.
HWND RunningProgram::client() const { return ClientOfFrameForTesting(programState.frameWindow); }

// A command that opens a modal dialog needs its OnNextModal action set before this call, as Open
// does.
void RunningProgram::ChooseMenuItem(SHORT id) {
  QAction* action = MenuActionForTesting(frame(), id);
  ASSERT_NE(action, nullptr) << "no menu item gives command " << id;
  action->trigger();
  Settle();
}

namespace {

// Mouse input goes in at the top-level window, as the window system
// delivers it, so that Qt turns a quick second press into a double click.
struct ClickTarget {
  // Null means there is nothing to click; callers check it before they use position.
  QWindow* window = nullptr;
  QPoint position;
};

// The point is in Qt's coordinates, counted from the client's top left corner, and is mapped to
// the top-level window that receives the click.
ClickTarget TargetOverClient(HWND client, QPoint at = QPoint(50, 50)) {
  QWidget* widget = ClientWidgetForTesting(client);
  if (!widget) return {};
  // windowHandle() is null as long as the window has no native one, so the callers' check covers
  // that case as well as a missing widget.
  return {widget->window()->windowHandle(), widget->mapTo(widget->window(), at)};
}

}  // namespace

void RunningProgram::Click(Qt::MouseButton button) { ClickIn(client(), button); }

void RunningProgram::ClickIn(HWND client, Qt::MouseButton button) {
  const ClickTarget target = TargetOverClient(client);
  ASSERT_NE(target.window, nullptr);
  QTest::mouseClick(target.window, button, Qt::NoModifier, target.position);
  Settle();
}

void RunningProgram::ClickAt(HWND client, POINTL at) {
  QWidget* widget = ClientWidgetForTesting(client);
  ASSERT_NE(widget, nullptr);
  // The point given counts from the bottom left and Qt counts from the top, so y is turned over:
  // in a client 200 high, y 0 becomes 199, the last row.
  const ClickTarget target = TargetOverClient(client, QPoint(at.x, widget->height() - 1 - at.y));
  ASSERT_NE(target.window, nullptr);
  QTest::mouseClick(target.window, Qt::LeftButton, Qt::NoModifier, target.position);
  Settle();
}

void RunningProgram::DoubleClick(Qt::MouseButton button) {
  const ClickTarget target = TargetOverClient(client());
  ASSERT_NE(target.window, nullptr);
  QTest::mouseDClick(target.window, button, Qt::NoModifier, target.position);
  Settle();
}

void RunningProgram::Settle() { ProcessQueueForTesting(); }

QString RunningProgram::Title() const {
  QWidget* widget = FrameWidgetForTesting(frame());
  return widget ? widget->windowTitle() : QString();
}

SIZEL RunningProgram::FrameSize() const {
  // Zeroed first, so a query that fills in nothing reads as a size of 0 by 0.
  SWP swp{};
  WinQueryWindowPos(frame(), &swp);
  return {swp.cx, swp.cy};
}

// Row by row from y 0, so the pel at x, y is at index y * kCanvasWidth + x.
std::vector<LONG> RunningProgram::Canvas() const {
  std::vector<LONG> pels;
  pels.reserve(kCanvasWidth * kCanvasHeight);
  for (LONG y = 0; y < kCanvasHeight; ++y)
    for (LONG x = 0; x < kCanvasWidth; ++x) pels.push_back(CanvasPel(x, y));
  return pels;
}

// Reads the canvas itself and not the window, so it can differ from Screen() until the client has
// been painted.
LONG RunningProgram::CanvasPel(LONG x, LONG y) const {
  const POINTL point{x, y};
  return GpiQueryPel(SheetCanvas.ps, &point);
}

int RunningProgram::CountCanvasPels(LONG colour) const {
  int count = 0;
  for (LONG pel : Canvas()) count += pel == colour;
  return count;
}

QImage RunningProgram::Screen() const { return ClientImageForTesting(client()); }

// Compares only the area that client and canvas share, lined up at the bottom left corner. A
// client larger than the canvas is not checked beyond it, and the first differing pel ends the
// comparison.
bool RunningProgram::ScreenShowsCanvas() const {
  const QImage screen = Screen();
  if (screen.isNull()) {
    ADD_FAILURE() << "no client image";
    return false;
  }
  const int width = std::min<int>(screen.width(), kCanvasWidth);
  const int height = std::min<int>(screen.height(), kCanvasHeight);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const POINTL point{x, y};
      const QRgb expected = static_cast<QRgb>(GpiQueryPelRGB(SheetCanvas.ps, &point));
      // The image has row 0 at the top, so canvas row 0 is compared with image row 239 when the
      // image is 240 high. The mask drops the alpha byte that QImage puts above the colour.
      const QRgb shown = screen.pixel(x, screen.height() - 1 - y) & 0xFFFFFF;
      if (shown != expected) {
        ADD_FAILURE() << "client pel (" << x << ", " << y << ") shows " << std::hex << shown
                      << " where the canvas holds " << expected;
        return false;
      }
    }
  }
  return true;
}

int RunningProgram::CurrentSheetNumber() const {
  return programState.currentSheet ? programState.currentSheet->number : -1;
}

void RunningProgram::MarkCanvas(LONG colour, POINTL centre) const {
  GpiSetColor(SheetCanvas.ps, colour);
  // GpiFullArc draws around the current position, so the move has to come first. The colour and
  // position set here stay in the canvas's presentation space afterwards.
  GpiMove(SheetCanvas.ps, &centre);
  GpiFullArc(SheetCanvas.ps, DRO_FILL, MAKEFIXED(6, 0));
}

// Number 1, next 2 and "red" give the lines "sheet 1", "next 2", "colour red", "point 24" and
// "line Sheet 1". A next of 0 or a null note leaves its line out.
std::string SheetEntries(int number, int next, const char* colour, const char* note) {
  std::string text = "sheet " + std::to_string(number) + "\n";
  if (next) text += "next " + std::to_string(next) + "\n";
  text +=
      "colour " + std::string(colour) + "\npoint 24\nline Sheet " + std::to_string(number) + "\n";
  if (note) text += "sub " + std::string(note) + "\n";
  return text;
}

// Works only while a test is running, since the folder is named after it. Calls from one test in
// one process give the same folder.
std::string TestDirectory() {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  // Names of parameterised tests contain slashes, which would otherwise make nested folders.
  for (char& c : name)
    if (c == '/') c = '_';
  // One folder per process too: test binaries of other builds on the same
  // machine run the same tests at the same time, and a watched file must not
  // see their writes.
  name += "-" + std::to_string(::getpid());
  const std::filesystem::path dir =
      std::filesystem::path(testing::TempDir()) / "tavolux_shell" / name;
  std::filesystem::create_directories(dir);
  return dir.string();
}

std::string WriteTestFile(const std::string& name, const std::string& contents) {
  const std::string path = TestDirectory() + "/" + name;
  // Binary mode keeps line ends as given. An existing file of that name is replaced, and the
  // stream closes on return, so the contents are written out before the caller uses the path.
  std::ofstream out(path, std::ios::binary);
  out << contents;
  return path;
}

void OnNextModal(std::function<void(QWidget*)> action) {
  WhenModalLoopStartsForTesting(std::move(action));
}

// The mnemonic mark is removed before comparing, so "&OK" matches "OK"; otherwise the text must
// match exactly, including case. Hidden buttons are passed over, and a null widget gives null, so
// callers need not check first.
QAbstractButton* FindButton(QWidget* widget, const QString& text) {
  if (!widget) return nullptr;
  for (QAbstractButton* button : widget->findChildren<QAbstractButton*>()) {
    QString label = button->text();
    label.remove('&');
    if (label == text && button->isVisible()) return button;
  }
  return nullptr;
}

namespace {

// Ends a modal widget that a test could not work as planned, so that the
// program goes on and the failure is reported instead of a hang.
void GiveUp(QWidget* modal, const char* why) {
  // Records the failure without throwing or stopping the test; a null modal has nothing to close.
  ADD_FAILURE() << why;
  if (auto* dialog = qobject_cast<QDialog*>(modal)) {
    dialog->reject();
  } else if (modal) {
    modal->close();
  }
}

}  // namespace

void ChooseFileInDialog(QWidget* dialog, const std::string& path,
                        const std::function<void()>& onChosen) {
  if (!dialog) return GiveUp(dialog, "no file dialog");
  // Qt's own file dialog gives its name field this object name. The first line edit found serves
  // for a dialog that names it otherwise.
  QLineEdit* nameField = dialog->findChild<QLineEdit*>("fileNameEdit");
  if (!nameField) nameField = dialog->findChild<QLineEdit*>();
  if (!nameField) return GiveUp(dialog, "the file dialog has no file name field");
  nameField->setFocus();
  // Typing then replaces whatever name the dialog had filled in instead of adding to it.
  nameField->selectAll();
  QTest::keyClicks(nameField, QString::fromStdString(path));
  QAbstractButton* open = nullptr;
  if (auto* box = dialog->findChild<QDialogButtonBox*>()) {
    open = box->button(QDialogButtonBox::Open);
    if (!open) open = box->button(QDialogButtonBox::Ok);
  }
  if (!open) open = FindButton(dialog, "OK");
  if (!open) return GiveUp(dialog, "the file dialog has no OK button");
  // The dialog enables OK once its model has seen the file, which on a busy
  // machine may take a moment after the typing.
  if (!QTest::qWaitFor([open] { return open->isEnabled(); }, 5000))
    return GiveUp(dialog, "the file dialog's OK button is disabled");
  if (onChosen) {
    // Connected before the click, because the click can accept the dialog and emit the signal
    // before it returns.
    if (auto* modal = qobject_cast<QDialog*>(dialog)) {
      QObject::connect(modal, &QDialog::accepted, modal, onChosen);
    }
  }
  open->click();
  // An accepted dialog is hidden by now. One still visible refused the path and would keep its
  // modal loop running, so it is closed as a failure.
  if (dialog->isVisible()) GiveUp(dialog, "the file dialog did not take the path");
}

void CancelDialog(QWidget* dialog) {
  QAbstractButton* cancel = nullptr;
  if (auto* box = dialog ? dialog->findChild<QDialogButtonBox*>() : nullptr)
    cancel = box->button(QDialogButtonBox::Cancel);
  // FindButton and GiveUp both take null, so a missing dialog ends as a reported failure.
  if (!cancel) cancel = FindButton(dialog, "Cancel");
  if (!cancel) return GiveUp(dialog, "the file dialog has no Cancel button");
  cancel->click();
}

// A box that is not a QMessageBox gives the texts of its labels, one to a line with empty ones
// left out; a null box gives an empty string.
QString MessageBoxText(QWidget* box) {
  if (auto* messageBox = qobject_cast<QMessageBox*>(box)) return messageBox->text();
  QStringList texts;
  if (box) {
    for (QLabel* label : box->findChildren<QLabel*>())
      if (!label->text().isEmpty()) texts << label->text();
  }
  return texts.join('\n');
}

void Open(RunningProgram& app, const std::string& path, std::string* message,
          std::function<void()> onChosen) {
  // Two actions are chained. The first works the file dialog, and before it does so it sets the
  // second, because choosing the file can bring up the message box at once. If no box appears,
  // message keeps the value it had.
  OnNextModal([path, message, onChosen](QWidget* dialog) {
    OnNextModal([message](QWidget* box) {
      if (message) *message = MessageBoxText(box).toStdString();
      QAbstractButton* enter = FindButton(box, "Enter");
      ASSERT_NE(enter, nullptr) << "the message box has no Enter button";
      enter->click();
    });
    ChooseFileInDialog(dialog, path, onChosen);
  });
  app.ChooseMenuItem(64);
  // Without an error box the second action is still waiting, and it would be run on the next modal
  // widget of the test, so it is replaced by an empty one.
  OnNextModal({});
}
