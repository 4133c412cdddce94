#pragma once

#include <string>
#include <string_view>
#include <vector>

// A corner of an outline, in pixels from its starting point (y downwards).
struct OutlinePoint {
  int x = 0;
  int y = 0;
};

// The outline drawing string with every move length multiplied by `scale`,
// so the game's gun can be drawn at icon size by the same screen.
std::string ScaleOutline(std::string_view commands, int scale);

// The points the pen passes through while it draws, in order (the moves
// before the first drawn line only position the pen).
std::vector<OutlinePoint> OutlineCorners(std::string_view commands, int scale);
