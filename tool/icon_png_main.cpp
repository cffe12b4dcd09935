// SPDX-License-Identifier: MIT
// Writes icon 1 of the program's resources as a PNG file, for desktop menus:
//   tavolux-icon-png OUT.png [SCALE]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "resources/program_resources.h"
#include "tool/icon_image.h"
#include "tool/png_writer.h"

// Has IconRgba enlarge the icon to a square of 32 times the scale and writes it through
// EncodeRgbaPng, returning 2 for a wrong argument count and 1 for a missing icon, a bad scale or a
// failed write.
int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fputs("usage: tavolux-icon-png OUT.png [SCALE]\n", stderr);
    return 2;
  }
  // atoi gives 0 for text without leading digits, which the range test below then refuses.
  const int scale = argc == 3 ? std::atoi(argv[2]) : 1;
  const PointerTemplate* icon = FindIcon(ProgramResources(), 1);
  if (icon == nullptr || scale < 1 || scale > 16) {
    std::fputs("tavolux-icon-png: no icon 1, or a scale outside 1 to 16\n", stderr);
    return 1;
  }
  const int side = 32 * scale;
  if (!WriteFileBytes(argv[1], EncodeRgbaPng(side, side, IconRgba(*icon, scale)))) {
    std::fprintf(stderr, "tavolux-icon-png: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
