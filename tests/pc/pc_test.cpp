#include "pc/pc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "headless/headless_host.h"

namespace {

// The host presents only when the screen's version changes, so a mode change
// must change it whatever the two screens' own counts are.
TEST(Pc, ScreenVersionChangesWithEveryModeChange) {
  for (int writes = 0; writes < 200; ++writes) {
    HeadlessHost host;
    Pc pc(host);
    for (int i = 0; i < writes; ++i) pc.text.Print("x");
    const auto inText = pc.ScreenVersion();
    pc.SetGraphicsMode(12);
    const auto inGraphics = pc.ScreenVersion();
    EXPECT_NE(inText, inGraphics) << writes << " writes";
    pc.SetTextMode();
    EXPECT_NE(inGraphics, pc.ScreenVersion()) << writes << " writes";
  }
}

// The graphics screen's memory is taken at its first use; until then the
// screen reads as one just set to VGA mode, and can be drawn on without a
// mode set.
TEST(Pc, GraphicsScreenStartsAsAfterAVgaModeSet) {
  HeadlessHost host;
  Pc pc(host);
  GraphicsScreen& screen = pc.graphics;
  EXPECT_EQ(screen.GetMode(), GraphicsScreen::Mode::VGA);
  EXPECT_EQ(screen.Rows(), 30);
  EXPECT_EQ(screen.Palette(), STANDARD_EGA_PALETTE);
  EXPECT_EQ(screen.CharAt(30, 80), ' ');
  EXPECT_EQ(screen.PixelAt(639, 479), 0);
  screen.SetPoint(639, 479, 12);
  screen.Locate(2, 3);
  screen.Print("\xdb");
  EXPECT_EQ(screen.PixelAt(639, 479), 12);
  EXPECT_EQ(screen.PixelAt(16, 16), 15);
  EXPECT_EQ(screen.Pixels().size(), 640u * 480u);
  pc.SetGraphicsMode(9);
  EXPECT_EQ(screen.PixelAt(639, 349), 0);
  EXPECT_EQ(screen.Pixels(), std::vector<std::uint8_t>(640 * 350, 0));
}

}  // namespace
