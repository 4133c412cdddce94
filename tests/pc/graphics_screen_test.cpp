/*
 * Draws on a GraphicsScreen and reads the result back, by absolute pixel through PixelAt or by
 * world coordinates through Point. SetUpBattlefield gives many tests the same framed viewport with
 * a world of 0 to 1000 whose y axis points up; tests without a world window work in pixels with y
 * pointing down. Drawing calls share a current point, which SetPoint, Line and Circle leave behind
 * and Draw continues from. PixelsOfColour and PathPixels turn drawn and expected shapes into sets
 * of offsets, so that whole outlines can be compared.
 */
#include "pc/graphics_screen.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "pc/font.h"

namespace {

using Mode = GraphicsScreen::Mode;
using Pixel = std::pair<int, int>;

// The battlefield's viewport and world window.
void SetUpBattlefield(GraphicsScreen& screen, Mode mode) {
  // The mode has to come first, because setting it drops any viewport and returns to whole-screen
  // pixel coordinates.
  screen.SetMode(mode);
  if (mode == Mode::EGA) {
    // The corners are inclusive pixels, followed by the fill colour 0 and the frame colour 8. One
    // world unit becomes 630 / 1000 = 0.63 pixels across and 263 / 1000 = 0.263 down.
    screen.SetViewport(5, 85, 635, 348, 0, 8);
  } else {
    screen.SetViewport(5, 97, 635, 478, 0, 8);
  }
  screen.SetWorldWindow(0, 0, 1000, 1000);
}

// Pixels of a given colour in a square around a centre.
std::set<Pixel> PixelsOfColour(const GraphicsScreen& screen, int cx, int cy, int reach,
                               int colour) {
  // Offsets are stored instead of screen positions, so a shape can be compared wherever it was
  // drawn. The square has 2 * reach + 1 pixels on a side and is not clipped to the screen.
  std::set<Pixel> found;
  for (int y = cy - reach; y <= cy + reach; ++y) {
    for (int x = cx - reach; x <= cx + reach; ++x) {
      if (screen.PixelAt(x, y) == colour) found.insert({x - cx, y - cy});
    }
  }
  return found;
}

// The pixels of a path through corners joined by horizontal, vertical and
// 45-degree segments, relative to the reference point.
std::set<Pixel> PathPixels(const std::vector<Pixel>& corners) {
  std::set<Pixel> path;
  for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
    auto [x, y] = corners[i];
    const auto [endX, endY] = corners[i + 1];
    // Each step is -1, 0 or 1, the sign of the distance to go.
    const int stepX = (endX > x) - (endX < x);
    const int stepY = (endY > y) - (endY < y);
    path.insert({x, y});
    // Both coordinates must arrive together. From (6, -1) to (1, -6) that takes five steps of (-1,
    // -1); a segment of another slope would run past its end and never stop.
    while (x != endX || y != endY) {
      x += stepX;
      y += stepY;
      path.insert({x, y});
    }
  }
  return path;
}

TEST(EgaColours, SixBitColoursToRgb) {
  struct Case {
    int ega;
    std::uint32_t rgb;
  };
  // The low three bits add 0xAA to blue, green and red, the high three add 0x55 in the same order.
  // So 20, binary 010100, is red 0xAA with green 0x55, and 43, binary 101011, gives 0x55AAFF.
  for (const Case& c :
       {Case{0, 0x000000}, Case{1, 0x0000AA}, Case{2, 0x00AA00}, Case{4, 0xAA0000},
        Case{7, 0xAAAAAA}, Case{20, 0xAA5500}, Case{56, 0x555555}, Case{57, 0x5555FF},
        Case{62, 0xFFFF55}, Case{63, 0xFFFFFF}, Case{43, 0x55AAFF}, Case{16, 0x005500}}) {
    EXPECT_EQ(EgaColourToRgb(c.ega), c.rgb) << c.ega;
  }
}

