// SPDX-License-Identifier: MIT
// The menu bar of a standard window, built from a menu template.
#pragma once

#include <QString>

#include "platform/pm_win.h"
#include "platform/resources.h"

class QMenuBar;

namespace pm::win {

// A menu item text (code page 850 bytes) in Qt's form: "~" marks the
// mnemonic and becomes "&"; a literal "&" is doubled so Qt shows it.
QString MenuTextToQt(const char* text);

// Adds the items of the template to the menu bar. Choosing an item posts
// WM_COMMAND with its id to the client.
void BuildMenuBar(QMenuBar& bar, const MenuTemplate& menu, HWND client);

}  // namespace pm::win
