/*
 * Checks what happens to the player file after a set: the counters of those who played are
 * updated, the players are ranked by a score, and the file is rewritten in that order. The steps
 * are tested from the inside out, first the update of one record, then the score, then the sort,
 * and last UpdateHistories, which combines them on real files. Those last tests compare the file's
 * bytes and read the lines on screen that announce the new ranks.
 */
#include "players/history_update.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "players/player_file.h"
#include "support/battle_table.h"
#include "support/temp_directory.h"

namespace {

// The counters are stored in 16 bits, so the arguments must lie between -32768 and 32767. The name
// plays no part in the counter checks.
PlayerRecord Record(int played, int won, int average, int highest) {
  PlayerRecord record;
  record.SetName("Ann");
  record.setsPlayed = static_cast<std::int16_t>(played);
  record.setsWon = static_cast<std::int16_t>(won);
  record.averageRating = static_cast<std::int16_t>(average);
  record.highestRating = static_cast<std::int16_t>(highest);
  return record;
}

struct AddCase {
  const char* name;
  PlayerRecord before;
  int rating;
  bool won;
  PlayerRecord after;
};

std::ostream& operator<<(std::ostream& out, const AddCase& c) {
  return out << c.name;
}

class AddSet : public testing::TestWithParam<AddCase> {};

TEST_P(AddSet, UpdatesTheCounters) {
  const AddCase& c = GetParam();
  // Works on a copy, because the record is updated in place and the parameter is const.
  PlayerRecord record = c.before;
  AddSetToRecord(record, c.rating, c.won);
  EXPECT_EQ(record.setsPlayed, c.after.setsPlayed);
  EXPECT_EQ(record.setsWon, c.after.setsWon);
  EXPECT_EQ(record.averageRating, c.after.averageRating);
  EXPECT_EQ(record.highestRating, c.after.highestRating);
}

// The new average is (average x played + rating) / (played + 1), so ExperiencedWins gives (10 x 2
// + 13) / 3 = 11. LargeSum gives 60099 / 201 = 299. With 32767 sets played the divisor is still
// 32768, although the stored count stays where it is.
INSTANTIATE_TEST_SUITE_P(
    WorkedCases, AddSet,
    testing::Values(
        AddCase{"NewPlayerWins", Record(0, 0, 0, 0), 17, true, Record(1, 1, 17, 17)},
        // An average of 0 counts as 1: (1 x 3 + 0) / 4 = 0.
        AddCase{"ZeroAverageLoses", Record(3, 0, 0, 0), 0, false, Record(4, 0, 0, 0)},
        // (1 x 3 + 5) / 4 = 2, where a true 0 average would give 1.
        AddCase{"ZeroAverageCountsAsOne", Record(3, 0, 0, 0), 5, false, Record(4, 0, 2, 5)},
        AddCase{"ExperiencedWins", Record(2, 1, 10, 12), 13, true, Record(3, 2, 11, 13)},
        // (10 x 2 - 27) / 3 = -7 / 3, truncated to -2.
        AddCase{"NegativeTruncatesTowardZero", Record(2, 0, 10, 12), -27, false,
                Record(3, 0, -2, 12)},
        // A corrupt played count of -1 must not divide by zero.
        AddCase{"CorruptPlayedCount", Record(-1, 0, 10, 12), 7, true, Record(0, 1, 7, 12)},
        // 300 x 200 overflows 16 bits but not the 32-bit sum.
        AddCase{"LargeSum", Record(200, 100, 300, 400), 99, false, Record(201, 100, 299, 400)},
        // The counters stop at the largest stored value instead of wrapping
        // to -32768; the average is rebuilt from the true count.
        AddCase{"CountersStopAtTheLargestValue", Record(32767, 32767, 10, 12), 13, true,
                Record(32767, 32767, 10, 13)},
        AddCase{"PlayedStopsAlone", Record(32767, 5, -3, 0), -3, false, Record(32767, 5, -3, 0)}),
    [](const testing::TestParamInfo<AddCase>& info) { return info.param.name; });

TEST(RankingScore, WorkedCaseAndNewPlayer) {
  // Half a point for the win, the average of 17 weighted by 1.1 / 1.1, a quarter for the set
  // played and a tenth of the highest rating: 0.5 + 17 + 0.25 + 1.7 = 19.45.
  EXPECT_EQ(RankingScore(Record(1, 1, 17, 17)), 19.45f);
  // The tenth added to both won and played keeps a new player's weight at 0.1 / 0.1 instead of 0 /
  // 0.
  EXPECT_EQ(RankingScore(Record(0, 0, 0, 0)), 0.0f);
}

TEST(RankingScore, SumsInDoubleAndRoundsOnceToSingle) {
  // Played 1, won 0, average 69, highest 72: the tenth is the single nearest
  // to 0.1, the sum is double; a decimal tenth, or single precision
  // throughout, would each give 13.7227268.
  const double tenth = 0.1f;
  const double sum = 0 + ((0 + tenth) / (1 + tenth)) * 69 + 1 / 4.0 + 72 / 10.0;
  const float score = RankingScore(Record(1, 0, 69, 72));
  // This exact comparison carries the test. EXPECT_FLOAT_EQ below accepts neighbouring values and
  // would also pass for 13.7227268.
  EXPECT_EQ(score, static_cast<float>(sum));
  EXPECT_FLOAT_EQ(score, 13.7227278f);
  const float singleThroughout = (0.1f / (1.0f + 0.1f)) * 69.0f + 1.0f / 4.0f + 72.0f / 10.0f;
  EXPECT_NE(score, singleThroughout);
}

struct SortCase {
  std::vector<float> scores;
  // The original positions, counted from 1, in the order expected after the sort.
  std::vector<long> tags;
};

TEST(SortByScore, FixesTheOrderOfEqualScores) {
  const SortCase cases[] = {
      {{0, 0, 5}, {3, 1, 2}},
      {{0, 0, 0, 0, 5}, {5, 2, 1, 4, 3}},
      {{1, 3, 2}, {2, 3, 1}},
      {{7}, {1}},
  };
  for (const SortCase& c : cases) {
    // Element 0 is a filler, as the sort works on positions from 1; it is left out of the
    // comparison below.
    std::vector<float> score = {0};
    std::vector<long> tag = {0};
    for (std::size_t i = 0; i < c.scores.size(); ++i) {
      score.push_back(c.scores[i]);
      tag.push_back(static_cast<long>(i + 1));
    }
    SortByScore(score, tag);
    EXPECT_EQ(std::vector<long>(tag.begin() + 1, tag.end()), c.tags);
    for (std::size_t i = 1; i + 1 < score.size(); ++i) EXPECT_GE(score[i], score[i + 1]);
  }
}

// 18 bytes: the name filled with spaces, then four little-endian counters.
std::string Bytes(const std::string& name, int played, int won, int average, int highest) {
  // The name may have at most 10 characters; with more, the unsigned subtraction would wrap around
  // to a huge length.
  std::string bytes = name + std::string(10 - name.size(), ' ');
  // The layout is written out by hand here instead of using PlayerRecord, so these tests also pin
  // the file format. A counter of 17 becomes the bytes 0x11 and 0x00.
  for (int counter : {played, won, average, highest}) {
    bytes += static_cast<char>(counter & 0xFF);
    bytes += static_cast<char>((counter >> 8) & 0xFF);
  }
  return bytes;
}

// A file that cannot be opened reads as an empty string, so an empty result does not prove that
// the file exists.
std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& name, const std::string& bytes) {
  // The stream is a temporary that closes at the end of the statement, so the bytes are in the
  // file before the next call reads it. Earlier contents are replaced.
  std::ofstream(name, std::ios::binary) << bytes;
}

