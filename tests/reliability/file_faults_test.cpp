// The whole program, headless in a child process, against files it cannot
// use: each failure must end the program with a non-zero status and a report
// naming the file and the reason, and must leave the player file as it was.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "headless/headless_host.h"
#include "pc/pc.h"
#include "players/player_file.h"
#include "program/replay_run.h"
#include "reliability/headless_program.h"
#include "support/child_process.h"
#include "support/menu_test_game.h"
#include "support/temp_directory.h"

namespace {

constexpr int ENTER = 13;
constexpr int ESC = 27;
constexpr int SCAN_INSERT = 82;
constexpr int SCAN_DELETE = 83;
constexpr int SCAN_DOWN = 80;

std::string Players(std::initializer_list<const char*> names) {
  std::string bytes;
  short played = 1;
  for (const char* name : names) {
    PlayerRecord record;
    record.SetName(name);
    record.setsPlayed = played++;
    const auto raw = record.ToBytes();
    bytes.append(raw.begin(), raw.end());
  }
  return bytes;
}

const std::string THREE_PLAYERS = Players({"Ann", "Bob", "Carl"});
const std::string TEN_PLAYERS =
    Players({"Ann", "Bob", "Carl", "Dora", "Emil", "Fay", "Gus", "Hal", "Ida", "Jon"});
const std::string DEFAULT_SETTINGS = "EGA\r\nSOUND\r\nNONE\r\n50\r\nSHOW\r\nHUMAN\r\n";

// Hands a file to the user the child runs as, when the tests run as root.
void GiveToNobody(const std::string& name) {
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(name.c_str(), NOBODY_ID, NOBODY_ID), 0);
  }
}

// Accept the settings, then delete the first player of the list.
void DeleteFirstPlayer(HeadlessHost& host) {
  host.Key(ENTER);
  host.ExtendedKey(SCAN_DELETE);
  host.Key('y');
  host.Key(ESC);
}

void AddPlayerZed(HeadlessHost& host) {
  host.Key(ENTER);
  host.ExtendedKey(SCAN_INSERT);
  host.Keys("Zed");
  host.Key(ENTER);
  host.Key(ESC);
}

void AcceptSettings(HeadlessHost& host) {
  host.Key(ENTER);
  host.Key(ESC);
}

void NoKeys(HeadlessHost&) {}

std::vector<std::string> ScratchFilesLeft() {
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    if (entry.path().extension() == ".tmp") left.push_back(entry.path().filename().string());
  }
  return left;
}

struct FaultCase {
  const char* name;
  std::string playerFile;         // written before the run unless empty
  std::function<void()> prepare;  // further set-up in the directory
  std::function<void(HeadlessHost&)> script;
  long fileSizeLimit;          // 0: none
  bool asNobody;               // run without root's right to ignore permissions
  const char* expectedReport;  // empty: the run must succeed
};

void PrintTo(const FaultCase& c, std::ostream* out) {
  *out << c.name;
}

const FaultCase FAULT_CASES[] = {
    {"ReadOnlyDirectoryRefusesTheCopy", THREE_PLAYERS,
     [] {
       WriteFileBytes("Ballista.CFG", DEFAULT_SETTINGS);
       GiveToNobody("Ballista.CFG");
       GiveToNobody("Ballista.Dat");
       ::chmod(".", 0555);
     },
     DeleteFirstPlayer, 0, true, "Ballista: Ballista.CFG: Permission denied"},
    {"ReadOnlyDirectoryRefusesTheSettings", "", [] { ::chmod(".", 0555); }, AcceptSettings, 0, true,
     "Ballista: Ballista.CFG: Permission denied"},
    {"FullDiskWhileCopying", TEN_PLAYERS, [] {}, DeleteFirstPlayer, 100, false,
     "Ballista: Ballista.Dat: File too large"},
    {"FullDiskWhileAdding", TEN_PLAYERS, [] {}, AddPlayerZed, 180, false,
     "Ballista: Ballista.Dat: File too large"},
    {"FullDiskWhileSavingSettings", THREE_PLAYERS, [] {}, AcceptSettings, 20, false,
     "Ballista: Ballista.CFG: File too large"},
    {"SettingsFileIsADirectory", THREE_PLAYERS,
     [] { std::filesystem::create_directory("Ballista.CFG"); }, NoKeys, 0, false,
     "Ballista: Ballista.CFG: Is a directory"},
    {"PlayerFileIsADirectory", "", [] { std::filesystem::create_directory("Ballista.Dat"); },
     AcceptSettings, 0, false, "Ballista: Ballista.Dat: Is a directory"},
    {"SettingsFileUnreadable", THREE_PLAYERS,
     [] {
       WriteFileBytes("Ballista.CFG", DEFAULT_SETTINGS);
       ::chmod("Ballista.CFG", 0);
       ::chmod(".", 0755);
     },
     NoKeys, 0, true, "Ballista: Ballista.CFG: Permission denied"},
    {"PlayerFileUnreadable", THREE_PLAYERS,
     [] {
       ::chmod("Ballista.Dat", 0);
       ::chmod(".", 0777);
     },
     AcceptSettings, 0, true, "Ballista: Ballista.Dat: Permission denied"},
};

class FileFaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(FileFaultTest, ReportsTheFileAndReasonAndKeepsThePlayerFile) {
  const FaultCase& c = GetParam();
  TempDirectory directory;
  if (!c.playerFile.empty()) WriteFileBytes("Ballista.Dat", c.playerFile);
  c.prepare();

