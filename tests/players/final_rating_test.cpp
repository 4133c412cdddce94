/*
 * Checks the rating of both sides at the end of a set and the box that shows it. Tests put rounds,
 * kills and wins into the game state, call ShowFinalRating, and then read the ratings from the
 * state and the text and ink from the screen. Index 1 is the left side and index 2 the right.
 */
#include "players/final_rating.h"

#include <gtest/gtest.h>

#include <ostream>

#include "support/battle_table.h"

namespace {

struct RatingCase {
  const char* name;
  int rounds;
  int kills1, won1, kills2, won2;
  int rating1, rating2;
  // The figures are padded as on screen: four columns for a percentage with its sign, three for a
  // kill rate.
  const char* percent1;
  const char* killRate1;
  const char* percent2;
  const char* killRate2;
};

// Makes GoogleTest print a failing case by its name instead of its bytes.
std::ostream& operator<<(std::ostream& out, const RatingCase& c) {
  return out << c.name;
}

class FinalRating : public testing::TestWithParam<RatingCase> {};

TEST_P(FinalRating, RatesBothSidesAndShowsTheirFigures) {
  const RatingCase& c = GetParam();
  BattleTable table;
  GameState& s = table.game.state;
  s.roundNumber = c.rounds;
  s.setKills[1] = c.kills1;
  s.roundsWon[1] = c.won1;
  s.setKills[2] = c.kills2;
  s.roundsWon[2] = c.won2;
  ShowFinalRating(table.game);
  EXPECT_EQ(s.setRating[1], c.rating1);
  EXPECT_EQ(s.setRating[2], c.rating2);
  EXPECT_EQ(table.TextAt(17, 34, 12), "Final Rating");
  // The label takes 19 columns and the percentage 4, which gives the 23 read here.
  EXPECT_EQ(table.TextAt(16, 8, 23), std::string("Percent Games Won- ") + c.percent1);
  EXPECT_EQ(table.TextAt(17, 8, 22), std::string("Average Kill Rate- ") + c.killRate1);
  EXPECT_EQ(table.TextAt(16, 50, 23), std::string("Percent Games Won- ") + c.percent2);
  EXPECT_EQ(table.TextAt(17, 50, 22), std::string("Average Kill Rate- ") + c.killRate2);
  const std::string rating1 = std::to_string(c.rating1);
  // The rating is set flush right in three columns, so 62 is preceded by one blank. The padding
  // needs a rating of at most three characters.
  EXPECT_EQ(table.TextAt(18, 8, 22),
            "   Overall Rating- " + std::string(3 - rating1.size(), ' ') + rating1);
}

// A rating is a third of the kills without its remainder, plus 7 for each round won: 20 kills and
// 1 win give 6 + 7 = 13. Of the halves, 37.5 percent goes to the even 38.
INSTANTIATE_TEST_SUITE_P(
    Examples, FinalRating,
    testing::Values(
        // 40 / 3 = 13 + 49; 33 / 3 = 11 + 21; 3.3 kills a round shows as 3.
        RatingCase{"CompleteSet", 10, 40, 7, 33, 3, 62, 32, " 70%", "  4", " 30%", "  3"},
        // A kill rate of 2.5 goes up; a percentage of 12.5 goes to the even 12.
        RatingCase{"HalvesRoundTheirOwnWays", 8, 20, 1, 12, 3, 13, 25, " 12%", "  3", " 38%",
                   "  2"},
        RatingCase{"KillRateHalfUp", 10, 25, 0, 0, 10, 8, 70, "  0%", "  3", "100%", "  0"}),
    [](const testing::TestParamInfo<RatingCase>& info) { return info.param.name; });

TEST(FinalRatingBox, ColoursFollowTheSides) {
  BattleTable table;
  GameState& s = table.game.state;
  s.roundNumber = 10;
  s.setKills[1] = 40;
  s.roundsWon[1] = 7;
  s.setKills[2] = 33;
  s.roundsWon[2] = 3;
  ShowFinalRating(table.game);
  EXPECT_EQ(table.InkAt(17, 34), 6);
  EXPECT_EQ(table.InkAt(16, 8), 6);
  EXPECT_EQ(table.InkAt(16, 28), 4);
  EXPECT_EQ(table.InkAt(16, 70), 5);
  // Column 29 holds the last digit of the rating 62.
  EXPECT_EQ(table.InkAt(18, 29), 14);
  EXPECT_EQ(table.InkAt(14, 6), 13);
}

// With no rounds there is nothing to divide by, so the box is left out, but the ratings are still
// set: 7 / 3 = 2 and 2 / 3 = 0.
TEST(FinalRatingBox, NoRoundPlayedDrawsNothingButRates) {
  BattleTable table;
  GameState& s = table.game.state;
  s.roundNumber = 0;
  s.setKills[1] = 7;
  s.setKills[2] = 2;
  const auto before = table.pc.graphics.Pixels();
  ShowFinalRating(table.game);
  EXPECT_EQ(s.setRating[1], 2);
  EXPECT_EQ(s.setRating[2], 0);
  EXPECT_EQ(table.pc.graphics.Pixels(), before);
}

}  // namespace