TEST(GraphicsScreen, ModeSetResetsEverything) {
  GraphicsScreen screen;
  SetUpBattlefield(screen, Mode::VGA);
  // Palette, colours, cursor, text and pixels are all moved off their defaults first, so that the
  // checks after the mode set can tell a reset from a value never touched.
  screen.SetPalette(3, 43);
  screen.SetColour(4, 1);
  screen.Locate(3, 3);
  screen.Print("x");
  screen.SetPoint(500, 500, 14);
  screen.SetMode(Mode::EGA);
  EXPECT_EQ(screen.Width(), 640);
  EXPECT_EQ(screen.Height(), 350);
  EXPECT_EQ(screen.CellHeight(), 14);
  // The row count is the height divided by the cell height: 350 / 14 = 25 here, and 480 / 16 = 30
  // in VGA mode.
  EXPECT_EQ(screen.Rows(), 25);
  EXPECT_EQ(screen.Palette(), STANDARD_EGA_PALETTE);
  EXPECT_EQ(screen.Pixels(), std::vector<std::uint8_t>(640 * 350, 0));
  EXPECT_EQ(screen.CharAt(3, 3), ' ');
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.Foreground(), 15);
  // The viewport is the whole screen again, in pixels.
  screen.SetPoint(639, 349, 2);
  EXPECT_EQ(screen.PixelAt(639, 349), 2);
  screen.SetMode(Mode::VGA);
  EXPECT_EQ(screen.Height(), 480);
  EXPECT_EQ(screen.CellHeight(), 16);
  EXPECT_EQ(screen.Rows(), 30);
  EXPECT_EQ(screen.Pixels(), std::vector<std::uint8_t>(640 * 480, 0));
}

TEST(GraphicsScreen, AspectMakesCirclesRoundAtFourToThree) {
  GraphicsScreen screen;
  screen.SetMode(Mode::EGA);
  // The aspect is height / width * 4 / 3, here 350 / 640 * 4 / 3 = 0.7292. With 480 lines it comes
  // to exactly 1.
  EXPECT_NEAR(screen.Aspect(), 0.7292, 1e-4);
  screen.SetMode(Mode::VGA);
  EXPECT_DOUBLE_EQ(screen.Aspect(), 1.0);
}

TEST(GraphicsScreen, AttributesKeepTheirLowFourBits) {
  GraphicsScreen screen;
  SetUpBattlefield(screen, Mode::EGA);
  // Both the attribute number and the colours drawn with are cut to four bits, so 19 names entry
  // 3. The palette value 43 is a six-bit colour and stays whole.
  screen.SetPalette(16 + 3, 43);
  EXPECT_EQ(screen.PaletteColour(3), 43);
  EXPECT_EQ(screen.PaletteColour(19), 43);
  screen.SetPoint(100, 100, 62);
  EXPECT_EQ(screen.Point(100, 100), 14);
  screen.Line(200, 100, 300, 100, 20);
  EXPECT_EQ(screen.Point(250, 100), 4);
  screen.SetDrawColour(29);
  EXPECT_EQ(screen.DrawColour(), 13);
  screen.Paint(500, 900, 26, 16 + 4);  // fill 10, bounded by 4
  EXPECT_EQ(screen.Point(500, 900), 10);
  // The fill flows round this line, which survives because its stored colour 4 equals the border
  // 20 cut to four bits.
  EXPECT_EQ(screen.Point(250, 100), 4);
  screen.SetColour(30, 17);
  EXPECT_EQ(screen.Foreground(), 14);
  EXPECT_EQ(screen.Background(), 1);
}

TEST(GraphicsScreen, ViewportIsClearedAndFramed) {
  GraphicsScreen screen;
  screen.SetMode(Mode::EGA);
  // A row across the whole screen shows afterwards which part the viewport cleared and which it
  // left.
  for (int x = 0; x < 640; ++x) screen.SetPixel(x, 200, 7);
  screen.SetViewport(5, 85, 635, 348, 0, 8);
  // The frame lies one pixel outside the viewport on every side, in columns 4 and 636 and rows 84
  // and 349, so the viewport itself keeps its full size.
  EXPECT_EQ(screen.PixelAt(4, 84), 8);
  EXPECT_EQ(screen.PixelAt(636, 349), 8);
  EXPECT_EQ(screen.PixelAt(320, 84), 8);
  EXPECT_EQ(screen.PixelAt(4, 200), 8);
  EXPECT_EQ(screen.PixelAt(5, 200), 0);
  EXPECT_EQ(screen.PixelAt(635, 200), 0);
  EXPECT_EQ(screen.PixelAt(3, 200), 7);  // outside the frame, untouched
  EXPECT_EQ(screen.PixelAt(320, 83), 0);
}

