#pragma once

#include <vector>

#include "core/pointer_spots.h"

struct Game;

// The pointer on the text screens. The mouse driver works there in a grid of
// 640 x 200 pixels, 8 x 8 to a text cell. While a scope lives, a click (or a
// tap) on one of its spots answers the waits as the spot's key would; the
// spots before it come back when it ends, so a dialog or help page can stand
// over a screen. Nothing is drawn: the screens look as they do without it.
class PointerSpotsScope {
 public:
  PointerSpotsScope(Game& game, std::vector<PointerSpot> spots);
  ~PointerSpotsScope();
  PointerSpotsScope(const PointerSpotsScope&) = delete;
  PointerSpotsScope& operator=(const PointerSpotsScope&) = delete;

 private:
  Game& game_;
  std::vector<PointerSpot> saved_;
};

// The spots of a row of key legends: pairs of a caption and a description
// printed one after the other from (row, column), each standing for a key.
struct LegendSpot {
  int captionWidth;
  int descriptionWidth;
  int code;
};
std::vector<PointerSpot> LegendSpots(int row, int column, const std::vector<LegendSpot>& pairs);

// The code of the spot a new press of the left button fell on since the last
// look, or 0. Only on the text screen, and only with a pointing device.
int TakeSpotClick(Game& game);

// A spot's code as the key it stands for: keyCode, and keyText as the key's
// would read (the character of a code below 256, else empty).
void TakeSpotKey(Game& game, int code);
