// The whole program, headless in a child process, with links, FIFOs and
// folders planted at the names it opens or creates, the scratch names
// included. No other file may be written through such a name, nothing may
// hang, and each outcome is either the normal one or a report naming the file
// that failed.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "headless/headless_host.h"
#include "players/player_file.h"
#include "reliability/headless_program.h"
#include "support/child_process.h"
#include "support/menu_test_game.h"
#include "support/temp_directory.h"

namespace fs = std::filesystem;

namespace {

// Each row of a table plants something at a file name in a fresh folder, and one parameterized
// test runs the program there on queued keys. The row supplies the set-up, the keys, the expected
// report and a check of what is on disk afterwards. Set-up and check run in the test process and
// the program in a child, so the two sides meet only through the folder, the exit status and the
// error output.
constexpr int ENTER = 13;
constexpr int ESC = 27;
constexpr int SCAN_INSERT = 82;
constexpr int SCAN_DELETE = 83;

// Fields not set here keep the defaults of PlayerRecord, so the bytes can be compared with what
// the program writes only for players whose other fields are untouched.
std::string Record(const char* name, short played) {
  PlayerRecord record;
  record.SetName(name);
  record.setsPlayed = played;
  const auto raw = record.ToBytes();
  return std::string(raw.begin(), raw.end());
}

const std::string ANN = Record("Ann", 1);
const std::string BOB = Record("Bob", 2);
const std::string CARL = Record("Carl", 3);
// Zero sets played, as the program writes for a player just added by name.
const std::string ZED = Record("Zed", 0);
// Joined from the records above, which must stay defined first: constants in one file are
// initialized from top to bottom.
const std::string THREE_PLAYERS = ANN + BOB + CARL;
const std::string DEFAULT_SETTINGS = "EGA\r\nSOUND\r\nNONE\r\n50\r\nSHOW\r\nHUMAN\r\n";
// Differs from the defaults in its first line, so a check can tell settings that were read and
// saved again from defaults written afresh.
const std::string VGA_SETTINGS = "VGA\r\nSOUND\r\nNONE\r\n50\r\nSHOW\r\nHUMAN\r\n";
const std::string PRECIOUS = "a file of the player's own\n";

void AcceptSettings(HeadlessHost& host) {
  host.Key(ENTER);
  host.Key(ESC);
}

void DeleteFirstPlayer(HeadlessHost& host) {
  host.Key(ENTER);
  host.ExtendedKey(SCAN_DELETE);
  host.Key('y');
  host.Key(ESC);
}

// The deletion comes first, so the addition has to land in the sheet as the deletion left it: Ann,
// Bob, Carl becomes Bob, Carl, Zed.
void DeleteFirstAndAddZed(HeadlessHost& host) {
  host.Key(ENTER);
  host.ExtendedKey(SCAN_DELETE);
  host.Key('y');
  host.ExtendedKey(SCAN_INSERT);
  host.Keys("Zed");
  host.Key(ENTER);
  host.Key(ESC);
}

// A relative target is resolved from the folder that holds the link, and it need not exist, which
// the dangling case relies on.
void Link(const std::string& target, const std::string& name) {
  fs::create_symlink(target, name);
}

void Fifo(const std::string& name) {
  ASSERT_EQ(::mkfifo(name.c_str(), 0644), 0);
}

struct NameCase {
  const char* name;
  std::function<void()> prepare;  // after Ballista.Dat and Ballista.CFG are written
  std::function<void(HeadlessHost&)> script;
  // Root ignores permission bits, so a case about them must run as another user.
  bool asNobody;
  // Otherwise the status must be 1 and the error output exactly this text and a newline.
  const char* expectedReport;  // empty: the run must end normally
  std::function<void()> check;
};

void PrintTo(const NameCase& c, std::ostream* out) {
  *out << c.name;
}

void PreciousIsUntouched() {
  EXPECT_EQ(FileBytes("other/precious.txt"), PRECIOUS);
  // symlink_status looks at the name itself; a plain status would follow a link and accept one put
  // in the file's place.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("other/precious.txt")));
}

void PlayerFileLostAnn() {
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("Ballista.Dat")));
  EXPECT_EQ(FileBytes("Ballista.Dat"), BOB + CARL);
}

void PlayerFileUnchanged() {
  EXPECT_EQ(FileBytes("Ballista.Dat"), THREE_PLAYERS);
}

