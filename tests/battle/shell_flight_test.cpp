/*
 * Fires single shells at known settings and checks what each leaves behind: craters, kills, the
 * next side to shoot, flashes, tones, pixels and pauses. Most tests build the same flat field with
 * PrepareFlatField, change one or two values, call FireShell once and read the state and the
 * headless host's records. Tests that need a gun at an exact distance from the impact first
 * measure the landing point in a separate dry game, then repeat the same shot, which relies on
 * equal settings giving equal flights. The last test plays whole rounds on generated landscapes
 * and checks rules that must hold after every shot.
 */
#include "battle/shell_flight.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "battle/battlefield_drawing.h"
#include "battle/battlefield_test_game.h"
#include "battle/landscape.h"

namespace {

using battlefield_test::TestGame;

constexpr int FLAT = 100;

// A flat field at height 100, guns at 200 and 800 with full crews, no wind.
void PrepareFlatField(TestGame& t, int shooter, int angle, int speed) {
  // The screen is set up before the state is filled in, so the values below stand whatever the
  // setup left there.
  SetUpBattlefieldScreen(t.game);
  GameState& s = t.state();
  s.groundHeight.Fill(FLAT);
  s.gunX[1] = 200;
  s.gunX[2] = 800;
  for (int side = 1; side <= 2; ++side) {
    s.gunY[side] = FLAT + 8;
    s.menLeft[side] = 100;
    s.roundKills[side] = 0;
    s.setKills[side] = 0;
  }
  s.windSpeed = 0;
  s.roundOver = FALSE_FLAG;
  s.roundWinner = 0;
  s.currentSide = shooter;
  s.angle[shooter] = angle;
  s.speed[shooter] = speed;
  // Columns count from 1, so -1 can't be a landing point and shows later whether the shot recorded
  // one.
  s.lastImpactX = -1.0f;
}

// The column a crater centres on (dug by 9), or 0 when nothing was dug.
int CraterCentre(const GameState& s) {
  // Only the centre of a crater is 9 deep, its neighbours being 7, 4 and 1, so the first match is
  // the centre. This works only on the flat field with a single crater.
  for (int x = 1; x <= GROUND_COLUMNS; ++x) {
    if (s.groundHeight[x] == FLAT - 9) return x;
  }
  return 0;
}

// Side 2's shot at 45 degrees and speed 200 comes down near x 290 on the flat field.
constexpr int MISS_ANGLE = 45;
constexpr int MISS_SPEED = 200;

float SideTwoImpact() {
  TestGame dry;
  PrepareFlatField(dry, 2, MISS_ANGLE, MISS_SPEED);
  // Gun 1 moves from 200 to 20, well away from the landing point near 290, so the dry shot can't
  // be affected by a hit.
  dry.state().gunX[1] = 20;
  FireShell(dry.game);
  return dry.state().lastImpactX;
}

TEST(FireShell, StraightUpWithoutWindLandsOnTheShootersOwnGun) {
  for (int side = 1; side <= 2; ++side) {
    SCOPED_TRACE(side);
    TestGame t;
    PrepareFlatField(t, side, 90, 300);
    // The 40 kills show that the set total is added to while the round total starts from zero: the
    // lost crew of 100 gives 100 for the round and 140 for the set.
    t.state().setKills[3 - side] = 40;  // from earlier rounds
    FireShell(t.game);
    const GameState& s = t.state();
    EXPECT_EQ(s.roundOver, TRUE_FLAG);
    EXPECT_EQ(s.roundWinner, 3 - side);
    EXPECT_EQ(s.roundKills[3 - side], 100);
    EXPECT_EQ(s.setKills[3 - side], 140);
    EXPECT_EQ(s.roundKills[side], 0);
    EXPECT_EQ(s.menLeft[3 - side], 100);
    EXPECT_EQ(s.currentSide, side);  // the loser opens the next round
    EXPECT_EQ(CraterCentre(s), s.gunX[side]);
    // Only a shot by side 2 updates lastImpactX. After side 1's shot it still holds the -1 from
    // PrepareFlatField, which is why tests that need an exact impact let side 2 fire.
    EXPECT_FLOAT_EQ(s.lastImpactX, side == 2 ? 800.0f : -1.0f);
  }
}

TEST(FireShell, WindCarriesAStraightUpShotOffTheShootersGun) {
  float impact[2];
  for (int i = 0; i < 2; ++i) {
    TestGame t;
    PrepareFlatField(t, 2, 90, 300);
    t.state().windSpeed = i == 0 ? 10 : -10;
    FireShell(t.game);
    EXPECT_EQ(t.state().roundOver, FALSE_FLAG);
    impact[i] = t.state().lastImpactX;
  }
  // The shell comes down at t = 75.5 (151 steps). By then vx has grown to
  // 10 x (1.0004^151 - 1) = 0.622, and x = 800 + 75.5 x (0.622 + 10 / 50) = 862.1.
  EXPECT_NEAR(impact[0], 862.1f, 0.05f);
  // Opposite winds must give mirrored drifts: about 862.1 on one side of the gun at 800 and 737.9
  // on the other.
  EXPECT_NEAR(impact[0] - 800.0f, 800.0f - impact[1], 0.01f);
}

TEST(FireShell, CraterProfileIsDugAroundTheImpact) {
  TestGame t;
  PrepareFlatField(t, 1, 90, 300);
  FireShell(t.game);
  const std::vector<int> expected = {100, 99, 96, 93, 91, 93, 96, 99, 100};
  std::vector<int> dug;
  for (int x = 196; x <= 204; ++x) dug.push_back(t.state().groundHeight[x]);
  EXPECT_EQ(dug, expected);
  // The window above ends in an untouched column on both sides. Counting over the whole field also
  // proves that nothing outside those 7 columns was dug.
  int changed = 0;
  for (int x = 1; x <= GROUND_COLUMNS; ++x) changed += t.state().groundHeight[x] != FLAT;
  EXPECT_EQ(changed, 7);
}

TEST(FireShell, DestroyedGunFlashesAndBurnsInAFilledFlame) {
  TestGame t;
  PrepareFlatField(t, 1, 90, 300);
  FireShell(t.game);
  // Firing flash, crater flash, then the destruction's sequence.
  EXPECT_EQ(t.host.flashes, (std::vector<int>{8, 1, 3, 8, 14, 1, 8, 1}));
  // Flashes change palette colour 0, so it must be back at 0 when the sequence ends.
  EXPECT_EQ(t.graphics().PaletteColour(0), 0);
  EXPECT_GT(t.CountPixels(6), 30);   // the flame's outline
  EXPECT_GT(t.CountPixels(14), 30);  // its fill
}

// One row of the kill table. A gun is destroyed at distance 3 or less, and also further out when a
// single man is left, as in {9, 1, 0, 1, true}. At distance 10 nobody is hurt.
struct KillCase {
  int distance;
  int men;
  int killed;
  int menAfter;
  bool destroyed;
};

// Side 2 fires the same shot each time; gun 1 stands `distance` from where it lands.
TEST(FireShell, KillsNearTheEnemyGunFollowTheDistance) {
  const float impact = SideTwoImpact();
  ASSERT_GT(impact, 100.0f);
  ASSERT_LT(impact, 700.0f);
  const std::vector<KillCase> cases = {
      {0, 100, 101, 0, true},   {3, 100, 25, 75, true},  {4, 99, 20, 79, false},
      {4, 1, 0, 1, true},       {5, 100, 17, 83, false}, {5, 50, 8, 42, false},
      {5, 2, 0, 2, false},      {6, 100, 14, 86, false}, {7, 100, 13, 87, false},
      {7, 99, 12, 87, false},   {8, 100, 11, 89, false}, {9, 100, 10, 90, false},
      {9, 94, 10, 84, false},   {9, 4, 0, 4, false},     {9, 1, 0, 1, true},
      {10, 100, 0, 100, false},
  };
  for (const KillCase& c : cases) {
    SCOPED_TRACE("distance " + std::to_string(c.distance) + ", men " + std::to_string(c.men));
    TestGame t;
    PrepareFlatField(t, 2, MISS_ANGLE, MISS_SPEED);
    GameState& s = t.state();
    // The gun stands on a whole column while the impact is a fraction. An impact at 290.3 with
    // distance 4 would put the gun at 286, and 4.3 rounds back to 4. The assertion below catches a
    // fraction for which the two roundings disagree.
    s.gunX[1] = static_cast<int>(std::nearbyint(impact)) - c.distance;
    ASSERT_EQ(std::nearbyint(std::fabs(impact - static_cast<float>(s.gunX[1]))), c.distance);
    s.menLeft[1] = c.men;
    s.setKills[2] = 7;
    FireShell(t.game);
    ASSERT_FLOAT_EQ(s.lastImpactX, impact);
    EXPECT_EQ(s.menLeft[1], c.menAfter);
    // Destroying a gun also credits the men who survived the blast: at distance 3, 25 killed plus
    // 75 left make 100. A direct hit counts 101, one more than the crew.
    const int credited = c.killed + (c.destroyed ? c.menAfter : 0);
    EXPECT_EQ(s.roundKills[2], credited);
    EXPECT_EQ(s.setKills[2], 7 + credited);
    EXPECT_EQ(s.roundKills[1], 0);
    EXPECT_EQ(s.menLeft[2], 100);
    EXPECT_EQ(s.roundOver, c.destroyed ? TRUE_FLAG : FALSE_FLAG);
    if (c.destroyed) {
      EXPECT_EQ(s.roundWinner, 2);
    }
  }
}

TEST(FireShell, NextSideAlternatesUnlessTheRoundIsDecided) {
  const float impact = SideTwoImpact();
  struct NextCase {
    std::string name;
    int shooter;
    int angle;
    int enemyDistance;  // from side 2's impact, when side 2 shoots; -1 keeps the guns
    int next;
  };
  // The last two rows both expect side 1 but for different reasons: as the loser of a decided
  // round, and as the next in turn after a wound.
  const std::vector<NextCase> cases = {
      {"side 1 misses", 1, MISS_ANGLE, -1, 2},        {"side 2 misses", 2, MISS_ANGLE, -1, 1},
      {"side 1 hits itself", 1, 90, -1, 1},           {"side 2 hits itself", 2, 90, -1, 2},
      {"side 2 destroys gun 1", 2, MISS_ANGLE, 0, 1}, {"side 2 wounds gun 1", 2, MISS_ANGLE, 6, 1},
  };
  for (const NextCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame t;
    PrepareFlatField(t, c.shooter, c.angle, MISS_SPEED);
    if (c.enemyDistance >= 0) {
      t.state().gunX[1] = static_cast<int>(std::nearbyint(impact)) - c.enemyDistance;
    }
    FireShell(t.game);
    EXPECT_EQ(t.state().currentSide, c.next);
  }

  // Side 1 destroying gun 2: the loser, side 2, opens the next round.
  TestGame dry;
  PrepareFlatField(dry, 1, MISS_ANGLE, MISS_SPEED);
  FireShell(dry.game);
  // Side 1's shots leave lastImpactX alone, so the landing point is read from the crater. The
  // check that follows rejects 0, meaning no crater, and a landing near side 1's own gun at 200.
  const int landing = CraterCentre(dry.state());
  ASSERT_GT(landing, 300);
  TestGame t;
  PrepareFlatField(t, 1, MISS_ANGLE, MISS_SPEED);
  t.state().gunX[2] = landing;
  FireShell(t.game);
  EXPECT_EQ(t.state().roundWinner, 1);
  EXPECT_EQ(t.state().roundKills[1], 101);
  EXPECT_EQ(t.state().currentSide, 2);
}

TEST(FireShell, ShellLeavingTheFieldDigsNothingAndWhistles) {
  struct OffCase {
    int shooter;
    bool leavesRight;
  };
  for (const OffCase& c : {OffCase{1, false}, OffCase{2, true}}) {
    SCOPED_TRACE(c.shooter);
    TestGame t;
    PrepareFlatField(t, c.shooter, 150, 300);  // leaning back over its own side
    t.state().soundOn = TRUE_FLAG;
    FireShell(t.game);
    const GameState& s = t.state();
    EXPECT_EQ(CraterCentre(s), 0);
    // CraterCentre finds only a depth of 9, so every column is compared as well to catch shallower
    // digging.
    for (int x = 1; x <= GROUND_COLUMNS; ++x) ASSERT_EQ(s.groundHeight[x], FLAT);
    EXPECT_EQ(s.roundOver, FALSE_FLAG);
    EXPECT_EQ(s.menLeft[1], 100);
    EXPECT_EQ(s.menLeft[2], 100);
    EXPECT_EQ(s.currentSide, 3 - c.shooter);
    if (c.shooter == 2) {
      EXPECT_GT(s.lastImpactX, 1000.0f);
    }
    EXPECT_EQ(t.host.flashes, (std::vector<int>{8, 1}));

    const auto& tones = t.host.Tones();
    // 23 firing tones, then the 6 of the whistle. The 250 tones of a crater must be absent.
    ASSERT_EQ(tones.size(), 23u + 6u);
    const std::vector<std::array<int, 2>> whistle = {{800, 32},   {20000, 16}, {500, 32},
                                                     {20000, 16}, {200, 32},   {20000, 16}};
    for (std::size_t i = 0; i < whistle.size(); ++i) {
      EXPECT_EQ(tones[23 + i].frequency, whistle[i][0]) << i;
      EXPECT_EQ(tones[23 + i].units, whistle[i][1]) << i;
    }
  }
}

// Frequencies of a noise run: tone k of a run from `highest` down by `step`
// lies between 38 and 38 + its f.
void ExpectNoise(const std::vector<HeadlessHost::PlayedTone>& tones, std::size_t first, int highest,
                 int step, int count, int tonesPerStep) {
  // With highest 150, step 5 and count 23, f runs from 150 to 40, so the first tone lies in 38 to
  // 188 and the last in 38 to 78. The caller must have checked the number of tones first, because
  // the index is not checked here.
  for (int k = 0; k < count; ++k) {
    const int f = highest - step * k;
    for (int j = 0; j < tonesPerStep; ++j) {
      const auto& tone = tones[first + static_cast<std::size_t>(k * tonesPerStep + j)];
      ASSERT_GE(tone.frequency, 38) << "tone " << k;
      ASSERT_LE(tone.frequency, 38 + f) << "tone " << k;
    }
  }
}

TEST(FireShell, EveryNoisePlaysWithSoundOnAndNoneWithSoundOff) {
  const float impact = SideTwoImpact();
  struct NoiseCase {
    std::string name;
    int angle;
    int enemyDistance;  // -1 keeps gun 1 far away
    std::size_t tones;  // firing 23, crater 250, hit 2 x 250, destroyed 2 x 500
    std::vector<int> flashesWithSound;
    std::vector<int> flashesWithoutSound;
  };
  // A hit on the enemy flashes an extra 8 only when sound is off; with sound on its 500 tones play
  // instead. The shooter's own gun goes straight to the destruction, without the hit's noise or
  // flash.
  const std::vector<NoiseCase> cases = {
      {"miss", MISS_ANGLE, -1, 23 + 250, {8, 1}, {8, 1}},
      {"own gun", 90, -1, 23 + 250 + 1000, {8, 1, 3, 8, 14, 1, 8, 1}, {8, 1, 3, 8, 14, 1, 8, 1}},
      {"wounded", MISS_ANGLE, 6, 23 + 250 + 500, {8, 1}, {8, 1, 8}},
      {"destroyed",
       MISS_ANGLE,
       2,
       23 + 250 + 500 + 1000,
       {8, 1, 3, 8, 14, 1, 8, 1},
       {8, 1, 8, 3, 8, 14, 1, 8, 1}},
  };
  for (const NoiseCase& c : cases) {
    for (int soundOn : {TRUE_FLAG, FALSE_FLAG}) {
      SCOPED_TRACE(c.name + (soundOn ? ", sound on" : ", sound off"));
      TestGame t;
      PrepareFlatField(t, 2, c.angle, MISS_SPEED);
      if (c.enemyDistance >= 0) {
        t.state().gunX[1] = static_cast<int>(std::nearbyint(impact)) - c.enemyDistance;
      }
      t.state().soundOn = soundOn;
      FireShell(t.game);
      const auto& tones = t.host.Tones();
      if (!soundOn) {
        EXPECT_TRUE(tones.empty());
        EXPECT_EQ(t.host.flashes, c.flashesWithoutSound);
        continue;
      }
      EXPECT_EQ(t.host.flashes, c.flashesWithSound);
      ASSERT_EQ(tones.size(), c.tones);
      // Each run starts where the previous one ends: firing at 0, crater at 23, hit at 273,
      // destruction at 773. For the shooter's own gun there is no hit run, so destruction starts
      // at 273.
      ExpectNoise(tones, 0, 150, 5, 23, 1);
      ExpectNoise(tones, 23, 500, 2, 250, 1);
      if (c.name == "wounded" || c.name == "destroyed") ExpectNoise(tones, 273, 500, 2, 250, 2);
      if (c.name == "own gun") ExpectNoise(tones, 273, 1000, 2, 500, 2);
      if (c.name == "destroyed") ExpectNoise(tones, 773, 1000, 2, 500, 2);
    }
  }
}

TEST(FireShell, TrailIsLeftOnlyWhenTheFlightPathIsShown) {
  for (int path : {PATH_SHOW, PATH_NO_SHOW}) {
    SCOPED_TRACE(path);
    TestGame t;
    PrepareFlatField(t, 1, MISS_ANGLE, MISS_SPEED);
    t.state().flightPath = path;
    FireShell(t.game);
    // A destroyed gun burns in a flame filled with colour 14, the colour counted below for the
    // shell, so the round must still be open for that count to mean anything.
    ASSERT_EQ(t.state().roundOver, FALSE_FLAG);
    if (path == PATH_SHOW) {
      EXPECT_GT(t.CountPixels(4), 40);
    } else {
      EXPECT_EQ(t.CountPixels(4), 0);
    }
    EXPECT_EQ(t.CountPixels(14), 0);  // no shell left behind
  }
}

TEST(FireShell, EachFlightStepPausesItsDelayInMicroseconds) {
  struct PaceCase {
    int gameSpeed;
    double pause;
  };
  long steps = -1;
  // The pauses fit (99 - gameSpeed) x 250 + 1 microseconds: speed 50 gives 49 x 250 + 1 = 12251,
  // and speed 99 still pauses for 1.
  for (const PaceCase& c : {PaceCase{1, 0.024501}, PaceCase{50, 0.012251}, PaceCase{99, 1e-6}}) {
    SCOPED_TRACE(c.gameSpeed);
    TestGame t;
    PrepareFlatField(t, 1, MISS_ANGLE, MISS_SPEED);
    t.state().gameSpeed = c.gameSpeed;
    FireShell(t.game);
    long count = 0;
    for (double pause : t.host.pauses) count += std::fabs(pause - c.pause) < 1e-9;
    EXPECT_GT(count, 50);
    // Game speed may change the length of a pause but not the number of flight steps, so each
    // later case must match the one before it. The first case has nothing to compare with.
    if (steps >= 0) {
      EXPECT_EQ(count, steps);
    }
    steps = count;
  }
}

// Rounds of random shots on seeded landscapes, with every speed the computer
// might reach: every value stays in range and every index in bounds.
TEST(FireShell, RandomShotsOnRealLandscapesKeepTheRoundConsistent) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    TestGame t;
    SetUpBattlefieldScreen(t.game);
    // Seeding comes before SetUpRound and the shots draw on the same generator, so the seed named
    // in a failure replays the whole round.
    t.game.random.Seed(seed);
    GameState& s = t.state();
    s.windFactor = WIND_STEADY;
    s.soundOn = seed % 2 ? TRUE_FLAG : FALSE_FLAG;
    s.gameSpeed = 99;
    SetUpRound(t.game);
    s.menLeft[1] = s.menLeft[2] = 100;
    s.roundKills[1] = s.roundKills[2] = 0;
    s.roundOver = FALSE_FLAG;
    s.currentSide = 1;
    for (int shot = 0; shot < 60 && !s.roundOver; ++shot) {
      const int side = s.currentSide;
      s.angle[side] = RandomInt(t.game, 10, 150);
      s.speed[side] = RandomInt(t.game, 100, 1400);
      s.windSpeed = RandomInt(t.game, -50, 50);
      FireShell(t.game);
      for (int x = 1; x <= GROUND_COLUMNS; ++x) ASSERT_LE(s.groundHeight[x], 902);
      for (int k = 1; k <= 2; ++k) {
        ASSERT_GE(s.menLeft[k], 0);
        ASSERT_LE(s.menLeft[k], 100);
        ASSERT_GE(s.roundKills[k], 0);
      }
      if (s.roundOver) {
        ASSERT_TRUE(s.roundWinner == 1 || s.roundWinner == 2);
        // In a decided round the loser opens the next one, whoever fired; otherwise the turn
        // passes to the other side. 3 minus a side gives its opponent.
        ASSERT_EQ(s.currentSide, 3 - s.roundWinner);
        ASSERT_GT(s.roundKills[s.roundWinner], 0);
      } else {
        ASSERT_EQ(s.currentSide, 3 - side);
      }
      ASSERT_EQ(t.graphics().PaletteColour(0), 0);
    }
  }
}

}  // namespace
