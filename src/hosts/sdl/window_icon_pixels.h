#pragma once

#include <cstdint>

// The program's icon for the window, generated at build time by the icon
// maker from the game's own drawing: WINDOW_ICON_SIZE squared pixels,
// 0xAARRGGBB, row by row from the top.
extern const int WINDOW_ICON_SIZE;
extern const std::uint32_t WINDOW_ICON_PIXELS[];
