/*
 * Checks the state the program is in once start-up is over and before any set is played.
 * SetStartUpValues is tried on a bare GameState, while StartUp runs on a Game built over a Pc and
 * a headless host, in that order because each refers to the one before. Every test builds its own
 * objects, so nothing carries over between them.
 */
#include "program/start_up.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "core/game.h"
#include "headless/headless_host.h"

TEST(StartUp, StartUpValues) {
  GameState state;
  SetStartUpValues(state);
  EXPECT_EQ(state.titleText, "Ballista");
  EXPECT_EQ(state.versionText, " v1.3");
  EXPECT_EQ(state.MAX_ANGLE, 150);
  EXPECT_EQ(state.MIN_ANGLE, 10);
  EXPECT_EQ(state.MAX_SPEED, 999);
  EXPECT_EQ(state.MIN_SPEED, 100);
  EXPECT_DOUBLE_EQ(state.DEG_TO_RAD, std::numbers::pi / 180);
  EXPECT_EQ(state.backgroundRow, std::string(80, '\xB0'));
  // The divider is 78 characters long: 76 repeated ones between two end pieces.
  EXPECT_EQ(state.helpDivider, "\xCC" + std::string(76, '\xCD') + "\xB9");
  EXPECT_EQ(state.gunShape[1], "c4 bd5 r6 u6 h5 e5 l2 g10 d6 r6");
  EXPECT_EQ(state.gunShape[2], "c5 bd5 l6 u6 e5 h5 r2 f10 d6 l6");
  EXPECT_EQ(state.BLAST_SHAPE, "c6h15E2F2E2F2E2F2E2F2E2F2E2F2E2F2E2F2G16");
}

TEST(StartUp, LeavesAClearBlackTextScreenAndFlatGround) {
  HeadlessHost host;
  Pc pc(host);
  Game game(pc);
  // Graphics mode and a raised ground column are set beforehand so that the checks below prove
  // StartUp resets them, not that they began that way.
  pc.SetGraphicsMode(VIDEO_VGA);
  game.state.groundHeight[500] = 123;
  StartUp(game);
  EXPECT_EQ(pc.Mode(), ScreenMode::TEXT);
  EXPECT_EQ(pc.text.ActivePage(), 0);
  EXPECT_EQ(pc.text.VisiblePage(), 0);
  EXPECT_EQ(pc.text.Foreground(), 0);
  EXPECT_EQ(pc.text.Background(), 0);
  EXPECT_EQ(pc.text.Border(), 0);
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      // ASSERT stops at the first wrong cell instead of reporting up to 2000 of them.
      ASSERT_EQ(pc.text.Cell(row, column), (TextCell{' ', 0, 0})) << row << "," << column;
    }
  }
  for (int x = 1; x <= GROUND_COLUMNS; ++x) ASSERT_EQ(game.state.groundHeight[x], 0) << x;
  EXPECT_EQ(game.state.titleText, "Ballista");
}

TEST(StartUp, BeforeTheFirstSetCountersAreZeroAndNoPlayerIsChosen) {
  HeadlessHost host;
  Pc pc(host);
  Game game(pc);
  StartUp(game);
  EXPECT_EQ(game.state.setNumber, 0);
  EXPECT_EQ(game.state.roundNumber, 0);
  EXPECT_EQ(game.state.skillLevel, 0);
  EXPECT_EQ(game.state.skillValue, 0);
  // The two sides are numbered from 1, so the names are read at 1 and 2.
  EXPECT_TRUE(game.state.selectedNames[1].empty());
  EXPECT_TRUE(game.state.selectedNames[2].empty());
  EXPECT_EQ(game.state.mousePresent, 0);
  EXPECT_EQ(game.state.mouseDetected, 0);
}

TEST(StartUp, SeedsTheRandomNumbersFromTheTimeOfDay) {
  auto firstDraws = [](int hour) {
    std::tm start{};
    // The tm fields count years from 1900 and months from 0; the -1 below leaves daylight saving
    // for the library to work out.
    start.tm_year = 2026 - 1900;
    start.tm_mon = 11;
    start.tm_mday = 16;
    start.tm_hour = hour;
    start.tm_isdst = -1;
    HeadlessHost host(start);
    Pc pc(host);
    Game game(pc);
    StartUp(game);
    std::vector<int> draws;
    // Eight draws are compared rather than one, since two different seeds could easily agree on a
    // single number.
    for (int i = 0; i < 8; ++i) draws.push_back(RandomInt(game, 1, 1000));
    return draws;
  };
  // Equal start times must give equal draws, so a run can be repeated; an hour's difference must
  // change them.
  EXPECT_EQ(firstDraws(9), firstDraws(9));
  EXPECT_NE(firstDraws(9), firstDraws(10));
}
