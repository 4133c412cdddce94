/*
 * Checks SetUpRound, NewWind and SlopeStep, whose results hang on random draws. Some tests run
 * many seeds and check the limits every outcome must keep; others fix one seed and compare the
 * whole result with a second game, a stored fixture or a replay of the draws.
 * SetUpBattlefieldScreen has to run before a round or a wind is drawn, and the generator is seeded
 * after it, so that a seed stands for the round alone. Heights and positions are in battlefield
 * units, while the crescent and panel checks read pixels and text cells.
 */
#include "battle/landscape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "battle/battlefield_drawing.h"
#include "battle/battlefield_test_game.h"

namespace {

using battlefield_test::TestGame;

// A palette attribute. The panel uses it too, so moon pixels are counted inside the viewport only.
constexpr int MOON = 3;

// A battlefield ready for a round, with the given seed for the round itself.
void PrepareRound(TestGame& t, std::uint32_t seed, int roundNumber = 1) {
  // The screen comes first: seeding before it would let any draw made there shift the round's
  // sequence.
  SetUpBattlefieldScreen(t.game);
  t.game.random.Seed(seed);
  t.state().roundNumber = roundNumber;
}

// One game serves all 300 seeds, so each round is also built over the remains of the one before.
TEST(SetUpRound, LandscapeInvariantsHoldOverManySeeds) {
  TestGame t;
  SetUpBattlefieldScreen(t.game);
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    t.game.random.Seed(seed);
    SetUpRound(t.game);
    const GameState& s = t.state();
    ASSERT_GE(s.peakX, 300);
    ASSERT_LE(s.peakX, 800);
    for (int x = 1; x <= GROUND_COLUMNS; ++x) {
      const int h = s.groundHeight[x];
      ASSERT_GE(h, 25) << "x " << x;
      ASSERT_LE(h, 902) << "x " << x;
      // 803 to 897 survive the clamp only on the hill, which lies within
      // 300 of the peak and between 150 and 850.
      if (h >= 803 && h <= 897) {
        // With the peak at 300, for example, such a height may stand only from 150 to 599.
        ASSERT_LT(std::abs(x - s.peakX), 300) << "x " << x << " height " << h;
        ASSERT_GE(x, 150);
        ASSERT_LE(x, 850);
      }
    }
    // Guns stand 20 or more beyond the hill's feet, which are 50 or more from the peak.
    ASSERT_GE(s.gunX[1], 20);
    ASSERT_LE(s.gunX[1], s.peakX - 70);
    ASSERT_GE(s.gunX[2], s.peakX + 70);
    ASSERT_LE(s.gunX[2], 980);
    for (int side = 1; side <= 2; ++side) {
      // A gun's y lies 8 above the ground at its own column.
      ASSERT_EQ(s.gunY[side], s.groundHeight[s.gunX[side]] + 8);
    }
    // Beside the guns is off the hill: heights above 802 there come only from
    // the clamp above 900.
    for (int x = 1; x <= GROUND_COLUMNS; ++x) {
      // The stretch between the guns, less 20 at each end, may hold the hill and is left out. With
      // guns at 200 and 800 that skips 220 to 780.
      if (x >= s.gunX[1] + 20 && x <= s.gunX[2] - 20) continue;
      const int h = s.groundHeight[x];
      ASSERT_TRUE(h <= 802 || h >= 898) << "x " << x << " height " << h;
    }
    ASSERT_EQ(s.windSpeed, 0);  // no wind in the test's settings
    ASSERT_GE(s.moonX, 50);
    ASSERT_LE(s.moonX, 950);
  }
}

TEST(SetUpRound, TheSameSeedBuildsTheSameBattlefield) {
  TestGame first(VIDEO_EGA);
  TestGame second(VIDEO_EGA);
  for (TestGame* t : {&first, &second}) {
    // A wind setting other than none makes the wind one of the drawn values to compare.
    t->state().windFactor = WIND_STEADY;
    PrepareRound(*t, 4242);
    SetUpRound(t->game);
  }
  EXPECT_TRUE(std::equal(first.state().groundHeight.begin(), first.state().groundHeight.end(),
                         second.state().groundHeight.begin()));
  EXPECT_EQ(first.state().gunX[1], second.state().gunX[1]);
  EXPECT_EQ(first.state().gunX[2], second.state().gunX[2]);
  EXPECT_EQ(first.state().windSpeed, second.state().windSpeed);
  EXPECT_EQ(first.state().moonX, second.state().moonX);
  EXPECT_EQ(first.graphics().Pixels(), second.graphics().Pixels());
  EXPECT_EQ(first.graphics().Palette(), second.graphics().Palette());

  // A neighbouring seed must give another picture; otherwise the equal screens above could simply
  // mean that nothing was drawn.
  TestGame other(VIDEO_EGA);
  other.state().windFactor = WIND_STEADY;
  PrepareRound(other, 4243);
  SetUpRound(other.game);
  EXPECT_NE(first.graphics().Pixels(), other.graphics().Pixels());
}

