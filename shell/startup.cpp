// Start-up: the window system, the queue, the canvas, the main window, the
// message loop, and the orderly shutdown.
#include "render/canvas/canvas.h"
#include "resources/ids.h"
#include "resources/program_resources.h"
#include "shell/tavolux.h"

namespace {

constexpr ULONG kFrameStyle = WS_VISIBLE | WS_SYNCPAINT;
constexpr ULONG kFrameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER |
                              FCF_MINBUTTON | FCF_SHELLPOSITION | FCF_TASKLIST | FCF_ICON;
static_assert(kFrameFlags == 0x4C1F);

}  // namespace

int RunTavolux() {
  anchorBlock = WinInitialize(0);
  WinSetProgramResources(&ProgramResources());
  const HMQ queue = WinCreateMsgQueue(anchorBlock, 0);
  CreateCanvas();
  WinRegisterClass(anchorBlock, kProgramName, MainWindowProc, 0, 0);

  ULONG frameFlags = kFrameFlags;
  HWND client = NULLHANDLE;
  frameWindow = WinCreateStdWindow(HWND_DESKTOP, kFrameStyle, &frameFlags, kProgramName,
                                   kProgramName, 0, NULLHANDLE, kMainWindowResources, &client);

  QMSG message{};
  while (WinGetMsg(anchorBlock, &message, NULLHANDLE, 0, 0)) {
    WinDispatchMsg(anchorBlock, &message);
  }

  WinDestroyWindow(frameWindow);
  WinDestroyMsgQueue(queue);
  WinTerminate(anchorBlock);
  return 0;
}
