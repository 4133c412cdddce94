#include "pc/graphics_screen.h"

const std::array<int, 16> STANDARD_EGA_PALETTE = {0,  1,  2,  3,  4,  5,  20, 7,
                                                  56, 57, 58, 59, 60, 61, 62, 63};

std::uint32_t EgaColourToRgb(int egaColour) {
  // Each primary has a two-thirds bit (0-2: blue, green, red) and a
  // one-third bit (3-5: blue, green, red); the levels add up.
  std::uint32_t rgb = 0;
  for (int primary = 0; primary < 3; ++primary) {
    std::uint32_t level = 0;
    if (egaColour & (1 << primary)) level += 0xAA;
    if (egaColour & (8 << primary)) level += 0x55;
    rgb |= level << (8 * primary);
  }
  return rgb;
}