struct SetEnd : BattleTable {
  explicit SetEnd(int opponent) : BattleTable(opponent) {}
  TempDirectory directory;
  // Stands in for the end of a set: the ratings must be in the state before UpdateHistories runs,
  // because they decide the winner and enter the records.
  void Update(int rating1, int rating2) {
    game.state.setRating[1] = rating1;
    game.state.setRating[2] = rating2;
    UpdateHistories(game);
  }
};

TEST(UpdateHistories, AddsTheSetAndReRanksThePlayerFile) {
  SetEnd end(OPPONENT_HUMAN);
  end.game.state.selectedNames[1] = "Ann";
  end.game.state.selectedNames[2] = "Bob";
  WriteFile("Ballista.Dat",
            Bytes("Cy", 2, 1, 10, 12) + Bytes("Bob", 0, 0, 0, 0) + Bytes("Ann", 0, 0, 0, 0));
  // Side 1 wins with 17 to 5, so Ann gets a set won and Bob only a set played. Cy did not play;
  // his record moves but keeps its counters.
  end.Update(17, 5);
  // Ann 19.45, Cy 0.5 + (1.1 / 2.1) x 10 + 0.5 + 1.2 = 7.44, Bob (0.1 / 1.1) x 5 + 0.25 + 0.5.
  EXPECT_EQ(ReadFile("Ballista.Dat"),
            Bytes("Ann", 1, 1, 17, 17) + Bytes("Cy", 2, 1, 10, 12) + Bytes("Bob", 1, 0, 5, 5));
  EXPECT_FALSE(std::filesystem::exists("Temp.Dat"));
  EXPECT_FALSE(end.game.playerFile.IsOpen());
  EXPECT_EQ(end.game.state.historiesUpdated, TRUE_FLAG);
  EXPECT_EQ(end.TextAt(20, 22, 37), "Ann        is now ranked    1  of   3");
  EXPECT_EQ(end.TextAt(21, 22, 37), "Bob        is now ranked    3  of   3");
  EXPECT_EQ(end.InkAt(20, 22), 4);
  EXPECT_EQ(end.InkAt(21, 22), 5);
  EXPECT_EQ(end.InkAt(20, 33), 6);
  // The line starts at column 22 with ten columns for the name, which puts the text at 33 and the
  // rank's digit at 50. Each part has its own colour.
  EXPECT_EQ(end.InkAt(20, 50), 14);
  EXPECT_EQ(end.InkAt(19, 18), 1);
}

