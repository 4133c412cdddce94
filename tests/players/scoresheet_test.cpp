/*
 * Drives the scoresheet with scripted keys and checks what it leaves on the text screen, in the
 * player file and in the game state. A test prepares the player file, queues keys on the host and
 * calls Run, which reports whether the scoresheet returned, ended the program or used up the
 * script and still wanted a key. That last result is how a test stops on a screen to inspect it.
 * The browse and delete tests do the same from tables of keys and expected positions. List rows
 * are screen rows 11 to 18, so at most eight players show at once.
 */
#include "players/scoresheet.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "core/exit_program.h"
#include "pc/clock.h"
#include "players/player_file.h"
#include "players/players_help.h"
#include "support/menu_test_game.h"
#include "support/temp_directory.h"

namespace {

const std::string DAT = "Ballista.Dat";
constexpr int UP = 72, DOWN = 80, PAGE_UP = 73, PAGE_DOWN = 81, HOME = 71, END = 79, INS = 82,
              DEL = 83, F1 = 59;

std::string RecordBytes(const std::string& name, int played = 0, int won = 0, int average = 0,
                        int highest = 0) {
  PlayerRecord record;
  record.SetName(name);
  record.setsPlayed = static_cast<std::int16_t>(played);
  record.setsWon = static_cast<std::int16_t>(won);
  record.averageRating = static_cast<std::int16_t>(average);
  record.highestRating = static_cast<std::int16_t>(highest);
  const std::vector<std::uint8_t> bytes = record.ToBytes();
  return std::string(bytes.begin(), bytes.end());
}

// Players "P1", "P2" ... with their rank as every counter.
std::string Players(int count) {
  std::string bytes;
  for (int n = 1; n <= count; ++n) bytes += RecordBytes("P" + std::to_string(n), n, n, n, n);
  return bytes;
}

// RETURNED covers a finished choice and also a list that became empty. WAITING means the script
// ran out while the scoresheet still asked for input, so the screen stands as the player would see
// it.
enum class End { RETURNED, EXITED, WAITING };

struct ScoresheetTest : testing::Test {
  TempDirectory dir;
  MenuTestGame t;