// The round's values and heights as text, for the golden fixture.
std::string DescribeRound(const GameState& s, int groundColour) {
  std::ostringstream out;
  out << "peakX " << s.peakX << "\n";
  out << "gunX " << s.gunX[1] << " " << s.gunX[2] << "\n";
  out << "gunY " << s.gunY[1] << " " << s.gunY[2] << "\n";
  out << "moonX " << s.moonX << "\n";
  out << "windSpeed " << s.windSpeed << "\n";
  out << "groundColour " << groundColour << "\n";
  out << "groundHeight";
  // Twenty heights to a line, with a new line before x 1, 21, 41 and so on. The fixture is
  // compared as text, so a change of layout here needs a rewritten fixture.
  for (int x = 1; x <= GROUND_COLUMNS; ++x) out << (x % 20 == 1 ? "\n" : " ") << s.groundHeight[x];
  out << "\n";
  return out.str();
}

// A seeded round against a reviewed fixture, so that a change in the order of
// the random draws shows. BALLISTA_UPDATE_FIXTURES=1 rewrites the fixture.
TEST(SetUpRound, SeededRoundMatchesItsFixture) {
  TestGame t;
  t.state().windFactor = WIND_STEADY;
  // The seed and the round number are also part of the fixture's file name; change them together.
  PrepareRound(t, 2026, 3);
  SetUpRound(t.game);
  const std::string described = DescribeRound(t.state(), t.graphics().PaletteColour(10));
  const std::string path = std::string(BALLISTA_FIXTURES) + "/landscape_seed_2026_round_3.txt";
  const char* update = std::getenv("BALLISTA_UPDATE_FIXTURES");
  if (update != nullptr && std::string(update) == "1") {
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // test skips. Binary mode keeps plain newlines on every platform, as the exact comparison
    // needs.
    std::ofstream(path, std::ios::binary) << described;
    // Skipping keeps a run that only rewrote the fixture from counting as a pass.
    GTEST_SKIP() << "fixture rewritten: " << path;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "missing fixture " << path;
  std::ostringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(described, expected.str());
}

TEST(SetUpRound, ThePeakIsTheThirdDrawAfterTheStartHeight) {
  TestGame t;
  PrepareRound(t, 77);
  // A second generator with the same seed repeats the round's draws without touching the game's
  // own.
  Random replay;
  replay.Seed(77);
  // Both limits can come up: a draw of 0.5 for 300 to 800 gives 300 + floor(250.5) = 550. The
  // formula has to match the game's, or the replay drifts away from it.
  auto randomInt = [&replay](int lo, int hi) {
    return lo + static_cast<int>(std::floor(replay.Rnd() * (hi - lo + 1)));
  };
  const bool highStart = randomInt(-1, 0) == -1;
  // Only one of the two ranges is drawn, so the start height takes one draw either way and the
  // peak is the third draw in all.
  const int startHeight = highStart ? randomInt(600, 750) : randomInt(30, 180);
  const int peakX = randomInt(300, 800);
  SetUpRound(t.game);
  EXPECT_EQ(t.state().peakX, peakX);
  // The first column's height is the start height plus one step and its noise.
  EXPECT_LE(std::abs(t.state().groundHeight[1] - startHeight), 7);
}

TEST(SetUpRound, GroundGunsAndColoursAreDrawn) {
  for (std::uint32_t seed : {3u, 19u, 555u}) {
    SCOPED_TRACE(seed);
    TestGame t;
    PrepareRound(t, seed);
    SetUpRound(t.game);
    const GameState& s = t.state();
    GraphicsScreen& g = t.graphics();
    const std::vector<int> colours(s.groundColours.begin(), s.groundColours.end());
    // Attribute 10 is the ground, and its palette value must be one of the candidates in the
    // state.
    EXPECT_NE(std::find(colours.begin(), colours.end(), g.PaletteColour(10)), colours.end());
    for (int x = 1; x <= GROUND_COLUMNS; ++x) {
      // The guns are drawn over the ground, so columns within 14 of one are passed over.
      if (std::abs(x - s.gunX[1]) < 15 || std::abs(x - s.gunX[2]) < 15) continue;
      // Checked at the bottom and one unit below the surface, in battlefield units with y upwards.
      ASSERT_EQ(g.Point(x, 1), 10) << "x " << x;
      ASSERT_EQ(g.Point(x, s.groundHeight[x] - 1), 10) << "x " << x;
    }
    for (int side = 1; side <= 2; ++side) {
      // Side 1 is drawn in attribute 4 and side 2 in 5, both at the gun's own point and 5 below
      // it.
      EXPECT_EQ(g.Point(s.gunX[side], s.gunY[side]), 3 + side);
      EXPECT_EQ(g.Point(s.gunX[side], s.gunY[side] - 5), 3 + side);
    }
    // Stars, in colours 5 to 9, are sprinkled over the sky.
    EXPECT_GT(t.CountPixels(7), 0);
  }
}

TEST(SetUpRound, MoonIsACrescentOnItsLeftInRoundsOneToNineAndAbsentInRoundTen) {
  int seedsShowingMoon = 0;
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    TestGame t;
    PrepareRound(t, seed, 1);
    SetUpRound(t.game);
    GraphicsScreen& g = t.graphics();
    const int moonX = t.state().moonX;
    int moonPixels = 0;
    // The VGA viewport, pixel by pixel; TestGame uses VGA unless told otherwise.
    for (int py = 97; py <= 478; ++py) {
      for (int px = 5; px <= 635; ++px) {
        if (g.PixelAt(px, py) != MOON) continue;
        ++moonPixels;
        // The shadow disc, 45 right of the moon, leaves the part left of moonX + 9.3.
        ASSERT_GE(px, g.PixelX(moonX - 72)) << px << "," << py;
        // The limit of 12 is a little wider than 9.3 to allow for rounding to pixels: the extra
        // 2.7 units are about 1.7 pixels.
        ASSERT_LE(px, g.PixelX(moonX + 12)) << px << "," << py;
      }
    }
    if (moonPixels > 0) ++seedsShowingMoon;
  }
  // A seed without a moon pixel passes the checks above unseen, so most seeds must show one.
  EXPECT_GE(seedsShowingMoon, 15);

  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    TestGame t;
    PrepareRound(t, seed, 10);
    SetUpRound(t.game);
    // In round 10 the moon's centre lies right of the field, which ends at 1000.
    EXPECT_EQ(t.state().moonX, 1070);
    EXPECT_EQ(t.CountPixels(MOON), 0);
  }
}

