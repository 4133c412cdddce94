#include "battle/computer_opponent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

#include "support/battle_table.h"

namespace {

constexpr int COUNT_HZ = 4000;

// The computer's side of a flat battlefield with a central peak: gun 1 at
// x 200, the peak at x 500 (height 400), gun 2 at x 800 (600 apart), both
// guns 108 high.
struct ComputerTurn : BattleTable {
  explicit ComputerTurn(int skillValue = 4) : BattleTable(OPPONENT_COMPUTER) {
    GameState& s = game.state;
    s.groundHeight.Fill(100);
    s.peakX = 500;
    s.groundHeight[500] = 400;
    SetGuns(200, 108, 800, 108);
    s.skillValue = skillValue;
    s.windFactor = WIND_STEADY;
    s.windSpeed = 0;
    s.angle[2] = 75;
    s.speed[2] = 300;
    s.computerMiss = 0;
    s.currentSide = 2;
  }
  void SetGuns(int x1, int y1, int x2, int y2) {
    game.state.gunX[1] = x1;
    game.state.gunY[1] = y1;
    game.state.gunX[2] = x2;
    game.state.gunY[2] = y2;
  }
  // A later shot: the last shell of this round came down at `impactX`.
  void LastImpactAt(float impactX, int angle, int speed) {
    game.state.computerMiss = 1;
    game.state.computerMinAngle = 72;
    game.state.lastImpactX = impactX;
    game.state.angle[2] = angle;
    game.state.speed[2] = speed;
  }
  void Aim() { ComputerAim(game); }
  int Angle() const { return game.state.angle[2]; }
  int Speed() const { return game.state.speed[2]; }
};

// The random error j is drawn once and added to the speed exactly once on
// these paths, so the speed tells which j was drawn; the angle must agree.
struct FirstShotCase {
  const char* name;
  int windSpeed;
  int gunX2;
  int gunY1;
  int speedWithoutError;  // 300 + round(wind / 5) + round((gunY1 - gunY2) / 10)
  int angleWithoutError;  // 75 - round(wind / 6) + round((600 - distance) / 50)
};

std::ostream& operator<<(std::ostream& out, const FirstShotCase& c) {
  return out << c.name;
}

class FirstShot : public testing::TestWithParam<FirstShotCase> {};

TEST_P(FirstShot, AimsFromTheGeometry) {
  const FirstShotCase& c = GetParam();
  for (unsigned seed = 1; seed <= 12; ++seed) {
    ComputerTurn turn;
    turn.game.random.Seed(seed);
    turn.game.state.windSpeed = c.windSpeed;
    turn.SetGuns(200, c.gunY1, c.gunX2, 108);
    turn.Aim();
    const int j = turn.Speed() - c.speedWithoutError;
    ASSERT_GE(j, -1);
    ASSERT_LE(j, 1);
    // j enters the angle twice: with the wind term and with the distance rule.
    EXPECT_EQ(turn.Angle(), c.angleWithoutError + 2 * j);
    EXPECT_EQ(turn.game.state.computerMiss, c.gunX2 - 200);
    EXPECT_EQ(turn.game.state.lastImpactX, 500.0f);
    EXPECT_EQ(turn.game.state.computerMinAngle, 72);
    EXPECT_EQ(turn.game.state.keyCode, 13);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirstShot,
    testing::Values(
        // round(-50 / 5) = -10; round(-50 / 6) = -8, so the angle rises by 8.
        FirstShotCase{"WindMinus50", -50, 800, 108, 290, 83},
        // round(15 / 5) = 3; round(15 / 6) = round(2.5) = 2; distance 500 adds 2.
        FirstShotCase{"Wind15", 15, 700, 108, 303, 75},
        // round(-15 / 6) = round(-2.5) = -2, so the angle rises by 2.
        FirstShotCase{"WindMinus15", -15, 800, 108, 297, 77},
        // Gun 1 stands 100 higher: round(100 / 10) = 10 more speed.
        FirstShotCase{"HigherTarget", 0, 800, 208, 310, 75},
        // Gun 1 stands 25 lower: round(-2.5) = -2.
        FirstShotCase{"LowerTargetHalf", 0, 800, 83, 298, 75}),
    [](const testing::TestParamInfo<FirstShotCase>& info) { return info.param.name; });

TEST(ComputerOpponent, SteepPeakRaisesTheMinimumAngle) {
  // The peak 792 above gun 2 and 200 away: 15 + round(75.8) = 91 degrees.
  ComputerTurn turn;
  turn.game.state.groundHeight[500] = 900;
  turn.SetGuns(200, 108, 700, 108);
  turn.Aim();
  EXPECT_EQ(turn.game.state.computerMinAngle, 91);
  EXPECT_EQ(turn.Angle(), 91);
  // Aimed at 77 + 2j with speed 300 + j, then lifted to 91: the speed pays
  // 10 per degree plus j again, 440 - 18j in all.
  const int speed = turn.Speed();
  EXPECT_TRUE(speed == 422 || speed == 440 || speed == 458) << speed;
}

TEST(ComputerOpponent, GunAboveThePeakKeepsMinimumAt72) {
  ComputerTurn turn;
  turn.SetGuns(200, 108, 800, 450);
  turn.Aim();
  EXPECT_EQ(turn.game.state.computerMinAngle, 72);
}

TEST(ComputerOpponent, ShortNearMissRaisesTheSpeedByMissOverSkill) {
  // GOOD: 40 short gives 40 / 4 = 10 more speed, plus j.
  for (unsigned seed = 1; seed <= 8; ++seed) {
    ComputerTurn turn(4);
    turn.game.random.Seed(seed);
    turn.LastImpactAt(240.0f, 80, 300);
    turn.Aim();
    EXPECT_EQ(turn.game.state.computerMiss, 40);
    EXPECT_EQ(turn.Angle(), 80);
    EXPECT_GE(turn.Speed(), 309);
    EXPECT_LE(turn.Speed(), 311);
  }
}

TEST(ComputerOpponent, ExactHitOnGunOneMakesTheNextShotAFirstShot) {
  ComputerTurn turn(4);
  turn.LastImpactAt(200.0f, 80, 300);
  turn.Aim();
  EXPECT_EQ(turn.game.state.computerMiss, 0);
  EXPECT_EQ(turn.Angle(), 80);
  EXPECT_LE(std::abs(turn.Speed() - 300), 1);
  turn.game.state.lastImpactX = 200.0f;
  turn.Aim();
  EXPECT_EQ(turn.game.state.lastImpactX, 500.0f);
  EXPECT_EQ(turn.game.state.computerMiss, 600);
}

TEST(ComputerOpponent, ShellOnItsOwnSideGainsSpeed) {
  // Down at 600, right of the peak: miss 400, 400 / 4 = 100 more speed, no j.
  ComputerTurn steep(4);
  steep.LastImpactAt(600.0f, 80, 300);
  steep.Aim();
  EXPECT_EQ(steep.Angle(), 80);
  EXPECT_EQ(steep.Speed(), 400);

  // Close to the minimum angle the shot also steepens by 2 and gains 20 more.
  ComputerTurn flat(4);
  flat.LastImpactAt(600.0f, 76, 300);
  flat.Aim();
  EXPECT_EQ(flat.Angle(), 78);
  EXPECT_EQ(flat.Speed(), 420);
}

TEST(ComputerOpponent, ShellOffTheLeftEdgeSteepensTheShot) {
  for (unsigned seed = 1; seed <= 8; ++seed) {
    ComputerTurn turn(5);
    turn.game.random.Seed(seed);
    turn.LastImpactAt(0.5f, 80, 300);
    turn.Aim();
    const int d = turn.Angle() - 80;
    EXPECT_GE(d, 2);
    EXPECT_LE(d, 5);
    EXPECT_EQ(turn.Speed(), 300 + 4 * d);
  }
}

TEST(ComputerOpponent, FarMissMovesTheAngleByMissOverFifty) {
  // Down at 400: miss 200, round(-200 / 50) = -4; at 325: miss 125, round(-2.5) = -2.
  const struct {
    float impactX;
    int angleWithoutError;
  } cases[] = {{400.0f, 86}, {325.0f, 88}, {75.0f, 90 + 2}};
  for (const auto& c : cases) {
    ComputerTurn turn(4);
    turn.LastImpactAt(c.impactX, 90, 300);
    turn.Aim();
    const int j = turn.Speed() - 300;
    ASSERT_LE(std::abs(j), 1);
    EXPECT_EQ(turn.Angle(), c.angleWithoutError + j) << c.impactX;
  }
}

TEST(ComputerOpponent, VariableWindAimsEveryShotAsAFirstShot) {
  ComputerTurn turn(4);
  turn.game.state.windFactor = WIND_VARIABLE;
  turn.LastImpactAt(240.0f, 100, 700);
  turn.Aim();
  EXPECT_EQ(turn.game.state.computerMiss, 600);
  EXPECT_EQ(turn.game.state.lastImpactX, 500.0f);
  const int j = turn.Speed() - 300;
  ASSERT_LE(std::abs(j), 1);
  EXPECT_EQ(turn.Angle(), 75 + 2 * j);
}

TEST(ComputerOpponent, CountsTheValuesWithATonePerStep) {
  ComputerTurn turn(4);
  turn.LastImpactAt(600.0f, 76, 300);  // to angle 78 and speed 420, as above
  const double start = turn.host.Now();
  turn.Aim();
  EXPECT_EQ(turn.TonesOf(COUNT_HZ), 3 + 121);
  EXPECT_EQ(turn.TextAt(1, 76, 3), " 78");
  EXPECT_EQ(turn.TextAt(2, 76, 3), "420");
  EXPECT_EQ(turn.InkAt(1, 77), 8);
  EXPECT_EQ(turn.InkAt(2, 76), 8);
  // A tick per step, besides the pauses of 0.5, 0.3 and 0.5 s.
  EXPECT_GT(turn.host.Now() - start, (3 + 121) / TICKS_PER_SECOND);
}

TEST(ComputerOpponent, UnchangedValueIsShownOnceWithoutSound) {
  ComputerTurn turn(4);
  turn.game.state.soundOn = 0;
  turn.LastImpactAt(600.0f, 80, 300);
  turn.game.state.gunX[1] = 600;  // miss 0: the speed stays
  turn.Aim();
  EXPECT_EQ(turn.Angle(), 80);
  EXPECT_EQ(turn.Speed(), 300);
  EXPECT_EQ(turn.TonesOf(COUNT_HZ), 0);
  EXPECT_EQ(turn.TextAt(1, 76, 3), " 80");
  EXPECT_EQ(turn.InkAt(1, 77), 8);
}

}  // namespace
