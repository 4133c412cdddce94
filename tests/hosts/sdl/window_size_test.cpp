// The first window's size for a few displays, from their usable areas.
#include "hosts/sdl/window_size.h"

#include <gtest/gtest.h>

#include "hosts/sdl/sdl_video.h"

namespace {

TEST(WindowSize, EachScaleShowsThePictureAtExactlyThatMultiple) {
  for (int scale = 1; scale <= 6; ++scale) {
    const WindowSize window = WindowForScale(scale);
    const PictureLayout layout = LayOutPicture(window.width, window.height);
    EXPECT_EQ(layout.picture.w, 640 * scale) << scale << "x";
    EXPECT_EQ(layout.picture.h, 480 * scale) << scale << "x";
    // With no more than the overscan frame around it.
    EXPECT_EQ(layout.overscan.w, window.width) << scale << "x";
    EXPECT_LE(layout.overscan.h, window.height) << scale << "x";
    EXPECT_EQ(window.scale, scale);
  }
}

TEST(WindowSize, LargestWholeMultipleInMostOfTheUsableArea) {
  struct Case {
    const char* display;
    int usableWidth;
    int usableHeight;
    int scale;
  };
  const Case cases[] = {
      {"laptop 1366x768 with a panel", 1366, 740, 1},
      {"full HD with a panel", 1920, 1050, 1},
      {"1280x1024 without panels", 1280, 1024, 1},
      {"QHD with a panel", 2560, 1410, 2},
      {"4K with a panel", 3840, 2110, 3},
      {"5K", 5120, 2880, 4},
      {"8K portrait", 4320, 7680, 5},
  };
  for (const Case& c : cases) {
    const WindowSize window = DefaultWindowSize(c.usableWidth, c.usableHeight);
    EXPECT_EQ(window, WindowForScale(c.scale)) << c.display;
    // It fits in 85 % of the area, and the next multiple would not.
    EXPECT_LE(window.width, c.usableWidth * 0.85) << c.display;
    EXPECT_LE(window.height, c.usableHeight * 0.85) << c.display;
    const WindowSize larger = WindowForScale(c.scale + 1);
    EXPECT_TRUE(larger.width > c.usableWidth * 0.85 || larger.height > c.usableHeight * 0.85)
        << c.display;
  }
}

TEST(WindowSize, SmallDisplaysGetOneTimesOrTheWholeUsableArea) {
  // 1x is at least the picture, even where it is more than 85 %.
  EXPECT_EQ(DefaultWindowSize(800, 570), WindowForScale(1));
  // A display smaller than the 1x window gets its usable area, not a window
  // that would hang off the screen.
  const WindowSize tiny = DefaultWindowSize(640, 450);
  EXPECT_EQ(tiny.width, 640);
  EXPECT_EQ(tiny.height, 450);
}

}  // namespace