// A world position and the absolute screen pixel it must land on, counted from the screen's corner
// and not the viewport's.
struct MappingCase {
  Mode mode;
  double x;
  double y;
  int pixelX;
  int pixelY;
};

// Test names show the case, not the bytes of the struct.
void PrintTo(const MappingCase& c, std::ostream* out) {
  *out << (c.mode == Mode::EGA ? "EGA" : "VGA") << " (" << c.x << ", " << c.y << ")";
}

class WorldMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(WorldMapping, MapsOntoTheViewport) {
  const MappingCase c = GetParam();
  GraphicsScreen screen;
  SetUpBattlefield(screen, c.mode);
  EXPECT_EQ(screen.PixelX(c.x), c.pixelX);
  EXPECT_EQ(screen.PixelY(c.y), c.pixelY);
  // Writing through the world position and reading by pixel shows that drawing uses the same
  // mapping as PixelX and PixelY.
  screen.SetPoint(c.x, c.y, 9);
  EXPECT_EQ(screen.PixelAt(c.pixelX, c.pixelY), 9);
  EXPECT_EQ(screen.Point(c.x, c.y), 9);
}

// In EGA mode the pixel is (5 + 0.63x, 348 - 0.263y), in VGA mode (5 + 0.63x, 478 - 0.381y). The
// two centre cases belong together: 216.5 goes down to 216 and 287.5 goes up to 288, so neither
// rounding halves up nor rounding them down would pass both.
INSTANTIATE_TEST_SUITE_P(
    BothModes, WorldMapping,
    ::testing::Values(MappingCase{Mode::EGA, 0, 0, 5, 348},
                      MappingCase{Mode::EGA, 1000, 1000, 635, 85},
                      MappingCase{Mode::EGA, 0, 1000, 5, 85},
                      MappingCase{Mode::EGA, 500, 500, 320, 216},  // 216.5, half to even
                      MappingCase{Mode::EGA, 1, 1, 6, 348},        // 5.63 and 347.737
                      MappingCase{Mode::VGA, 0, 0, 5, 478},
                      MappingCase{Mode::VGA, 1000, 1000, 635, 97},
                      MappingCase{Mode::VGA, 500, 500, 320, 288},  // 287.5, half to even
                      MappingCase{Mode::VGA, 999, 2, 634, 477}));

TEST(GraphicsScreen, DrawingOutsideTheViewportIsClipped) {
  GraphicsScreen screen;
  SetUpBattlefield(screen, Mode::EGA);
  screen.SetPoint(-10, 500, 14);
  screen.SetPoint(500, 1010, 14);
  // The ends lie beyond both sides, so an unclipped line would cross the frame in columns 4 and
  // 636. It also cuts the viewport in two, which keeps the paint below in the upper half.
  screen.Line(-100, 500, 1100, 500, 14);
  screen.Circle(0, 0, 100, 14);
  screen.Paint(500, 600, 2, 14);
  for (int x = 4; x <= 636; ++x) {
    EXPECT_EQ(screen.PixelAt(x, 84), 8) << x;
    EXPECT_EQ(screen.PixelAt(x, 349), 8) << x;
  }
  for (int y = 84; y < 350; ++y) {
    EXPECT_EQ(screen.PixelAt(4, y), 8) << y;
    EXPECT_EQ(screen.PixelAt(636, y), 8) << y;
  }
  EXPECT_EQ(screen.PixelAt(5, 216), 14);  // the line up to the edge
  EXPECT_EQ(screen.PixelAt(635, 216), 14);
  EXPECT_EQ(screen.Point(500, 700), 2);
  EXPECT_EQ(screen.Point(500, 300), 0);  // below the line
}

TEST(GraphicsScreen, PointOutsideTheViewportIsMinusOne) {
  GraphicsScreen screen;
  SetUpBattlefield(screen, Mode::VGA);
  // These four points round to pixels on the frame, which has colour 8, so -1 comes from the
  // viewport test and not from an empty pixel. The vertical cases need two units: one unit below 0
  // is 478.381 and still rounds into the viewport, two are 478.762 and reach row 479.
  EXPECT_EQ(screen.Point(-1, 500), -1);
  EXPECT_EQ(screen.Point(1001, 500), -1);
  EXPECT_EQ(screen.Point(500, -2), -1);
  EXPECT_EQ(screen.Point(500, 1002), -1);
  EXPECT_EQ(screen.Point(0, 0), 0);
  EXPECT_EQ(screen.Point(1000, 1000), 0);
}

