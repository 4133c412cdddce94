#pragma once

#include <array>
#include <string>
#include <vector>

#include "outline.h"

// The icon's picture, taken from the battlefield: the left gun on the flank
// of a hill, a waning moon over it and the stars.
// Everything is in pixels of a CANVAS x CANVAS square with y upwards, as on
// the battlefield's world window.
constexpr int CANVAS = 256;

// The rounded tile the picture is cut to, in pixels of the square (y down).
constexpr double TILE_MARGIN = 8;
constexpr double TILE_CORNER = 36;

struct Dot {
  int x = 0;
  int y = 0;
  int attribute = 0;
};

struct IconScene {
  std::array<int, 16> egaColours{};  // the EGA colour of each attribute used, else -1
  std::vector<Dot> stars;
  int moonX = 0;
  int moonY = 0;
  int moonRadius = 0;
  int shadowX = 0;
  int shadowRadius = 0;
  std::vector<int> ground;  // height of each column, 0 to CANVAS - 1
  int gunX = 0;
  int gunY = 0;
  std::string gunOutline;  // the game's gun drawing string, scaled to the icon
  std::vector<OutlinePoint> gunCorners;
};

// Attributes, as on the battlefield: 0 the sky, 3 the moon, 4 the left gun,
// 10 the ground.
constexpr int SKY = 0;
constexpr int MOON = 3;
constexpr int GUN = 4;
constexpr int GROUND = 10;

// The scene around the game's own gun drawing string (the left gun's).
IconScene MakeScene(const std::string& gunShape);