  ScoresheetTest() {
    t.game.state.opponent = OPPONENT_HUMAN;
    t.game.state.soundOn = -1;
  }
  // Each call starts the scoresheet afresh on the same game, file and screen, with whatever keys
  // are queued. Exceptions other than these two escape and fail the test.
  End Run() {
    try {
      RunScoresheet(t.game);
      return End::RETURNED;
    } catch (const ProgramExit&) {
      return End::EXITED;
    } catch (const ScriptExhausted&) {
      return End::WAITING;
    }
  }
  void Keys(const std::vector<int>& scanCodes) {
    for (const int code : scanCodes) t.host.ExtendedKey(code);
  }
  // The rank shown on a list row, 0 for a blank row.
  int RankOn(int row) const {
    // Columns 15 to 17 hold the rank, padded on the left, and stoi skips the padding. Ranks above
    // 999 put a percent sign there, which stoi cannot parse, so this works only for shorter lists.
    const std::string rank = t.Text(row, 15, 3);
    return rank == "   " ? 0 : std::stoi(rank);
  }
  int BarRow() const {
    int bar = 0;
    for (int row = 11; row <= 18; ++row) {
      // Column 20 is the blank before the name, so its background marks the bar whatever the row
      // says. The scan goes on after a hit to catch a second bar; a result of 0 means there is
      // none.
      if (t.Cell(row, 20).background == 1) {
        EXPECT_EQ(bar, 0) << "one bar only";
        bar = row;
      }
    }
    return bar;
  }
  int Tones(int frequency) const {
    int count = 0;
    for (const auto& tone : t.host.Tones()) count += tone.frequency == frequency;
    return count;
  }
};

TEST_F(ScoresheetTest, DrawsTheScreenAndTheRows) {
  WriteFileBytes(DAT, RecordBytes("Ann", 12, 5, -3, 77) + RecordBytes("Bob"));
  ASSERT_EQ(Run(), End::WAITING);
  EXPECT_EQ(t.pc.text.Border(), 5);
  EXPECT_EQ(t.Cell(1, 1).character, 176);
  EXPECT_EQ(t.Cell(1, 1).foreground, 13);
  EXPECT_EQ(t.Text(3, 21, 38), "Ballista ScoreSheet & Player Selection");
  EXPECT_EQ(t.Cell(3, 21).foreground, 14);
  EXPECT_EQ(t.Cell(3, 29).foreground, 11);
  EXPECT_EQ(t.Cell(3, 29).background, 1);
  EXPECT_EQ(t.Text(10, 13, 55), "\xC7" + std::string(53, '\xC4') + "\xB6");
  EXPECT_EQ(t.Cell(10, 13).foreground, 1);
  EXPECT_EQ(t.Text(8, 17, 6), "Player");
  EXPECT_EQ(t.Text(8, 40, 4), "Sets");
  EXPECT_EQ(t.Text(8, 55, 6), "Rating");
  EXPECT_EQ(t.Text(9, 15, 10), "Rank  Name");
  EXPECT_EQ(t.Text(9, 35, 11), "Played  Won");
  EXPECT_EQ(t.Text(9, 50, 16), "Average  Highest");
  EXPECT_EQ(t.Cell(9, 15).foreground, 6);
  EXPECT_EQ(t.Text(3, 4, 9), " F1  Help");
  EXPECT_EQ(t.Text(22, 4, 73),
            "\x18\x19 Browse   Enter  Select   Ins  Add name   Del  Delete name    Esc  Quit");
  // "!###   &    ####   ####     ####     ####   "
  EXPECT_EQ(t.Text(11, 14, 53), std::string(" ") + "  1" + "   " + "Ann       " + "    " + "  12" +
                                    "   " + "   5" + "     " + "  -3" + "     " + "  77" + "   ");
  // A row fills columns 14 to 66: the mark in 14, the rank from 15, the name from 21, then played
  // from 35, won from 42, average from 51 and highest from 60, with four columns for each counter.
  EXPECT_EQ(t.Text(12, 14, 53), std::string(" ") + "  2" + "   " + "Bob       " + "    " + "   0" +
                                    "   " + "   0" + "     " + "   0" + "     " + "   0" + "   ");
  EXPECT_EQ(t.Cell(11, 14).foreground, 11);
  EXPECT_EQ(t.Cell(11, 66).background, 1);
  EXPECT_EQ(t.Cell(12, 14).foreground, 3);
  EXPECT_EQ(t.Cell(12, 66).background, 0);
  EXPECT_EQ(t.Text(13, 14, 53), std::string(53, ' '));
  EXPECT_EQ(t.Cell(13, 14).foreground, 3);
  EXPECT_EQ(t.Cell(13, 14).background, 0);
  EXPECT_EQ(t.Cell(11, 67).character, 186) << "the row stops at the frame";
}

TEST_F(ScoresheetTest, NumbersTooWideForTheirFieldsShowWithAPercentSign) {
  // The last of 1,003 players gets rank 1003, one digit too many for three columns. It prints in
  // full behind a percent sign and pushes the rest of the row to the right, as 10000 does in its
  // four-column field. End is needed to bring that player into view.
  std::string bytes = Players(1002) + RecordBytes("Big", 10000, 1, 2, 3);
  WriteFileBytes(DAT, bytes);
  Keys({END});
  ASSERT_EQ(Run(), End::WAITING);
  EXPECT_EQ(t.game.state.playerCount, 1003);
  const std::string row =
      std::string(" ") + "%1003" + "   " + "Big       " + "    " + "%10000" + "   " + "   1";
  EXPECT_EQ(t.Text(18, 14, static_cast<int>(row.size())), row);
}

// One key sequence and where it must end: the rank on the top row, the screen row of the bar, and
// the number of 400 Hz tones for keys that could not move it.
struct BrowseCase {
  const char* title;
  int players;
  std::vector<int> keys;
  int firstRank;  // rank on row 11
  int barRow;
  int bumps;
};

// Test names show the case, not the bytes of the struct.
void PrintTo(const BrowseCase& c, std::ostream* out) {
  *out << c.title;
}

class BrowseTest : public ScoresheetTest, public testing::WithParamInterface<BrowseCase> {};

TEST_P(BrowseTest, MovesTheBarAndThePage) {
  const BrowseCase& c = GetParam();
  WriteFileBytes(DAT, Players(c.players));
  for (const int key : c.keys) {
    // 32 is not among the scan codes used here, so it can stand for the space character in the
    // same list.
    if (key == ' ') {
      t.host.Key(' ');
    } else {
      t.host.ExtendedKey(key);
    }
  }
  ASSERT_EQ(Run(), End::WAITING);
  EXPECT_EQ(RankOn(11), c.firstRank);
  EXPECT_EQ(BarRow(), c.barRow);
  EXPECT_EQ(Tones(400), c.bumps);
}

// With 20 players the last page starts at rank 20 - 8 + 1 = 13. Page Down moves by seven, so rank
// 8 goes from the bottom row to the top; the next would reach 15, so it stops at 13 and puts the
// bar on rank 20. Page Up from there goes to 13 - 7 = 6, then stops at 1 with the bar on row 11.
// Eight Downs from the top make seven steps to row 18 and one scroll.
INSTANTIATE_TEST_SUITE_P(
    Keys, BrowseTest,
    testing::Values(
        BrowseCase{"PageDown", 20, {PAGE_DOWN}, 8, 11, 0},
        BrowseCase{"PageDownToTheLastPage", 20, {PAGE_DOWN, PAGE_DOWN}, 13, 18, 0},
        BrowseCase{"PageDownAtTheEndBumps", 20, {PAGE_DOWN, PAGE_DOWN, PAGE_DOWN}, 13, 18, 1},
        BrowseCase{"End", 20, {END}, 13, 18, 0},
        BrowseCase{"EndTwiceBumps", 20, {END, END}, 13, 18, 1},
        BrowseCase{"DownBumpsOnTheLast", 20, {END, DOWN}, 13, 18, 1},
        BrowseCase{"SpaceBumpsOnTheLast", 20, {END, ' '}, 13, 18, 1},
        BrowseCase{"BumpsOnTheFirst", 20, {UP, PAGE_UP, HOME}, 1, 11, 3},
        BrowseCase{"DownScrollsAtTheBottomRow",
                   20,
                   {DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN},
                   2,
                   18,
                   0},
        BrowseCase{"SpaceIsDown", 20, {' ', ' '}, 1, 13, 0},
        BrowseCase{"UpScrollsAtTheTopRow", 20, {END, UP, UP, UP, UP, UP, UP, UP, UP}, 12, 11, 0},
        BrowseCase{"PageUpKeepsTheBarRow", 20, {END, PAGE_UP}, 6, 18, 0},
        BrowseCase{"PageUpStopsAtTheTop", 20, {END, PAGE_UP, PAGE_UP}, 1, 11, 0},
        BrowseCase{"Home", 20, {END, HOME}, 1, 11, 0},
        BrowseCase{"EndOnAShortList", 5, {END}, 1, 15, 0},
        BrowseCase{"PageDownOnAShortList", 5, {PAGE_DOWN}, 1, 15, 0},
        BrowseCase{"EightPlayersEnd", 8, {END}, 1, 18, 0},
        BrowseCase{"NinePlayersEnd", 9, {END}, 2, 18, 0},
        BrowseCase{"OnePlayerBumpsBothWays", 1, {DOWN, UP, END, HOME}, 1, 11, 4}),
    [](const testing::TestParamInfo<BrowseCase>& info) { return std::string(info.param.title); });

TEST_F(ScoresheetTest, AShortListLeavesItsLastRowsBlank) {
  WriteFileBytes(DAT, Players(5));
  Keys({END});
  ASSERT_EQ(Run(), End::WAITING);
  for (int row = 16; row <= 18; ++row) {
    EXPECT_EQ(t.Text(row, 14, 53), std::string(53, ' '));
    EXPECT_EQ(t.Cell(row, 14).foreground, 3);
    EXPECT_EQ(t.Cell(row, 14).background, 0);
  }
}

TEST_F(ScoresheetTest, EnterMarksAndReleasesTheFirstChoice) {
  WriteFileBytes(DAT, Players(3));
  t.host.Key(13);
  ASSERT_EQ(Run(), End::WAITING);
  EXPECT_EQ(t.game.state.selectedNames[1], "P1");
  EXPECT_EQ(t.Cell(11, 14).character, 251);
  EXPECT_EQ(t.Cell(11, 14).foreground, 14);
  EXPECT_EQ(t.Cell(11, 30).foreground, 14);
  EXPECT_EQ(t.Cell(11, 30).background, 1);

  // A new call forgets the earlier choice, so it takes one Enter to choose P1 again and a second
  // to release it.
  t.host.Key(13);
  t.host.Key(13);
  ASSERT_EQ(Run(), End::WAITING);
  EXPECT_EQ(t.game.state.selectedNames[1], "") << "the second Enter releases";
  EXPECT_EQ(t.Cell(11, 14).character, ' ');
  EXPECT_EQ(t.Cell(11, 14).foreground, 11);
}

// Choices fill the sides in the order they are made, not by rank: P2 becomes side 1 and P1 side 2.
// The second choice ends the call without a further key and closes the file.
TEST_F(ScoresheetTest, TheSecondChoiceStartsTheSet) {
  WriteFileBytes(DAT, Players(3));
  t.host.ExtendedKey(DOWN);
  t.host.Key(13);
  t.host.ExtendedKey(UP);
  t.host.Key(13);
  ASSERT_EQ(Run(), End::RETURNED);
  EXPECT_EQ(t.game.state.selectedNames[1], "P2");
  EXPECT_EQ(t.game.state.selectedNames[2], "P1");
  EXPECT_FALSE(t.game.playerFile.IsOpen());
  EXPECT_EQ(t.Cell(11, 14).character, 251);
  EXPECT_EQ(t.Cell(11, 14).foreground, 14);
  EXPECT_EQ(t.Cell(11, 14).background, 1);
  EXPECT_EQ(t.Text(14, 28, 25), "Processing--  Stand by...");
  EXPECT_EQ(t.Cell(14, 28).foreground, 14);
  EXPECT_EQ(t.Cell(14, 42).foreground, 0);
  EXPECT_EQ(t.Cell(14, 42).background, 4);
}

TEST_F(ScoresheetTest, AgainstTheComputerOneChoiceIsEnough) {
  t.game.state.opponent = OPPONENT_COMPUTER;
  WriteFileBytes(DAT, Players(3));
  t.host.ExtendedKey(DOWN);
  t.host.Key(13);
  ASSERT_EQ(Run(), End::RETURNED);
  EXPECT_EQ(t.game.state.selectedNames[1], "P2");
  EXPECT_EQ(t.game.state.selectedNames[2], "Computer");
}

TEST_F(ScoresheetTest, EveryCallStartsWithNobodyChosen) {
  WriteFileBytes(DAT, Players(3));
  t.game.state.selectedNames[1] = "P3";
  t.game.state.selectedNames[2] = "P2";
  ASSERT_EQ(Run(), End::WAITING);
  EXPECT_EQ(t.game.state.selectedNames[1], "");
  EXPECT_EQ(t.game.state.selectedNames[2], "");
}

TEST_F(ScoresheetTest, TheDeleteQuestionBeepsEvenWithSoundOffAndHolds) {
  t.game.state.soundOn = 0;
  WriteFileBytes(DAT, Players(3));
  t.host.ExtendedKey(DOWN);
  t.host.ExtendedKey(DEL);
  ASSERT_EQ(Run(), End::WAITING);
  ASSERT_EQ(t.host.Tones().size(), 1u);
  EXPECT_EQ(t.host.Tones()[0].frequency, 800);
  EXPECT_EQ(t.host.Tones()[0].units, 144);
  // The hold is read from the game's clock, which stands at 8 ticks by the time the question waits
  // for its answer.
  EXPECT_EQ(t.pc.clock.Ticks(), 8);
  EXPECT_EQ(t.Text(14, 38, 17), "Delete P2        ");
  EXPECT_EQ(t.Cell(14, 38).foreground, 0);
  EXPECT_EQ(t.Cell(14, 45).foreground, 11);
  EXPECT_EQ(t.Cell(14, 45).background, 4);
  EXPECT_EQ(t.Text(15, 38, 18), "Are you sure?  y/n");
  EXPECT_EQ(t.Cell(15, 38).foreground, 14);
  EXPECT_EQ(t.Cell(15, 53).foreground, 3);
  EXPECT_EQ(t.Cell(13, 36).foreground, 16) << "a blinking black frame";
  EXPECT_EQ(t.Cell(22, 4).character, 176) << "the legend is cleared";
  EXPECT_EQ(t.Cell(3, 4).character, 176) << "the help hint is cleared";
}

struct DeleteCase {
  const char* title;
  std::vector<int> keys;  // scan codes above 255 - 256, characters otherwise
  std::string fileAfter;
  int firstRank;
  int barRow;
};

void PrintTo(const DeleteCase& c, std::ostream* out) {
  *out << c.title;
}

class DeleteTest : public ScoresheetTest, public testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteTest, AnswersTheQuestion) {
  const DeleteCase& c = GetParam();
  WriteFileBytes(DAT, Players(10));
  for (const int key : c.keys) {
    // The offset keeps the two kinds of key apart, since their numbers overlap: 83 is both Del's
    // scan code and the letter "S". 256 + 83 = 339 is sent as Del, while 'y', 121, is sent as a
    // character.
    if (key >= 256) {
      t.host.ExtendedKey(key - 256);
    } else {
      t.host.Key(key);
    }
  }
  ASSERT_EQ(Run(), End::WAITING);
  EXPECT_EQ(FileBytes(DAT), c.fileAfter);
  EXPECT_EQ(RankOn(11), c.firstRank);
  EXPECT_EQ(BarRow(), c.barRow);
  EXPECT_EQ(t.Text(22, 4, 2), "\x18\x19") << "the legend is back";
  EXPECT_EQ(t.Text(3, 4, 4), " F1 ") << "the help hint is back";
}

