/*
 * Checks that the text and graphics screens turn into the right pixels of a Frame. Tests put
 * content on a screen, render it and compare single pixels or whole character cells with 32-bit
 * colours. Text rendering also takes two flags, the phase of blinking text and that of the cursor,
 * so both halves of a blink can be tested without a clock. The last test goes through RenderFrame,
 * which picks the screen from the Pc's mode.
 */
#include "host_common/renderer.h"

#include <gtest/gtest.h>

#include "headless/headless_host.h"
#include "pc/font.h"
#include "pc/graphics_screen.h"
#include "pc/pc.h"
#include "pc/text_screen.h"

namespace {

// Colours are written as alpha, red, green, blue from the highest byte down, with alpha full.
constexpr std::uint32_t BLACK = 0xFF000000;
constexpr std::uint32_t BLUE = 0xFF0000AA;
constexpr std::uint32_t BROWN = 0xFFAA5500;
constexpr std::uint32_t LIGHT_RED = 0xFFFF5555;
constexpr std::uint32_t YELLOW = 0xFFFFFF55;

// Pixels lie row by row without gaps, so y * width + x finds one. The caller has to keep x and y
// inside the frame, as nothing here checks them.
std::uint32_t PixelOf(const Frame& frame, int x, int y) {
  return frame.pixels[static_cast<std::size_t>(y) * frame.width + x];
}

// Checks the 8 x 16 block of a text cell against the glyph in two colours.
void ExpectCell(const Frame& frame, int row, int column, std::uint8_t code, std::uint32_t ink,
                std::uint32_t paper) {
  // A glyph has one byte for each of its 16 rows, with the leftmost pixel in the highest bit. Rows
  // and columns count from 1, so cell (25, 80) covers x 632 to 639 and y 384 to 399.
  const std::uint8_t* glyph = Glyph8x16(code);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      const std::uint32_t expected = (glyph[y] & (0x80 >> x)) ? ink : paper;
      ASSERT_EQ(PixelOf(frame, (column - 1) * 8 + x, (row - 1) * 16 + y), expected)
          << "cell (" << row << ", " << column << ") pixel " << x << "," << y;
    }
  }
}

class TextRendering : public ::testing::Test {
 protected:
  void SetUp() override { screen.Reset(); }
  TextScreen screen;
  Frame frame;
};

TEST_F(TextRendering, CellsShowTheirGlyphInTheirColours) {
  screen.Locate(3, 5);
  screen.SetColour(14, 1);
  // The byte 0xC9 is code 201, beyond ASCII, so this also covers the upper half of the font.
  screen.Print("A\xC9");
  screen.SetColour(6, 0);
  screen.Locate(25, 80);
  screen.Print("g");
  RenderTextScreen(screen, true, true, frame);
  // 80 columns of 8 pixels and 25 rows of 16 give 640 x 400.
  ASSERT_EQ(frame.width, 640);
  ASSERT_EQ(frame.height, 400);
  ExpectCell(frame, 3, 5, 'A', YELLOW, BLUE);
  ExpectCell(frame, 3, 6, 201, YELLOW, BLUE);
  ExpectCell(frame, 25, 80, 'g', BROWN, BLACK);
  ExpectCell(frame, 1, 1, ' ', 0xFFAAAAAA, BLACK);
}

TEST_F(TextRendering, BlinkingForegroundShowsOnlyInTheOnPhase) {
  // Adding 16 to a foreground colour makes it blink; the colour itself is still 12, light red.
  screen.SetColour(16 + 12, 1);
  screen.Print("W");
  RenderTextScreen(screen, true, true, frame);
  ExpectCell(frame, 1, 1, 'W', LIGHT_RED, BLUE);
  RenderTextScreen(screen, false, true, frame);
  // In the off phase the glyph is drawn in its own background colour, so the whole cell is blue.
  ExpectCell(frame, 1, 1, 'W', BLUE, BLUE);
}

