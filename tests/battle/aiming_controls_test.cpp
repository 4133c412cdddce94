/*
 * Exercises RunAimingControls through scripted keys and mouse clicks, then checks its outcome, the
 * game state, and the text and colours on screen. Each test queues its input on the host before
 * calling Run, and the queue must contain something that ends the loop, such as Enter, Space, Esc
 * or a click that fires or quits. Aiming supplies the common starting position, and tests that
 * call Run repeatedly carry the state and screen over from one run to the next.
 */
#include "battle/aiming_controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "support/battle_table.h"

namespace {

constexpr int BUMP_HZ = 400;

// A person's aiming on a fresh battlefield: side 1 (or 2) to move, angle
// selected, 75 and 300 set.
struct Aiming : BattleTable {
  // The base class builds the battlefield first; the body then overrides the values that the tests
  // rely on. Both sides get the same angle and speed, so a change made to the wrong side shows up
  // against 75 and 300.
  explicit Aiming(int opponent = OPPONENT_HUMAN, bool mouse = false, int side = 1)
      : BattleTable(opponent, mouse) {
    GameState& s = game.state;
    s.currentSide = side;
    for (int i = 1; i <= 2; ++i) {
      s.angle[i] = 75;
      s.speed[i] = 300;
    }
    s.editingAngle = TRUE_FLAG;
    // 14 marks the selected value and 8 the other one, in agreement with editingAngle.
    s.angleColour = 14;
    s.speedColour = 8;
    // A round above 1 lets the new-landscape test see the number step back, from 4 to 3.
    s.roundNumber = 4;
  }
  // Runs the loop to its end; the script must end it.
  AimOutcome Run() { return RunAimingControls(game); }
};

// One row of the key table: starting values for side 1, the keys pressed, and what must result.
// `bumps` is the number of tones at BUMP_HZ, one for each step refused at a limit.
struct KeyCase {
  const char* name;
  int angle;
  int speed;
  std::vector<int> keys;  // negative: extended key of that scan code
  int expectedAngle;
  int expectedSpeed;
  int bumps;
};

// GoogleTest uses this to print a failing parameter by name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const KeyCase& c) {
  return out << c.name;
}

class AimingKeys : public testing::TestWithParam<KeyCase> {};

TEST_P(AimingKeys, ChangeTheSelectedValueWithinItsLimits) {
  const KeyCase& c = GetParam();
  Aiming aiming;
  aiming.game.state.angle[1] = c.angle;
  aiming.game.state.speed[1] = c.speed;
  // The sign picks the kind of key: -77 is sent as extended key 77, while 'x' goes in as an
  // ordinary character.
  for (int key : c.keys) {
    if (key < 0) {
      aiming.host.ExtendedKey(-key);
    } else {
      aiming.host.Key(key);
    }
  }
  // Enter follows the keys of each case, so the loop ends by firing even where those keys change
  // nothing.
  aiming.host.Key(13);
  EXPECT_EQ(aiming.Run(), AimOutcome::FIRE);
  EXPECT_EQ(aiming.game.state.angle[1], c.expectedAngle);
  EXPECT_EQ(aiming.game.state.speed[1], c.expectedSpeed);
  EXPECT_EQ(aiming.TonesOf(BUMP_HZ), c.bumps);
}

