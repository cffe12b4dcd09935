// SPDX-License-Identifier: MIT
// The start's check of an X screen's colours, beside the probe of the
// display itself.
#pragma once

#include <xcb/xcb.h>

#include <string>

namespace pm::win {

// Empty when screen screenNumber of the connection (to the display named
// display) shows true colour at 16 bits a pel or more, else what it lacks.
std::string XScreenDepthProblem(xcb_connection_t* connection, int screenNumber,
                                const std::string& display);

}  // namespace pm::win