TEST(GraphicsScreen, LineJoinsItsRoundedEndpoints) {
  GraphicsScreen screen;
  SetUpBattlefield(screen, Mode::EGA);
  screen.Line(100, 100, 300, 200, 12);
  // The ends are (68, 322) and (194, 295): world y grows upwards, so the line climbs and its row
  // offsets are zero or negative.
  const int x1 = screen.PixelX(100), y1 = screen.PixelY(100);
  const int x2 = screen.PixelX(300), y2 = screen.PixelY(200);
  EXPECT_EQ(screen.PixelAt(x1, y1), 12);
  EXPECT_EQ(screen.PixelAt(x2, y2), 12);
  // One pixel per column of the longer axis, all inside the endpoints' box.
  const std::set<Pixel> drawn = PixelsOfColour(screen, x1, y1, 200, 12);
  // Columns 68 to 194 make 127 pixels. The count of distinct columns further down must be the
  // same, which rules out both gaps and doubled pixels.
  EXPECT_EQ(static_cast<int>(drawn.size()), x2 - x1 + 1);
  std::set<int> columns;
  for (const auto& [dx, dy] : drawn) {
    EXPECT_GE(dx, 0);
    EXPECT_LE(dx, x2 - x1);
    EXPECT_LE(dy, 0);
    EXPECT_GE(dy, y2 - y1);
    columns.insert(dx);
  }
  EXPECT_EQ(static_cast<int>(columns.size()), x2 - x1 + 1);
  // The end becomes the current point of a drawing string.
  screen.Draw("c9 r2");
  EXPECT_EQ(screen.PixelAt(x2 + 2, y2), 9);
}

TEST(GraphicsScreen, CircleIsSymmetricWithTheModesAspect) {
  struct Case {
    Mode mode;
    int horizontal;
    int vertical;
  };
  // Radius 100 units is 63 pixels across; EGA squeezes it to 45.9 down.
  for (const Case& c : {Case{Mode::EGA, 63, 46}, Case{Mode::VGA, 63, 63}}) {
    GraphicsScreen screen;
    SetUpBattlefield(screen, c.mode);
    screen.Circle(500, 500, 100, 3);
    const int cx = screen.PixelX(500), cy = screen.PixelY(500);
    // A reach of 80 exceeds the largest expected half-axis, 63, so pixels drawn too far out are
    // collected as well and fail the bounds below.
    const std::set<Pixel> drawn = PixelsOfColour(screen, cx, cy, 80, 3);
    EXPECT_TRUE(drawn.count({c.horizontal, 0}));
    EXPECT_TRUE(drawn.count({-c.horizontal, 0}));
    EXPECT_TRUE(drawn.count({0, c.vertical}));
    EXPECT_TRUE(drawn.count({0, -c.vertical}));
    for (const auto& [dx, dy] : drawn) {
      EXPECT_LE(std::abs(dx), c.horizontal);
      EXPECT_LE(std::abs(dy), c.vertical);
      // Each pixel needs its mirror image in both axes, so rounding may not favour one side.
      EXPECT_TRUE(drawn.count({-dx, dy}) && drawn.count({dx, -dy})) << dx << "," << dy;
    }
    // The centre becomes the current point.
    screen.Draw("c9 r0");
    EXPECT_EQ(screen.PixelAt(cx, cy), 9);
  }
}

TEST(GraphicsScreen, CirclesOfAnySizeHoldAFill) {
  for (Mode mode : {Mode::EGA, Mode::VGA}) {
    // The small radii matter most: radius 1 is only 0.63 pixels across and less down in EGA mode,
    // where an outline could easily have a gap or collapse to a point.
    for (double radius : {1.0, 2.0, 3.0, 4.0, 7.0, 15.0, 70.0, 78.0, 150.0}) {
      GraphicsScreen screen;
      SetUpBattlefield(screen, mode);
      screen.Circle(500, 500, radius, 3);
      // Fill and border share colour 3, so the centre must end as 3 even when a tiny circle
      // already covers it and the paint does nothing. A leak would show at the two far points
      // checked below.
      screen.Paint(500, 500, 3, 3);
      EXPECT_EQ(screen.Point(500, 500), 3) << radius;
      EXPECT_EQ(screen.Point(10, 10), 0) << radius;
      EXPECT_EQ(screen.Point(990, 990), 0) << radius;
    }
  }
}

