/*
 * Writes the icon scene as SVG text, built in one string stream from back to front: sky, stars,
 * moon, shadow, ground and gun, clipped to the rounded tile. Scene heights count upwards and SVG's
 * downwards, so Top converts them. Half-pixel offsets line the shapes up with the raster's pixels.
 */
#include "svg.h"

#include <cstdint>
#include <cstdio>
#include <sstream>

#include "pc/graphics_screen.h"

namespace {

std::string Colour(const IconScene& scene, int attribute) {
  const std::uint32_t rgb = EgaColourToRgb(scene.egaColours[attribute]);
  // Room for the hash sign, six digits and the terminating null. The attribute needs a real EGA
  // colour in the scene, not -1.
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb));
  return text;
}

// The raster's y upwards, as the picture's y downwards at the pixel's top edge.
int Top(int y) {
  return CANVAS - 1 - y;
}

void Dots(std::ostringstream& out, const IconScene& scene, const std::vector<Dot>& dots) {
  for (const Dot& d : dots) {
    out << "    <rect x=\"" << d.x << "\" y=\"" << Top(d.y) << "\" width=\"2\" height=\"2\" fill=\""
        << Colour(scene, d.attribute) << "\"/>\n";
  }
}

void Disc(std::ostringstream& out, int x, int y, int radius, const std::string& fill) {
  // The extra half makes the disc cover whole pixels: centre 174 with radius 44 spans 130 to 219,
  // the pixels 130 to 218.
  out << "    <circle cx=\"" << x + 0.5 << "\" cy=\"" << Top(y) + 0.5 << "\" r=\"" << radius + 0.5
      << "\" fill=\"" << fill << "\"/>\n";
}

}  // namespace

std::string SceneSvg(const IconScene& scene) {
  std::ostringstream out;
  const double tile = CANVAS - 2 * TILE_MARGIN;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << CANVAS << "\" height=\"" << CANVAS
      << "\" viewBox=\"0 0 " << CANVAS << ' ' << CANVAS << "\">\n"
      << "  <title>Ballista</title>\n"
      << "  <defs>\n    <clipPath id=\"tile\">\n      <rect x=\"" << TILE_MARGIN << "\" y=\""
      << TILE_MARGIN << "\" width=\"" << tile << "\" height=\"" << tile << "\" rx=\"" << TILE_CORNER
      << "\"/>\n    </clipPath>\n  </defs>\n"
      << "  <g clip-path=\"url(#tile)\">\n"
      << "    <rect width=\"" << CANVAS << "\" height=\"" << CANVAS << "\" fill=\""
      << Colour(scene, SKY) << "\"/>\n";
  Dots(out, scene, scene.stars);
  Disc(out, scene.moonX, scene.moonY, scene.moonRadius, Colour(scene, MOON));
  Disc(out, scene.shadowX, scene.moonY, scene.shadowRadius, Colour(scene, SKY));

  out << "    <path fill=\"" << Colour(scene, GROUND) << "\" d=\"M0," << CANVAS;
  // Each column is a flat step one pixel wide. Heights 10 and 12 in the first two columns give
  // 0,245 1,245 1,243 2,243.
  for (int x = 0; x < CANVAS; ++x) {
    out << " L" << x << ',' << Top(scene.ground[x]) << " L" << x + 1 << ',' << Top(scene.ground[x]);
  }
  out << " L" << CANVAS << ',' << CANVAS << " Z\"/>\n";

  // The outline runs through pixel centres and is drawn one pixel wide, as
  // the screen draws it.
  out << "    <polygon fill=\"" << Colour(scene, GUN) << "\" stroke=\"" << Colour(scene, GUN)
      << "\" stroke-width=\"1\" stroke-linejoin=\"round\" points=\"";
  for (const OutlinePoint& corner : scene.gunCorners) {
    // Corner offsets already count downwards, so they are added after Top. With the gun at (64,
    // 73), a corner (5, -10) lands on 69.5,172.5.
    out << ' ' << scene.gunX + corner.x + 0.5 << ',' << Top(scene.gunY) + corner.y + 0.5;
  }
  out << "\"/>\n  </g>\n</svg>\n";
  return out.str();
}