// Each remaining record keeps the counters it was given, so P4 still carries 4 after moving up to
// rank 3.
std::string PlayersWithout(int count, int gone) {
  std::string bytes;
  for (int n = 1; n <= count; ++n) {
    if (n != gone) bytes += RecordBytes("P" + std::to_string(n), n, n, n, n);
  }
  return bytes;
}

// After a deletion the bar goes to the player one rank above, or stays on rank 1. In the scrolled
// case End shows ranks 3 to 10 and seven Ups bring the bar to rank 3 on row 11; deleting it moves
// the bar to rank 2, which lies above the page, so the list scrolls back by one.
INSTANTIATE_TEST_SUITE_P(
    Answers, DeleteTest,
    testing::Values(
        DeleteCase{"YesMovesTheBarUp",
                   {256 + DOWN, 256 + DOWN, 256 + DEL, 'y'},
                   PlayersWithout(10, 3),
                   1,
                   12},
        DeleteCase{"CapitalYes", {256 + DOWN, 256 + DEL, 'Y'}, PlayersWithout(10, 2), 1, 11},
        DeleteCase{"RankOneStaysOnTheNewRankOne", {256 + DEL, 'y'}, PlayersWithout(10, 1), 1, 11},
        DeleteCase{"ScrolledListScrollsBack",
                   {256 + END, 256 + UP, 256 + UP, 256 + UP, 256 + UP, 256 + UP, 256 + UP, 256 + UP,
                    256 + DEL, 'y'},
                   PlayersWithout(10, 3),
                   2,
                   11},
        DeleteCase{"No", {256 + DOWN, 256 + DEL, 'n'}, Players(10), 1, 12},
        DeleteCase{"EscIsNo", {256 + DOWN, 256 + DEL, 27}, Players(10), 1, 12},
        DeleteCase{"OtherKeysKeepTheQuestionOpen",
                   {256 + DOWN, 256 + DEL, 256 + F1, 'x', 13, 'y'},
                   PlayersWithout(10, 2),
                   1,
                   11}),
    [](const testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.title); });

