// SPDX-License-Identifier: MIT
// The Presentation Manager services that Tavolux! is written against, for
// the shell: the shared types (pm_types.h), the graphics half (pm_gpi.h)
// and the window half (pm_win.h). The code below the shell includes
// pm_types.h or pm_gpi.h only, and never sees the window calls, Qt or
// FreeType.
#pragma once

#include "platform/pm_gpi.h"
#include "platform/pm_types.h"
#include "platform/pm_win.h"
