/*
 * Runs ShowRoundStatistics on a prepared game and reads back what it left: text and ink at fixed
 * cells, tones and game state. Each test builds a RoundEnd, adjusts it, and queues the key or
 * click that will end the wait before making the call, because the wait takes its input from that
 * script. An empty script afterwards proves that the input was used. Tests that set round 10 queue
 * nothing, as that round ends without a prompt.
 */
#include "battle/round_statistics.h"

#include <gtest/gtest.h>

#include <ctime>

#include "support/battle_table.h"

namespace {

std::tm LocalMoment(int year, int month, int day, int hour, int minute) {
  std::tm t{};
  // tm counts years from 1900 and months from 0, so December 1999 is stored as 99 and 11.
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  // A negative value leaves it to the C library whether daylight saving applies; the 0 from the
  // initialiser would claim standard time.
  t.tm_isdst = -1;
  return t;
}

// Round 3 just won by side 2: side 1 killed 12 men this round and 40 in the
// set, side 2 killed 100 and 250, rounds won 0 and 2 before this one.
struct RoundEnd : BattleTable {
  explicit RoundEnd(std::tm start = LocalMoment(2026, 12, 16, 12, 0))
      : BattleTable(OPPONENT_HUMAN, false, start) {
    GameState& s = game.state;
    s.roundNumber = 3;
    s.roundWinner = 2;
    s.roundKills[1] = 12;
    s.roundKills[2] = 100;
    s.setKills[1] = 40;
    s.setKills[2] = 250;
    s.roundsWon[1] = 0;
    s.roundsWon[2] = 2;
  }
};

TEST(RoundStatistics, CreditsTheWinnerAndShowsTheSetSoFar) {
  RoundEnd end;
  end.host.Key('x');
  ShowRoundStatistics(end.game);
  // The call itself adds the win: side 2 goes from 2 to 3, and the total on row 13 already
  // includes it.
  EXPECT_EQ(end.game.state.roundsWon[2], 3);
  EXPECT_EQ(end.game.state.roundsWon[1], 0);
  EXPECT_EQ(end.TextAt(9, 33, 15), "Game Statistics");
  EXPECT_EQ(end.InkAt(9, 33), 14);
  EXPECT_EQ(end.TextAt(12, 33, 14), "Round  3 of 10");
  EXPECT_EQ(end.TextAt(15, 6, 13), "Ballista v1.3");
  EXPECT_EQ(end.TextAt(15, 55, 19), "Brackwater Software");
  EXPECT_EQ(end.TextAt(11, 6, 21), "Kills this game-   12");
  EXPECT_EQ(end.TextAt(12, 6, 21), "    Total Kills-   40");
  EXPECT_EQ(end.TextAt(13, 6, 21), "Total Games won-    0");
  EXPECT_EQ(end.TextAt(11, 55, 21), "Kills this game-  100");
  EXPECT_EQ(end.TextAt(12, 55, 21), "    Total Kills-  250");
  EXPECT_EQ(end.TextAt(13, 55, 21), "Total Games won-    3");
  EXPECT_EQ(end.InkAt(11, 6), 6);
  // Label and number differ in ink: the 21 characters from column 6 end at column 26, on the
  // number's last digit.
  EXPECT_EQ(end.InkAt(11, 26), 4);
  EXPECT_EQ(end.InkAt(13, 75), 5);
}

TEST(RoundStatistics, AfterRoundsOneToNineChimesAndWaitsForAKey) {
  RoundEnd end;
  end.host.Key('x');
  ShowRoundStatistics(end.game);
  EXPECT_TRUE(end.host.ScriptEmpty());
  EXPECT_EQ(end.TextAt(16, 33, 16), "Press any key...");
  EXPECT_EQ(end.InkAt(16, 33), 12);
  ASSERT_GE(end.host.Tones().size(), 3u);
  EXPECT_EQ(end.host.Tones()[0].frequency, 1000);
  EXPECT_EQ(end.host.Tones()[1].frequency, 2000);
  EXPECT_EQ(end.host.Tones()[2].frequency, 3000);
}

TEST(RoundStatistics, AClickEndsTheWaitToo) {
  RoundEnd end;
  end.host.SetMouseInstalled(true);
  // The state learns of the mouse from this reset, so the host must have it installed first.
  end.game.state.mousePresent = end.pc.mouse.Reset();
  end.host.Click(10, 10);
  ShowRoundStatistics(end.game);
  EXPECT_TRUE(end.host.ScriptEmpty());
  EXPECT_NE(end.game.state.clickButtons, 0);
  // The pointer was held on the prompt's row.
  EXPECT_EQ(end.game.state.clickRow, 16);
  EXPECT_EQ(end.game.state.clickColumn, 33);
}

TEST(RoundStatistics, AfterRoundTenReturnsAtOnceWithoutChime) {
  RoundEnd end;
  end.game.state.roundNumber = 10;
  ShowRoundStatistics(end.game);  // an empty script would fail any wait
  EXPECT_EQ(end.TextAt(12, 33, 14), "Round 10 of 10");
  EXPECT_TRUE(end.host.Tones().empty());
  EXPECT_NE(end.TextAt(16, 33, 16), "Press any key...");
}

TEST(RoundStatistics, DateAndTimeDropTheCenturyAndTheSeconds) {
  const struct {
    std::tm start;
    const char* date;
    const char* time;
  } cases[] = {{LocalMoment(1999, 12, 31, 23, 58), "12-31-99", "23:58"},
               {LocalMoment(2000, 1, 1, 7, 5), "01-01-00", "07:05"}};
  for (const auto& c : cases) {
    RoundEnd end(c.start);
    end.game.state.roundNumber = 10;
    ShowRoundStatistics(end.game);
    EXPECT_EQ(end.TextAt(9, 6, 13), std::string("Date ") + c.date);
    EXPECT_EQ(end.TextAt(9, 66, 10), std::string("Time ") + c.time);
    // Column 11 holds the first digit, after the five characters of "Date ".
    EXPECT_EQ(end.InkAt(9, 11), 3);
  }
}

}  // namespace