// Scan codes 72, 80, 75 and 77 are Up, Down, Left and Right. With two values to choose from, Up
// and Down both switch to the other one: Down, Up, Right returns to the angle and raises it from
// 75 to 76. In AngleStopsAt150 the first Right goes from 149 to 150, and the second is refused
// with the single bump.
INSTANTIATE_TEST_SUITE_P(
    Table, AimingKeys,
    testing::Values(KeyCase{"RightRaisesAngle", 75, 300, {-77, -77}, 77, 300, 0},
                    KeyCase{"LeftLowersAngle", 75, 300, {-75}, 74, 300, 0},
                    KeyCase{"AngleStopsAt150", 149, 300, {-77, -77}, 150, 300, 1},
                    KeyCase{"AngleStopsAt10", 10, 300, {-75}, 10, 300, 1},
                    KeyCase{"DownSelectsSpeed", 75, 300, {-80, -77}, 75, 301, 0},
                    KeyCase{"UpSelectsSpeed", 75, 300, {-72, -75}, 75, 299, 0},
                    KeyCase{"SpeedStopsAt999", 75, 999, {-80, -77}, 75, 999, 1},
                    KeyCase{"SpeedStopsAt100", 75, 100, {-72, -75}, 75, 100, 1},
                    KeyCase{"TwiceBackToAngle", 75, 300, {-80, -72, -77}, 76, 300, 0},
                    KeyCase{"OtherKeysIgnored", 75, 300, {'x', -71, -81}, 75, 300, 0}),
    [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST(AimingControls, SpaceFiresAndTheValuesShowInTheirColours) {
  Aiming aiming;
  aiming.host.ExtendedKey(80);
  aiming.host.Key(' ');
  EXPECT_EQ(aiming.Run(), AimOutcome::FIRE);
  EXPECT_EQ(aiming.TextAt(1, 13, 3), " 75");
  EXPECT_EQ(aiming.TextAt(2, 13, 3), "300");
  // After Down the speed is the selected value.
  EXPECT_EQ(aiming.InkAt(1, 14), 8);
  EXPECT_EQ(aiming.InkAt(2, 13), 14);
}

TEST(AimingControls, SideTwoWritesItsValuesAtColumn76) {
  // The values go to columns 76 to 78 here, against 13 to 15 for side 1.
  Aiming aiming(OPPONENT_HUMAN, false, 2);
  aiming.host.ExtendedKey(75);
  aiming.host.Key(13);
  aiming.Run();
  EXPECT_EQ(aiming.game.state.angle[2], 74);
  EXPECT_EQ(aiming.TextAt(1, 76, 3), " 74");
  EXPECT_EQ(aiming.TextAt(2, 76, 3), "300");
}

// The computer's speed can pass 999 and shows as "%1304"; a later three-digit
// value must not leave the last digits of it behind ("46704").
TEST(AimingControls, ANarrowerValueClearsTheCellsOfAWiderOne) {
  const struct {
    int side;
    int wide;
    const char* wideText;
  } cases[] = {{2, 1304, "%1304"}, {1, 1304, "%1304 "}, {1, -1000, "%-1000"}};
  for (const auto& c : cases) {
    Aiming aiming(OPPONENT_HUMAN, false, c.side);
    const int column = c.side == 1 ? 13 : 76;
    // Side 2 has only the five cells from 76 to 80, the end of the row; side 1 is checked over
    // six, from 13 to 18.
    const int room = c.side == 1 ? 6 : 5;
    // Set directly in the state, because the keys would stop at 999.
    aiming.game.state.speed[c.side] = c.wide;
    aiming.host.Key(27);
    aiming.Run();
    EXPECT_EQ(aiming.TextAt(2, column, room), c.wideText);
    // The second run draws on the same screen, so 467 must blank out what "%1304" left: three
    // blanks are expected on side 1 and two on side 2.
    aiming.game.state.speed[c.side] = 467;
    aiming.host.Key(27);
    aiming.Run();
    EXPECT_EQ(aiming.TextAt(2, column, room), "467" + std::string(room - 3, ' '))
        << "side " << c.side << " after " << c.wide;
  }
}

// The character code of "=" is 61, the same number as F3's scan code. The other pairs in these
// tests match likewise: "<" with F2 (60), ">" with F4 (62), "?" with F5 (63) and "@" with F6 (64).
TEST(AimingControls, F3AndEqualsAskForANewLandscape) {
  for (bool useEquals : {false, true}) {
    // A new fixture for each key, since the first run leaves redrawRequested set and the round
    // lowered.
    Aiming aiming;
    if (useEquals) {
      aiming.host.Key('=');
    } else {
      aiming.host.ExtendedKey(61);
    }
    EXPECT_EQ(aiming.Run(), AimOutcome::REDRAW);
    EXPECT_EQ(aiming.game.state.redrawRequested, TRUE_FLAG);
    EXPECT_EQ(aiming.game.state.roundNumber, 3);
  }
}

TEST(AimingControls, EscQuits) {
  Aiming aiming;
  aiming.host.Key(27);
  EXPECT_EQ(aiming.Run(), AimOutcome::QUIT);
  EXPECT_EQ(aiming.game.state.quitRequested, TRUE_FLAG);
}

TEST(AimingControls, F2StepsTheSkillOnlyAgainstTheComputer) {
  Aiming computer(OPPONENT_COMPUTER);
  computer.host.ExtendedKey(60);
  computer.host.Key(13);
  computer.Run();
  // Level and value run in opposite directions: level 1 goes with 6, level 2 with 5 and level 3
  // with 4.
  EXPECT_EQ(computer.game.state.skillLevel, 3);
  EXPECT_EQ(computer.game.state.skillValue, 4);
  EXPECT_EQ(computer.TextAt(6, 17, 4), "GOOD");

  // "<" shares F2's code; after GOOD comes POOR.
  computer.host.Key('<');
  computer.host.Key(13);
  computer.Run();
  EXPECT_EQ(computer.game.state.skillLevel, 1);
  EXPECT_EQ(computer.game.state.skillValue, 6);
  EXPECT_EQ(computer.TextAt(6, 17, 4), "POOR");
  EXPECT_EQ(computer.InkAt(6, 17), 9);

  // Against a person the same key must leave the skill at level 2, value 5.
  Aiming human;
  human.host.ExtendedKey(60);
  human.host.Key(13);
  human.Run();
  EXPECT_EQ(human.game.state.skillLevel, 2);
  EXPECT_EQ(human.game.state.skillValue, 5);
}

TEST(AimingControls, F4AndGreaterThanToggleTheSound) {
  Aiming aiming;
  aiming.host.ExtendedKey(62);
  aiming.host.Key(13);
  aiming.Run();
  EXPECT_EQ(aiming.game.state.soundOn, 0);
  EXPECT_EQ(aiming.TextAt(6, 35, 3), "Off");
  EXPECT_EQ(aiming.InkAt(6, 35), 8);

  aiming.host.Key('>');
  aiming.host.Key(13);
  aiming.Run();
  EXPECT_EQ(aiming.game.state.soundOn, TRUE_FLAG);
  // The trailing blank matters: "On" alone would leave the last letter of "Off" on screen. "Hidden
  // " is padded to the length of "Showing" in the same way.
  EXPECT_EQ(aiming.TextAt(6, 35, 3), "On ");
  EXPECT_EQ(aiming.InkAt(6, 35), 9);
}

TEST(AimingControls, F6AndAtSignToggleTheFlightPath) {
  Aiming aiming;
  aiming.host.ExtendedKey(64);
  aiming.host.Key(13);
  aiming.Run();
  EXPECT_EQ(aiming.game.state.flightPath, PATH_NO_SHOW);
  EXPECT_EQ(aiming.TextAt(6, 58, 7), "Hidden ");

  aiming.host.Key('@');
  aiming.host.Key(13);
  aiming.Run();
  EXPECT_EQ(aiming.game.state.flightPath, PATH_SHOW);
  EXPECT_EQ(aiming.TextAt(6, 58, 7), "Showing");
}

TEST(AimingControls, F5AndQuestionMarkRecolourTheGround) {
  Aiming aiming;
  const std::vector<int> choices(aiming.game.state.groundColours.begin(),
                                 aiming.game.state.groundColours.end());
  std::vector<int> seen;
  // Queues twenty pairs of "?" and Enter; each Run below uses up one pair.
  for (int i = 0; i < 40; ++i) {
    aiming.host.Key(i % 2 == 0 ? '?' : 13);
  }
  for (int i = 0; i < 20; ++i) {
    // Resetting the entry before each run means that a run which left it alone would report 63,
    // not the colour of the run before.
    aiming.pc.graphics.SetPalette(10, 63);
    aiming.Run();
    seen.push_back(aiming.pc.graphics.PaletteColour(10));
  }
  // Only membership in groundColours is checked, so the test does not depend on the order in which
  // colours come up.
  for (int colour : seen) {
    EXPECT_NE(std::find(choices.begin(), choices.end(), colour), choices.end()) << colour;
  }
}

struct SpeedCase {
  int speed;
  int key;
  int expected;
};

TEST(AimingControls, PlusAndMinusMoveTheGameSpeedMarker) {
  // The last two cases sit on the limits: "+" at 99 and "-" at 1 must change nothing.
  const SpeedCase cases[] = {{52, '+', 53}, {52, '-', 51}, {99, '+', 99}, {1, '-', 1}};
  for (const SpeedCase& c : cases) {
    Aiming aiming;
    aiming.game.state.gameSpeed = c.speed;
    // Drawn again after gameSpeed is set, so that the screen starts from this case's speed.
    SetUpBattlefieldScreen(aiming.game);
    aiming.host.Key(c.key);
    aiming.host.Key(13);
    aiming.Run();
    EXPECT_EQ(aiming.game.state.gameSpeed, c.expected);
    // The number fills two cells, so speed 1 is expected as " 1".
    const std::string digits = (c.expected < 10 ? " " : "") + std::to_string(c.expected);
    EXPECT_EQ(aiming.TextAt(4, 16, 2), digits);
    const int marker = SpeedMarkerColumn(c.expected);
    EXPECT_EQ(aiming.pc.graphics.CharAt(4, marker), 178);
    EXPECT_EQ(aiming.InkAt(4, marker), 3);
    // The rest of the track, columns 21 to 59, must show the plain shade; a marker left at its old
    // column would fail here.
    for (int column = 21; column <= 59; ++column) {
      if (column != marker) {
        EXPECT_EQ(aiming.pc.graphics.CharAt(4, column), 176) << column;
      }
    }
  }
}

// One click on a text cell with `side` to move. The expected angle and speed are those of that
// side.
struct ClickCase {
  const char* name;
  int side;
  int row;
  int column;
  int expectedAngle;
  int expectedSpeed;
  int expectedGameSpeed;
};

std::ostream& operator<<(std::ostream& out, const ClickCase& c) {
  return out << c.name;
}

class AimingHotSpots : public testing::TestWithParam<ClickCase> {};

// Each click is followed by Enter, so that every case ends the loop.
TEST_P(AimingHotSpots, ActAsTheirKeys) {
  const ClickCase& c = GetParam();
  Aiming aiming(OPPONENT_HUMAN, true, c.side);
  // The middle of the range leaves room for a step either way, to 49 or 51.
  aiming.game.state.gameSpeed = 50;
  aiming.ClickCell(c.row, c.column);
  aiming.host.Key(13);
  EXPECT_EQ(aiming.Run(), AimOutcome::FIRE);
  EXPECT_EQ(aiming.game.state.angle[c.side], c.expectedAngle);
  EXPECT_EQ(aiming.game.state.speed[c.side], c.expectedSpeed);
  EXPECT_EQ(aiming.game.state.gameSpeed, c.expectedGameSpeed);
  // An empty script shows that the click did not end the loop by itself; otherwise the Enter would
  // still be waiting.
  EXPECT_EQ(aiming.host.ScriptLeft(), 0u);
}

// The angle is already selected, so clicks on its field act at once: columns 11 and 12 lower it,
// 14 leaves it alone and 17 raises it, while 10 and 18 lie just outside. A first click on the
// speed row only selects, hence the unchanged 300.
INSTANTIATE_TEST_SUITE_P(
    Table, AimingHotSpots,
    testing::Values(ClickCase{"AngleDownFirstColumn", 1, 1, 11, 74, 300, 50},
                    ClickCase{"AngleDownSecondColumn", 1, 1, 12, 74, 300, 50},
                    ClickCase{"AngleValueItself", 1, 1, 14, 75, 300, 50},
                    ClickCase{"AngleUp", 1, 1, 17, 76, 300, 50},
                    ClickCase{"LeftOfTheField", 1, 1, 10, 75, 300, 50},
                    ClickCase{"RightOfTheField", 1, 1, 18, 75, 300, 50},
                    ClickCase{"SpeedOnlySelected", 1, 2, 16, 75, 300, 50},
                    ClickCase{"SideTwoAngleDown", 2, 1, 74, 74, 300, 50},
                    ClickCase{"SideTwoAngleUp", 2, 1, 80, 76, 300, 50},
                    ClickCase{"SideTwoIgnoresSideOneField", 2, 1, 17, 75, 300, 50},
                    ClickCase{"SliderMinus", 1, 4, 19, 75, 300, 49},
                    ClickCase{"SliderMinusEnd", 1, 4, 21, 75, 300, 49},
                    ClickCase{"SliderPlus", 1, 4, 59, 75, 300, 51},
                    ClickCase{"SliderPlusEnd", 1, 4, 61, 75, 300, 51},
                    ClickCase{"SliderMiddle", 1, 4, 40, 75, 300, 50},
                    ClickCase{"RowFive", 1, 5, 35, 75, 300, 50}),
    [](const testing::TestParamInfo<ClickCase>& info) { return info.param.name; });

TEST(AimingHotSpots, TheShootButtonFires) {
  for (int column : {33, 46}) {
    Aiming aiming(OPPONENT_HUMAN, true);
    aiming.ClickCell(3, column);
    EXPECT_EQ(aiming.Run(), AimOutcome::FIRE);
  }
  // Column 47 is just past the button. The click does nothing, so Esc is needed to end the loop,
  // and QUIT rather than FIRE proves the miss.
  Aiming aiming(OPPONENT_HUMAN, true);
  aiming.ClickCell(3, 47);
  aiming.host.Key(27);
  EXPECT_EQ(aiming.Run(), AimOutcome::QUIT);
}

TEST(AimingHotSpots, AClickOnTheSpeedRowSelectsItThenAdjustsIt) {
  Aiming aiming(OPPONENT_HUMAN, true);
  // The first click selects the speed; columns 16 and 17 then raise it and 11 lowers it, so 300
  // becomes 301, 302 and 301 again. Of the two clicks on row 1, only the second changes the angle,
  // from 75 to 76.
  aiming.ClickCell(2, 13);
  aiming.ClickCell(2, 16);
  aiming.ClickCell(2, 17);
  aiming.ClickCell(2, 11);
  aiming.ClickCell(1, 16);  // selects the angle again, unchanged
  aiming.ClickCell(1, 16);
  aiming.host.Key(13);
  aiming.Run();
  EXPECT_EQ(aiming.game.state.speed[1], 301);
  EXPECT_EQ(aiming.game.state.angle[1], 76);
  EXPECT_EQ(aiming.game.state.editingAngle, TRUE_FLAG);
  EXPECT_EQ(aiming.game.state.angleColour, 14);
  EXPECT_EQ(aiming.game.state.speedColour, 8);
}

TEST(AimingHotSpots, CaptionsOnRowsSixAndSevenActAsTheirKeys) {
  // The computer as opponent is required here, because F2 has no effect against a person.
  Aiming aiming(OPPONENT_COMPUTER, true);
  aiming.ClickCell(6, 3);   // F2
  aiming.ClickCell(7, 36);  // F4
  aiming.ClickCell(6, 41);  // F6
  aiming.ClickCell(7, 64);  // F6 again
  aiming.ClickCell(6, 21);  // between the captions
  aiming.ClickCell(7, 78);  // Esc
  EXPECT_EQ(aiming.Run(), AimOutcome::QUIT);
  EXPECT_EQ(aiming.game.state.skillLevel, 3);
  EXPECT_EQ(aiming.game.state.soundOn, 0);
  // The two F6 clicks cancel out, so the path is showing again.
  EXPECT_EQ(aiming.game.state.flightPath, PATH_SHOW);
}

TEST(AimingHotSpots, EscCaptionStartsAtColumn69) {
  Aiming aiming(OPPONENT_HUMAN, true);
  aiming.ClickCell(6, 68);
  aiming.ClickCell(6, 69);
  EXPECT_EQ(aiming.Run(), AimOutcome::QUIT);
  // Had column 68 already quit, the second click would still be in the script.
  EXPECT_EQ(aiming.host.ScriptLeft(), 0u);
}

}  // namespace
