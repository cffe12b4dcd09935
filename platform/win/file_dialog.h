// SPDX-License-Identifier: MIT
// The result of the standard file dialog in its record.
#pragma once

#include <QByteArray>

#include "platform/pm_win.h"

namespace pm::win {

// Stores the chosen path (the local 8-bit bytes of the file name) in
// szFullFile with its terminating zero. False, leaving the record alone, when
// the path is empty or does not fit CCHMAXPATH.
bool StoreChosenPath(FILEDLG& record, const QByteArray& path);

}  // namespace pm::win