// Gives each test a fresh screen with a small viewport. Drawing coordinates are pixel offsets from
// its top left corner, while PixelAt still counts from the screen's corner, hence the 100 added in
// the checks.
class PaintTest : public ::testing::Test {
 protected:
  // A 40 x 40 viewport in pixels, no world window.
  void SetUp() override {
    screen.SetMode(Mode::VGA);
    screen.SetViewport(100, 100, 139, 139, 0, 8);
  }
  GraphicsScreen screen;
};

TEST_F(PaintTest, DoesNotPassBetweenBorderPixelsTouchingAtCorners) {
  // The diagonal runs from corner to corner and its pixels meet only at their corners. A fill that
  // also stepped diagonally would slip through to the other half.
  for (int i = 0; i < 40; ++i) screen.SetPoint(i, i, 4);
  screen.Paint(30, 5, 2, 4);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      // With y pointing down, x > y is the upper right half, where the paint starts at (30, 5).
      const int expected = x > y ? 2 : x == y ? 4 : 0;
      ASSERT_EQ(screen.PixelAt(100 + x, 100 + y), expected) << x << "," << y;
    }
  }
  EXPECT_EQ(screen.PixelAt(99, 99), 8);
}

TEST_F(PaintTest, FillsAClosedShapeOverOtherColours) {
  screen.Line(10, 10, 30, 10, 5);
  screen.Line(30, 10, 30, 30, 5);
  screen.Line(30, 30, 10, 30, 5);
  screen.Line(10, 30, 10, 10, 5);
  // Only the border colour stops a fill, so this line must be painted over along with the
  // background.
  screen.Line(12, 20, 28, 20, 9);  // inside, another colour
  screen.SetPoint(2, 2, 9);        // outside
  screen.Paint(15, 15, 14, 5);
  for (int y = 11; y < 30; ++y) {
    for (int x = 11; x < 30; ++x) ASSERT_EQ(screen.PixelAt(100 + x, 100 + y), 14) << x << "," << y;
  }
  EXPECT_EQ(screen.PixelAt(110, 110), 5);
  EXPECT_EQ(screen.PixelAt(102, 102), 9);
  EXPECT_EQ(screen.PixelAt(100, 100), 0);
  EXPECT_EQ(screen.PixelAt(139, 139), 0);
}

TEST_F(PaintTest, StaysInsideTheViewportAndSkipsABorderStart) {
  // No pixel has the border colour 4, so the fill covers the whole viewport and only the
  // viewport's limits keep it off the frame of colour 8.
  screen.Paint(20, 20, 6, 4);
  EXPECT_EQ(screen.PixelAt(100, 100), 6);
  EXPECT_EQ(screen.PixelAt(139, 139), 6);
  EXPECT_EQ(screen.PixelAt(99, 120), 8);
  EXPECT_EQ(screen.PixelAt(140, 120), 8);
  screen.Paint(20, 20, 1, 6);  // starting on the border colour does nothing
  EXPECT_EQ(screen.PixelAt(120, 120), 6);
}

// The side picks the direction: side 1 is compared with the corner list as written, the other side
// with its mirror image. The colour must match the one the shape string sets, since the pixels are
// searched by it.
struct GunCase {
  int side;
  const char* shape;
  int colour;
};

void PrintTo(const GunCase& c, std::ostream* out) {
  *out << "side " << c.side;
}

class GunOutline : public ::testing::TestWithParam<GunCase> {};

