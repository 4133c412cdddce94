/*
 * Draws the icon scene on a GraphicsScreen, renders that to a frame and cuts out the canvas as an
 * Image with a rounded, smoothed edge. Paint works from back to front, so later shapes cover
 * earlier ones. TileCoverage then supplies each pixel's alpha.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>

#include "host_common/renderer.h"
#include "pc/graphics_screen.h"

namespace {

// Where the canvas lies on the screen; the viewport's frame falls outside it.
constexpr int LEFT = 8;
constexpr int TOP = 8;

void Paint(const IconScene& scene, GraphicsScreen& screen) {
  screen.SetMode(GraphicsScreen::Mode::VGA);
  for (int attribute = 0; attribute < 16; ++attribute) {
    if (scene.egaColours[attribute] >= 0) screen.SetPalette(attribute, scene.egaColours[attribute]);
  }
  // Both ranges span 256 units, so one world unit is one pixel.
  screen.SetViewport(LEFT, TOP, LEFT + CANVAS - 1, TOP + CANVAS - 1, SKY, SKY);
  screen.SetWorldWindow(0, 0, CANVAS - 1, CANVAS - 1);

  const auto dot = [&screen](const Dot& d) {
    for (int dy = 0; dy < 2; ++dy) {
      for (int dx = 0; dx < 2; ++dx) screen.SetPoint(d.x + dx, d.y - dy, d.attribute);
    }
  };
  for (const Dot& star : scene.stars) dot(star);

  screen.Circle(scene.moonX, scene.moonY, scene.moonRadius, MOON);
  screen.Paint(scene.moonX, scene.moonY, MOON, MOON);
  screen.Circle(scene.shadowX, scene.moonY, scene.shadowRadius, SKY);
  // The fill stops at sky pixels, so its seed must lie on the moon inside the shadow circle. With
  // MakeScene's numbers x = 197 does, and the crescent left on the middle row runs from 130 to
  // 151.
  screen.Paint(scene.shadowX - 5, scene.moonY, SKY, SKY);

  for (int x = 0; x < CANVAS; ++x) screen.Line(x, 0, x, scene.ground[x], GROUND);

  screen.SetPoint(scene.gunX, scene.gunY, GROUND);
  screen.Draw(scene.gunOutline);
  // The outline must be closed and in GUN, or the fill leaks out.
  screen.Paint(scene.gunX - 1, scene.gunY - 1, GUN, GUN);
}

// How much of the pixel (x, y) lies on the rounded tile, from 8 x 8 samples.
double TileCoverage(int x, int y) {
  constexpr int SAMPLES = 8;
  // A sample counts when it is within 36 of the inner square from 44 to 212: at (100, 8.5) the
  // distance is 35.5, inside.
  const double low = TILE_MARGIN + TILE_CORNER;
  const double high = CANVAS - TILE_MARGIN - TILE_CORNER;
  int inside = 0;
  for (int sy = 0; sy < SAMPLES; ++sy) {
    for (int sx = 0; sx < SAMPLES; ++sx) {
      const double px = x + (sx + 0.5) / SAMPLES;
      const double py = y + (sy + 0.5) / SAMPLES;
      const double cx = std::clamp(px, low, high);
      const double cy = std::clamp(py, low, high);
      if (std::hypot(px - cx, py - cy) <= TILE_CORNER) ++inside;
    }
  }
  return inside / static_cast<double>(SAMPLES * SAMPLES);
}

}  // namespace

Image DrawScene(const IconScene& scene) {
  GraphicsScreen screen;
  Paint(scene, screen);
  Frame frame;
  RenderGraphicsScreen(screen, frame);
  Image image(CANVAS);
  for (int y = 0; y < CANVAS; ++y) {
    for (int x = 0; x < CANVAS; ++x) {
      const std::uint32_t argb =
          frame.pixels[static_cast<std::size_t>(TOP + y) * frame.width + LEFT + x];
      const double alpha = TileCoverage(x, y);
      // Colours are premultiplied: full red at half coverage gives {0.5, 0, 0, 0.5}.
      image.At(x, y) = {alpha * ((argb >> 16) & 0xFF) / 255.0, alpha * ((argb >> 8) & 0xFF) / 255.0,
                        alpha * (argb & 0xFF) / 255.0, alpha};
    }
  }
  return image;
}
