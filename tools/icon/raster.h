#pragma once

#include "image.h"
#include "scene.h"

// The scene drawn by the game's own graphics screen and renderer, exactly as
// the battlefield would draw it, at CANVAS x CANVAS pixels, cut to the
// rounded tile (edges smoothed).
Image DrawScene(const IconScene& scene);