// With nobody left to show, the scoresheet returns without a choice, so returning does not by
// itself mean that names were selected.
TEST_F(ScoresheetTest, DeletingTheLastPlayerReturnsWithNoPlayers) {
  WriteFileBytes(DAT, Players(1));
  t.host.ExtendedKey(DEL);
  t.host.Key('y');
  ASSERT_EQ(Run(), End::RETURNED);
  EXPECT_EQ(t.game.state.playerCount, 0);
  EXPECT_EQ(FileBytes(DAT), "");
}

// The choice is held as a name, not a rank, so it outlives the record. After the deletion the bar
// is on P2, and one Down reaches P3 for the second side.
TEST_F(ScoresheetTest, ADeletedFirstChoiceStaysChosen) {
  WriteFileBytes(DAT, Players(3));
  t.host.Key(13);
  t.host.ExtendedKey(DEL);
  t.host.Key('y');
  t.host.ExtendedKey(DOWN);
  t.host.Key(13);
  ASSERT_EQ(Run(), End::RETURNED);
  EXPECT_EQ(t.game.state.selectedNames[1], "P1");
  EXPECT_EQ(t.game.state.selectedNames[2], "P3");
}

// The new player is appended as rank 21, so the page starts at 21 - 8 + 1 = 14 and the bar lands
// on row 18.
TEST_F(ScoresheetTest, AnAddedPlayerGetsTheBar) {
  WriteFileBytes(DAT, Players(20));
  t.host.ExtendedKey(INS);
  t.host.Keys("Newbie\r");
  ASSERT_EQ(Run(), End::WAITING);
  EXPECT_EQ(t.game.state.playerCount, 21);
  EXPECT_EQ(RankOn(11), 14);
  EXPECT_EQ(BarRow(), 18);
  EXPECT_EQ(t.Text(18, 21, 10), "Newbie    ");
  EXPECT_EQ(t.Text(22, 4, 2), "\x18\x19");
  EXPECT_EQ(t.Text(3, 4, 4), " F1 ");
}