// Round 1 sets the phase to 45 whatever was there, and each later round takes one step off. For
// VGA that gives 45, 40.5, the same 40.5 on a redraw, then 36.
TEST(SetUpRound, MoonPhaseStepsEachRoundAndStaysOnRedraw) {
  for (int videoMode : {VIDEO_EGA, VIDEO_VGA}) {
    SCOPED_TRACE(videoMode);
    TestGame t(videoMode);
    PrepareRound(t, 5, 1);
    const float step = videoMode == VIDEO_EGA ? 4.1f : 4.5f;
    t.state().moonPhase = 12.0f;  // left from an earlier set
    SetUpRound(t.game);
    EXPECT_EQ(t.state().moonPhase, 45.0f);
    t.state().roundNumber = 2;
    SetUpRound(t.game);
    EXPECT_EQ(t.state().moonPhase, 45.0f - step);
    const int firstMoonX = t.state().moonX;
    t.state().redrawRequested = TRUE_FLAG;  // F3: a new landscape, the same moon phase
    SetUpRound(t.game);
    EXPECT_EQ(t.state().moonPhase, 45.0f - step);
    EXPECT_NE(t.state().moonX, firstMoonX);
    t.state().redrawRequested = FALSE_FLAG;
    t.state().roundNumber = 3;
    SetUpRound(t.game);
    // Subtracted twice rather than as 2 * step, to follow the float rounding of two separate
    // rounds; the comparison is exact.
    EXPECT_EQ(t.state().moonPhase, 45.0f - step - step);
  }
}

