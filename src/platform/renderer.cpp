/*
 * Paints the emulated machine's screen into a Frame of 32-bit pixels, alpha in the top byte, with
 * a separate border colour. RenderFrame chooses the text or the graphics path by the machine's
 * mode. Both paths resize the frame first and then overwrite all its pixels, so one Frame can be
 * reused across mode changes. Text goes cell by cell through DrawCell, with the cursor painted on
 * top afterwards; graphics pixels are looked up in a table of 16 colours.
 */
#include "platform/renderer.h"

#include <array>

#include "platform/font.h"
#include "platform/graphics_screen.h"
#include "platform/pc.h"
#include "platform/text_screen.h"

namespace {

constexpr std::uint32_t OPAQUE = 0xFF000000;
constexpr int TEXT_CELL_HEIGHT = 16;

std::uint32_t StandardColour(int colour) {
  return OPAQUE | EgaColourToRgb(STANDARD_EGA_PALETTE[colour & 15]);
}

std::array<std::uint32_t, 16> StandardColours() {
  std::array<std::uint32_t, 16> colours{};
  for (int i = 0; i < 16; ++i) colours[i] = StandardColour(i);
  return colours;
}

void Resize(Frame& frame, int width, int height) {
  frame.width = width;
  frame.height = height;
  frame.pixels.resize(static_cast<std::size_t>(width) * height);
}

// Paints one 8 x 16 cell whose top-left pixel is `out`.
void DrawCell(std::uint32_t* out, int stride, const std::uint8_t* glyph, std::uint32_t ink,
              std::uint32_t paper) {
  for (int y = 0; y < TEXT_CELL_HEIGHT; ++y, out += stride) {
    const std::uint8_t bits = glyph[y];
    // The top bit is the leftmost pixel: bits 0xC0 gives ink at x 0 and 1 and paper at x 2 to 7.
    for (int x = 0; x < 8; ++x) out[x] = (bits & (0x80 >> x)) ? ink : paper;
  }
}

}  // namespace

void RenderTextScreen(const TextScreen& screen, bool blinkOn, bool cursorOn, Frame& frame) {
  // Built at the first call and then kept, which works because text colours come from the standard
  // palette and not from one that can change.
  static const std::array<std::uint32_t, 16> colours = StandardColours();
  const int width = TextScreen::COLUMNS * 8;
  Resize(frame, width, TextScreen::ROWS * TEXT_CELL_HEIGHT);
  frame.border = colours[screen.Border() & 15];
  const int page = screen.VisiblePage();
  for (int row = 1; row <= TextScreen::ROWS; ++row) {
    for (int column = 1; column <= TextScreen::COLUMNS; ++column) {
      const TextCell& cell = screen.Cell(page, row, column);
      const std::uint32_t paper = colours[cell.background & 7];
      // Foreground 16 to 31 means colour 0 to 15, blinking: 20 is colour 4. In the off phase the
      // ink equals the paper, so the character vanishes while its background stays.
      const bool blinking = cell.foreground >= 16;
      const std::uint32_t ink = (blinking && !blinkOn) ? paper : colours[cell.foreground & 15];
      std::uint32_t* out =
          &frame.pixels[static_cast<std::size_t>((row - 1) * TEXT_CELL_HEIGHT) * width +
                        (column - 1) * 8];
      DrawCell(out, width, Glyph8x16(cell.character), ink, paper);
    }
  }
  if (!screen.CursorVisible() || !cursorOn) return;
  // Scan lines of an 8-line cell, each shown as two pixel rows.
  const int row = screen.PageCursorRow(page);
  const int column = screen.PageCursorColumn(page);
  // Taken without the blink test, so the cursor stays visible over a blinking character in its off
  // phase.
  const std::uint32_t ink = colours[screen.Cell(page, row, column).foreground & 15];
  for (int line = screen.CursorStart(); line <= screen.CursorEnd() && line < 8; ++line) {
    for (int half = 0; half < 2; ++half) {
      const int y = (row - 1) * TEXT_CELL_HEIGHT + 2 * line + half;
      std::uint32_t* out = &frame.pixels[static_cast<std::size_t>(y) * width + (column - 1) * 8];
      for (int x = 0; x < 8; ++x) out[x] = ink;
    }
  }
}

void RenderGraphicsScreen(const GraphicsScreen& screen, Frame& frame) {
  std::array<std::uint32_t, 16> colours{};
  // Read anew at each call, so a palette change recolours the picture even when the stored pixels
  // are the same.
  for (int i = 0; i < 16; ++i) colours[i] = OPAQUE | EgaColourToRgb(screen.Palette()[i]);
  Resize(frame, screen.Width(), screen.Height());
  frame.border = OPAQUE;
  const std::vector<std::uint8_t>& pixels = screen.Pixels();
  for (std::size_t i = 0; i < frame.pixels.size(); ++i) frame.pixels[i] = colours[pixels[i] & 15];
}

void RenderFrame(const Pc& pc, bool blinkOn, bool cursorOn, Frame& frame) {
  if (pc.Mode() == ScreenMode::TEXT) {
    RenderTextScreen(pc.text, blinkOn, cursorOn, frame);
  } else {
    RenderGraphicsScreen(pc.graphics, frame);
  }
}
