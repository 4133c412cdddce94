#pragma once

#include <cstdint>

// The code page 437 glyphs, compiled in: 8 x 16 for text mode and VGA, 8 x 14
// for EGA. Each row is one byte, bit 7 the leftmost pixel.
const std::uint8_t* Glyph8x16(std::uint8_t code);
const std::uint8_t* Glyph8x14(std::uint8_t code);
