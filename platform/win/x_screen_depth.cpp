// SPDX-License-Identifier: MIT
// Whether an X display's screen can show the program's colours: Qt paints
// its windows in true colour only, and on a screen of fewer bits a pel (an
// 8-bit pseudo-colour display, say) every window stays black.
#include "platform/win/x_screen_depth.h"

namespace pm::win {

namespace {

// Qt's painting of windows needs at least this many bits a pel.
constexpr int kFewestBits = 16;

const xcb_visualtype_t* VisualOf(const xcb_screen_t* screen, xcb_visualid_t id, int* depth) {
  for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(screen); d.rem != 0;
       xcb_depth_next(&d))
    for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem != 0;
         xcb_visualtype_next(&v))
      if (v.data->visual_id == id) {
        *depth = d.data->depth;
        return v.data;
      }
  return nullptr;
}

}  // namespace

std::string XScreenDepthProblem(xcb_connection_t* connection, int screenNumber,
                                const std::string& display) {
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int i = 0; i < screenNumber && screens.rem != 0; ++i) xcb_screen_next(&screens);
  if (screens.rem == 0) return "";  // left to the application to find
  const xcb_screen_t* screen = screens.data;
  int depth = screen->root_depth;
  const xcb_visualtype_t* visual = VisualOf(screen, screen->root_visual, &depth);
  const bool trueColour = visual == nullptr || visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR ||
                          visual->_class == XCB_VISUAL_CLASS_DIRECT_COLOR;
  if (depth >= kFewestBits && trueColour) return "";
  return "the X display " + display + " has " + std::to_string(depth) + " bits a pel" +
         (trueColour ? "" : " without true colour") + "; at least " + std::to_string(kFewestBits) +
         " in true colour are needed";
}

}  // namespace pm::win
