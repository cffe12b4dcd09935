// SPDX-License-Identifier: MIT
// Runs the real start-up of Tavolux! with a test scenario that acts from
// inside its message loop, through the real widgets.
#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "platform/pm.h"

class QWidget;

// The running program as a scenario sees it.
class RunningProgram {
 public:
  HWND frame() const;
  HWND client() const;

  // Chooses the menu item with this command id and lets the program handle it.
  void ChooseMenuItem(SHORT id);
  // Releases of a mouse button over the client area (a click), and a double
  // click; the program handles them before these return.
  void Click(Qt::MouseButton button);
  void DoubleClick(Qt::MouseButton button);
  // A press and a release of a key over the client, with the text it types
  // (empty for keys that type nothing); handled before this returns.
  void PressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                const QString& text = {});
  // The same over another client window of the program (the console's).
  void PressKeyIn(HWND client, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                  const QString& text = {});
  void ClickIn(HWND client, Qt::MouseButton button);
  // A click of button 1 at a pel of a client (lower-left origin).
  void ClickAt(HWND client, POINTL at);
  // Lets the program handle everything that is pending.
  void Settle();

  // The frame's title as the window shows it, and its outer size.
  QString Title() const;
  SIZEL FrameSize() const;

  // The canvas, index by index, bottom row first.
  std::vector<LONG> Canvas() const;
  LONG CanvasPel(LONG x, LONG y) const;
  // Number of canvas pels of one colour index.
  int CountCanvasPels(LONG colour) const;
  // What the client shows now, one pel per pixel.
  QImage Screen() const;
  // True when every client pel that lies on the canvas shows the canvas's
  // colour there; the first difference goes to the test log.
  bool ScreenShowsCanvas() const;

  // The current sheet's number, or -1 for none.
  int CurrentSheetNumber() const;

  // Puts a small filled circle of colour into the canvas: a mark that only
  // a new drawing of the canvas removes.
  void MarkCanvas(LONG colour, POINTL centre) const;
};

struct RunOutcome {
  int exitCode = -1;
  // True when the scenario left a WM_QUIT of the program's own at the front
  // of the queue; otherwise the harness had to end the loop itself.
  bool programEndedLoop = false;
  // Pointers still alive when the frame window was destroyed; -1 when the
  // frame was never seen to be destroyed.
  int livePointersAtFrameDestroy = -1;
};

// Runs RunTavolux(); the scenario runs once inside its message loop, after
// the main window exists and the first messages are handled.
RunOutcome RunTavoluxWith(const std::function<void(RunningProgram&)>& scenario);

// Runs the program from a command line (the arguments after its name),
// as main does; what it writes on its error stream goes to errors.
RunOutcome RunTavoluxWithArguments(const std::vector<std::string>& arguments,
                                   const std::function<void(RunningProgram&)>& scenario,
                                   std::string* errors = nullptr);

// The entries of a sheet that shows one line in a colour of its own, so the
// canvas tells which sheet it holds; next 0 names no next sheet, and a note,
// when given, becomes the sheet's speaker note.
std::string SheetEntries(int number, int next, const char* colour, const char* note = nullptr);

// A directory of its own for the files of one test, and a file written there.
std::string TestDirectory();
std::string WriteTestFile(const std::string& name, const std::string& contents);

// Runs action on the next modal loop's widget (file dialog, message box or
// dialog box) while the program waits in it.
void OnNextModal(std::function<void(QWidget*)> action);
// File dialog actions: type the path into the file name field and press
// the Open button (onChosen runs as the dialog accepts it, before the
// program reads the file); or press Cancel. A dialog that cannot be worked
// so is closed and the test fails.
void ChooseFileInDialog(QWidget* dialog, const std::string& path,
                        const std::function<void()>& onChosen = {});
void CancelDialog(QWidget* dialog);
// Chooses Open, types the path into the file dialog and presses OK; a
// message box that the load shows is confirmed with its Enter button, and
// its text kept in message.
void Open(RunningProgram& app, const std::string& path, std::string* message = nullptr,
          std::function<void()> onChosen = {});
// The text a message box shows.
QString MessageBoxText(QWidget* box);
// A push button of a widget by its text without the mnemonic marker.
class QAbstractButton* FindButton(QWidget* widget, const QString& text);
