/*
 * Checks how the settings file Ballista.CFG is read, decoded, saved and reported on failure, and
 * what the skill table holds. The file tests create a TempDirectory first and then use the bare
 * file name, so that directory has to be the current one. Two parameterised suites write bytes,
 * call LoadSettings and compare the texts and numbers in the game state. The save tests fill the
 * state first, by loading or by defaults, and then compare the bytes written.
 */
#include "config/settings.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "pc/files.h"
#include "support/menu_test_game.h"
#include "support/temp_directory.h"

namespace {

const std::string CFG = "Ballista.CFG";
const std::string DEFAULT_BYTES = "EGA\r\nSOUND\r\nNONE\r\n50\r\nSHOW\r\nHUMAN\r\n";

// One settings file with the state expected after loading it. Texts and numbers are listed apart
// because a text is kept as typed while its number is decoded: "vga" stays lower case and still
// gives mode 12.
struct LoadCase {
  const char* title;
  std::optional<std::string> file;  // nullopt: no settings file
  std::array<const char*, 6> texts;
  // The codes the cases expect are 9 for EGA and 12 for VGA; -1 for sound and 0 for none; 1, 2 and
  // 3 for steady, variable and no wind; 1 to show the path and 2 not to; 1 for the computer and 2
  // for a human.
  int videoMode, soundOn, windFactor, gameSpeed, flightPath, opponent;
  // False both when there was no file and when a file with fewer than six lines is expected to be
  // deleted.
  bool fileRemains;
};

// Test names show the case, not the bytes of the struct.
void PrintTo(const LoadCase& c, std::ostream* out) {
  *out << c.title;
}

class LoadSettingsTest : public testing::TestWithParam<LoadCase> {};

TEST_P(LoadSettingsTest, FillsTextsAndDecodesValues) {
  const LoadCase& c = GetParam();
  TempDirectory dir;
  MenuTestGame t;
  if (c.file) WriteFileBytes(CFG, *c.file);
  // A leftover text shows whether LoadSettings overwrites the state even when there is no file to
  // read.
  t.game.state.settingTexts[4] = "stale";
  LoadSettings(t.game);
  const GameState& s = t.game.state;
  // settingTexts is used from index 1, the expected array from 0, hence the shift by one.
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(s.settingTexts[i], c.texts[i - 1]) << "text " << i;
  EXPECT_EQ(s.videoMode, c.videoMode);
  EXPECT_EQ(s.soundOn, c.soundOn);
  EXPECT_EQ(s.windFactor, c.windFactor);
  EXPECT_EQ(s.gameSpeed, c.gameSpeed);
  EXPECT_EQ(s.flightPath, c.flightPath);
  EXPECT_EQ(s.opponent, c.opponent);
  EXPECT_EQ(std::filesystem::exists(CFG), c.fileRemains);
  // Only cases that supply a file expect one to remain, so the optional holds a value when it is
  // dereferenced here.
  if (c.fileRemains) {
    EXPECT_EQ(FileBytes(CFG), *c.file) << "loading never rewrites the file";
  }
}

// Runs `body` in a child process, as the unprivileged user "nobody" when the
// tests run as root (permissions do not bind root); returns its exit status,
// or -1 when it could not run.
int RunUnprivileged(int (*body)()) {
  // Empties the stdio buffers before the fork, so that the child does not start with its own copy
  // of pending output.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  // The child has to end in _exit: returning from here would run the rest of the test program a
  // second time. A failed expectation in the child would not reach the parent either, so `body`
  // reports through its return value.
  if (pid == 0) {
    constexpr unsigned NOBODY = 65534;
    // Groups and group id are dropped while the process is still root; after setuid it would no
    // longer have the right to change them. Status 100 marks a failed drop, apart from the small
    // numbers `body` returns.
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0)) {
      ::_exit(100);
    }
    ::_exit(body());
  }
  int status = 0;
  // A child ended by a signal has no exit status, so it counts as not run.
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Fills seven fields of a LoadCase at once, the text array and the six numbers, so a case needs
// only its title and file before it and fileRemains after it. It is a macro because a piece of an
// initialiser list cannot be a variable.
#define DEFAULTS {"EGA", "SOUND", "NONE", "50", "SHOW", "HUMAN"}, 9, -1, 3, 50, 1, 2

