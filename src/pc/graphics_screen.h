#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/console.h"
#include "pc/screen_rect.h"
#include "pc/screen_region.h"

// The standard EGA colours of attributes 0-15: 0, 1, 2, 3, 4, 5, 20, 7, 56..63.
extern const std::array<int, 16> STANDARD_EGA_PALETTE;

// 0xRRGGBB of a 6-bit EGA colour (bits 0-2 blue, green, red at two-thirds,
// bits 3-5 at one-third intensity).
std::uint32_t EgaColourToRgb(int egaColour);

// The 16-colour graphics screen: EGA 640 x 350 with 8 x 14 text cells and 25
// rows, or VGA 640 x 480 with 8 x 16 cells and 30 rows. Each pixel holds an
// attribute 0-15; the palette maps attributes to EGA colours. Attribute
// numbers above 15 keep their low four bits.
//
// Drawing operations take world coordinates once a world window is set (x to
// the right, y upwards), mapped linearly onto the viewport, rounded to the
// nearest pixel (halves to even) and clipped to the viewport. Without a world
// window they take pixels of the viewport.
class GraphicsScreen : public Console {
 public:
  enum class Mode { EGA, VGA };

  // In the state of a VGA mode set.
  GraphicsScreen();

  // Mode set: clears the screen to attribute 0, the standard palette, the
  // viewport the whole screen, no world window, text cursor at (1, 1),
  // foreground 15.
  void SetMode(Mode mode);
  // Becomes `saved` again, pixels, palette, viewport, world window, cells and
  // cursor, all of it to be shown anew.
  void Restore(const GraphicsScreen& saved);
  Mode GetMode() const { return mode_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int CellHeight() const { return cellHeight_; }
  // Vertical radius of a circle over its horizontal radius, in pixels, so
  // that circles look round on a 4:3 display.
  double Aspect() const;

  void SetPalette(int attribute, int egaColour);
  int PaletteColour(int attribute) const;
  const std::array<int, 16>& Palette() const { return palette_; }

  // Viewport in screen pixels, inclusive; cleared to `fill`, with a one-pixel
  // frame in `frame` drawn just outside it.
  void SetViewport(int x1, int y1, int x2, int y2, int fill, int frame);
  // World window: (x1, y1) is the bottom-left, (x2, y2) the top-right corner.
  void SetWorldWindow(double x1, double y1, double x2, double y2);
  // Clears the viewport to attribute 0.
  void ClearViewport();
  // World to screen pixels (rounded, halves to even).
  int PixelX(double x) const;
  int PixelY(double y) const;

  // The colour used by drawing strings and by drawing without a colour.
  void SetDrawColour(int attribute);
  int DrawColour() const { return drawColour_; }

  void SetPoint(double x, double y, int attribute);
  // The attribute at a point, or -1 outside the viewport.
  int Point(double x, double y) const;
  void Line(double x1, double y1, double x2, double y2, int attribute);
  // Radius in world x-units; the vertical radius follows the mode's aspect.
  void Circle(double x, double y, double radius, int attribute);
  // Fills the region around (x, y) up to pixels of `border` (4-connected, so
  // it never passes between two border pixels that touch only at a corner).
  void Paint(double x, double y, int fill, int border);
  // Outline drawing string from the last point referenced ("c", "u d l r
  // e f g h", "b"; letters in either case, blanks ignored), in whole pixels.
  void Draw(std::string_view commands);

  // Screen pixel access (no viewport, no world window).
  int PixelAt(int px, int py) const;
  void SetPixel(int px, int py, int attribute);
  const std::vector<std::uint8_t>& Pixels() const { return Memory(); }

  // Text in cells over the graphics, foreground attribute on background.
  int Rows() const override { return rows_; }
  int Columns() const override { return 80; }
  void SetColour(int foreground, int background) override;
  void SetForeground(int foreground) override;
  int Foreground() const override { return foreground_; }
  int Background() const override { return background_; }
  void Locate(int row, int column) override;
  int CursorRow() const override { return cursorRow_; }
  int CursorColumn() const override { return cursorColumn_; }
  void Print(std::string_view text) override;
  void PrintBlanks(int count) override;
  // The character last written to a cell (blank after a mode set).
  int CharAt(int row, int column) const override;

  std::uint64_t Version() const { return version_; }
  // Who reads the record of what changed: each reader takes it on its own,
  // so that a trace of the screen can run over a host that displays it.
  enum class Reader { DISPLAY, TRACE };
  // The screen pixels that may have changed since `reader`'s last call (all
  // of them after a mode set, a restore or a palette change), and forgets
  // them for that reader only.
  ScreenRegion TakeDirty(Reader reader = Reader::DISPLAY);

 private:
  bool InViewport(int px, int py) const;
  // Sets a screen pixel if it lies inside the viewport.
  void Plot(int px, int py, int attribute);
  // Bresenham line between two screen pixels, clipped to the viewport.
  void PixelLine(int x1, int y1, int x2, int y2, int attribute);
  void PutCharacter(std::uint8_t code);
  void MarkAllDirty();
  // The pixels, cleared to attribute 0 at their first access after a mode set.
  std::vector<std::uint8_t>& Memory() const;

  Mode mode_ = Mode::VGA;
  int width_ = 640;
  int height_ = 480;
  int cellHeight_ = 16;
  int rows_ = 30;
  // Empty until first used, so that a program that stays in text mode never
  // touches the graphics screen's memory.
  mutable std::vector<std::uint8_t> pixels_;
  std::vector<std::uint8_t> cellCharacters_;
  std::array<int, 16> palette_{};
  int viewLeft_ = 0;
  int viewTop_ = 0;
  int viewRight_ = 639;
  int viewBottom_ = 479;
  bool worldSet_ = false;
  double worldLeft_ = 0;
  double worldBottom_ = 0;
  double worldRight_ = 1;
  double worldTop_ = 1;
  double lastX_ = 0;  // last point referenced, in screen pixels
  double lastY_ = 0;
  int drawColour_ = 15;
  int foreground_ = 15;
  int background_ = 0;
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  std::vector<std::uint8_t> paintVisited_;  // scratch of Paint, one byte per viewport pixel
  std::uint64_t version_ = 0;
  // What changed since any reader last took: drawing includes into this one
  // region, whoever reads. A take hands it on to the other readers' pending
  // regions (one a Reader), which hold what each has yet to take.
  ScreenRegion dirty_;
  std::array<ScreenRegion, 2> pending_;
};
