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
  }
}

TEST(WindowSize, ThePictureTakesMostOfTheUsableHeightAt4To3) {
  struct Case {
    const char* display;
    int usableWidth;
    int usableHeight;
    int pictureWidth;
    int pictureHeight;
  };
  const Case cases[] = {
      {"laptop 1366x768 with a panel", 1366, 740, 836, 627},
      {"full HD", 1920, 1080, 1224, 918},
      {"full HD with a panel", 1920, 1050, 1188, 891},
      {"1280x1024 without panels, limited by its width", 1280, 1024, 1088, 816},
      {"QHD with a panel", 2560, 1410, 1596, 1197},
      {"4K with a panel", 3840, 2110, 2388, 1791},
      {"5K", 5120, 2880, 3264, 2448},
      {"8K portrait", 4320, 7680, 3672, 2754},
  };
  for (const Case& c : cases) {
    const WindowSize window = DefaultWindowSize(c.usableWidth, c.usableHeight);
    const PictureLayout layout = LayOutPicture(window.width, window.height);
    EXPECT_EQ(layout.picture.w, c.pictureWidth) << c.display;
    EXPECT_EQ(layout.picture.h, c.pictureHeight) << c.display;
    // 85 % of the height, or of the width, and 4:3 exactly.
    EXPECT_LE(layout.picture.h, c.usableHeight * 0.85) << c.display;
    EXPECT_LE(layout.picture.w, c.usableWidth * 0.85) << c.display;
    EXPECT_TRUE(layout.picture.h > c.usableHeight * 0.85 - 3 ||
                layout.picture.w > c.usableWidth * 0.85 - 4)
        << c.display;
    EXPECT_EQ(layout.picture.w * 3, layout.picture.h * 4) << c.display;
    // Only the overscan frame around it, and the whole window on the display.
    EXPECT_EQ(layout.overscan.w, window.width) << c.display;
    EXPECT_LE(window.width, c.usableWidth) << c.display;
    EXPECT_LE(window.height, c.usableHeight) << c.display;
  }
}

TEST(WindowSize, SmallDisplaysGetOneTimesOrTheWholeUsableArea) {
  // 1x is at least the picture, even where it is more than 85 %.
  EXPECT_EQ(DefaultWindowSize(800, 540), WindowForScale(1));
  // Just over 85 % for 1x: a little more than 1x, scaled sharply.
  const WindowSize over = DefaultWindowSize(800, 570);
  EXPECT_EQ(LayOutPicture(over.width, over.height).picture.h, 483);
  // A display smaller than the 1x window, or than the picture itself, gets
  // its usable area, not a window that would hang off the screen.
  for (const auto& [width, height] : {std::pair{640, 450}, std::pair{600, 400}}) {
    const WindowSize tiny = DefaultWindowSize(width, height);
    EXPECT_EQ(tiny.width, width);
    EXPECT_EQ(tiny.height, height);
  }
}

}  // namespace
