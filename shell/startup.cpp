// SPDX-License-Identifier: MIT
// Start-up: the window system, the queue, the canvas, the main window, the
// message loop, and the orderly shutdown.
#include <iostream>

#include "canvas/canvas.h"
#include "resources/ids.h"
#include "resources/program_resources.h"
#include "shell/command_line.h"
#include "shell/console_window.h"
#include "shell/ink.h"
#include "shell/load.h"
#include "shell/presenting.h"
#include "shell/speaker_views.h"
#include "shell/tavolux.h"
#include "version/version.h"

namespace {

constexpr ULONG kFrameStyle = WS_VISIBLE | WS_SYNCPAINT;
constexpr ULONG kFrameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER |
                              FCF_MINBUTTON | FCF_SHELLPOSITION | FCF_TASKLIST | FCF_ICON;
static_assert(kFrameFlags == 0x4C1F);

// What the options ask of the window just made: presenting on a screen,
// watching, and the file to read once the message loop runs.
void ApplyOptions(const StartOptions& options, HWND client) {
  programState.load.watch = options.watch;
  if (options.present) {
    programState.presenting.presenting = true;
    // With a console, the console chooses both screens.
    if (!options.console) WinSetPresenting(programState.frameWindow, options.screen);
    StartPointerWatch(client);
    if (options.inkFile) StartInkFile(*options.inkFile, *programState.load.errors);
    if (options.console) {
      OpenConsole(client, options.screen);
      TalkEnd end;
      if (options.durationMinutes) end.durationSeconds = *options.durationMinutes * 60;
      end.timeOfDay = options.end;
      SetTalkEnd(end);
    }
  }
  if (options.file) {
    programState.load.path = *options.file;
    WinPostMsg(client, kMsgReadGivenFile, 0, 0);
  }
}

}  // namespace

int RunTavolux() { return RunTavolux(StartOptions{}, std::cerr); }

int RunTavolux(const StartOptions& options, std::ostream& err) {
  ResetProgramState();
  programState.load.errors = &err;
  programState.anchorBlock = WinInitialize(0);
  if (programState.anchorBlock == NULLHANDLE) {
    char problem[256]{};
    WinQueryWindowSystemProblem(problem, sizeof problem);
    err << "tavolux: cannot open the display (" << problem << ")\n";
    return kExitFailure;
  }
  if (options.present && options.screen > WinQueryScreens(nullptr, 0)) {
    err << "tavolux: there is no screen " << options.screen << "; this display has "
        << WinQueryScreens(nullptr, 0) << "\nTry 'tavolux --help'\n";
    WinTerminate(programState.anchorBlock);
    return kExitUsage;
  }
  WinSetProgramResources(&ProgramResources());
  const HMQ queue = WinCreateMsgQueue(programState.anchorBlock, 0);
  CreateCanvas(programState.anchorBlock);
  WinRegisterClass(programState.anchorBlock, kProgramName, MainWindowProc, 0, 0);

  ULONG frameFlags = kFrameFlags;
  HWND client = NULLHANDLE;
  programState.frameWindow =
      WinCreateStdWindow(HWND_DESKTOP, kFrameStyle, &frameFlags, kProgramName, kProgramName, 0,
                         NULLHANDLE, kMainWindowResources, &client);
  ApplyOptions(options, client);
  // The window's first picture (the menu bar and the splash) is on the
  // screen before the file of the command line is read.
  WinUpdateWindow(programState.frameWindow);

  QMSG message{};
  while (WinGetMsg(programState.anchorBlock, &message, NULLHANDLE, 0, 0)) {
    WinDispatchMsg(programState.anchorBlock, &message);
  }

  WinDestroyWindow(programState.frameWindow);
  WinDestroyMsgQueue(queue);
  WinTerminate(programState.anchorBlock);
  return kExitOk;
}