const NameCase NAME_CASES[] = {
    {"LinkAtTheCopysName", [] { Link("other/precious.txt", "Temp.Dat"); }, DeleteFirstPlayer, false,
     "",
     [] {
       PreciousIsUntouched();
       PlayerFileLostAnn();
     }},
    {"DanglingLinkAtTheCopysName", [] { Link("other/new.dat", "Temp.Dat"); }, DeleteFirstPlayer,
     false, "",
     [] {
       // Opening the planted link to create a file would have made its target appear here.
       EXPECT_FALSE(fs::exists("other/new.dat"));
       PlayerFileLostAnn();
     }},
    {"FifoAtTheCopysName", [] { Fifo("Temp.Dat"); }, DeleteFirstPlayer, false, "",
     PlayerFileLostAnn},
    {"LinkAtTheSettingsScratchName", [] { Link("other/precious.txt", "Ballista.CFG.tmp"); },
     AcceptSettings, false, "",
     [] {
       PreciousIsUntouched();
       EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("Ballista.CFG")));
       EXPECT_EQ(FileBytes("Ballista.CFG"), VGA_SETTINGS);
     }},
    {"FifoAtTheSettingsScratchName", [] { Fifo("Ballista.CFG.tmp"); }, AcceptSettings, false, "",
     [] { EXPECT_EQ(FileBytes("Ballista.CFG"), VGA_SETTINGS); }},
    {"FolderAtTheSettingsScratchName", [] { fs::create_directory("Ballista.CFG.tmp"); },
     AcceptSettings, false, "",
     [] {
       // The save must succeed even though the folder occupies the scratch name.
       EXPECT_EQ(FileBytes("Ballista.CFG"), VGA_SETTINGS);
       EXPECT_TRUE(fs::is_directory("Ballista.CFG.tmp"));
     }},
    // The scratch name of the single-window rewrite of old: a folder there
    // is left alone and holds nothing up.
    {"FolderAtTheOldCopysName", [] { fs::create_directory("Temp.Dat"); }, DeleteFirstPlayer, false,
     "",
     [] {
       PlayerFileLostAnn();
       EXPECT_TRUE(fs::is_directory("Temp.Dat"));
     }},
    // A scoresheet shared from elsewhere through a link keeps receiving both
    // deletions and additions, and the link stays a link.
    {"PlayerFileIsALinkToASharedSheet",
     [] {
       fs::create_directory("shared");
       fs::rename("Ballista.Dat", "shared/sheet.dat");
       // The target climbs out of the test folder and back in: from a folder "abc" it reads
       // "../abc/shared/sheet.dat".
       Link("../" + fs::current_path().filename().string() + "/shared/sheet.dat", "Ballista.Dat");
     },
     DeleteFirstAndAddZed, false, "",
     [] {
       EXPECT_TRUE(fs::is_symlink("Ballista.Dat"));
       EXPECT_EQ(FileBytes("shared/sheet.dat"), BOB + CARL + ZED);
       EXPECT_FALSE(fs::exists("Temp.Dat"));
       EXPECT_EQ(fs::directory_iterator("shared")->path().filename(), "sheet.dat");
     }},
    {"SettingsFileIsALink",
     [] {
       fs::rename("Ballista.CFG", "other/settings.cfg");
       Link("other/settings.cfg", "Ballista.CFG");
     },
     AcceptSettings, false, "",
     [] {
       EXPECT_TRUE(fs::is_symlink("Ballista.CFG"));
       EXPECT_EQ(FileBytes("other/settings.cfg"), VGA_SETTINGS);
     }},
    {"PlayerFileIsAFifo",
     [] {
       // mkfifo fails on a name already taken, so the regular file goes first.
       fs::remove("Ballista.Dat");
       Fifo("Ballista.Dat");
     },
     DeleteFirstAndAddZed, false, "Ballista: Ballista.Dat: Not a regular file", [] {}},
    {"SettingsFileIsAFifo",
     [] {
       fs::remove("Ballista.CFG");
       Fifo("Ballista.CFG");
     },
     AcceptSettings, false, "",
     [] {
       EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("Ballista.CFG")));
       // The defaults, not the VGA settings: the file that held those was removed in the set-up.
       EXPECT_EQ(FileBytes("Ballista.CFG"), DEFAULT_SETTINGS);
     }},
    // A settings file its owner made read-only is not replaced behind its back.
    {"ReadOnlySettingsFile",
     [] {
       ::chmod("Ballista.CFG", 0444);
       // The child gives up root, so the folder must belong to its new user; then the file's own
       // mode, not the folder's, is what refuses the save.
       if (::geteuid() == 0) {
         ASSERT_EQ(::chown(".", NOBODY_ID, NOBODY_ID), 0);
       }
     },
     AcceptSettings, true, "Ballista: Ballista.CFG: Permission denied",
     [] {
       EXPECT_EQ(FileBytes("Ballista.CFG"), VGA_SETTINGS);
       EXPECT_FALSE(fs::exists("Ballista.CFG.tmp"));
       PlayerFileUnchanged();
     }},
};

class FileNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(FileNameTest, NothingIsWrittenThroughThePlantedName) {
  const NameCase& c = GetParam();
  TempDirectory directory;
  ::chmod(".", 0755);
  fs::create_directory("other");
  WriteFileBytes("other/precious.txt", PRECIOUS);
  WriteFileBytes("Ballista.Dat", THREE_PLAYERS);
  WriteFileBytes("Ballista.CFG", VGA_SETTINGS);
  // Runs last in the set-up because some cases rename, remove or chmod the files just written.
  c.prepare();

  const ChildOutcome outcome = RunInChild([&c] {
    ::alarm(20);  // a FIFO opened for writing would wait for a reader for ever
    // 98 is neither status the test expects, so a failed change of user cannot pass for a result
    // of the program.
    if (c.asNobody && !DropPrivileges()) return 98;
    HeadlessHost host;
    c.script(host);
    return RunHeadlessProgram(host);
  });

  // Comes before the status checks, since for a killed child the status holds the signal number; a
  // run that hangs ends here through the alarm.
  ASSERT_TRUE(outcome.exited) << "killed by signal " << outcome.status << "\n"
                              << outcome.errorOutput;
  if (std::string(c.expectedReport).empty()) {
    EXPECT_EQ(outcome.status, 0) << outcome.errorOutput;
    EXPECT_EQ(outcome.errorOutput, "");
  } else {
    EXPECT_EQ(outcome.status, 1) << outcome.errorOutput;
    EXPECT_EQ(outcome.errorOutput, std::string(c.expectedReport) + "\n");
  }
  PreciousIsUntouched();
  c.check();
}

INSTANTIATE_TEST_SUITE_P(Planted, FileNameTest, testing::ValuesIn(NAME_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
