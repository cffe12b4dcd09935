// SPDX-License-Identifier: MIT
// A record of the window, graphics and program calls that Tavolux! makes,
// in the order it makes them. The test binary is linked with the linker's
// symbol wrapping for each traced function (see CMakeLists.txt), so every
// call goes through a recorder on its way to the real function.
//
// Each call is one line such as "GpiSetColor(canvas, 2)". Handles that have
// a part in the program are named: hab, hmq, frame, client, canvas (the
// SheetCanvas), paintps (the last WinBeginPaint result), pointer (the last
// WinLoadPointer result), desktop; other values are numbers. Calls made
// while ObtainFont, SelectFont, CreateCanvas, RenderSheet or
// LoadPresentation run are inner workings of those and are not recorded.
#pragma once

#include <string>
#include <vector>

#include "platform/pm.h"

// Every call recorded since the last ClearCallTrace, oldest first.
std::vector<std::string> CallTrace();
void ClearCallTrace();
// The recorded calls whose function name is one of names, in order.
std::vector<std::string> CallTraceOf(std::initializer_list<const char*> names);

// The file dialog record as the program handed it to WinFileDlg the last
// time, before the dialog filled anything in.
const FILEDLG& LastFileDialogRecord();
// The text that record's pszTitle named at that time.
const std::string& LastFileDialogTitle();
