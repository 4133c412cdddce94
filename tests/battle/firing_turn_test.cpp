/*
 * Plays single turns through PlayTurn and checks who pays, who moves next and what ends the turn
 * or the round. A test builds a Turn, bends its state, queues input on the headless host and calls
 * PlayTurn once. PlayTurn takes its keys from that queue, so the input must be in place before the
 * call and must end the turn: a shot, Esc, F3, or any key when no men are left. Results are read
 * from the state, the panel cells and the tones the host recorded.
 */
#include "battle/firing_turn.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "battle/landscape.h"
#include "support/battle_table.h"

namespace {

// A fresh round of a set between two people, side 1 to move.
struct Turn : BattleTable {
  // The seed goes in before SetUpRound, so one seed gives the same landscape and the same random
  // draws in the turn after it. Both flags are cleared last, so a flag found set after PlayTurn
  // was set by the turn.
  explicit Turn(unsigned seed = 1, bool mouse = false) : BattleTable(OPPONENT_HUMAN, mouse) {
    game.random.Seed(seed);
    GameState& s = game.state;
    s.setNumber = 1;
    s.roundNumber = 1;
    for (int side = 1; side <= 2; ++side) {
      s.angle[side] = 75;
      s.speed[side] = 300;
      s.menLeft[side] = 100;
    }
    s.currentSide = 1;
    SetUpRound(game);
    s.roundOver = FALSE_FLAG;
    s.redrawRequested = FALSE_FLAG;
  }
  // Flattens the ground and aims far over the enemy and off the field, so
  // that nobody is hit.
  void ScriptShotOffTheField() {
    // Works for the side that is current at the call, so change currentSide first. The guns stand
    // 8 above the ground, as SetUpRound places them. Only the state changes here; the landscape
    // already on the screen is not redrawn. Enter is queued to fire.
    GameState& s = game.state;
    s.groundHeight.Fill(30);
    s.gunY[1] = s.gunY[2] = 38;
    s.angle[s.currentSide] = 45;
    s.speed[s.currentSide] = 700;
    host.Key(13);
  }
};

// With no men the turn goes straight to the box and never reaches aiming, so Esc only closes it
// and asks for no quit.
TEST(FiringTurn, NoMenLeftLosesTheRoundAfterAKey) {
  Turn turn;
  GameState& s = turn.game.state;
  s.menLeft[1] = 0;
  s.menLeft[2] = 37;
  turn.host.Key(27);  // Esc means nothing here
  PlayTurn(turn.game);
  EXPECT_EQ(s.roundOver, TRUE_FLAG);
  EXPECT_EQ(s.roundWinner, 2);
  EXPECT_EQ(s.currentSide, 1);  // the loser opens the next round
  EXPECT_EQ(s.quitRequested, 0);
  EXPECT_EQ(s.roundKills[2], 0);
  // The key was taken, so the turn did wait for it before it ended.
  EXPECT_TRUE(turn.host.ScriptEmpty());
  EXPECT_EQ(turn.TextAt(3, 13, 3), "  0");
  EXPECT_EQ(turn.TextAt(3, 76, 3), " 37");
  EXPECT_EQ(turn.InkAt(3, 77), 5);
  // The message is three texts end to end in row 9: 6 + 41 = 47 and 47 + 11 = 58. The last one
  // opens with five blanks, so its ink is read at column 63.
  EXPECT_EQ(turn.TextAt(9, 6, 41), "You have no men left to shoot your gun!  ");
  EXPECT_EQ(turn.TextAt(9, 47, 11), "You lose...");
  EXPECT_EQ(turn.TextAt(9, 58, 18), "     Press any key");
  EXPECT_EQ(turn.InkAt(9, 6), 12);
  EXPECT_EQ(turn.InkAt(9, 47), 9);
  EXPECT_EQ(turn.InkAt(9, 63), 4);
  // The error sound, and no chime: the turn never started.
  ASSERT_FALSE(turn.host.Tones().empty());
  EXPECT_EQ(turn.host.Tones().front().frequency, 150);
  EXPECT_EQ(turn.TonesOf(1000), 0);
}

// Side 2 gets attribute 13 for text and frame, where side 1 has 12 for its text.
TEST(FiringTurn, NoMenBoxIsFramedInTheSidesColour) {
  Turn turn;
  turn.game.state.currentSide = 2;
  turn.game.state.menLeft[2] = 0;
  turn.host.Key('x');
  PlayTurn(turn.game);
  EXPECT_EQ(turn.game.state.roundWinner, 1);
  EXPECT_EQ(turn.InkAt(9, 6), 13);
  EXPECT_EQ(turn.InkAt(8, 4), 13);
}

// The cost is drawn at random, and 60 seeds are enough to meet both ends of its range. The seeds
// are fixed, so the outcome repeats from run to run.
TEST(FiringTurn, FiringChargesSixToFourteenMen) {
  std::set<int> costs;
  for (unsigned seed = 1; seed <= 60; ++seed) {
    Turn turn(seed);
    turn.ScriptShotOffTheField();
    PlayTurn(turn.game);
    const GameState& s = turn.game.state;
    ASSERT_EQ(s.roundOver, 0);
    costs.insert(100 - s.menLeft[1]);
    EXPECT_EQ(s.menLeft[2], 100);
    EXPECT_EQ(s.currentSide, 2);
  }
  // A std::set is sorted, so its first and last elements are the lowest and highest cost seen.
  EXPECT_EQ(*costs.begin(), 6);
  EXPECT_EQ(*costs.rbegin(), 14);
}

// Even the lowest cost of 6 is more than the 3 men here, so the count has to stop at 0.
TEST(FiringTurn, CostNeverTakesTheCrewBelowZero) {
  Turn turn;
  turn.game.state.menLeft[1] = 3;
  turn.ScriptShotOffTheField();
  PlayTurn(turn.game);
  EXPECT_EQ(turn.game.state.menLeft[1], 0);
  // Firing the last men away does not end the round; the loss comes when that side starts a turn
  // with none.
  EXPECT_EQ(turn.game.state.roundOver, 0);
}

TEST(FiringTurn, ChimesAndShowsTheSpentValuesGrey) {
  Turn turn;
  turn.ScriptShotOffTheField();
  PlayTurn(turn.game);
  EXPECT_EQ(turn.host.Tones().front().frequency, 1000);
  EXPECT_EQ(turn.TextAt(1, 13, 3), " 45");
  EXPECT_EQ(turn.TextAt(2, 13, 3), "700");
  EXPECT_EQ(turn.InkAt(1, 14), 8);
  EXPECT_EQ(turn.InkAt(2, 13), 8);
  // The panel still shows the 100 men the turn began with, although the shot has already been
  // charged in the state.
  EXPECT_EQ(turn.TextAt(3, 13, 3), "100");
  EXPECT_EQ(turn.InkAt(3, 13), 4);
}

TEST(FiringTurn, EveryTurnStartsOnTheAngleField) {
  Turn turn;
  GameState& s = turn.game.state;
  // Leaves the state as if the speed had been edited last. If the turn kept that field, the right
  // arrow would raise the speed to 301 and not the angle to 76.
  s.editingAngle = 0;
  s.angleColour = 8;
  s.speedColour = 14;
  turn.Extended(77);
  turn.host.Key(27);
  PlayTurn(turn.game);
  EXPECT_EQ(s.angle[1], 76);
  EXPECT_EQ(s.speed[1], 300);
  EXPECT_EQ(s.quitRequested, TRUE_FLAG);
  EXPECT_EQ(s.menLeft[1], 100);  // nothing fired, nothing paid
}

TEST(FiringTurn, VariableWindChangesBeforeEveryTurn) {
  for (int factor : {WIND_STEADY, WIND_VARIABLE}) {
    Turn turn;
    GameState& s = turn.game.state;
    s.windFactor = factor;
    s.windSpeed = 77;  // out of range: only a new wind replaces it
    turn.host.Key(27);
    PlayTurn(turn.game);
    if (factor == WIND_STEADY) {
      EXPECT_EQ(s.windSpeed, 77);
    } else {
      EXPECT_NE(s.windSpeed, 0);
      EXPECT_LE(std::abs(s.windSpeed), 50);
    }
  }
}

TEST(FiringTurn, PointerWaitsOverTheSidesAngleHotSpot) {
  for (int side : {1, 2}) {
    Turn turn(1, true);
    turn.game.state.currentSide = side;
    turn.host.Key(27);
    PlayTurn(turn.game);
    // The last pixel of text column 16 or 79, in cells 8 wide: 127 for side 1 and 631 for side 2.
    EXPECT_EQ(turn.pc.mouse.X(), (side == 1 ? 16 : 79) * 8 - 1);
    EXPECT_EQ(turn.pc.mouse.Y(), 16 - 4);
  }
}

// A click made before the turn (on a menu, during the last flight) would land
// on the raise spot where every turn places the pointer.
TEST(FiringTurn, AClickMadeBeforeTheTurnLeavesTheAngleAlone) {
  Turn turn(1, true);
  // Sent straight to the machine and not through the host's script, so the click is already
  // waiting when the turn starts.
  turn.pc.Receive(HostInput::Press(1));
  turn.pc.Receive(HostInput::Release(1));
  turn.host.Key(27);
  PlayTurn(turn.game);
  EXPECT_EQ(turn.game.state.angle[1], 75);
  EXPECT_TRUE(turn.host.ScriptEmpty());
}

TEST(FiringTurn, F3EndsTheTurnWithoutFiring) {
  Turn turn;
  turn.Extended(61);
  PlayTurn(turn.game);
  EXPECT_EQ(turn.game.state.redrawRequested, TRUE_FLAG);
  // The round number steps back from 1 to 0, so counting up once more gives the same round again.
  EXPECT_EQ(turn.game.state.roundNumber, 0);
  EXPECT_EQ(turn.game.state.menLeft[1], 100);
  EXPECT_EQ(turn.game.state.currentSide, 1);
}

}  // namespace