// Six lines decide whether a file is kept: six empty ones remain and give defaults, five valid
// ones are deleted. CR, LF, CR LF and CR CR LF each end one line; if CR CR LF counted twice, three
// settings would pass as six lines. Words match by their beginning in either case, so "COMPUx" is
// accepted but "COMP" is too short. In the long-line case the 7 after thirty zeros is cut off,
// which leaves zero, outside the speed range, and so 50.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadSettingsTest,
    testing::Values(
        LoadCase{"Missing", std::nullopt, DEFAULTS, false},
        LoadCase{"EmptyIsDeleted", "", DEFAULTS, false},
        LoadCase{"FiveValidLinesAreDeleted", "VGA\r\nNO SOUND\r\nSTEADY\r\n7\r\nNO SHOW\r\n",
                 DEFAULTS, false},
        LoadCase{"LowerCaseIsRecognised",
                 "vga\r\nno sound\r\nvariable\r\n12\r\nno show\r\nComputer\r\n",
                 {"vga", "no sound", "variable", "12", "no show", "Computer"},
                 12,
                 0,
                 2,
                 12,
                 2,
                 1,
                 true},
        LoadCase{"UnknownTextsTakeTheirDefaults",
                 "CGA\r\nLOUD\r\nGALE\r\nabc\r\nMAYBE\r\nALIEN\r\n", DEFAULTS, true},
        LoadCase{"EmptyLinesTakeTheirDefaults", "\r\n\r\n\r\n\r\n\r\n\r\n", DEFAULTS, true},
        LoadCase{"PrefixesAreEnough",
                 "VGA card\r\nNO SOund\r\nSTEAdy\r\n99\r\nNO SHx\r\nCOMPUx\r\n",
                 {"VGA card", "NO SOund", "STEAdy", "99", "NO SHx", "COMPUx"},
                 12,
                 0,
                 1,
                 99,
                 2,
                 1,
                 true},
        LoadCase{"ShortPrefixesAreNot",
                 "VG\r\nNO S\r\nSTE\r\n1\r\nNO S\r\nCOMP\r\n",
                 {"EGA", "SOUND", "NONE", "1", "SHOW", "HUMAN"},
                 9,
                 -1,
                 3,
                 1,
                 1,
                 2,
                 true},
        LoadCase{"LinesAfterTheSixthAreIgnored",
                 "VGA\r\nSOUND\r\nNONE\r\n50\r\nSHOW\r\nHUMAN\r\nCOMPUTER\r\nextra\r\n",
                 {"VGA", "SOUND", "NONE", "50", "SHOW", "HUMAN"},
                 12,
                 -1,
                 3,
                 50,
                 1,
                 2,
                 true},
        LoadCase{"BareCarriageReturns",
                 "VGA\rNO SOUND\rSTEADY\r7\rNO SHOW\rCOMPUTER\r",
                 {"VGA", "NO SOUND", "STEADY", "7", "NO SHOW", "COMPUTER"},
                 12,
                 0,
                 1,
                 7,
                 2,
                 1,
                 true},
        LoadCase{"ConvertedToCrLfTwiceKeepsAllSix",
                 "VGA\r\r\nNO SOUND\r\r\nVARIABLE\r\r\n7\r\r\nNO SHOW\r\r\nCOMPUTER\r\r\n",
                 {"VGA", "NO SOUND", "VARIABLE", "7", "NO SHOW", "COMPUTER"},
                 12,
                 0,
                 2,
                 7,
                 2,
                 1,
                 true},
        LoadCase{"ThreeLinesConvertedTwiceAreTooFew", "VGA\r\r\nNO SOUND\r\r\nVARIABLE\r\r\n",
                 DEFAULTS, false},
        LoadCase{"LongLinesAreCutToWhatTheScreenShows",
                 "VGA" + std::string(100000, 'z') + "\r\nSOUND\r\nNONE\r\n" + std::string(30, '0') +
                     "7\r\nSHOW\r\nHUMAN\r\n",
                 {"VGAzzzzzzzzzzzzzzzzzzzzz", "SOUND", "NONE", "50", "SHOW", "HUMAN"},
                 12,
                 -1,
                 3,
                 50,
                 1,
                 2,
                 true},
        LoadCase{"BareLineFeedsAndNoLastEnding",
                 "EGA\nSOUND\nSTEADY\n50\nSHOW\nHUMAN",
                 {"EGA", "SOUND", "STEADY", "50", "SHOW", "HUMAN"},
                 9,
                 -1,
                 1,
                 50,
                 1,
                 2,
                 true}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.title); });