TEST_P(GunOutline, DrawsTheGunsOutlineAndFillsIt) {
  const GunCase c = GetParam();
  GraphicsScreen screen;
  SetUpBattlefield(screen, Mode::EGA);
  const double gunX = 300, gunY = 400;
  // Sets the current point from which the drawing string starts.
  screen.SetPoint(gunX, gunY, 10);
  screen.Draw(c.shape);
  const int mirror = c.side == 1 ? 1 : -1;
  // The corners follow the string of side 1: bd5 moves to (0, 5), r6 to (6, 5), u6 to (6, -1), h5
  // to (1, -6), e5 to (6, -11), l2 to (4, -11), g10 to (-6, -1), d6 to (-6, 5), and r6 closes the
  // outline.
  std::vector<Pixel> corners = {{0, 5},   {6, 5},   {6, -1}, {1, -6}, {6, -11},
                                {4, -11}, {-6, -1}, {-6, 5}, {0, 5}};
  for (auto& corner : corners) corner.first *= mirror;
  const int px = screen.PixelX(gunX), py = screen.PixelY(gunY);
  // Comparing whole sets finds stray pixels as well as missing ones. The gun's own point has
  // colour 10 and so stays out of the set.
  EXPECT_EQ(PixelsOfColour(screen, px, py, 20, c.colour), PathPixels(corners));
  EXPECT_EQ(screen.PixelAt(px, py), 10);  // the first move draws nothing
  // One world unit is less than a pixel, so the paint starts at (193, 243), directly left of the
  // gun's point at (194, 243) and inside the outline.
  screen.Paint(gunX - 1, gunY - 1, c.colour, c.colour);
  EXPECT_EQ(screen.PixelAt(px, py), c.colour);
  EXPECT_EQ(screen.PixelAt(px + mirror * 2, py - 9), c.colour);  // inside the barrel
  EXPECT_EQ(screen.PixelAt(px + mirror * 4, py - 6), 0);         // between barrel and block
  EXPECT_EQ(screen.PixelAt(px, py + 6), 0);
}

INSTANTIATE_TEST_SUITE_P(BothGuns, GunOutline,
                         ::testing::Values(GunCase{1, "c4 bd5 r6 u6 h5 e5 l2 g10 d6 r6", 4},
                                           GunCase{2, "c5 bd5 l6 u6 e5 h5 r2 f10 d6 l6", 5}));

TEST(DrawingString, BlastShapeEndsOneRightAndBelowTheStart) {
  GraphicsScreen screen;
  SetUpBattlefield(screen, Mode::VGA);
  screen.SetPoint(500, 300, 0);
  // h15 goes to (-15, -15), each of the eight E2F2 pairs moves 4 pixels right to reach (17, -15),
  // and G16 comes back down to (1, 1).
  screen.Draw("c6h15E2F2E2F2E2F2E2F2E2F2E2F2E2F2E2F2G16");
  const int px = screen.PixelX(500), py = screen.PixelY(300);
  EXPECT_EQ(screen.PixelAt(px - 15, py - 15), 6);  // the flame's left tip
  EXPECT_EQ(screen.PixelAt(px - 13, py - 17), 6);  // the first zigzag's peak
  EXPECT_EQ(screen.PixelAt(px + 17, py - 15), 6);  // the right tip
  // A move of length 0 plots the current point, which makes the end of the previous string
  // visible.
  screen.Draw("c9 r0");
  EXPECT_EQ(screen.PixelAt(px + 1, py + 1), 9);
}

TEST(DrawingString, IgnoresBlanksAndCase) {
  GraphicsScreen reference;
  SetUpBattlefield(reference, Mode::EGA);
  reference.SetPoint(500, 500, 0);
  reference.Draw("c12u4r3f2");
  GraphicsScreen spaced;
  SetUpBattlefield(spaced, Mode::EGA);
  spaced.SetPoint(500, 500, 0);
  spaced.Draw(" C12 U 4  r3 F2 ");
  EXPECT_EQ(spaced.Pixels(), reference.Pixels());
  EXPECT_NE(reference.Pixels(), std::vector<std::uint8_t>(640 * 350, 0));
}

TEST(DrawingString, BlindMovesAndTheDefaultColour) {
  GraphicsScreen screen;
  screen.SetMode(Mode::VGA);
  screen.SetDrawColour(13);
  screen.SetPoint(100, 100, 0);
  // br5 moves to (105, 100) without drawing, r2 draws to 107 in the default colour 13, c3 changes
  // colour and bd1 moves down blind to (107, 101). The prefix n applies to l1 alone.
  screen.Draw("br5 r2 c3 bd1 n l1 d1");
  for (int x = 100; x < 105; ++x) EXPECT_EQ(screen.PixelAt(x, 100), 0) << x;
  for (int x = 105; x <= 107; ++x) EXPECT_EQ(screen.PixelAt(x, 100), 13) << x;
  EXPECT_EQ(screen.PixelAt(107, 101), 3);  // "n" returns: l1 drew from (107, 101)
  EXPECT_EQ(screen.PixelAt(106, 101), 3);
  EXPECT_EQ(screen.PixelAt(107, 102), 3);  // and d1 starts where l1 began
  EXPECT_EQ(screen.PixelAt(106, 102), 0);
  // A c command inside a string leaves the default draw colour as it was.
  EXPECT_EQ(screen.DrawColour(), 13);
}