// Adding stops at 999, the highest rank that fits its three columns. The first call ends inside
// the message, where it can be checked; the second has a key to dismiss it, after which the list
// is redrawn over it.
TEST_F(ScoresheetTest, NoThousandthPlayer) {
  const std::string full = Players(999);
  WriteFileBytes(DAT, full);
  t.host.ExtendedKey(INS);
  ASSERT_EQ(Run(), End::WAITING);
  EXPECT_EQ(t.Text(14, 19, 33), "No more than 999 names at a time-");
  EXPECT_EQ(t.Cell(14, 19).foreground, 1);
  EXPECT_EQ(t.Cell(14, 19).background, 6);
  EXPECT_EQ(t.Text(15, 27, 16), "Press any key...");
  EXPECT_EQ(t.Cell(15, 27).foreground, 0);
  EXPECT_EQ(Tones(150), 1);
  EXPECT_EQ(Tones(110), 1);
  t.host.ExtendedKey(INS);
  t.host.Key('x');
  ASSERT_EQ(Run(), End::WAITING);
  EXPECT_EQ(FileBytes(DAT), full);
  EXPECT_NE(t.Text(14, 19, 33), "No more than 999 names at a time-") << "the list covers it";
}

TEST_F(ScoresheetTest, EscEndsTheProgram) {
  WriteFileBytes(DAT, Players(2));
  t.host.Key(27);
  EXPECT_EQ(Run(), End::EXITED);
}

