#include "pc/pc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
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

// Sees every input at the door; takes it, or lets it in when told to.
struct DoorTap : HostInputTap {
  bool Take(const HostInput& input) override {
    seen.push_back(input);
    return !letIn;
  }
  bool letIn = false;
  std::vector<HostInput> seen;
};

TEST(Pc, HostInputComesInAtTheDoorAndPassesItsTap) {
  HeadlessHost host;
  Pc pc(host);
  pc.SetGraphicsMode(12);
  DoorTap tap;
  pc.SetInputTap(&tap);
  pc.Receive(HostInput::Character('a'));
  pc.Receive(HostInput::Extended(72));
  pc.Receive(HostInput::Move(100, 50));
  pc.Receive(HostInput::Press(2));
  ASSERT_EQ(tap.seen.size(), 4u);
  EXPECT_EQ(tap.seen[0].kind, HostInput::Kind::CHARACTER);
  EXPECT_EQ(tap.seen[0].code, 'a');
  EXPECT_EQ(tap.seen[1].kind, HostInput::Kind::EXTENDED);
  EXPECT_EQ(tap.seen[1].code, 72);
  EXPECT_EQ(tap.seen[2].kind, HostInput::Kind::MOVE);
  EXPECT_EQ(tap.seen[2].x, 100);
  EXPECT_EQ(tap.seen[2].y, 50);
  EXPECT_EQ(tap.seen[3].kind, HostInput::Kind::PRESS);
  EXPECT_EQ(tap.seen[3].code, 2);
  EXPECT_FALSE(pc.keyboard.KeyWaiting()) << "taken input stays with the tap";
  EXPECT_NE(pc.mouse.X(), 100);
  EXPECT_EQ(pc.mouse.Buttons(), 0);

  for (const HostInput& input : tap.seen) pc.Deliver(input);
  EXPECT_EQ(pc.keyboard.ReadKey(), "a");
  EXPECT_EQ(pc.keyboard.ReadKey(), std::string("\0\x48", 2));
  EXPECT_EQ(pc.mouse.X(), 100);
  EXPECT_EQ(pc.mouse.Y(), 50);
  EXPECT_EQ(pc.mouse.Buttons(), 2);

  tap.letIn = true;
  pc.Receive(HostInput::Release(2));
  EXPECT_EQ(tap.seen.size(), 5u);
  EXPECT_EQ(pc.mouse.Buttons(), 0) << "input the tap does not take comes in";

  pc.SetInputTap(nullptr);
  pc.Receive(HostInput::Character('b'));
  EXPECT_EQ(tap.seen.size(), 5u);
  EXPECT_EQ(pc.keyboard.ReadKey(), "b");
}

}  // namespace
