#include "input/sky_animation.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/game.h"
#include "headless/headless_host.h"
#include "input/wait_for_input.h"
#include "pc/pc.h"
#include "program/start_up.h"

namespace {

constexpr int GROUND = 100;

// What the screen shows at each pause of the program: the host presents only
// while the program sleeps, so an effect that no pause sees is never shown.
class PauseRecordingHost : public HeadlessHost {
 public:
  struct Sight {
    std::vector<std::size_t> twinkled;  // pixels in the star's colour, 11
    int yellowPixels = 0;
    int background = 0;  // palette entry 0
    double start = 0;
  };
  void Attach(Pc& pc) override {
    pc_ = &pc;
    HeadlessHost::Attach(pc);
  }
  void SleepUntil(double when) override {
    if (recording) Record();
    // A moment that has passed costs no sleep, so nothing to oversleep.
    HeadlessHost::SleepUntil(when > Now() ? when + oversleep : when);
  }

  bool recording = false;
  double oversleep = 0;  // how much longer every sleep takes, as on a busy machine
  std::vector<Sight> sights;
  int keyAtSight = 0;  // pushes a key at that pause (1-based), when not 0
  double keyPushedAt = -1;

 private:
  void Record() {
    Sight sight;
    const std::vector<std::uint8_t>& pixels = pc_->graphics.Pixels();
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      if (pixels[i] == 11) sight.twinkled.push_back(i);
      sight.yellowPixels += pixels[i] == 14;
    }
    sight.background = pc_->graphics.PaletteColour(0);
    sight.start = Now();
    sights.push_back(sight);
    if (keyAtSight > 0 && static_cast<int>(sights.size()) == keyAtSight) {
      pc_->Receive(HostInput::Character('k'));
      keyPushedAt = Now();
    }
  }

  Pc* pc_ = nullptr;
};

// The EGA battlefield in battlefield units over the whole screen, a flat
// ground of height 100 in green and a black sky.
struct SkyGame {
  PauseRecordingHost host;
  Pc pc{host};
  Game game{pc};

