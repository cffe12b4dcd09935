// SPDX-License-Identifier: MIT
// What the graphics services know of the display device, reported by
// DevQueryCaps and used by the device's fonts to qualify bitmap fonts.
#pragma once

#include "platform/pm_types.h"

namespace pm {

// The display's font resolution: 100 by 100 dots per inch.
inline constexpr LONG kDisplayFontResolution = 100;

}  // namespace pm
