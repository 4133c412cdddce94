/*
 * Checks the 18-byte player record and the functions that open, read, write, rewrite and replace
 * the player file, using real files on disk. A typical test writes the file as raw bytes, opens it
 * through the game, acts on records by number and compares the whole file with the bytes expected.
 * OpenPlayerFile has to come first, because it sets the handle and the playerCount that the later
 * steps rely on. Rewriting and replacing leave the file closed, and failures arrive as a FileError
 * that carries the file's name.
 */
#include "players/player_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "pc/files.h"
#include "support/menu_test_game.h"
#include "support/temp_directory.h"

namespace {

const std::string DAT = "Ballista.Dat";

// 18 bytes of a record with a recognisable name and counters.
std::string RecordBytes(const std::string& name, int a, int b = 0, int c = 0, int d = 0) {
  PlayerRecord record;
  record.SetName(name);
  record.setsPlayed = static_cast<std::int16_t>(a);
  record.setsWon = static_cast<std::int16_t>(b);
  record.averageRating = static_cast<std::int16_t>(c);
  record.highestRating = static_cast<std::int16_t>(d);
  const std::vector<std::uint8_t> bytes = record.ToBytes();
  return std::string(bytes.begin(), bytes.end());
}

TEST(PlayerRecord, BytesAreNameFilledWithSpacesAndLittleEndianCounters) {
  PlayerRecord ann;
  ann.SetName("Ann");
  // Ten name bytes, "Ann" and seven spaces, come before four two-byte counters, which gives 10 + 4
  // * 2 = 18 bytes. A fresh record has zero in its counters.
  const std::vector<std::uint8_t> expected = {0x41, 0x6E, 0x6E, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
                                              0x20, 0,    0,    0,    0,    0,    0,    0,    0};
  EXPECT_EQ(ann.ToBytes(), expected);

  PlayerRecord counters;
  counters.SetName("Bob");
  counters.setsPlayed = 300;
  counters.setsWon = -1;
  counters.averageRating = -32768;
  counters.highestRating = 32767;
  const std::vector<std::uint8_t> bytes = counters.ToBytes();
  // The counters start at offset 10, low byte first: 300 is 0x012C and becomes 2C 01, -1 becomes
  // FF FF, -32768 is 0x8000 and becomes 00 80, and 32767 is 0x7FFF and becomes FF 7F.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 10, bytes.end()),
            (std::vector<std::uint8_t>{0x2C, 0x01, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F}));
  const PlayerRecord back = PlayerRecord::FromBytes(bytes);
  EXPECT_EQ(back.TrimmedName(), "Bob");
  EXPECT_EQ(back.setsPlayed, 300);
  EXPECT_EQ(back.setsWon, -1);
  EXPECT_EQ(back.averageRating, -32768);
  EXPECT_EQ(back.highestRating, 32767);
}

// Eleven letters lose the last one. Trimming drops only the padding at the end, so the space
// inside "Mary Ann" and the one before "x" survive, and a blank name reads back as empty.
TEST(PlayerRecord, NamesAreCutToTenAndTrimmedOnTheRightOnly) {
  PlayerRecord record;
  record.SetName("Abcdefghijk");
  EXPECT_EQ(record.TrimmedName(), "Abcdefghij");
  record.SetName("Mary Ann");
  EXPECT_EQ(record.TrimmedName(), "Mary Ann");
  record.SetName(" x");
  EXPECT_EQ(record.TrimmedName(), " x");
  record.SetName("");
  EXPECT_EQ(record.TrimmedName(), "");
}

// A file length and the count it must give, which is bytes / 18 rounded down: 17 gives 0, 37 gives
// 2 with one byte over, and 18 * 32767 + 5 still gives 32767.
struct CountCase {
  std::int64_t bytes;
  long playerCount;
};

// Test names show the case, not the bytes of the struct.
void PrintTo(const CountCase& c, std::ostream* out) {
  *out << c.bytes << " bytes";
}

class OpenPlayerFileTest : public testing::TestWithParam<CountCase> {};

TEST_P(OpenPlayerFileTest, CountsWholeRecords) {
  TempDirectory dir;
  MenuTestGame t;
  WriteFileBytes(DAT, std::string(static_cast<std::size_t>(GetParam().bytes), 'x'));
  OpenPlayerFile(t.game);
  EXPECT_EQ(t.game.state.playerFileName, DAT);
  EXPECT_EQ(t.game.state.playerCount, GetParam().playerCount);
}

