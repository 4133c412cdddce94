#include "scene.h"

#include <cmath>

namespace {

// The gun is drawn this many times its size on the battlefield.
constexpr int GUN_SCALE = 5;

// Brighter stars than the battlefield's dim ones, so that a few still show
// when the icon is small.
constexpr int STAR_BLUE = 9;
constexpr int STAR_YELLOW = 14;
constexpr int STAR_WHITE = 15;

// A hill whose peak stands right of the middle, with the gun's flank on the left.
int GroundHeight(int x) {
  const double peak = (x - 180) / 58.0;
  const double flank = (x - 50) / 80.0;
  return static_cast<int>(
      std::lround(36 + 92 / (1 + peak * peak * peak * peak) + 12 / (1 + flank * flank)));
}

}  // namespace

IconScene MakeScene(const std::string& gunShape) {
  IconScene scene;
  scene.egaColours.fill(-1);
  scene.egaColours[SKY] = 0;
  scene.egaColours[MOON] = 43;  // the battlefield's moon colour
  scene.egaColours[GUN] = 4;
  scene.egaColours[GROUND] = 16;  // one of the battlefield's ground colours
  scene.egaColours[STAR_BLUE] = 57;
  scene.egaColours[STAR_YELLOW] = 62;
  scene.egaColours[STAR_WHITE] = 63;

  scene.stars = {{30, 226, STAR_WHITE},  {62, 200, STAR_BLUE},   {94, 236, STAR_YELLOW},
                 {118, 186, STAR_WHITE}, {40, 168, STAR_YELLOW}, {150, 228, STAR_BLUE},
                 {226, 140, STAR_WHITE}, {90, 150, STAR_BLUE},   {236, 226, STAR_YELLOW},
                 {20, 130, STAR_BLUE}};

  // A waning moon, lit on its left, as the battlefield draws it at a set's start.
  scene.moonX = 174;
  scene.moonY = 190;
  scene.moonRadius = 44;
  scene.shadowX = scene.moonX + 28;
  scene.shadowRadius = 50;

  for (int x = 0; x < CANVAS; ++x) scene.ground.push_back(GroundHeight(x));

  // The gun's reference point sits above the ground as on the battlefield,
  // so that the base of the gun is sunk a little into it.
  scene.gunX = 64;
  scene.gunY = scene.ground[scene.gunX] + 4 * GUN_SCALE;
  scene.gunOutline = ScaleOutline(gunShape, GUN_SCALE);
  scene.gunCorners = OutlineCorners(gunShape, GUN_SCALE);

  return scene;
}
