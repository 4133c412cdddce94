#include "input/sky_animation.h"

#include <gtest/gtest.h>

#include <vector>

#include "input/wait_for_input.h"
#include "support/menu_test_game.h"

namespace {

constexpr int GROUND = 100;

// The EGA battlefield in battlefield units over the whole screen, a flat
// ground of height 100 in green and a black sky.
struct SkyGame : MenuTestGame {
  explicit SkyGame(unsigned seed) {
    game.random.Seed(seed);
    pc.SetGraphicsMode(VIDEO_EGA);
    pc.graphics.SetWorldWindow(0, 0, 1000, 1000);
    game.state.groundHeight.Fill(GROUND);
    game.state.moonX = 1070;
    for (int x = 0; x <= 1000; ++x) pc.graphics.Line(x, 1, x, GROUND, 2);
  }
  // Lights the sky between two x positions, from 30 above the ground to the top.
  void LightSky(int fromX, int toX, int colour) {
    for (int x = fromX; x <= toX; ++x) pc.graphics.Line(x, GROUND + 30, x, 1000, colour);
  }
  std::vector<std::uint8_t> Pixels() const { return pc.graphics.Pixels(); }
};

TEST(SkyAnimationStep, ATwinkleRestoresTheStarAfterOneTick) {
  SkyGame t(7);
  t.LightSky(0, 1000, 15);
  const int skyBottom = t.pc.graphics.PixelY(GROUND + 30);
  const std::vector<std::uint8_t> before = t.Pixels();
  EXPECT_FALSE(SkyAnimationStep(t.game));
  EXPECT_EQ(t.pc.clock.Ticks(), 1) << "every sky point is lit, so the step twinkles one";
  const std::vector<std::uint8_t> after = t.Pixels();
  const std::size_t skyPixels = static_cast<std::size_t>(skyBottom) * 640;
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + skyPixels, after.begin()));
}

TEST(SkyAnimationStep, AKeyDuringATwinkleEndsTheStepAtOnce) {
  SkyGame t(7);
  t.LightSky(0, 1000, 15);
  const std::vector<std::uint8_t> before = t.Pixels();
  t.pc.keyboard.PushCharacter('x');
  EXPECT_TRUE(SkyAnimationStep(t.game));
  EXPECT_EQ(t.pc.clock.Ticks(), 0);
  EXPECT_EQ(t.Pixels(), before) << "the star is restored and no speck is drawn";
}

TEST(SkyAnimationStep, StarsNearTheMoonNeverTwinkle) {
  SkyGame t(11);
  t.game.state.moonX = 500;
  t.LightSky(440, 560, 15);  // only the sky right around the moon is lit
  for (int step = 0; step < 3000; ++step) SkyAnimationStep(t.game);
  EXPECT_EQ(t.pc.clock.Ticks(), 0) << "no twinkle within 70 of the moon";

  t.game.state.moonX = 1070;  // round 10 on: no moon
  for (int step = 0; step < 3000 && t.pc.clock.Ticks() == 0; ++step) SkyAnimationStep(t.game);
  EXPECT_GT(t.pc.clock.Ticks(), 0) << "without a moon the same stars twinkle";
}

TEST(SkyAnimationStep, ASpeckBlackensOnePointWellBelowTheSurface) {
  SkyGame t(3);
  const std::vector<std::uint8_t> before = t.Pixels();
  EXPECT_FALSE(SkyAnimationStep(t.game));
  const std::vector<std::uint8_t> after = t.Pixels();
  int changed = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] == after[i]) continue;
    ++changed;
    EXPECT_EQ(after[i], 0);
    EXPECT_GE(static_cast<int>(i / 640), t.pc.graphics.PixelY(GROUND - 15));
  }
  EXPECT_EQ(changed, 1);
}

TEST(SkyAnimationStep, AShootingStarRaisesTheGroundWhereItStrikes) {
  SkyGame t(5);
  bool struck = false;
  for (int step = 0; step < 200000 && !struck; ++step) {
    SkyAnimationStep(t.game);
    for (int x = 1; x <= 1000 && !struck; ++x) struck = t.game.state.groundHeight[x] != GROUND;
  }
  ASSERT_TRUE(struck) << "no shooting star reached the ground";
  std::vector<int> raised;
  int first = 0;
  for (int x = 1; x <= 1000; ++x) {
    const int rise = t.game.state.groundHeight[x] - GROUND;
    if (rise == 0) continue;
    if (raised.empty()) first = x;
    EXPECT_EQ(x, first + static_cast<int>(raised.size())) << "the raised columns are adjacent";
    raised.push_back(rise);
  }
  EXPECT_EQ(raised, (std::vector<int>{1, 3, 5, 3, 1}));
  EXPECT_EQ(t.pc.graphics.PaletteColour(0), 0) << "the sky's flash is over";
}

TEST(SkyAnimationStep, IsTheSameForTheSameSeed) {
  SkyGame a(21);
  SkyGame b(21);
  a.LightSky(0, 1000, 15);
  b.LightSky(0, 1000, 15);
  for (int step = 0; step < 500; ++step) {
    SkyAnimationStep(a.game);
    SkyAnimationStep(b.game);
  }
  EXPECT_EQ(a.Pixels(), b.Pixels());
  EXPECT_EQ(a.pc.clock.Ticks(), b.pc.clock.Ticks());
}

TEST(WaitForInput, AnimatesTheSkyAtAQuietPace) {
  SkyGame t(9);
  t.game.state.skyAnimation = -1;
  t.host.Key('f', 10.0);
  const std::vector<std::uint8_t> before = t.Pixels();
  WaitForInput(t.game);
  EXPECT_EQ(t.game.state.keyCode, 'f');
  int specks = 0;
  const std::vector<std::uint8_t> after = t.Pixels();
  for (std::size_t i = 0; i < before.size(); ++i) specks += before[i] != after[i];
  // Between 20 and 200 steps a second: visible over a long wait, never a flurry.
  EXPECT_GT(specks, 10 * 20 / 2);
  EXPECT_LT(specks, 10 * 200);
}

}  // namespace