// The fourth line of a settings file, the text expected to be kept for it and the speed expected
// from it.
struct SpeedCase {
  const char* line;
  const char* text;
  int gameSpeed;
};

void PrintTo(const SpeedCase& c, std::ostream* out) {
  *out << '"' << c.line << '"';
}

class SpeedLineTest : public testing::TestWithParam<SpeedCase> {};

// The number has to lie from 1 to 99 before it is rounded: "0.9" and "99.4" fall back to 50
// although they would round to 1 and 99, while "7.5" gives 8. Characters after a leading number
// are ignored, so "12abc" gives 12, and the accepted text is kept as it was typed.
TEST_P(SpeedLineTest, GivesTheSpeed) {
  const SpeedCase& c = GetParam();
  TempDirectory dir;
  MenuTestGame t;
  // The other five lines are valid, so the file has six lines even when the tested one is empty,
  // and is not deleted as too short.
  WriteFileBytes(CFG, std::string("EGA\r\nSOUND\r\nNONE\r\n") + c.line + "\r\nSHOW\r\nHUMAN\r\n");
  LoadSettings(t.game);
  EXPECT_EQ(t.game.state.settingTexts[4], c.text);
  EXPECT_EQ(t.game.state.gameSpeed, c.gameSpeed);
}

// Halves go away from zero, as the screen's "##" picture shows them.
INSTANTIATE_TEST_SUITE_P(
    Forms, SpeedLineTest,
    testing::Values(SpeedCase{"0", "50", 50}, SpeedCase{"100", "50", 50},
                    SpeedCase{"abc", "50", 50}, SpeedCase{"", "50", 50}, SpeedCase{"-5", "50", 50},
                    SpeedCase{"0.9", "50", 50}, SpeedCase{"99.5", "50", 50},
                    SpeedCase{"7.6", "7.6", 8}, SpeedCase{" 5", " 5", 5},
                    SpeedCase{"7.5", "7.5", 8}, SpeedCase{"8.5", "8.5", 9},
                    SpeedCase{"12abc", "12abc", 12}, SpeedCase{"1", "1", 1},
                    SpeedCase{"99", "99", 99}, SpeedCase{"99.4", "50", 50},
                    SpeedCase{".", "50", 50}, SpeedCase{"+20", "+20", 20},
                    SpeedCase{"9999999999999999999999999999999999", "50", 50}));

TEST(SaveSettings, DefaultsAreThirtyFiveBytes) {
  TempDirectory dir;
  MenuTestGame t;
  // With no file in the new directory, loading gives the defaults, and it is the save that creates
  // the file.
  LoadSettings(t.game);
  SaveSettings(t.game);
  EXPECT_EQ(FileBytes(CFG), DEFAULT_BYTES);
  // Each line adds two bytes for CR LF: 5 + 7 + 6 + 4 + 6 + 7 = 35.
  EXPECT_EQ(FileBytes(CFG).size(), 35u);
}

TEST(SaveSettings, WritesUpperCaseWithoutTrailingBlanksAndOnlySixLines) {
  TempDirectory dir;
  MenuTestGame t;
  WriteFileBytes(CFG, "vga card\r\nno sound\r\nsteady\r\n7.6\r\nno show\r\ncomputer\r\nmore\r\n");
  LoadSettings(t.game);
  // Only the texts change here; soundOn still holds the 0 decoded from "no sound". The file must
  // therefore be written from the texts, or it would say NO SOUND.
  t.game.state.settingTexts[2] = "SOUND   ";
  t.game.state.settingTexts[5] = "SHOW   ";
  SaveSettings(t.game);
  EXPECT_EQ(FileBytes(CFG), "VGA CARD\r\nSOUND\r\nSTEADY\r\n7.6\r\nSHOW\r\nCOMPUTER\r\n");
}