// Up to 32,767 records, the most that ranks can number.
INSTANTIATE_TEST_SUITE_P(Lengths, OpenPlayerFileTest,
                         testing::Values(CountCase{0, 0}, CountCase{17, 0}, CountCase{18, 1},
                                         CountCase{37, 2}, CountCase{18 * 32767 + 5, 32767}));

TEST(OpenPlayerFile, CreatesAMissingFileEmpty) {
  TempDirectory dir;
  MenuTestGame t;
  OpenPlayerFile(t.game);
  EXPECT_EQ(t.game.state.playerCount, 0);
  ClosePlayerFile(t.game);
  ASSERT_TRUE(std::filesystem::exists(DAT));
  EXPECT_EQ(std::filesystem::file_size(DAT), 0u);
}

// The record written through the first handle must be in the file when the second open counts it,
// so a count of 1 shows that reopening lost nothing.
TEST(OpenPlayerFile, ReopeningClosesTheEarlierHandle) {
  TempDirectory dir;
  MenuTestGame t;
  OpenPlayerFile(t.game);
  WritePlayer(t.game, 1, PlayerRecord::FromBytes(std::vector<std::uint8_t>(18, 'a')));
  OpenPlayerFile(t.game);
  EXPECT_EQ(t.game.state.playerCount, 1);
}

TEST(PlayerFile, ReadsAndWritesRecordsByNumber) {
  TempDirectory dir;
  MenuTestGame t;
  WriteFileBytes(DAT, RecordBytes("One", 1) + RecordBytes("Two", 2));
  OpenPlayerFile(t.game);
  EXPECT_EQ(ReadPlayer(t.game, 2).TrimmedName(), "Two");
  PlayerRecord changed = ReadPlayer(t.game, 1);
  changed.setsWon = 7;
  WritePlayer(t.game, 1, changed);
  EXPECT_EQ(ReadPlayer(t.game, 1).setsWon, 7);
  // The handle is still open here, so the comparison would fail if the write were waiting in a
  // buffer.
  EXPECT_EQ(FileBytes(DAT), RecordBytes("One", 1, 7) + RecordBytes("Two", 2))
      << "a write reaches the file at once";
}

// The file is 37 bytes long and counts as two records. Record 3 starts at offset 2 * 18 = 36, on
// top of the stray byte, so the file ends up at exactly 54 bytes.
TEST(PlayerFile, AnAppendOverwritesATrailingPartialRecord) {
  TempDirectory dir;
  MenuTestGame t;
  WriteFileBytes(DAT, RecordBytes("One", 1) + RecordBytes("Two", 2) + "\x01");
  OpenPlayerFile(t.game);
  ASSERT_EQ(t.game.state.playerCount, 2);
  PlayerRecord ann;
  ann.SetName("Ann");
  WritePlayer(t.game, t.game.state.playerCount + 1, ann);
  EXPECT_EQ(FileBytes(DAT), RecordBytes("One", 1) + RecordBytes("Two", 2) + RecordBytes("Ann", 0));
}

// The last rank that a 16-bit number can give is reachable; a file with
// more players than that is refused, naming the file, not wrapped around.
TEST(PlayerFile, TheLastRankableRecordIsReachableAndALongerFileRefused) {
  TempDirectory dir;
  MenuTestGame t;
  std::string bytes(18 * 32767, ' ');
  // Records are numbered from 1, so record 32767 starts at 32766 * 18.
  bytes.replace(18 * 32766, 18, RecordBytes("Last", 9));
  WriteFileBytes(DAT, bytes);
  OpenPlayerFile(t.game);
  const PlayerRecord last = ReadPlayer(t.game, 32767);
  EXPECT_EQ(last.TrimmedName(), "Last");
  EXPECT_EQ(last.setsPlayed, 9);

  WriteFileBytes(DAT, bytes + RecordBytes("One more", 0));
  try {
    OpenPlayerFile(t.game);
    FAIL() << "a file of 32,768 players must be refused";
  } catch (const FileError& error) {
    EXPECT_EQ(error.fileName, DAT);
    EXPECT_NE(error.reason.find("32767"), std::string::npos) << error.reason;
  }
  // The handle opened for the shorter file must be gone too, so a refused open leaves no player
  // file open.
  EXPECT_FALSE(t.game.playerFile.IsOpen());
}

