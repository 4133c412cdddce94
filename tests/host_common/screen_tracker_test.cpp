// What the real-time hosts share: the frame's changes as rectangles, when
// blinking needs a present, and the pointer on the mouse driver's grid.
#include "host_common/screen_tracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "headless/headless_host.h"
#include "pc/pc.h"

namespace {

// Copies the region into a vector, so that tests can compare it with a list of rectangles in one
// step.
std::vector<ScreenRect> RectsOf(const ScreenRegion& region) {
  return {region.begin(), region.end()};
}

class Tracking : public ::testing::Test {
 protected:
  // Built in this order: the Pc needs the host and the tracker needs the Pc.
  HeadlessHost host;
  Pc pc{host};
  ScreenTracker screen{pc};
};

TEST_F(Tracking, ShowsTheWholeFrameFirstThenOnlyTheSpecksChangedApart) {
  pc.SetGraphicsMode(9);
  EXPECT_TRUE(screen.FrameChanged(0));
  EXPECT_EQ(RectsOf(screen.ShowFrame(0)), (std::vector<ScreenRect>{{0, 0, 640, 350}}));
  // FrameChanged only asks; it is ShowFrame that takes the frame as shown, after which the same
  // content is no change.
  EXPECT_FALSE(screen.FrameChanged(0.01));
  EXPECT_TRUE(screen.ShowFrame(0.01).Empty());

  // A rectangle is left, top, right and bottom, the last two exclusive, so one pixel is {40, 300,
  // 41, 301}. The specks must come back as four rectangles and not as one large one around them,
  // and in this order, from left to right.
  const std::vector<ScreenRect> specks{
      {40, 300, 41, 301}, {200, 320, 201, 321}, {420, 290, 421, 291}, {600, 330, 601, 331}};
  for (const ScreenRect& speck : specks) pc.graphics.SetPixel(speck.left, speck.top, 6);
  EXPECT_TRUE(screen.FrameChanged(0.02));
  EXPECT_EQ(RectsOf(screen.ShowFrame(0.02)), specks);
  for (const ScreenRect& speck : specks) {
    EXPECT_EQ(screen.Current().pixels[speck.top * 640 + speck.left], 0xFFAA5500u);
  }
  // A mode switch shows the other screen whole.
  pc.SetTextMode();
  EXPECT_EQ(RectsOf(screen.ShowFrame(0.03)), (std::vector<ScreenRect>{{0, 0, 640, 400}}));
}

TEST_F(Tracking, TakesTheFrameAsShownNowAndDrawsItWholeNextTime) {
  pc.SetTextMode();
  pc.text.SetColour(16 + 14, 1);
  pc.text.Print("blinking");
  screen.ShowFrame(0);
  // Printed after the last ShowFrame, so TakeFrame has to render anew: a copy of the shown frame
  // would lack this text.
  pc.text.Print(" and more");
  // Both times lie just after the blinking text has turned, so the phase must come from the time
  // passed in and not from the frame shown at 0.
  for (const double now : {BLINK_HALF_PERIOD_SECONDS + 0.01, BLINK_HALF_PERIOD_SECONDS + 0.02}) {
    Frame expected;
    RenderFrame(pc, PhaseOn(now, BLINK_HALF_PERIOD_SECONDS),
                PhaseOn(now, CURSOR_HALF_PERIOD_SECONDS), expected);
    const Frame taken = screen.TakeFrame(now);
    EXPECT_EQ(taken.width, expected.width);
    EXPECT_EQ(taken.height, expected.height);
    EXPECT_TRUE(taken.pixels == expected.pixels) << "at " << now;
  }
  EXPECT_TRUE(screen.FrameChanged(0.3));
  // Taking the frame makes the tracker forget what was shown, so the next one is whole again,
  // though only a part of the text changed.
  EXPECT_EQ(RectsOf(screen.ShowFrame(0.3)), (std::vector<ScreenRect>{{0, 0, 640, 400}}));
}

TEST_F(Tracking, BlinkingTextAndTheCursorAloneAskForPresentsAsTimePasses) {
  constexpr double NEVER = INFINITY;
  pc.SetTextMode();
  pc.text.ShowCursor(false);
  pc.text.Print("steady");
  screen.ShowFrame(0);
  EXPECT_EQ(screen.NextBlink(0), NEVER) << "nothing blinks";
  // The phase has turned over, but with no blinking cell and no cursor the pixels stay equal, so
  // no present is due.
  EXPECT_FALSE(screen.FrameChanged(BLINK_HALF_PERIOD_SECONDS + 0.01));

  pc.text.SetColour(16 + 14, 1);
  pc.text.Print("blinking");
  screen.ShowFrame(0.01);
  EXPECT_DOUBLE_EQ(screen.NextBlink(0.01), BLINK_HALF_PERIOD_SECONDS);
  EXPECT_FALSE(screen.FrameChanged(BLINK_HALF_PERIOD_SECONDS - 0.01));
  EXPECT_TRUE(screen.FrameChanged(BLINK_HALF_PERIOD_SECONDS + 0.01));
  // The blink turning over redraws the blinking cells only.
  const ScreenRegion turned = screen.ShowFrame(BLINK_HALF_PERIOD_SECONDS + 0.01);
  // "steady" fills six cells of 8 pixels, so the blinking word starts at x 48, and its eight cells
  // end at 112. The first text row is 16 pixels high.
  EXPECT_EQ(RectsOf(turned), (std::vector<ScreenRect>{{48, 0, 112, 16}}));

  pc.text.ShowCursor(true);
  screen.ShowFrame(0.3);
  // At 0.3 two half periods of the cursor have passed, so its next change comes at the end of the
  // third.
  EXPECT_DOUBLE_EQ(screen.NextBlink(0.3), 3 * CURSOR_HALF_PERIOD_SECONDS);

  // The graphics screen never blinks.
  pc.SetGraphicsMode(12);
  screen.ShowFrame(0.4);
  EXPECT_EQ(screen.NextBlink(0.4), NEVER);
  EXPECT_FALSE(screen.FrameChanged(10));
}

TEST_F(Tracking, HostPointerLandsOnTheModesMouseGrid) {
  // A pointer position given as fractions of the picture, and the grid pixel it should land on.
  // The fractions may lie outside 0 to 1 when the pointer leaves the picture.
  struct Case {
    const char* what;
    int graphicsMode;  // 0: text
    double fx, fy;
    int x, y;
  };
  // Fraction times grid size, rounded down and held inside the grid: 0.5 of 640 x 200 is (320,
  // 100), 0.9999 x 640 = 639.94 gives 639, and 1.0 x 640 = 640 is brought back to 639.
  const std::vector<Case> cases{
      {"text grid is 640 x 200", 0, 0.5, 0.5, 320, 100},
      {"text, last pixel", 0, 0.9999, 0.9999, 639, 199},
      {"EGA", 9, 0.25, 0.5, 160, 175},
      {"VGA", 12, 0.25, 0.5, 160, 240},
      {"left of and above the picture", 12, -0.2, -0.01, 0, 0},
      {"right of and below the picture", 12, 1.0, 1.7, 639, 479},
  };
  for (const Case& c : cases) {
    if (c.graphicsMode == 0) {
      pc.SetTextMode();
    } else {
      pc.SetGraphicsMode(c.graphicsMode);
    }
    pc.mouse.Reset();
    screen.MovePointer(c.fx, c.fy);
    EXPECT_EQ(pc.mouse.X(), c.x) << c.what;
    EXPECT_EQ(pc.mouse.Y(), c.y) << c.what;
    // The centre of that pixel leads back to it.
    double cx = 0;
    double cy = 0;
    screen.PointerCentre(cx, cy);
    const MouseGrid grid = MouseGridOf(pc);
    // Aiming at the middle of a pixel leaves half a pixel on each side, so rounding errors in the
    // division do not lead to a neighbour: 320.5 still rounds down to 320.
    EXPECT_EQ(static_cast<int>(std::floor(cx * grid.width)), c.x) << c.what;
    EXPECT_EQ(static_cast<int>(std::floor(cy * grid.height)), c.y) << c.what;
  }
}

TEST_F(Tracking, PointerChangesOnlyWhenWhatIsShownOfItChanges) {
  pc.SetGraphicsMode(12);
  pc.mouse.Reset();
  EXPECT_FALSE(screen.PointerChanged()) << "hidden, as at the start";
  screen.MovePointer(0.1, 0.1);
  EXPECT_FALSE(screen.PointerChanged()) << "a hidden pointer moves unseen";
  pc.mouse.Show();
  EXPECT_TRUE(screen.PointerChanged());
  const PointerView shown = screen.ShowPointer();
  // The view holds the position after it was put on the grid, turned back into fractions: 0.1 x
  // 640 = 64 and 0.1 x 480 = 48.
  EXPECT_EQ(shown, (PointerView{true, 64 / 640.0, 48 / 480.0}));
  EXPECT_FALSE(screen.PointerChanged());
  screen.MovePointer(0.1, 0.1);
  EXPECT_FALSE(screen.PointerChanged()) << "the same grid pixel";
  screen.MovePointer(0.5, 0.1);
  EXPECT_TRUE(screen.PointerChanged());
  // Takes the move as shown, so that the next change can only come from hiding the pointer.
  screen.ShowPointer();
  pc.mouse.Hide();
  EXPECT_TRUE(screen.PointerChanged());
  // A hidden pointer gives the default view without its position, which is why moving it unseen
  // counts as no change.
  EXPECT_EQ(screen.ShowPointer(), PointerView{});
}

TEST_F(Tracking, ReleasesEveryButtonHeld) {
  // Two buttons are held together, so releasing only one of them would leave Buttons() above 0.
  pc.Receive(HostInput::Press(1));
  pc.Receive(HostInput::Press(4));
  screen.ReleaseButtons();
  EXPECT_EQ(pc.mouse.Buttons(), 0);
}

}  // namespace