TEST(UpdateHistories, EqualRatingsGiveTheSetToSideTwo) {
  SetEnd end(OPPONENT_HUMAN);
  end.game.state.selectedNames[1] = "Ann";
  end.game.state.selectedNames[2] = "Bob";
  WriteFile("Ballista.Dat", Bytes("Ann", 0, 0, 0, 0) + Bytes("Bob", 0, 0, 0, 0));
  end.Update(9, 9);
  // The win lifts Bob to 0.5 + 9 + 0.25 + 0.9 = 10.65, while Ann's average is weighted by 0.1 /
  // 1.1 and she gets about 1.97. The order in the file therefore shows who was given the set.
  EXPECT_EQ(ReadFile("Ballista.Dat"), Bytes("Bob", 1, 1, 9, 9) + Bytes("Ann", 1, 0, 9, 9));
}

TEST(UpdateHistories, AgainstTheComputerOnlyThePersonIsUpdated) {
  const struct {
    int rating1;
    int rating2;
    const char* verdict;
    std::string after;
  } cases[] = {{20, 10, "   You played very well!", Bytes("Ann", 1, 1, 20, 20)},
               {10, 10, "Maybe you'll win next time!", Bytes("Ann", 1, 0, 10, 10)}};
  for (const auto& c : cases) {
    SetEnd end(OPPONENT_COMPUTER);
    WriteFile("Ballista.Dat", Bytes("Ann", 0, 0, 0, 0));
    end.Update(c.rating1, c.rating2);
    EXPECT_EQ(ReadFile("Ballista.Dat"), c.after);
    EXPECT_EQ(end.TextAt(20, 22, 37), "Ann        is now ranked    1  of   1");
    EXPECT_EQ(end.TextAt(21, 27, static_cast<int>(std::string(c.verdict).size())), c.verdict);
    // Column 30 is the first to hold a letter in both verdicts, as the shorter one begins with
    // three blanks.
    EXPECT_EQ(end.InkAt(21, 30), 3);
  }
}