  const ChildOutcome outcome = RunInChild([&c] {
    if (c.fileSizeLimit > 0) LimitFileSize(c.fileSizeLimit);
    if (c.asNobody && !DropPrivileges()) return 98;
    HeadlessHost host;
    c.script(host);
    return RunHeadlessProgram(host);
  });
  ::chmod(".", 0700);

  ASSERT_TRUE(outcome.exited) << "killed by signal " << outcome.status << "\n"
                              << outcome.errorOutput;
  EXPECT_EQ(outcome.status, 1) << outcome.errorOutput;
  EXPECT_EQ(outcome.errorOutput, std::string(c.expectedReport) + "\n");
  if (c.playerFile.empty()) {
    EXPECT_FALSE(std::filesystem::is_regular_file("Ballista.Dat"));
  } else {
    EXPECT_EQ(FileBytes("Ballista.Dat"), c.playerFile);
  }
  // No scratch copy is left behind by a failed write.
  EXPECT_EQ(ScratchFilesLeft(), std::vector<std::string>{});
  EXPECT_FALSE(std::filesystem::exists("Temp.Dat"));
}

// A settings file that cannot be saved whole keeps the settings it had.
TEST(SettingsSave, FullDiskKeepsTheOldSettingsFile) {
  TempDirectory directory;
  WriteFileBytes("Ballista.Dat", THREE_PLAYERS);
  WriteFileBytes("Ballista.CFG", DEFAULT_SETTINGS);
  const ChildOutcome outcome = RunInChild([] {
    LimitFileSize(20);
    HeadlessHost host;
    AcceptSettings(host);
    return RunHeadlessProgram(host);
  });
  ASSERT_TRUE(outcome.exited) << outcome.errorOutput;
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.errorOutput, "Ballista: Ballista.CFG: File too large\n");
  EXPECT_EQ(FileBytes("Ballista.CFG"), DEFAULT_SETTINGS);
  EXPECT_EQ(ScratchFilesLeft(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Faults, FileFaultTest, testing::ValuesIn(FAULT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// An interrupted rewrite may leave a longer "Temp.Dat" behind; the next
// deletion must not carry its surplus records into the player file.
TEST(LeftoverCopy, LongerTempFileAddsNothingToTheNextRewrite) {
  TempDirectory directory;
  WriteFileBytes("Ballista.Dat", THREE_PLAYERS);
  WriteFileBytes("Temp.Dat", TEN_PLAYERS + TEN_PLAYERS);

  const ChildOutcome outcome = RunInChild([] {
    HeadlessHost host;
    DeleteFirstPlayer(host);
    return RunHeadlessProgram(host);
  });

  ASSERT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.status, 0) << outcome.errorOutput;
  EXPECT_EQ(FileBytes("Ballista.Dat"), THREE_PLAYERS.substr(PLAYER_RECORD_SIZE));
  EXPECT_FALSE(std::filesystem::exists("Temp.Dat"));
}

}  // namespace

// Presses Enter at every wait of the program, and once the battlefield shows,
// puts a folder where the player file was: the history update after the set
// then cannot read the sheet.
class SheetGoesMidSet : public HeadlessHost {
 public:
  void Attach(Pc& pc) override {
    pc_ = &pc;
    HeadlessHost::Attach(pc);
  }
  void Idle(double maxSeconds) override {
    if (pc_->Mode() != ScreenMode::TEXT && !sheetGone_) {
      std::filesystem::remove("Ballista.Dat");
      std::filesystem::create_directory("Ballista.Dat");
      sheetGone_ = true;
    }
    if (ScriptEmpty()) {
      if (++enters_ > 100'000) throw ScriptExhausted("the set did not end");
      Key(ENTER);
    }
    HeadlessHost::Idle(maxSeconds);
  }

 private:
  Pc* pc_ = nullptr;
  bool sheetGone_ = false;
  long enters_ = 0;
};

TEST(SetEndFault, TheSetIsKeptAsAReplayWhenTheScoresheetCannotTakeIt) {
  TempDirectory directory;
  WriteFileBytes("Ballista.CFG", DEFAULT_SETTINGS);
  WriteFileBytes("Ballista.Dat", Players({"Ann", "Bob"}));
  const ChildOutcome outcome = RunInChild([] {
    SheetGoesMidSet host;
    host.Key(ENTER);              // the settings
    host.Key(ENTER);              // Ann
    host.ExtendedKey(SCAN_DOWN);  // to Bob
    host.Key(ENTER);              // Bob: the set starts
    return RunHeadlessProgram(host);
  });
  ASSERT_TRUE(outcome.exited) << outcome.errorOutput;
  EXPECT_EQ(outcome.status, 1) << outcome.errorOutput;
  EXPECT_NE(outcome.errorOutput.find("Ballista: Ballista.Dat: Is a directory"), std::string::npos)
      << outcome.errorOutput;
  std::vector<std::string> kept;
  for (const auto& entry : std::filesystem::directory_iterator("replays")) {
    if (entry.path().extension() == ".replay") kept.push_back(entry.path().string());
  }
  ASSERT_EQ(kept.size(), 1u) << outcome.errorOutput;
  EXPECT_NE(outcome.errorOutput.find("Ballista: the set is kept as a replay: " + kept[0]),
            std::string::npos)
      << outcome.errorOutput;
  HeadlessHost verifier;
  std::string out;
  std::string err;
  const int status = RunReplay(
      verifier, kept[0], ReplayRun::VERIFY, [&out](const std::string& l) { out += l; },
      [&err](const std::string& l) { err += l; });
  EXPECT_EQ(status, 0) << err;
  EXPECT_NE(out.find("Round 10: "), std::string::npos) << out;
  EXPECT_NE(out.find("cut short"), std::string::npos) << out;
}