TEST_F(TextRendering, CursorCoversItsScanLinesOfTheVisiblePage) {
  screen.SetColour(14, 1);
  screen.Locate(10, 20);
  screen.Print(" ");
  // Printing the blank gave the cell its colours but moved the cursor on, so it is set back onto
  // that cell.
  screen.Locate(10, 20);
  screen.ShowCursor(true);
  screen.SetCursorShape(6, 7);
  RenderTextScreen(screen, true, true, frame);
  const int left = 19 * 8;
  const int top = 9 * 16;
  for (int y = 0; y < 16; ++y) {
    const std::uint32_t expected = y >= 12 ? YELLOW : BLUE;
    for (int x = 0; x < 8; ++x) EXPECT_EQ(PixelOf(frame, left + x, top + y), expected) << y;
  }
  RenderTextScreen(screen, true, false, frame);  // the off phase of the cursor blink
  EXPECT_EQ(PixelOf(frame, left, top + 15), BLUE);

  screen.SetCursorShape(0, 1);
  RenderTextScreen(screen, true, true, frame);
  EXPECT_EQ(PixelOf(frame, left, top), YELLOW);
  EXPECT_EQ(PixelOf(frame, left, top + 3), YELLOW);
  EXPECT_EQ(PixelOf(frame, left, top + 4), BLUE);

  // The hidden page's cursor is not the one shown.
  screen.SetActivePage(1);
  screen.Locate(2, 2);
  RenderTextScreen(screen, true, true, frame);
  EXPECT_EQ(PixelOf(frame, left, top), YELLOW);
  // Pixel (8, 16) is the top left of cell (2, 2), where the cursor of page 1 now stands.
  EXPECT_EQ(PixelOf(frame, 8, 16), BLACK);
}

TEST_F(TextRendering, ShowsTheVisiblePageAndTheBorder) {
  screen.SetActivePage(1);
  screen.SetColour(15, 4);
  screen.Print("P");
  screen.SetBorder(1);
  RenderTextScreen(screen, true, true, frame);
  ExpectCell(frame, 1, 1, ' ', 0xFFAAAAAA, BLACK);
  // The border shows at once, although the page printed on is still hidden.
  EXPECT_EQ(frame.border, BLUE);
  screen.SetVisiblePage(1);
  RenderTextScreen(screen, true, true, frame);
  ExpectCell(frame, 1, 1, 'P', 0xFFFFFFFF, 0xFFAA0000);
}

TEST(GraphicsRendering, PixelsGoThroughThePalette) {
  GraphicsScreen screen;
  screen.SetMode(GraphicsScreen::Mode::VGA);
  // Only entry 3 is changed, so the first pixel must follow the new palette while colour 14 keeps
  // its usual yellow.
  screen.SetPalette(3, 43);
  screen.SetPixel(10, 20, 3);
  screen.SetPixel(639, 479, 14);
  Frame frame;
  RenderGraphicsScreen(screen, frame);
  ASSERT_EQ(frame.width, 640);
  ASSERT_EQ(frame.height, 480);
  EXPECT_EQ(PixelOf(frame, 10, 20), 0xFF000000 | EgaColourToRgb(43));
  EXPECT_EQ(PixelOf(frame, 639, 479), YELLOW);
  EXPECT_EQ(PixelOf(frame, 0, 0), BLACK);
  EXPECT_EQ(frame.border, BLACK);
}

TEST(RenderFrame, FollowsThePcMode) {
  HeadlessHost host;
  Pc pc(host);
  Frame frame;
  RenderFrame(pc, true, true, frame);
  EXPECT_EQ(frame.height, 400);
  pc.SetGraphicsMode(9);
  // Row 349 is the last one of this mode, so the pixel also shows that the picture reaches its
  // lower edge.
  pc.graphics.SetPixel(0, 349, 4);
  RenderFrame(pc, true, true, frame);
  ASSERT_EQ(frame.height, 350);
  EXPECT_EQ(PixelOf(frame, 0, 349), 0xFFAA0000);
  // The same Frame is used again, so it has to take on the new size at each render.
  pc.SetGraphicsMode(12);
  RenderFrame(pc, true, true, frame);
  EXPECT_EQ(frame.height, 480);
}

}  // namespace
