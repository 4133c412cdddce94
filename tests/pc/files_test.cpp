/*
 * Tests the file functions, RecordFile and FileLock on real files, each test in a temporary folder
 * where its relative names are looked up. Files are mostly set up and read back as raw bytes with
 * the standard library, apart from the code under test. Failures are brought about for real, with
 * folders, FIFOs, permissions, a size limit and held locks, and must come back as a FileError that
 * names the file. Later tests cover replacing a file by way of a scratch file, and clearing the
 * scratch files of ended processes.
 */
#include "pc/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_directory.h"

namespace {

// Reads every byte as it is, so line ends can be checked. A file that is missing gives an empty
// text, not an error.
std::string Contents(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteRaw(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

std::vector<std::uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// Expects `action` to throw a FileError naming `name` with a non-empty reason.
template <typename Action>
FileError ExpectFileError(const std::string& name, Action action) {
  // Hands the caught error back so that the caller can check its reason. If nothing is thrown, the
  // failure is noted and an error with an empty reason returned, so the test goes on; an exception
  // of another type passes through.
  try {
    action();
  } catch (const FileError& error) {
    EXPECT_EQ(error.fileName, name);
    EXPECT_FALSE(error.reason.empty());
    return error;
  }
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
  EXPECT_EQ(Contents("Ballista.CFG"), "VGA\r\nOn\r\n\r\n");
  WriteTextLines("Ballista.CFG", {"EGA"});  // written anew, not appended
  EXPECT_EQ(Contents("Ballista.CFG"), "EGA\r\n");
  EXPECT_EQ(FileLength("Ballista.CFG"), 5);
  struct stat info {};
  ASSERT_EQ(stat("Ballista.CFG", &info), 0);
  // The write bits of group and others are left out of the comparison: 0644 and 0664 both pass,
  // 0600 does not.
  EXPECT_EQ(info.st_mode & 0777 & ~0022u, 0644u & ~0022u);
}

TEST(Files, ReadTextLinesAcceptsCrLfLfLoneCrCrCrLfAndAnUnendedLastLine) {
  TempDirectory dir;
  // A run of CRs followed by LF is one line end; without the LF each CR ends a line, so three CRs
  // between "crs" and "end" give two empty lines. LF and then CR are two ends. Text after the last
  // end is a line of its own, but an end that closes the file starts no further line.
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
      {"cr\r\r\nlf", {"cr", "lf"}},
      {"twice\r\r\nthrice\r\r\r\nend\r\r\n", {"twice", "thrice", "end"}},
      {"crs\r\r\rend", {"crs", "", "", "end"}},
      {"\r\r\n\r\n", {"", ""}},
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
  EXPECT_EQ(error.reason, "No such file or directory");
  EXPECT_NE(std::string(error.what()).find("none.txt"), std::string::npos);
}

TEST(Files, ADirectoryInPlaceOfAFileIsAClearError) {
  TempDirectory dir;
  std::filesystem::create_directory("Ballista.CFG");
  // FileExists asks only whether the name is taken, so a folder counts; the calls that need a file
  // each fail below.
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
  EXPECT_FALSE(file.IsOpen());
}

TEST(Files, WritingIntoAReadOnlyDirectoryFails) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the super-user";
  TempDirectory dir;
  std::filesystem::create_directory("locked");
  // Mode 0555 lets the folder be entered and listed, but nothing be created in it.
  chmod("locked", 0555);
  ExpectFileError("locked/a.txt", [] { WriteTextLines("locked/a.txt", {"x"}); });
  RecordFile file;
  ExpectFileError("locked/b.dat", [&] { file.Open("locked/b.dat", 18); });
  chmod("locked", 0755);
}

TEST(Files, AWriteThatFailsIsReportedNotLost) {
  // A write past the file-size limit fails with EFBIG once the signal that
  // would otherwise end the process is ignored, as the program does.
  TempDirectory dir;
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit oldLimit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
  rlimit limit = oldLimit;
  // Record 1 fills bytes 0 to 17 and record 2 needs 18 to 35, so the limit of 20 falls inside it.
  // The system can take the first two bytes before it refuses the rest, so a short write must not
  // pass for success. Only the soft limit is lowered, so it can be raised again.
  limit.rlim_cur = 20;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  RecordFile file;
  file.Open("r.dat", 18);
  file.Put(1, std::vector<std::uint8_t>(18, 'x'));
  const FileError error =
      ExpectFileError("r.dat", [&] { file.Put(2, std::vector<std::uint8_t>(18, 'y')); });
  // Put back before the check, since the limit and the signal's handling hold for the whole
  // process and the tests after this one.
  setrlimit(RLIMIT_FSIZE, &oldLimit);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(error.reason, "File too large");
}

TEST(Files, TextLinesThatCannotBeWrittenLeaveTheOldFileWhole) {
  TempDirectory directory;
  WriteTextLines("old.cfg", {"EGA", "SOUND"});
  const auto before = FileLength("old.cfg");
  // No scratch file can be made, so the file itself is never touched (never
  // emptied to be written in place); the report names the file.
  BlockScratchNames("old.cfg");
  EXPECT_EQ(ExpectFileError("old.cfg", [] { WriteTextLines("old.cfg", {"VGA"}); }).reason,
            "File exists");
  EXPECT_EQ(FileLength("old.cfg"), before);
  EXPECT_EQ(ReadTextLines("old.cfg"), (std::vector<std::string>{"EGA", "SOUND"}));
}

TEST(Files, DeleteRemovesTheName) {
  TempDirectory dir;
  WriteRaw("Ballista.Dat", "old contents");
  DeleteFile("Ballista.Dat");
  EXPECT_FALSE(FileExists("Ballista.Dat"));
  ExpectFileError("Ballista.Dat", [] { DeleteFile("Ballista.Dat"); });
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

  WriteRaw("Ballista.Dat", std::string(37, 'x'));
  file.Open("Ballista.Dat", 18);
  // 37 bytes hold two records of 18; the byte left over is not counted.
  EXPECT_EQ(file.RecordCount(), 2);
}

TEST(Files, RecordsAreReadAndWrittenInPlace) {
  TempDirectory dir;
  RecordFile file;
  // Records count from 1, so with 4 bytes each record 3 starts at byte 8. Writing it before record
  // 2 leaves bytes 4 to 7 as zeros, and record 2 then fills them without moving anything.
  file.Open("r.dat", 4);
  file.Put(1, Bytes("AAAA"));
  file.Put(3, Bytes("CCCC"));  // leaves a hole of zero bytes
  file.Put(2, Bytes("BB"));    // short data padded with zeros
  file.Sync();
  EXPECT_EQ(file.RecordCount(), 3);
  EXPECT_EQ(Contents("r.dat"), std::string("AAAABB\0\0CCCC", 12));
  EXPECT_EQ(file.Get(3), Bytes("CCCC"));
  EXPECT_EQ(file.Get(4), std::vector<std::uint8_t>(4, 0));  // past the end
  file.Put(1, Bytes("ZZZZ"));
  EXPECT_EQ(file.Get(1), Bytes("ZZZZ"));
  EXPECT_EQ(file.RecordCount(), 3);
}

TEST(Files, PartialLastRecordReadsWithZerosAndIsOverwrittenByTheNextAppend) {
  TempDirectory dir;
  WriteRaw("r.dat", "AAAAxy");
  RecordFile file;
  file.Open("r.dat", 4);
  EXPECT_EQ(file.Get(2), (std::vector<std::uint8_t>{'x', 'y', 0, 0}));
  // Only whole records count, so the count is 1 and the next record is 2. It starts at byte 4 and
  // covers "xy", which keeps the records aligned.
  file.Put(file.RecordCount() + 1, Bytes("BBBB"));
  EXPECT_EQ(Contents("r.dat"), "AAAABBBB");
}

TEST(Files, GetAllReadsTheWholeRecordsInOneGo) {
  TempDirectory dir;
  // Over a megabyte, with a partial record at the end.
  std::string bytes;
  // Each record is 3 + 5 + 8 = 16 bytes. Adding 100000 and cutting off the first digit keeps the
  // number at five digits: 7 gives 100007, then "00007".
  for (int i = 0; i < 70000; ++i)
    bytes += "rec" + std::to_string(100000 + i).substr(1) + "xxxxxxxx";
  ASSERT_EQ(bytes.size(), 70000u * 16);
  WriteRaw("r.dat", bytes + "part");
  RecordFile file;
  file.Open("r.dat", 16);
  const std::vector<std::uint8_t> all = file.GetAll();
  EXPECT_EQ(std::string(all.begin(), all.end()), bytes);
  WriteRaw("empty.dat", "");
  file.Open("empty.dat", 16);
  EXPECT_TRUE(file.GetAll().empty());
}

TEST(Files, ReopeningClosesTheFormerFileAndMovesHandOver) {
  TempDirectory dir;
  RecordFile file;
  file.Open("a.dat", 2);
  file.Open("b.dat", 2);
  EXPECT_EQ(file.Name(), "b.dat");
  file.Put(1, Bytes("bb"));

  RecordFile moved(std::move(file));
  // A move leaves its source closed, so one open file has one owner.
  EXPECT_FALSE(file.IsOpen());
  EXPECT_TRUE(moved.IsOpen());
  EXPECT_EQ(moved.Get(1), Bytes("bb"));
  RecordFile assigned;
  assigned = std::move(moved);
  EXPECT_EQ(assigned.RecordCount(), 1);
}

TEST(Files, UsingAClosedRecordFileFails) {
  TempDirectory dir;
  RecordFile file;
  file.Open("c.dat", 2);
  file.Close();
  file.Close();  // closing twice is harmless
  // The name outlives Close, so the error can still say which file was meant.
  ExpectFileError("c.dat", [&] { file.Put(1, Bytes("xx")); });
  ExpectFileError("c.dat", [&] { file.RecordCount(); });
}

namespace {

// One case of ReplaceFileTest. `plant` puts something in the way once the test's own files are
// there, and `name` becomes part of the test's name, so it must be unique and is best kept to
// letters and digits.
struct PlantCase {
  const char* name;
  void (*plant)();
  const char* failingFile;  // empty: the replace succeeds
};

void PrintTo(const PlantCase& c, std::ostream* out) {
  *out << c.name;
}

// Planted at the first scratch name this process would take.
const PlantCase PLANT_CASES[] = {
    {"LinkAtTheScratchName",
     [] { std::filesystem::create_symlink("other/own.txt", FirstScratchName("t.dat")); }, ""},
    {"DanglingLinkAtTheScratchName",
     [] { std::filesystem::create_symlink("other/new.txt", FirstScratchName("t.dat")); }, ""},
    {"FifoAtTheScratchName", [] { ASSERT_EQ(mkfifo(FirstScratchName("t.dat").c_str(), 0644), 0); },
     ""},
    {"LongerLeftoverAtTheScratchName",
     [] { WriteRaw(FirstScratchName("t.dat"), std::string(500, '#')); }, ""},
    {"FolderAtTheScratchName", [] { std::filesystem::create_directory(FirstScratchName("t.dat")); },
     ""},
    {"FifoAtTheTarget",
     [] {
       // The FIFO takes the place of the target itself, so here the replace has to refuse.
       std::filesystem::remove("t.dat");
       ASSERT_EQ(mkfifo("t.dat", 0644), 0);
     },
     "t.dat"},
};

class ReplaceFileTest : public testing::TestWithParam<PlantCase> {};

// Whatever is planted at the scratch name, no other file is written through
// it, nothing planted is removed (it may be another process's), and the
// target ends up whole: old or new.
TEST_P(ReplaceFileTest, WritesOnlyTheTarget) {
  const PlantCase& c = GetParam();
  TempDirectory dir;
  std::filesystem::create_directory("other");
  WriteRaw("other/own.txt", "own");
  WriteRaw("t.dat", "old");
  c.plant();
  // symlink_status looks at a link itself, not at what it leads to, so the later comparison
  // notices a planted link that was replaced by a file.
  const auto planted = std::filesystem::symlink_status(FirstScratchName("t.dat")).type();
  if (std::string(c.failingFile).empty()) {
    // With the first name taken, the scratch file has to be made under another one.
    ReplaceFile("t.dat", "new");
    EXPECT_EQ(Contents("t.dat"), "new");
    EXPECT_EQ(std::filesystem::symlink_status(FirstScratchName("t.dat")).type(), planted);
  } else {
    ExpectFileError(c.failingFile, [] { ReplaceFile("t.dat", "new"); });
    // Contents would wait for a writer if the target were still a FIFO, so only a regular file is
    // read.
    if (std::filesystem::is_regular_file("t.dat")) {
      EXPECT_EQ(Contents("t.dat"), "old");
    }
  }
  EXPECT_EQ(Contents("other/own.txt"), "own");
  // Writing through the dangling link would have made this file. The scratch file under the name
  // numbered 1 must not be left behind either.
  EXPECT_FALSE(std::filesystem::exists("other/new.txt"));
  EXPECT_FALSE(std::filesystem::exists("t.dat." + std::to_string(getpid()) + "-1.tmp"));
}

INSTANTIATE_TEST_SUITE_P(Planted, ReplaceFileTest, testing::ValuesIn(PLANT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// A link stays a link: its final destination is replaced, in its own folder,
// and no scratch file is left in either folder.
TEST(ReplaceFile, ThroughLinksReplacesTheFinalDestination) {
  TempDirectory dir;
  std::filesystem::create_directory("shared");
  WriteRaw("shared/sheet.dat", "old");
  chmod("shared/sheet.dat", 0600);
  // A relative link is followed from its own folder: t.dat leads to shared/alias.dat, and that to
  // sheet.dat beside it.
  std::filesystem::create_symlink("sheet.dat", "shared/alias.dat");
  std::filesystem::create_symlink("shared/alias.dat", "t.dat");
  WriteRaw("t.tmp", "a leftover that belongs to this folder");
  ReplaceFile("t.dat", "new");
  EXPECT_TRUE(std::filesystem::is_symlink("t.dat"));
  EXPECT_TRUE(std::filesystem::is_symlink("shared/alias.dat"));
  EXPECT_EQ(Contents("shared/sheet.dat"), "new");
  struct stat info {};
  ASSERT_EQ(stat("shared/sheet.dat", &info), 0);
  // The mode set above has to outlast the replace, or a private file would become readable to
  // others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  std::vector<std::string> shared;
  for (const auto& entry : std::filesystem::directory_iterator("shared")) {
    shared.push_back(entry.path().filename().string());
  }
  std::sort(shared.begin(), shared.end());
  EXPECT_EQ(shared, (std::vector<std::string>{"alias.dat", "sheet.dat"}));

  // A link to a file not yet there creates it there.
  std::filesystem::create_symlink("shared/later.dat", "u.dat");
  ReplaceFile("u.dat", "first");
  EXPECT_TRUE(std::filesystem::is_symlink("u.dat"));
  EXPECT_EQ(Contents("shared/later.dat"), "first");
}

TEST(Files, AFifoIsNeverWaitedOn) {
  TempDirectory dir;
  ASSERT_EQ(mkfifo("f", 0644), 0);
  // Opening a FIFO to read normally waits for a writer, and none comes here, so a plain open would
  // hang the test, not fail it.
  EXPECT_EQ(ExpectFileError("f", [] { ReadTextLines("f"); }).reason, "Not a regular file");
  RecordFile file;
  EXPECT_EQ(ExpectFileError("f", [&] { file.Open("f", 18); }).reason, "Not a regular file");
  EXPECT_FALSE(file.IsOpen());
}

// Scratch files of processes that are gone are removed; those of a live
// process (this one, or its parent) and anything that only looks like one
// stay.
TEST(Files, OnlyLeftoversOfEndedProcessesAreRemoved) {
  TempDirectory dir;
  WriteRaw("t.dat", "file");
  const pid_t ended = fork();
  // _exit skips the exit handlers and the flushing of buffered output, which the child has as
  // copies of the test program's.
  if (ended == 0) _exit(0);
  ASSERT_GT(ended, 0);
  // Until it is waited for, an ended child still holds its process number and could look alive.
  waitpid(ended, nullptr, 0);
  const std::string gone = "t.dat." + std::to_string(ended) + "-0.tmp";
  const std::string goneLink = "t.dat." + std::to_string(ended) + "-1.tmp";
  const std::string goneFolder = "t.dat." + std::to_string(ended) + "-2.tmp";
  const std::string mine = FirstScratchName("t.dat");
  const std::string parents = "t.dat." + std::to_string(getppid()) + "-0.tmp";
  // Each name misses one mark of a leftover: the first two belong to live processes, the third has
  // no process number, the fourth belongs to another file and the last lacks the dash and count.
  const std::vector<std::string> kept = {mine, parents, "t.dat.x-0.tmp",
                                         "u.dat." + std::to_string(ended) + "-0.tmp",
                                         "t.dat." + std::to_string(ended) + ".tmp"};
  WriteRaw(gone, "half");
  WriteRaw("other.txt", "own");
  // The link itself is to go, but not the file it leads to; the folder below stays in spite of its
  // name.
  std::filesystem::create_symlink("other.txt", goneLink);
  std::filesystem::create_directory(goneFolder);
  for (const std::string& name : kept) WriteRaw(name, "x");
  RemoveLeftoverScratchFiles("t.dat");
  EXPECT_FALSE(std::filesystem::exists(gone));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(goneLink)));
  EXPECT_EQ(Contents("other.txt"), "own");
  EXPECT_TRUE(std::filesystem::is_directory(goneFolder));
  for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(name)) << name;
}

// A lock held elsewhere (another open file description, as another process
// would hold it) is waited for, then had; one held too long is given up with
// a report naming the file the change was for.
TEST(Files, AFileLockWaitsThenGivesUpWithAReport) {
  TempDirectory dir;
  const int other = open("x.lock", O_RDWR | O_CREAT, 0644);
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_EX), 0);
  // Closing the only descriptor frees the lock about 0.3 seconds in, well within the 5 seconds
  // that the wait below allows.
  std::thread releaser([other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    close(other);
  });
  double longest = 0;
  {
    const FileLock lock("x.lock", "x.dat", 5, [&longest](double waited) { longest = waited; });
    // Well under 0.3, which leaves room for the thread's earlier start and for the gap between two
    // reports of the time waited.
    EXPECT_GT(longest, 0.1);
    // Held now: nobody else gets it.
    const int again = open("x.lock", O_RDWR);
    EXPECT_NE(flock(again, LOCK_EX | LOCK_NB), 0);
    close(again);
  }
  releaser.join();

  const int holder = open("x.lock", O_RDWR);
  // This call waits without limit, so the test gets past it only if the FileLock above let go at
  // the end of its scope.
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  // `holder` keeps its lock until after the check, so the 0.3 seconds allowed here must run out.
  const FileError error =
      ExpectFileError("x.dat", [] { FileLock("x.lock", "x.dat", 0.3, [](double) {}); });
  EXPECT_NE(error.reason.find("nothing was changed"), std::string::npos) << error.reason;
  close(holder);
}
