#include "players/add_delete_players.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "players/player_file.h"
#include "support/menu_test_game.h"
#include "support/temp_directory.h"

namespace {

const std::string DAT = "Ballista.Dat";

// Goes through PlayerRecord's own ToBytes, so the tests compare whole records without repeating
// their layout. A change of the layout alone would not make them fail.
std::string RecordBytes(const std::string& name, int played = 0, int won = 0) {
  PlayerRecord record;
  record.SetName(name);
  record.setsPlayed = static_cast<std::int16_t>(played);
  record.setsWon = static_cast<std::int16_t>(won);
  const std::vector<std::uint8_t> bytes = record.ToBytes();
  return std::string(bytes.begin(), bytes.end());
}

struct PlayersTest : testing::Test {
  // Declared before the game, so it is constructed first and destroyed last: the directory
  // outlives the game that has a file open.
  TempDirectory dir;
  MenuTestGame t;

  // The file must be written before it is opened, since opening reads the player count that the
  // tests check.
  void Open(const std::string& bytes) {
    WriteFileBytes(DAT, bytes);
    OpenPlayerFile(t.game);
  }
  // Keys are queued ahead, so this must come before the call that reads them.
  void Type(const std::string& keys) { t.host.Keys(keys); }
};

struct AddCase {
  const char* typed;
  const char* stored;
};

// Test names show the case, not the bytes of the struct: each line typed in
// quotes, followed by Enter.
void PrintTo(const AddCase& c, std::ostream* out) {
  // The line gathers characters up to an Enter. For an Enter, five blanks, an Enter, Dan and an
  // Enter the output is: Enter "     " Enter "Dan" Enter.
  const char* separator = "";
  std::string line;
  for (const char* p = c.typed; *p != '\0'; ++p) {
    if (*p != '\r') {
      line += *p;
      continue;
    }
    *out << separator;
    if (!line.empty()) *out << '"' << line << "\" ";
    *out << "Enter";
    separator = " ";
    line.clear();
  }
  // Text that is not ended by Enter is still shown, without the word after it.
  if (!line.empty()) *out << separator << '"' << line << '"';
}

// PlayersTest is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class AddPlayerTest : public PlayersTest, public testing::WithParamInterface<AddCase> {};

TEST_P(AddPlayerTest, AppendsTheTrimmedNameWithAnEmptyHistory) {
  Open(RecordBytes("Bob", 3, 1));
  Type(GetParam().typed);
  AddPlayer(t.game);
  // The exit key tells how the name entry ended: 13 for Enter, 27 for Esc.
  EXPECT_EQ(t.game.state.editExitKey, 13);
  EXPECT_EQ(t.game.state.playerCount, 2);
  EXPECT_EQ(FileBytes(DAT), RecordBytes("Bob", 3, 1) + RecordBytes(GetParam().stored));
}

// The offered name is accepted with Enter and replaced by typing; an
// all-blank entry is offered again without a message.
INSTANTIATE_TEST_SUITE_P(Names, AddPlayerTest,
                         testing::Values(AddCase{"Ann\r", "Ann"}, AddCase{"  Ann  \r", "Ann"},
                                         AddCase{"Mary Ann\r", "Mary Ann"},
                                         AddCase{"\r", "Player 1"}, AddCase{"     \rDan\r", "Dan"},
                                         AddCase{"Bobby\r", "Bobby"},
                                         AddCase{"abcdefghij\r", "abcdefghij"}));

TEST_F(PlayersTest, TheAddDialogAsksForTheName) {
  Open("");
  try {
    AddPlayer(t.game);
    FAIL() << "the dialog must wait for the name";
  } catch (const ScriptExhausted&) {
  }
  EXPECT_EQ(t.Text(14, 28, 25), "Enter the new name below ");
  EXPECT_EQ(t.Cell(14, 28).foreground, 1);
  EXPECT_EQ(t.Cell(14, 28).background, 6);
  EXPECT_EQ(t.Cell(13, 20).character, 201);
  EXPECT_EQ(t.Text(22, 66, 11), " Esc  Abort");
  EXPECT_EQ(t.Cell(22, 66).background, 7);
  EXPECT_EQ(t.Cell(22, 71).foreground, 6);
  // A name is offered, ready to accept, with the cursor after it.
  EXPECT_EQ(t.Text(15, 35, 10), "Player 1  ");
  EXPECT_EQ(t.pc.text.CursorRow(), 15);
  EXPECT_EQ(t.pc.text.CursorColumn(), 43);
}

// With a gamepad: the D-pad's Left and Right move along the name, Up and Down
// step the letter under the cursor, A is Enter. The offered name is the
// first "Player N" not on file.
TEST_F(PlayersTest, TheDPadSpellsAName) {
  Open(RecordBytes("Player 1") + RecordBytes("player 2"));
  for (const int key : {71, 72, 77, 80, 79, 77, 72, 72, 80}) t.host.ExtendedKey(key);
  Type("\r");
  AddPlayer(t.game);
  EXPECT_EQ(t.game.state.playerCount, 3);
  // Home, Up: P to Q; Right, Down: l to k; End, Right: after the text; Up
  // twice, Down: a new letter, A, B, back to A.
  EXPECT_EQ(FileBytes(DAT).substr(36, 10), "Qkayer 3A ");
}

TEST_F(PlayersTest, UpAndDownWrapThroughLettersDigitsAndTheBlank) {
  Open("");
  Type("a9");
  for (const int key : {75, 80, 77, 77, 72}) t.host.ExtendedKey(key);
  Type("\r");
  AddPlayer(t.game);
  // Left to the "9", Down: "8"; Right twice (the second bumps at the end); Up: a new "A".
  EXPECT_EQ(FileBytes(DAT).substr(0, 10), "a8A       ");

  Open("");
  Type(" ");
  for (const int key : {75, 72, 72, 75, 80}) t.host.ExtendedKey(key);
  Type("\r");
  AddPlayer(t.game);
  // Left to the blank; Up: A, Up: B; Left bumps; Down: back to A.
  EXPECT_EQ(FileBytes(DAT).substr(0, 10), "A         ") << "the blank wraps round to A";
}

TEST_F(PlayersTest, EscAddsNothing) {
  Open(RecordBytes("Bob"));
  // The name is typed in full but never confirmed, so neither the count nor the file may change.
  Type("Zed\x1b");
  AddPlayer(t.game);
  EXPECT_EQ(t.game.state.editExitKey, 27);
  EXPECT_EQ(t.game.state.playerCount, 1);
  EXPECT_EQ(FileBytes(DAT), RecordBytes("Bob"));
}

TEST_F(PlayersTest, ANameOnFileInAnyCaseIsRefused) {
  Open(RecordBytes("Ann") + RecordBytes("Bob"));
  t.game.state.soundOn = -1;
  // Matches Bob only after the blanks are trimmed and case is ignored. Bob is the second record,
  // so looking at the first alone would miss him.
  Type(" BOB \r");
  try {
    AddPlayer(t.game);
    FAIL() << "the refusal must wait for a key";
  } catch (const ScriptExhausted&) {
  }
  EXPECT_EQ(t.Text(14, 26, 29), "That name is already on file!");
  EXPECT_EQ(t.Cell(14, 26).foreground, 14);
  EXPECT_EQ(t.Cell(14, 26).background, 6);
  EXPECT_EQ(t.Text(15, 33, 16), "Press any key...");
  EXPECT_EQ(t.Cell(15, 33).foreground, 1);
  std::vector<int> frequencies;
  for (const auto& tone : t.host.Tones()) frequencies.push_back(tone.frequency);
  EXPECT_EQ(frequencies, (std::vector<int>{150, 32000, 110}));
  EXPECT_EQ(FileBytes(DAT), RecordBytes("Ann") + RecordBytes("Bob"));
}

TEST_F(PlayersTest, AfterARefusalTheDialogStartsAfresh) {
  Open(RecordBytes("Bob"));
  // The x answers the message's wait for a key and must not end up in the next name.
  Type("bob\rx");
  Type("Carl\r");
  AddPlayer(t.game);
  EXPECT_EQ(t.game.state.editExitKey, 13);
  // The message covers columns 26 to 54 and the prompt starts at 28, so the blanks on both sides
  // show that none of the longer message is left.
  EXPECT_EQ(t.Text(14, 26, 29), "  Enter the new name below   ") << "the message is wiped";
  EXPECT_EQ(FileBytes(DAT), RecordBytes("Bob") + RecordBytes("Carl"));
}

TEST_F(PlayersTest, DeletingMovesTheLaterPlayersUp) {
  // The counters differ from record to record, so a name that moved without its own figures would
  // show up in the bytes.
  Open(RecordBytes("A", 1, 1) + RecordBytes("B", 2, 2) + RecordBytes("C", 3, 3) +
       RecordBytes("D", 4, 4));
  // Players count from 1, so this removes A, and B takes its place.
  DeletePlayer(t.game, 1);
  EXPECT_EQ(t.game.state.playerCount, 3);
  EXPECT_TRUE(t.game.playerFile.IsOpen());
  EXPECT_EQ(ReadPlayer(t.game, 1).TrimmedName(), "B");
  EXPECT_EQ(FileBytes(DAT),
            RecordBytes("B", 2, 2) + RecordBytes("C", 3, 3) + RecordBytes("D", 4, 4));
}

TEST_F(PlayersTest, DeletingTheOnlyPlayerLeavesAnEmptyFile) {
  Open(RecordBytes("Solo"));
  DeletePlayer(t.game, 1);
  EXPECT_EQ(t.game.state.playerCount, 0);
  EXPECT_EQ(FileBytes(DAT), "");
}

}  // namespace