TEST_F(ScoresheetTest, F1AndSemicolonShowThePlayersHelp) {
  WriteFileBytes(DAT, Players(2));
  DrawPlayersHelp(t.game);
  for (const bool semicolon : {false, true}) {
    if (semicolon) {
      t.host.Key(';');
    } else {
      t.host.ExtendedKey(F1);
    }
    ASSERT_EQ(Run(), End::WAITING);
    EXPECT_EQ(t.pc.text.VisiblePage(), 1);
    EXPECT_EQ(t.Text(2, 30, 21, 1), "Selecting the Players");
    // Back to page 0, or the second pass would find page 1 already showing whether or not its key
    // worked.
    t.pc.text.SetVisiblePage(0);
  }
  t.host.ExtendedKey(F1);
  t.host.Key(13);  // closes the help page and is not taken as a choice
  ASSERT_EQ(Run(), End::WAITING);
  EXPECT_EQ(t.pc.text.VisiblePage(), 0);
  EXPECT_EQ(t.game.state.selectedNames[1], "");
}

TEST_F(ScoresheetTest, TheEmptyScoresheetOffersInsAndEsc) {
  ASSERT_EQ(Run(), End::WAITING);
  EXPECT_EQ(t.Text(22, 49, 28), " Ins  Add name     Esc  Quit");
  EXPECT_EQ(t.Cell(21, 47).character, 201);
  EXPECT_EQ(t.Cell(21, 46).character, 176);
  t.host.Key(27);
  EXPECT_EQ(Run(), End::EXITED);
  EXPECT_EQ(FileBytes(DAT), "") << "an empty player file is left behind";
}

