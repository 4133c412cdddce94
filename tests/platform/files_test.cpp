/*
 * Tests the file functions and the fixed-size record file on real files. Tests that use relative
 * names make a TempDirectory first, and the helpers read and write raw bytes with standard
 * streams, so that the code under test is not used to check itself. Failures must arrive as a
 * FileError carrying the name the caller passed and a reason. Record numbers start at 1.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_directory.h"

namespace {

// Reads in binary mode so that CR and LF are compared as stored. A file that cannot be opened
// gives an empty string, not an error.
std::string Contents(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole file. The temporary stream closes at the end of the statement, so the bytes
// are in the file before the next call looks at it.
void WriteRaw(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// Expects `action` to throw a FileError naming `name` with a non-empty reason.
template <typename Action>
FileError ExpectFileError(const std::string& name, Action action) {
  try {
    action();
  } catch (const FileError& error) {
    EXPECT_EQ(error.fileName, name);
    EXPECT_FALSE(error.reason.empty());
    return error;
  }
  // Without an exception the test is marked as failed but runs on, so the caller gets an error
  // with an empty reason.
  ADD_FAILURE() << "no FileError for " << name;
  return FileError(name, "");
}

}  // namespace

TEST(Files, ExistsAndLength) {
  TempDirectory dir;
  EXPECT_FALSE(FileExists("Ballista.Dat"));
  WriteRaw("Ballista.Dat", std::string(37, 'x'));
  EXPECT_TRUE(FileExists("Ballista.Dat"));
  EXPECT_EQ(FileLength("Ballista.Dat"), 37);
  ExpectFileError("missing", [] { FileLength("missing"); });
}

TEST(Files, TextLinesAreWrittenWithCrLf) {
  TempDirectory dir;
  WriteTextLines("Ballista.CFG", {"VGA", "On", ""});
  // Every line gets its own ending, so the empty third line is a CR LF by itself.
  EXPECT_EQ(Contents("Ballista.CFG"), "VGA\r\nOn\r\n\r\n");
  WriteTextLines("Ballista.CFG", {"EGA"});  // written anew, not appended
  EXPECT_EQ(Contents("Ballista.CFG"), "EGA\r\n");
  EXPECT_EQ(FileLength("Ballista.CFG"), 5);
  struct stat info {};
  ASSERT_EQ(stat("Ballista.CFG", &info), 0);
  // The write bits of group and others are left out of the comparison; the other bits must match
  // 0644. A file left readable by its owner alone, as 0600, would fail.
  EXPECT_EQ(info.st_mode & 0777 & ~0022u, 0644u & ~0022u);
}

TEST(Files, ReadTextLinesAcceptsCrLfLfLoneCrAndAnUnendedLastLine) {
  TempDirectory dir;
  // CR LF together is one line end, but CR CR LF and LF CR are two, each with an empty line
  // between them or after the first. An end after the last line adds no further line, and an empty
  // file has no lines at all.
  const struct {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"\r\n\r\nx", {"", "", "x"}},
      {"mixed\nends\r\n", {"mixed", "ends"}},
      {"bare\rcr\r", {"bare", "cr"}},
      {"a\n\nb\r\rc", {"a", "", "b", "", "c"}},
      {"cr\r\r\nlf", {"cr", "", "lf"}},
      {"lf cr\n\r", {"lf cr", ""}},
  };
  for (const auto& c : cases) {
    WriteRaw("t.txt", c.bytes);
    EXPECT_EQ(ReadTextLines("t.txt"), c.lines) << c.bytes;
  }
  WriteTextLines("round.txt", {"one", "", "three"});
  EXPECT_EQ(ReadTextLines("round.txt"), (std::vector<std::string>{"one", "", "three"}));
}

TEST(Files, ReadingAMissingFileFails) {
  TempDirectory dir;
  const FileError error = ExpectFileError("none.txt", [] { ReadTextLines("none.txt"); });
  // This is the system's own text for a missing file.
  EXPECT_EQ(error.reason, "No such file or directory");
  EXPECT_NE(std::string(error.what()).find("none.txt"), std::string::npos);
}

// On Linux a directory can be opened for reading and fails only when it is read, so a successful
// open does not prove that the name is a file. All four calls must give the same reason.
TEST(Files, ADirectoryInPlaceOfAFileIsAClearError) {
  TempDirectory dir;
  std::filesystem::create_directory("Ballista.CFG");
  EXPECT_TRUE(FileExists("Ballista.CFG"));
  const std::string isDirectory = "Is a directory";
  EXPECT_EQ(ExpectFileError("Ballista.CFG", [] { ReadTextLines("Ballista.CFG"); }).reason,
            isDirectory);
  EXPECT_EQ(ExpectFileError("Ballista.CFG", [] { WriteTextLines("Ballista.CFG", {"x"}); }).reason,
            isDirectory);
  EXPECT_EQ(ExpectFileError("Ballista.CFG", [] { FileLength("Ballista.CFG"); }).reason,
            isDirectory);
  RecordFile file;
  EXPECT_EQ(ExpectFileError("Ballista.CFG", [&] { file.Open("Ballista.CFG", 18); }).reason,
            isDirectory);
  // A failed Open leaves the object closed.
  EXPECT_FALSE(file.IsOpen());
}

TEST(Files, WritingIntoAReadOnlyDirectoryFails) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the super-user";
  TempDirectory dir;
  std::filesystem::create_directory("locked");
  // Mode 0555 lets the directory be entered and listed, but no file can be created in it.
  chmod("locked", 0555);
  ExpectFileError("locked/a.txt", [] { WriteTextLines("locked/a.txt", {"x"}); });
  RecordFile file;
  ExpectFileError("locked/b.dat", [&] { file.Open("locked/b.dat", 18); });
  chmod("locked", 0755);
}

TEST(Files, AWriteThatFailsIsReportedNotLost) {
  // The full device accepts the open and refuses every write.
  RecordFile file;
  file.Open("/dev/full", 18);
  // Put itself has to throw; the test calls neither Sync nor Close, where a delayed error might
  // otherwise appear.
  ExpectFileError("/dev/full", [&] { file.Put(1, std::vector<std::uint8_t>(18, 'x')); });
}

TEST(Files, TextLinesThatCannotBeWrittenLeaveTheOldFileWhole) {
  TempDirectory directory;
  WriteTextLines("old.cfg", {"EGA", "SOUND"});
  const auto before = FileLength("old.cfg");
  // A successful write leaves no scratch copy behind.
  EXPECT_FALSE(FileExists("old.cfg.tmp"));
  // The scratch copy cannot be created, so the file itself is never touched.
  std::filesystem::create_directory("old.cfg.tmp");
  // The error names the file the caller asked for, not the scratch copy that could not be made.
  ExpectFileError("old.cfg", [] { WriteTextLines("old.cfg", {"VGA"}); });
  EXPECT_EQ(FileLength("old.cfg"), before);
  EXPECT_EQ(ReadTextLines("old.cfg"), (std::vector<std::string>{"EGA", "SOUND"}));
}

TEST(Files, DeleteAndRename) {
  TempDirectory dir;
  WriteRaw("Temp.Dat", "new");
  WriteRaw("Ballista.Dat", "old contents");
  RenameFile("Temp.Dat", "Ballista.Dat");  // replaces the existing file
  EXPECT_FALSE(FileExists("Temp.Dat"));
  EXPECT_EQ(Contents("Ballista.Dat"), "new");
  DeleteFile("Ballista.Dat");
  EXPECT_FALSE(FileExists("Ballista.Dat"));
  // A missing file is an error for both calls; neither passes over it in silence.
  ExpectFileError("Ballista.Dat", [] { DeleteFile("Ballista.Dat"); });
  ExpectFileError("Temp.Dat", [] { RenameFile("Temp.Dat", "Ballista.Dat"); });
}

TEST(Files, RecordFileCreatesWhenMissingAndCountsWholeRecords) {
  TempDirectory dir;
  RecordFile file;
  file.Open("Ballista.Dat", 18);
  EXPECT_TRUE(file.IsOpen());
  EXPECT_TRUE(FileExists("Ballista.Dat"));
  EXPECT_EQ(file.RecordCount(), 0);
  EXPECT_EQ(file.Name(), "Ballista.Dat");
  EXPECT_EQ(file.RecordSize(), 18);
  file.Close();
  EXPECT_FALSE(file.IsOpen());

  // 37 bytes hold two whole records of 18, and the odd byte is not counted.
  WriteRaw("Ballista.Dat", std::string(37, 'x'));
  file.Open("Ballista.Dat", 18);
  EXPECT_EQ(file.RecordCount(), 2);
}

TEST(Files, RecordsAreReadAndWrittenInPlace) {
  TempDirectory dir;
  RecordFile file;
  file.Open("r.dat", 4);
  file.Put(1, Bytes("AAAA"));
  // Record n starts at byte (n - 1) * 4, so record 3 begins at 8 and bytes 4 to 7 are the hole
  // until record 2 is written.
  file.Put(3, Bytes("CCCC"));  // leaves a hole of zero bytes
  file.Put(2, Bytes("BB"));    // short data padded with zeros
  file.Sync();
  EXPECT_EQ(file.RecordCount(), 3);
  // The length 12 must be given, because a string made from the literal alone would end at the
  // first zero byte.
  EXPECT_EQ(Contents("r.dat"), std::string("AAAABB\0\0CCCC", 12));
  EXPECT_EQ(file.Get(3), Bytes("CCCC"));
  EXPECT_EQ(file.Get(4), std::vector<std::uint8_t>(4, 0));  // past the end
  file.Put(1, Bytes("ZZZZ"));
  EXPECT_EQ(file.Get(1), Bytes("ZZZZ"));
  // Neither reading past the end nor overwriting record 1 adds a record.
  EXPECT_EQ(file.RecordCount(), 3);
}

TEST(Files, PartialLastRecordReadsWithZerosAndIsOverwrittenByTheNextAppend) {
  TempDirectory dir;
  WriteRaw("r.dat", "AAAAxy");
  RecordFile file;
  file.Open("r.dat", 4);
  EXPECT_EQ(file.Get(2), (std::vector<std::uint8_t>{'x', 'y', 0, 0}));
  // Six bytes count as one whole record, so the append goes to record 2, which starts at byte 4
  // and covers the stray "xy".
  file.Put(file.RecordCount() + 1, Bytes("BBBB"));
  EXPECT_EQ(Contents("r.dat"), "AAAABBBB");
}

TEST(Files, OpeningWithTruncateEmptiesTheFile) {
  TempDirectory dir;
  WriteRaw("Temp.Dat", std::string(90, 'q'));
  RecordFile file;
  // The 90 bytes were five records; the third argument drops them during Open.
  file.Open("Temp.Dat", 18, true);
  EXPECT_EQ(file.RecordCount(), 0);
  EXPECT_EQ(FileLength("Temp.Dat"), 0);
}

TEST(Files, ReopeningClosesTheFormerFileAndMovesHandOver) {
  TempDirectory dir;
  RecordFile file;
  file.Open("a.dat", 2);
  file.Open("b.dat", 2);
  EXPECT_EQ(file.Name(), "b.dat");
  file.Put(1, Bytes("bb"));

  RecordFile moved(std::move(file));
  // The object moved from must report itself closed, so that only one object holds the file.
  EXPECT_FALSE(file.IsOpen());
  EXPECT_TRUE(moved.IsOpen());
  EXPECT_EQ(moved.Get(1), Bytes("bb"));
  RecordFile assigned;
  // Assignment also has to work on a target that was never opened.
  assigned = std::move(moved);
  EXPECT_EQ(assigned.RecordCount(), 1);
}

TEST(Files, UsingAClosedRecordFileFails) {
  TempDirectory dir;
  RecordFile file;
  file.Open("c.dat", 2);
  file.Close();
  file.Close();  // closing twice is harmless
  // The name outlives Close, so that a later misuse can still say which file it concerned.
  ExpectFileError("c.dat", [&] { file.Put(1, Bytes("xx")); });
  ExpectFileError("c.dat", [&] { file.RecordCount(); });
}