// order lists the old record numbers, counted from 1, in their new sequence; a number left out is
// a deleted player.
struct RewriteCase {
  const char* title;
  std::vector<long> order;
  std::string expected;
};

void PrintTo(const RewriteCase& c, std::ostream* out) {
  *out << c.title;
}

class RewritePlayerFileTest : public testing::TestWithParam<RewriteCase> {};

TEST_P(RewritePlayerFileTest, CopiesTheListedRecordsInOrder) {
  TempDirectory dir;
  MenuTestGame t;
  // The three trailing bytes belong to no record and must not be copied.
  WriteFileBytes(DAT, RecordBytes("A", 1) + RecordBytes("B", 2) + RecordBytes("C", 3) + "xyz");
  // A longer copy left behind by an interrupted rewrite.
  WriteFileBytes("Temp.Dat", std::string(18 * 10, '#'));
  OpenPlayerFile(t.game);
  RewritePlayerFile(t.game, GetParam().order);
  EXPECT_FALSE(t.game.playerFile.IsOpen());
  EXPECT_FALSE(std::filesystem::exists("Temp.Dat"));
  EXPECT_EQ(FileBytes(DAT), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, RewritePlayerFileTest,
    testing::Values(
        RewriteCase{"DeleteTheMiddle", {1, 3}, RecordBytes("A", 1) + RecordBytes("C", 3)},
        RewriteCase{
            "Reorder", {3, 1, 2}, RecordBytes("C", 3) + RecordBytes("A", 1) + RecordBytes("B", 2)},
        RewriteCase{"DeleteTheOnlyOnesLeft", {}, ""}),
    [](const testing::TestParamInfo<RewriteCase>& info) { return std::string(info.param.title); });

TEST(ReplacePlayerFile, WritesTheRecordsAsTheyStandInOneStep) {
  TempDirectory dir;
  MenuTestGame t;
  WriteFileBytes(DAT, RecordBytes("A", 1));
  ::chmod(DAT.c_str(), 0640);
  OpenPlayerFile(t.game);
  // Any 18 bytes form a record and travel unchanged, negative counters too.
  const std::vector<std::uint8_t> oddBytes = {0xFF, 0x00, ' ',  'o',  'd',  'd',  0x01, 0x02, 0x03,
                                              0x04, 0x05, 0x80, 0x00, 0x00, 0xFE, 0xFF, 0x00, 0x80};
  const std::string odd(oddBytes.begin(), oddBytes.end());
  // The arguments are evaluated before the call, so record 1 is read while the old file is still
  // open.
  ReplacePlayerFile(t.game, {PlayerRecord::FromBytes(oddBytes), ReadPlayer(t.game, 1)});
  EXPECT_FALSE(t.game.playerFile.IsOpen());
  EXPECT_EQ(FileBytes(DAT), odd + RecordBytes("A", 1));
  EXPECT_FALSE(std::filesystem::exists("Temp.Dat"));
  struct stat info {};
  ASSERT_EQ(::stat(DAT.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u) << "the player file keeps its permissions";
}

TEST(PlayerFileErrors, AreReportedWithTheFileNameAndLeaveThePlayerFileWhole) {
  TempDirectory dir;
  MenuTestGame t;
  const std::string original = RecordBytes("A", 1) + RecordBytes("B", 2);
  WriteFileBytes(DAT, original);
  // Makes the rewrite fail while it is preparing its copy, so the original must come through byte
  // for byte.
  BlockScratchNames(DAT);
  OpenPlayerFile(t.game);
  try {
    RewritePlayerFile(t.game, {2});
    FAIL() << "a copy that cannot be written must be reported";
  } catch (const FileError& error) {
    EXPECT_EQ(error.fileName, DAT);
    EXPECT_FALSE(error.reason.empty());
  }
  EXPECT_EQ(FileBytes(DAT), original);

  // A directory under the same name exists but cannot be opened as a player file, which forces the
  // error from the open itself.
  std::filesystem::remove(DAT);
  std::filesystem::create_directory(DAT);
  try {
    OpenPlayerFile(t.game);
    FAIL() << "a player file that cannot be opened must be reported";
  } catch (const FileError& error) {
    EXPECT_EQ(error.fileName, DAT);
  }
}

}  // namespace