// A file converted to CR LF twice is saved back with its six settings, in
// plain CR LF lines.
TEST(SaveSettings, AFileConvertedTwiceIsSavedBackWithItsSettings) {
  TempDirectory dir;
  MenuTestGame t;
  WriteFileBytes(CFG, "VGA\r\r\nNO SOUND\r\r\nVARIABLE\r\r\n7\r\r\nNO SHOW\r\r\nCOMPUTER\r\r\n");
  LoadSettings(t.game);
  SaveSettings(t.game);
  EXPECT_EQ(FileBytes(CFG), "VGA\r\nNO SOUND\r\nVARIABLE\r\n7\r\nNO SHOW\r\nCOMPUTER\r\n");
}

TEST(SaveSettings, ReplacesALongerFileCompletely) {
  TempDirectory dir;
  MenuTestGame t;
  // At 500 bytes the old file is longer than the 35 to be written, so a save that did not cut it
  // short would leave a tail of x.
  WriteFileBytes(CFG, std::string(500, 'x'));
  // LoadSettings would not do here: it deletes a file of one line, and nothing would be left to
  // replace.
  LoadDefaultSettings(t.game);
  SaveSettings(t.game);
  EXPECT_EQ(FileBytes(CFG), DEFAULT_BYTES);
}

TEST(SettingsFileErrors, AreReportedWithTheFileName) {
  TempDirectory dir;
  MenuTestGame t;
  // A folder under the settings file's name cannot be opened for writing, even by root, whom
  // permission bits would not stop.
  std::filesystem::create_directory(CFG);
  LoadDefaultSettings(t.game);
  try {
    SaveSettings(t.game);
    FAIL() << "a settings file that cannot be written must be reported";
  } catch (const FileError& error) {
    EXPECT_EQ(error.fileName, CFG);
    EXPECT_FALSE(error.reason.empty());
  }
  // Something that exists but cannot be read as a file is an error, unlike a missing file, which
  // gives defaults.
  EXPECT_THROW(LoadSettings(t.game), FileError);
}

// A folder that refuses changes is refused at start-up; one that turns
// read-only later makes the deletion of a short settings file fail like any
// other change: reported, naming the file, which stays as it was.
TEST(LoadSettings, AShortFileThatCannotBeDeletedIsReported) {
  TempDirectory dir;
  WriteFileBytes(CFG, "VGA\r\nNO SOUND\r\n");
  // The file stays readable so that loading gets as far as finding it too short. Deleting it
  // depends on write permission for the folder, which the next line takes away.
  ASSERT_EQ(::chmod(CFG.c_str(), 0444), 0);
  ASSERT_EQ(::chmod(".", 0555), 0);
  // The lambda captures nothing, since only then does it convert to the plain function pointer
  // RunUnprivileged takes.
  const int status = RunUnprivileged([] {
    MenuTestGame t;
    try {
      LoadSettings(t.game);
    } catch (const FileError& error) {
      return error.fileName == CFG && error.reason == "Permission denied" ? 0 : 1;
    }
    // Reached when LoadSettings returned without an exception, although the file could not have
    // been deleted.
    return 2;
  });
  ::chmod(".", 0755);
  EXPECT_EQ(status, 0) << "1: another report, 2: no report";
  EXPECT_EQ(FileBytes(CFG), "VGA\r\nNO SOUND\r\n");
}

TEST(LoadSkillTable, HoldsNamesValuesAndColumns) {
  MenuTestGame t;
  LoadSkillTable(t.game);
  const auto& table = t.game.state.skillTable;
  // The expected rows count from 0, the table from 1 in both directions. The numbers are held as
  // texts too.
  const char* expected[3][3] = {{"POOR", "6", "26"}, {"FAIR", "5", "39"}, {"GOOD", "4", "52"}};
  for (int level = 1; level <= 3; ++level) {
    for (int item = 1; item <= 3; ++item) {
      EXPECT_EQ(table[level][item], expected[level - 1][item - 1]);
    }
  }
}

}  // namespace