TEST(TextOverGraphics, GlyphsAreDrawnInTheirCellsOverTheViewport) {
  struct Case {
    Mode mode;
    const std::uint8_t* (*glyph)(std::uint8_t);
    int cellHeight;
  };
  for (const Case& c : {Case{Mode::EGA, Glyph8x14, 14}, Case{Mode::VGA, Glyph8x16, 16}}) {
    GraphicsScreen screen;
    SetUpBattlefield(screen, c.mode);
    // Locate takes row and column counted from 1, so the cell starts at x = 2 * 8 = 16 and y = 7 *
    // 14 = 98, or 7 * 16 = 112 in VGA mode.
    screen.Locate(8, 3);  // inside the viewport
    screen.SetColour(14, 1);
    screen.Print("A\xCD");
    EXPECT_EQ(screen.CharAt(8, 3), 'A');
    EXPECT_EQ(screen.CharAt(8, 4), 205);
    EXPECT_EQ(screen.CharAt(8, 5), ' ');
    EXPECT_EQ(screen.CursorColumn(), 5);
    const std::uint8_t* glyph = c.glyph('A');
    for (int y = 0; y < c.cellHeight; ++y) {
      for (int x = 0; x < 8; ++x) {
        // Bit 7 is the leftmost pixel. Clear bits are painted in the background colour, so a
        // character covers its whole cell.
        const int expected = (glyph[y] & (0x80 >> x)) ? 14 : 1;
        ASSERT_EQ(screen.PixelAt(16 + x, 7 * c.cellHeight + y), expected) << x << "," << y;
      }
    }
  }
}

TEST(TextOverGraphics, WrapsWithoutScrollingAndCountsBlanksModulo80) {
  GraphicsScreen screen;
  screen.SetMode(Mode::VGA);
  screen.Locate(1, 1);
  screen.Print("top");
  screen.Locate(30, 79);
  // In the last cell of the screen the cursor stays put: y lands in column 80 and z overwrites it.
  // Had the screen scrolled, the t in row 1 would be gone.
  screen.Print("xyz");
  EXPECT_EQ(screen.CursorRow(), 30);
  EXPECT_EQ(screen.CursorColumn(), 80);
  EXPECT_EQ(screen.CharAt(30, 80), 'z');
  EXPECT_EQ(screen.CharAt(1, 1), 't');
  screen.Locate(5, 79);
  screen.Print("abc");
  EXPECT_EQ(screen.CharAt(5, 80), 'b');
  EXPECT_EQ(screen.CharAt(6, 1), 'c');
  screen.Locate(7, 1);
  // 83 modulo 80 leaves 3 blanks, which take the cursor from column 1 to 4.
  screen.PrintBlanks(83);
  EXPECT_EQ(screen.CursorColumn(), 4);
}

TEST(GraphicsScreen, VersionIncreasesOnVisibleChanges) {
  GraphicsScreen screen;
  SetUpBattlefield(screen, Mode::EGA);
  // The changes run in order on one screen, so each starts from what the earlier ones left. A
  // palette change counts too, although it alters no stored pixel.
  const std::function<void(GraphicsScreen&)> changes[] = {
      [](GraphicsScreen& s) { s.SetPalette(0, 8); },
      [](GraphicsScreen& s) { s.SetPoint(10, 10, 3); },
      [](GraphicsScreen& s) { s.Line(0, 0, 100, 100, 3); },
      [](GraphicsScreen& s) { s.Circle(500, 500, 50, 3); },
      [](GraphicsScreen& s) { s.Paint(500, 500, 6, 3); },
      [](GraphicsScreen& s) { s.Draw("r5"); },
      [](GraphicsScreen& s) { s.Print("a"); },
      [](GraphicsScreen& s) { s.PrintBlanks(2); },
      [](GraphicsScreen& s) { s.ClearViewport(); },
      [](GraphicsScreen& s) { s.SetPixel(0, 0, 1); },
      [](GraphicsScreen& s) { s.SetMode(Mode::VGA); },
  };
  for (const auto& change : changes) {
    const std::uint64_t before = screen.Version();
    change(screen);
    EXPECT_GT(screen.Version(), before);
  }
}

}  // namespace
