// The short list of changed rectangles: what merges, what stays apart, the
// fall-back to one box, and the graphics screen reporting specks apart.
#include "pc/screen_region.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "pc/graphics_screen.h"

namespace {

std::vector<ScreenRect> RectsOf(const ScreenRegion& region) {
  return {region.begin(), region.end()};
}

TEST(ScreenRegion, MergesWhatTouchesOrWastesLittleAndKeepsTheRestApart) {
  struct Case {
    const char* what;
    std::vector<ScreenRect> included;
    std::vector<ScreenRect> expected;
  };
  const std::vector<Case> cases{
      {"nothing", {}, {}},
      {"an empty rectangle", {{5, 5, 5, 9}}, {}},
      {"two specks far apart",
       {{10, 10, 11, 11}, {300, 200, 301, 201}},
       {{10, 10, 11, 11}, {300, 200, 301, 201}}},
      {"overlapping", {{0, 0, 10, 10}, {5, 5, 20, 20}}, {{0, 0, 20, 20}}},
      {"touching at an edge", {{0, 0, 10, 10}, {10, 0, 20, 10}}, {{0, 0, 20, 10}}},
      {"touching at a corner", {{0, 0, 1, 1}, {1, 1, 2, 2}}, {{0, 0, 2, 2}}},
      {"inside another", {{0, 0, 50, 50}, {10, 10, 20, 20}}, {{0, 0, 50, 50}}},
      // The common box of two specks ten pixels apart on a row wastes 9 pixels.
      {"close on a row", {{0, 0, 1, 1}, {10, 0, 11, 1}}, {{0, 0, 11, 1}}},
      // ... but ten apart diagonally 119.
      {"ten apart diagonally", {{0, 0, 1, 1}, {10, 10, 11, 11}}, {{0, 0, 1, 1}, {10, 10, 11, 11}}},
      // Two long lines a few rows apart would waste a band between them.
      {"parallel lines apart", {{0, 0, 640, 1}, {0, 5, 640, 6}}, {{0, 0, 640, 1}, {0, 5, 640, 6}}},
      // A rectangle that grows to reach another merges with it too.
      {"a bridge joins two", {{0, 0, 4, 4}, {40, 0, 44, 4}, {3, 0, 41, 2}}, {{0, 0, 44, 4}}},
  };
  for (const Case& c : cases) {
    ScreenRegion region;
    for (const ScreenRect& rect : c.included) region.Include(rect);
    EXPECT_EQ(RectsOf(region), c.expected) << c.what;
    EXPECT_EQ(region.Empty(), c.expected.empty()) << c.what;
  }
}

TEST(ScreenRegion, FallsBackToOneBoxPastItsLength) {
  ScreenRegion region;
  ScreenRect bounds;
  for (std::size_t i = 0; i < ScreenRegion::MAX_RECTS; ++i) {
    const int x = static_cast<int>(i) * 40;
    region.Include(x, x / 2);
    bounds.Include(x, x / 2);
  }
  ASSERT_EQ(region.Size(), ScreenRegion::MAX_RECTS);
  EXPECT_EQ(region.Bounds(), bounds);
  region.Include(630, 340);
  bounds.Include(630, 340);
  EXPECT_EQ(RectsOf(region), std::vector<ScreenRect>{bounds});
}

TEST(ScreenRegion, AlwaysCoversEveryPixelIncluded) {
  std::mt19937 random(3);
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (int trial = 0; trial < 200; ++trial) {
    ScreenRegion region;
    std::vector<ScreenRect> included;
    for (int i = pick(1, 40); i > 0; --i) {
      const int left = pick(0, 639);
      const int top = pick(0, 479);
      included.push_back({left, top, left + pick(1, 30), top + pick(1, 30)});
      region.Include(included.back());
    }
    ASSERT_LE(region.Size(), ScreenRegion::MAX_RECTS);
    for (const ScreenRect& rect : included) {
      for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
          bool covered = false;
          for (const ScreenRect& kept : region) covered = covered || kept.Contains(x, y);
          ASSERT_TRUE(covered) << "trial " << trial << " pixel " << x << "," << y;
        }
      }
    }
    // What is kept never overlaps: no pixel is scaled or sent twice.
    for (const ScreenRect& a : region) {
      for (const ScreenRect& b : region) {
        if (&a != &b) {
          ASSERT_TRUE(a.Clipped(b).Empty()) << "trial " << trial;
        }
      }
    }
  }
}

TEST(ScreenRegion, GraphicsScreenReportsSpecksApartAndDrawingsWhole) {
  GraphicsScreen screen;
  screen.SetMode(GraphicsScreen::Mode::EGA);
  screen.TakeDirty();
  const std::vector<ScreenRect> specks{
      {40, 300, 41, 301}, {200, 320, 201, 321}, {420, 290, 421, 291}, {600, 330, 601, 331}};
  for (const ScreenRect& speck : specks) screen.SetPixel(speck.left, speck.top, 6);
  EXPECT_EQ(RectsOf(screen.TakeDirty()), specks);
  screen.Circle(320, 175, 60, 4);
  EXPECT_EQ(screen.TakeDirty().Size(), 1u) << "a circle's pixels touch";
}

}  // namespace