  explicit SkyGame(unsigned seed) {
    SetStartUpValues(game.state);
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
  // Pauses that showed a lit point of the sky as a twinkle.
  int TwinklesSeenIn(int colour) const {
    int seen = 0;
    for (const PauseRecordingHost::Sight& sight : host.sights) {
      for (const std::size_t pixel : sight.twinkled) seen += litBefore_[pixel] == colour;
    }
    return seen;
  }
  // Starts recording the pauses, with the sky as it is now.
  void NoteSky() {
    litBefore_ = Pixels();
    host.recording = true;
  }
  // Steps the animation until a shooting star has struck the ground.
  bool StepUntilAStrike() {
    for (int step = 0; step < 200000; ++step) {
      if (SkyAnimationStep(game)) return false;
      for (int x = 1; x <= 1000; ++x) {
        if (game.state.groundHeight[x] != GROUND) return true;
      }
    }
    return false;
  }

 private:
  std::vector<std::uint8_t> litBefore_;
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
  t.pc.Receive(HostInput::Character('x'));
  EXPECT_TRUE(SkyAnimationStep(t.game));
  EXPECT_EQ(t.pc.clock.Ticks(), 0);
  EXPECT_EQ(t.Pixels(), before) << "the star is restored and no speck is drawn";
}

TEST(SkyAnimationStep, StarsNearTheMoonNeverTwinkle) {
  SkyGame t(11);
  t.game.state.moonX = 500;
  t.LightSky(440, 560, 15);  // only the sky right around the moon is lit
  t.NoteSky();
  for (int step = 0; step < 3000; ++step) SkyAnimationStep(t.game);
  EXPECT_EQ(t.TwinklesSeenIn(15), 0) << "no twinkle within 70 of the moon";

  t.game.state.moonX = 1070;  // round 10 on: no moon
  for (int step = 0; step < 3000 && t.TwinklesSeenIn(15) == 0; ++step) SkyAnimationStep(t.game);
  EXPECT_GT(t.TwinklesSeenIn(15), 0) << "without a moon the same stars twinkle";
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

// With no star in the sky nothing twinkles, so every pause belongs to a
// shooting star or its strike.
TEST(SkyAnimationStep, TheShootingStarAndItsStrikeAreEachShownForAMoment) {
  SkyGame t(5);
  t.NoteSky();
  ASSERT_TRUE(t.StepUntilAStrike()) << "no shooting star reached the ground";
  int starSights = 0;
  int yellowSights = 0;
  int skyFlashSights = 0;
  for (const PauseRecordingHost::Sight& sight : t.host.sights) {
    starSights += sight.twinkled.size() == 1 && sight.yellowPixels == 0;
    yellowSights += sight.yellowPixels > 0;
    skyFlashSights += sight.background == 40;
  }
  EXPECT_GT(starSights, 50) << "the falling star is seen at its steps";
  EXPECT_GT(yellowSights, 0) << "the yellow flash where it strikes is seen";
  EXPECT_EQ(skyFlashSights, 1) << "the sky's flash is seen";
  ASSERT_FALSE(t.host.sights.empty());
  const double held = t.host.Now() - t.host.sights.front().start;
  EXPECT_LT(held, 2.0) << "the star and its strike hold the sky for long";
  EXPECT_EQ(t.pc.graphics.PaletteColour(0), 0);
  int left = 0;
  for (const std::uint8_t pixel : t.pc.graphics.Pixels()) left += pixel == 11 || pixel == 14;
  EXPECT_EQ(left, 0) << "the star and its flash leave no trace in the sky";
}

TEST(SkyAnimationStep, AKeyDuringAShootingStarEndsTheStepAtItsNextPoint) {
  SkyGame t(5);
  t.NoteSky();
  t.host.keyAtSight = 20;
  bool ended = false;
  for (int step = 0; step < 200000 && !ended; ++step) ended = SkyAnimationStep(t.game);
  ASSERT_TRUE(ended);
  ASSERT_GE(t.host.keyPushedAt, 0) << "no shooting star crossed the sky";
  EXPECT_EQ(t.host.sights.size(), 20u) << "the star went on after the key";
  EXPECT_LE(t.host.Now() - t.host.keyPushedAt, 0.01);
}

// On a busy machine every sleep lasts longer than asked; the star still
// crosses in the time it takes on an idle one, holding the steps it is late
// for for no time, and still sees a key at its next point. Its pauses show
// the same screens as on the idle machine, so a replay of a set played on
// a busy machine shows what was played.
TEST(SkyAnimationStep, TheShootingStarTakesTheSameTimeOnABusyMachine) {
  SkyGame idle(5);
  idle.NoteSky();
  ASSERT_TRUE(idle.StepUntilAStrike()) << "no shooting star reached the ground";
  const double idleCrossing = idle.host.Now() - idle.host.sights.front().start;

  SkyGame busy(5);
  busy.host.oversleep = 0.01;
  busy.NoteSky();
  ASSERT_TRUE(busy.StepUntilAStrike());
  const double busyCrossing = busy.host.Now() - busy.host.sights.front().start;
  EXPECT_GT(idleCrossing, 0.5);
  EXPECT_NEAR(busyCrossing, idleCrossing, 0.05);
  int busyStarSights = 0;
  for (const PauseRecordingHost::Sight& sight : busy.host.sights) {
    busyStarSights += sight.twinkled.size() == 1 && sight.yellowPixels == 0;
  }
  EXPECT_GT(busyStarSights, 20) << "the busy machine still shows the star as it falls";
  ASSERT_EQ(busy.host.sights.size(), idle.host.sights.size());
  int heldForNoTime = 0;
  for (std::size_t i = 0; i < idle.host.sights.size(); ++i) {
    EXPECT_EQ(busy.host.sights[i].twinkled, idle.host.sights[i].twinkled) << "pause " << i;
    EXPECT_EQ(busy.host.sights[i].yellowPixels, idle.host.sights[i].yellowPixels) << "pause " << i;
    const bool last = i + 1 == busy.host.sights.size();
    heldForNoTime += !last && busy.host.sights[i + 1].start == busy.host.sights[i].start;
  }
  EXPECT_GT(heldForNoTime, 20) << "the steps the busy machine was late for were held all the same";

  SkyGame keyed(5);
  keyed.host.oversleep = 0.01;
  keyed.NoteSky();
  keyed.host.keyAtSight = 20;
  bool ended = false;
  for (int step = 0; step < 200000 && !ended; ++step) ended = SkyAnimationStep(keyed.game);
  ASSERT_TRUE(ended);
  EXPECT_EQ(keyed.host.sights.size(), 20u) << "the star went on after the key";
  EXPECT_LE(keyed.host.Now() - keyed.host.keyPushedAt, 0.003 + 0.01 + 0.001) << "one step";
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