TEST(UpdateHistories, NamesMatchExactlyAndAMissingPlayerRanksZero) {
  SetEnd end(OPPONENT_HUMAN);
  end.game.state.selectedNames[1] = "Gone";
  end.game.state.selectedNames[2] = "Bob";
  WriteFile("Ballista.Dat", Bytes("gone", 0, 0, 0, 0) + Bytes("Bob", 0, 0, 0, 0));
  // The names differ only in the case of the first letter, so the record of gone must stay
  // untouched. Bob still loses the set 2 to 3, although his opponent has no record.
  end.Update(3, 2);
  EXPECT_EQ(ReadFile("Ballista.Dat"), Bytes("Bob", 1, 0, 2, 2) + Bytes("gone", 0, 0, 0, 0));
  EXPECT_EQ(end.TextAt(20, 22, 37), "Gone       is now ranked    0  of   2");
  EXPECT_EQ(end.TextAt(21, 22, 37), "Bob        is now ranked    1  of   2");
}

TEST(UpdateHistories, ALongNameIsCutToTenColumns) {
  SetEnd end(OPPONENT_COMPUTER);
  // Ten letters fill the name's columns exactly, leaving the single blank before the next word.
  end.game.state.selectedNames[1] = "Maximilian";
  WriteFile("Ballista.Dat", Bytes("Maximilian", 0, 0, 0, 0));
  end.Update(1, 0);
  EXPECT_EQ(end.TextAt(20, 22, 37), "Maximilian is now ranked    1  of   1");
}

// A scoresheet shared through a link stays shared, and a link planted at the
// copy's name writes nothing into its destination.
TEST(UpdateHistories, WritesThroughTheSheetsLinkButNeverThroughTheCopysName) {
  SetEnd end(OPPONENT_HUMAN);
  end.game.state.selectedNames[1] = "Ann";
  end.game.state.selectedNames[2] = "Bob";
  std::filesystem::create_directory("shared");
  WriteFile("shared/sheet.dat", Bytes("Bob", 0, 0, 0, 0) + Bytes("Ann", 0, 0, 0, 0));
  WriteFile("shared/own.txt", "own");
  std::filesystem::create_symlink("shared/sheet.dat", "Ballista.Dat");
  std::filesystem::create_symlink("shared/own.txt", "Temp.Dat");
  end.Update(17, 5);
  // Renaming a finished copy over the sheet would replace the link with a plain file; the new
  // contents have to reach the file behind it.
  EXPECT_TRUE(std::filesystem::is_symlink("Ballista.Dat"));
  EXPECT_EQ(ReadFile("shared/sheet.dat"), Bytes("Ann", 1, 1, 17, 17) + Bytes("Bob", 1, 0, 5, 5));
  EXPECT_EQ(ReadFile("shared/own.txt"), "own");
  // The copy was made beside the sheet, under a name of its own, and is gone.
  std::size_t shared = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("shared")) ++shared;
  // The two are the sheet and own.txt; a copy left behind would make three.
  EXPECT_EQ(shared, 2u);
}

// A trailing part of a record is not a player and is not carried over.
TEST(UpdateHistories, LeavesAPartialLastRecordBehind) {
  SetEnd end(OPPONENT_COMPUTER);
  // 21 bytes hold one whole record of 18, and the 3 bytes after it must neither count as a player
  // nor reach the new file.
  WriteFile("Ballista.Dat", Bytes("Ann", 0, 0, 0, 0) + "xyz");
  end.Update(4, 1);
  EXPECT_EQ(ReadFile("Ballista.Dat"), Bytes("Ann", 1, 1, 4, 4));
}

}  // namespace
