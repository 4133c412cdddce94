#pragma once

#include <string>

#include "scene.h"

// The scene as a scalable picture from the same shapes: the ground profile,
// the moon's two discs, the gun's outline and the stars. A pixel
// (x, y) of the raster, y upwards, covers the unit square whose top-left
// corner is (x, CANVAS - 1 - y).
std::string SceneSvg(const IconScene& scene);