// There are no list rows to paint over the dialog, so the empty scoresheet has to clear that area
// itself.
TEST_F(ScoresheetTest, TheEmptyScoresheetBlanksAnAbandonedDialog) {
  t.host.ExtendedKey(INS);
  t.host.Key(27);
  ASSERT_EQ(Run(), End::WAITING);
  EXPECT_EQ(t.Cell(14, 30).character, ' ');
  EXPECT_EQ(t.Cell(14, 30).background, 0);
  EXPECT_EQ(t.Cell(13, 20).foreground, 0);
  EXPECT_EQ(t.Text(3, 4, 4), " F1 ");
  EXPECT_EQ(t.Text(22, 49, 5), " Ins ");
  EXPECT_EQ(FileBytes(DAT), "");
}

// Adding the first player switches from the empty screen to the list and its longer legend within
// the same call.
TEST_F(ScoresheetTest, TheFirstPlayerAddedOpensTheList) {
  t.host.ExtendedKey(INS);
  t.host.Keys("Ann\r");
  ASSERT_EQ(Run(), End::WAITING);
  EXPECT_EQ(t.Text(11, 14, 17), "   1   Ann       ");
  EXPECT_EQ(BarRow(), 11);
  EXPECT_EQ(t.Text(22, 4, 2), "\x18\x19");
  EXPECT_EQ(FileBytes(DAT), RecordBytes("Ann"));
}

}  // namespace