TEST(SetUpRound, PanelShowsTheRoundAndTheSettings) {
  struct PanelCase {
    int opponent;
    int soundOn;
    int flightPath;
    std::string sound;
    int soundColour;
    std::string path;
    int pathColour;
  };
  // "On " and "Hidden " carry a trailing blank, so each fills the width of its longer counterpart
  // and leaves none of its letters behind.
  const std::vector<PanelCase> cases = {
      {OPPONENT_COMPUTER, TRUE_FLAG, PATH_SHOW, "On ", 9, "Showing", 9},
      {OPPONENT_HUMAN, FALSE_FLAG, PATH_NO_SHOW, "Off", 8, "Hidden ", 8},
  };
  for (const PanelCase& c : cases) {
    TestGame t;
    t.state().opponent = c.opponent;
    t.state().soundOn = c.soundOn;
    t.state().flightPath = c.flightPath;
    t.state().skillLevel = 3;
    // PrepareRound draws the panel, whose row 6 depends on the opponent, so the settings go in
    // before it. The set number is only drawn by SetUpRound and can follow.
    PrepareRound(t, 8, 7);
    t.state().setNumber = 12;
    SetUpRound(t.game);
    EXPECT_EQ(t.TextAt(5, 7, 2), "12");
    EXPECT_EQ(t.TextAt(5, 16, 2), " 7");
    // Ink is read from the second digit, because the first cell of " 7" is blank and has none.
    EXPECT_EQ(t.InkAt(5, 8), std::set<int>{2});
    EXPECT_EQ(t.InkAt(5, 17), std::set<int>{2});
    // Level 3 of the skill table in TestGame is "GOOD"; against a person the cells stay blank.
    EXPECT_EQ(t.TextAt(6, 17, 4), c.opponent == OPPONENT_COMPUTER ? "GOOD" : "    ");
    if (c.opponent == OPPONENT_COMPUTER) {
      EXPECT_EQ(t.InkAt(6, 17), std::set<int>{9});
    }
    EXPECT_EQ(t.TextAt(6, 35, 3), c.sound);
    EXPECT_EQ(t.InkAt(6, 35), std::set<int>{c.soundColour});
    EXPECT_EQ(t.TextAt(6, 58, 7), c.path);
    EXPECT_EQ(t.InkAt(6, 58), std::set<int>{c.pathColour});
  }
}

TEST(NewWind, SteadyOrVariableWindIsNeverCalmAndShowsItsArrow) {
  TestGame t;
  SetUpBattlefieldScreen(t.game);
  std::set<int> seen;
  for (int windFactor : {WIND_STEADY, WIND_VARIABLE}) {
    t.state().windFactor = windFactor;
    for (int i = 0; i < 500; ++i) {
      NewWind(t.game);
      const int wind = t.state().windSpeed;
      ASSERT_NE(wind, 0);
      ASSERT_GE(wind, -50);
      ASSERT_LE(wind, 50);
      seen.insert(wind);
      const std::string digits = std::to_string(std::abs(wind));
      // The digits carry no sign, and the direction shows in the arrow alone: -7 gives " 7" with
      // character 17, and 7 gives " 7" with character 16.
      ASSERT_EQ(t.TextAt(2, 36, 2), std::string(2 - digits.size(), ' ') + digits);
      ASSERT_EQ(t.graphics().CharAt(2, 43), wind < 0 ? 17 : 16);
      ASSERT_EQ(t.InkAt(2, 43), std::set<int>{9});
    }
  }
  // The 1000 draws must meet both ends of the range and both neighbours of the excluded 0.
  EXPECT_TRUE(seen.count(-50) && seen.count(50) && seen.count(-1) && seen.count(1));
}

TEST(NewWind, NoWindShowsZeroWithoutArrow) {
  TestGame t;
  SetUpBattlefieldScreen(t.game);
  t.state().windFactor = WIND_STEADY;
  // A steady wind first puts digits and an arrow on the panel, so the calm one has something to
  // wipe out.
  NewWind(t.game);
  t.state().windFactor = WIND_NONE;
  NewWind(t.game);
  EXPECT_EQ(t.state().windSpeed, 0);
  EXPECT_EQ(t.TextAt(2, 36, 2), " 0");
  EXPECT_EQ(t.TextAt(2, 43, 1), " ");
  EXPECT_TRUE(t.InkAt(2, 43).empty());
}

TEST(SlopeStep, EachClassCoversItsRangeAndOtherClassesAreFlat) {
  TestGame t;
  // Each row is class, lowest step, highest step. The classes mirror each other around 3: class 0
  // climbs by 4 to 7 and class 6 falls by 4 to 7.
  const std::vector<std::array<int, 3>> classes = {
      {0, 4, 7}, {1, 1, 4}, {2, -1, 3}, {3, -1, 1}, {4, -3, 1}, {5, -4, -1}, {6, -7, -4},
  };
  for (const auto& [slopeClass, lo, hi] : classes) {
    std::set<int> steps;
    for (int i = 0; i < 400; ++i) steps.insert(SlopeStep(t.game, slopeClass));
    EXPECT_EQ(*steps.begin(), lo) << "class " << slopeClass;
    EXPECT_EQ(*steps.rbegin(), hi) << "class " << slopeClass;
    // With the ends already checked, a full count means that no step in between is missing. Class
    // 2, from -1 to 3, must give 3 + 1 + 1 = 5 different steps.
    EXPECT_EQ(static_cast<int>(steps.size()), hi - lo + 1) << "class " << slopeClass;
  }
  // The nearest numbers outside the classes 0 to 6, one on each side.
  for (int slopeClass : {-1, 7}) {
    for (int i = 0; i < 20; ++i) EXPECT_EQ(SlopeStep(t.game, slopeClass), 0);
  }
}

}  // namespace
