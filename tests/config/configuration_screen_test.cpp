/*
 * Drives the configuration screen with scripted keys and checks the cells it draws, the codes it
 * sets in the game state and the bytes of the settings file. Keys are queued first; Run then draws
 * the help page, opens the screen and reports how it ended. Most tests stop it by letting the
 * script run dry, which leaves the screen as last drawn for inspection. Enter saves and returns,
 * though with a computer opponent a skill prompt comes in between, and Esc ends the program with
 * the file untouched. Each Run opens the screen afresh from the file, so a test may call it more
 * than once.
 */
#include "config/configuration_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "config/help_pages.h"
#include "core/exit_program.h"
#include "support/menu_test_game.h"
#include "support/temp_directory.h"

namespace {

const std::string CFG = "Ballista.CFG";
// Six lines in a fixed order, each ended by CR LF: video, audio, wind, speed, flight path,
// opponent. They are also the values the screen takes when there is no file.
const std::string DEFAULT_BYTES = "EGA\r\nSOUND\r\nNONE\r\n50\r\nSHOW\r\nHUMAN\r\n";
const std::string COMPUTER_BYTES = "VGA\r\nSOUND\r\nNONE\r\n50\r\nSHOW\r\nCOMPUTER\r\n";

// Scan codes of the extended keys. F1's 59 is also the character code of the semicolon, and both
// open the help page.
constexpr int UP = 72, DOWN = 80, LEFT = 75, RIGHT = 77, F1 = 59;

// The three ways a run can stop. WAITING is the normal result for tests that look at the screen
// while it is still open.
enum class End { RETURNED, EXITED, WAITING };

// Holds the directory and the game for each test. The directory is declared first, so it is built
// before the game and removed after it.
struct ConfigTest : testing::Test {
  TempDirectory dir;
  MenuTestGame t;

  // Runs the screen on the scripted keys: it returns, the program ends, or
  // it is left waiting for a key the script does not hold.
  End Run() {
    try {
      // The help page is drawn ahead of the screen, since F1 merely has to bring it into view.
      DrawConfigurationHelp(t.game);
      RunConfigurationScreen(t.game);
      return End::RETURNED;
    } catch (const ProgramExit&) {
      return End::EXITED;
    } catch (const ScriptExhausted&) {
      return End::WAITING;
    }
  }
  // Checks the colours of one cell and names its row and column on failure, which matters where it
  // is called in loops.
  void ExpectColours(int row, int column, int foreground, int background) {
    EXPECT_EQ(t.Cell(row, column).foreground, foreground) << row << "," << column;
    EXPECT_EQ(t.Cell(row, column).background, background) << row << "," << column;
  }
};

TEST_F(ConfigTest, OpensWithTheDefaultsAndVideoModeHighlighted) {
  ASSERT_EQ(Run(), End::WAITING);
  const char* values[6] = {"EGA", "SOUND", "NONE", "50", "SHOW", "HUMAN"};
  for (int i = 1; i <= 6; ++i) {
    const std::string value = values[i - 1];
    // One cell more than the value is read, so that a leftover character right after it would show
    // up.
    EXPECT_EQ(t.Text(7 + i, 36, static_cast<int>(value.size()) + 1), value + " ");
    // Option i stands on row 7 + i. The selected one is 14 on 1, the others 1 on 3.
    if (i == 1) {
      ExpectColours(8, 36, 14, 1);
    } else {
      ExpectColours(7 + i, 36, 1, 3);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(CFG)) << "nothing is written before Enter";
}

TEST_F(ConfigTest, DrawsTheScreen) {
  ASSERT_EQ(Run(), End::WAITING);
  EXPECT_EQ(t.pc.text.Border(), 1);
  // Character codes are those of code page 437: 176 is the light shade, 201 and 188 are
  // double-line corners, and 209, 179 and 207 make up the divider from top to bottom.
  EXPECT_EQ(t.Cell(1, 1).character, 176);
  ExpectColours(1, 1, 3, 1);
  // Options window with its divider and labels.
  EXPECT_EQ(t.Cell(7, 20).character, 201);
  EXPECT_EQ(t.Cell(7, 34).character, 209);
  EXPECT_EQ(t.Cell(10, 34).character, 179);
  EXPECT_EQ(t.Cell(14, 34).character, 207);
  ExpectColours(10, 34, 4, 3);
  const char* labels[6] = {" Video Mode", " Audio Mode", "Wind Factor",
                           " Game Speed", "Flight Path", "   Opponent"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(t.Text(8 + i, 22, 11), labels[i]);
  // Column 23 is the V of Video, as the label is padded with a blank on the left.
  ExpectColours(8, 23, 6, 3);
  EXPECT_EQ(t.Text(11, 39, 21), "(1 = Slow, 99 = Fast)");
  ExpectColours(11, 39, 0, 3);
  // Title.
  EXPECT_EQ(t.Text(3, 24, 34), "Ballista (tm)   Game Configuration");
  ExpectColours(3, 24, 14, 1);
  // The title has three colours: the name from column 24, the mark from 33 and the rest from 40.
  ExpectColours(3, 33, 0, 1);
  ExpectColours(3, 40, 11, 1);
  // Help hint and legend.
  EXPECT_EQ(t.Text(3, 4, 9), " F1  Help");
  // Bytes 18 and 19 hex are the up and down arrows, 1B and 1A the left and right ones.
  EXPECT_EQ(t.Text(18, 4, 73),
            "\x18\x19 Select Option   \x1B\x1A Change Option    Enter  Accept Options    Esc  "
            "Quit");
  ExpectColours(18, 4, 0, 7);
  ExpectColours(18, 6, 6, 0);
  // Column 42 is the blank before Enter, which belongs to the key's inverse box.
  ExpectColours(18, 42, 0, 7);
  // Credits: a green frame and two lines of 60 characters, black on brown.
  EXPECT_EQ(t.Cell(22, 9).character, 201);
  EXPECT_EQ(t.Cell(25, 72).character, 188);
  ExpectColours(22, 9, 2, 0);
  for (int row = 23; row <= 24; ++row) {
    for (int column = 11; column <= 70; ++column) ExpectColours(row, column, 0, 6);
    EXPECT_NE(t.Text(row, 11, 60), std::string(60, ' '));
    ExpectColours(row, 71, 2, 0);
  }
  // The help page waits on the hidden page.
  EXPECT_EQ(t.pc.text.VisiblePage(), 0);
  // The last argument picks the page: the text is read from page 1 while page 0 is on display.
  EXPECT_EQ(t.Text(2, 30, 21, 1), "Configuration Options");
}

// One row of the change table. shown is the text on the screen, text what is kept in settingTexts,
// and the member pointer value names the state field that must then hold decoded.
struct ChangeCase {
  const char* title;
  const char* file;  // nullptr: no settings file
  int option;
  std::vector<int> keys;
  const char* shown;
  const char* text;
  int GameState::*value;
  int decoded;
};

// Test names show the case, not the bytes of the struct.
void PrintTo(const ChangeCase& c, std::ostream* out) {
  *out << c.title;
}

class ChangeOptionTest : public ConfigTest, public testing::WithParamInterface<ChangeCase> {};

// Builds the default file with one line replaced. Options count from 1 and the vector from 0,
// hence the subtraction.
std::string FileWith(int option, const char* line) {
  std::vector<std::string> lines = {"EGA", "SOUND", "NONE", "50", "SHOW", "HUMAN"};
  lines[static_cast<std::size_t>(option - 1)] = line;
  std::string bytes;
  for (const std::string& l : lines) bytes += l + "\r\n";
  return bytes;
}

TEST_P(ChangeOptionTest, ShowsTheNewValueAndSetsItsCode) {
  const ChangeCase& c = GetParam();
  if (c.file) WriteFileBytes(CFG, FileWith(c.option, c.file));
  // The screen opens on option 1, so option n takes n - 1 presses of Down.
  t.Extended(DOWN, c.option - 1);
  for (const int key : c.keys) t.host.ExtendedKey(key);
  ASSERT_EQ(Run(), End::WAITING);
  const std::string shown = c.shown;
  EXPECT_EQ(t.Text(7 + c.option, 36, static_cast<int>(shown.size())), shown);
  ExpectColours(7 + c.option, 36, 14, 1);
  EXPECT_EQ(t.game.state.settingTexts[c.option], c.text);
  // The member pointer lets one test body check a different state field for each row.
  EXPECT_EQ(t.game.state.*c.value, c.decoded);
}

// Left and Right step through an option's values and wrap at both ends: speed 99 goes to 1, and
// the wind runs NONE, STEADY, VARIABLE, NONE to the right. Values are padded with blanks so that a
// shorter word covers a longer one. Speed 1 shows as " 1" but is stored as "1", and 7.6 from a
// file becomes 9 on Right, being taken as 8 before the step.
INSTANTIATE_TEST_SUITE_P(
    Table, ChangeOptionTest,
    testing::Values(
        ChangeCase{"VideoRight", nullptr, 1, {RIGHT}, "VGA", "VGA", &GameState::videoMode, 12},
        ChangeCase{"VideoLeft", nullptr, 1, {LEFT}, "VGA", "VGA", &GameState::videoMode, 12},
        ChangeCase{"VideoBack", nullptr, 1, {RIGHT, LEFT}, "EGA", "EGA", &GameState::videoMode, 9},
        ChangeCase{"AudioOff", nullptr, 2, {RIGHT}, "NO SOUND", "NO SOUND", &GameState::soundOn, 0},
        ChangeCase{"AudioBackOn",
                   nullptr,
                   2,
                   {RIGHT, LEFT},
                   "SOUND   ",
                   "SOUND   ",
                   &GameState::soundOn,
                   -1},
        ChangeCase{
            "WindRight", nullptr, 3, {RIGHT}, "STEADY  ", "STEADY  ", &GameState::windFactor, 1},
        ChangeCase{
            "WindLeft", nullptr, 3, {LEFT}, "VARIABLE", "VARIABLE", &GameState::windFactor, 2},
        ChangeCase{"WindLeftTwice",
                   nullptr,
                   3,
                   {LEFT, LEFT},
                   "STEADY  ",
                   "STEADY  ",
                   &GameState::windFactor,
                   1},
        ChangeCase{"WindLeftThrice",
                   nullptr,
                   3,
                   {LEFT, LEFT, LEFT},
                   "NONE    ",
                   "NONE    ",
                   &GameState::windFactor,
                   3},
        ChangeCase{"WindFromSteadyRight",
                   "steady",
                   3,
                   {RIGHT},
                   "VARIABLE",
                   "VARIABLE",
                   &GameState::windFactor,
                   2},
        ChangeCase{"WindFromSteadyLeft",
                   "steady",
                   3,
                   {LEFT},
                   "NONE    ",
                   "NONE    ",
                   &GameState::windFactor,
                   3},
        ChangeCase{"SpeedUp", nullptr, 4, {RIGHT}, "51", "51", &GameState::gameSpeed, 51},
        ChangeCase{"SpeedWrapsUp", "99", 4, {RIGHT}, " 1", "1", &GameState::gameSpeed, 1},
        ChangeCase{"SpeedWrapsDown", "1", 4, {LEFT}, "99", "99", &GameState::gameSpeed, 99},
        ChangeCase{"SpeedFromAFraction", "7.6", 4, {RIGHT}, " 9", "9", &GameState::gameSpeed, 9},
        ChangeCase{"PathOff", nullptr, 5, {RIGHT}, "NO SHOW", "NO SHOW", &GameState::flightPath, 2},
        ChangeCase{"PathBackOn",
                   nullptr,
                   5,
                   {LEFT, RIGHT},
                   "SHOW   ",
                   "SHOW   ",
                   &GameState::flightPath,
                   1},
        ChangeCase{
            "Computer", nullptr, 6, {RIGHT}, "COMPUTER", "COMPUTER", &GameState::opponent, 1},
        ChangeCase{"HumanAgain",
                   nullptr,
                   6,
                   {RIGHT, LEFT},
                   "HUMAN   ",
                   "HUMAN   ",
                   &GameState::opponent,
                   2}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.title); });

TEST_F(ConfigTest, TheSelectionWrapsAround) {
  t.host.ExtendedKey(UP);
  ASSERT_EQ(Run(), End::WAITING);
  ExpectColours(13, 36, 14, 1);
  ExpectColours(8, 36, 1, 3);
  // Six presses on six options pass the last one and come back to the first.
  t.Extended(DOWN, 6);  // the screen opens afresh on Video Mode
  ASSERT_EQ(Run(), End::WAITING);
  ExpectColours(8, 36, 14, 1);
  ExpectColours(13, 36, 1, 3);
}

TEST_F(ConfigTest, ShowsTheSpeedAsTwoCharactersAndOtherTextsUpperCased) {
  WriteFileBytes(CFG, "vga card\r\nno sound\r\nvariable\r\n7\r\nno show\r\nComputer\r\n");
  ASSERT_EQ(Run(), End::WAITING);
  // A text that is not one of the option's own values is still shown as it stands in the file, in
  // capitals.
  EXPECT_EQ(t.Text(8, 36, 8), "VGA CARD");
  EXPECT_EQ(t.Text(9, 36, 8), "NO SOUND");
  EXPECT_EQ(t.Text(11, 36, 3), " 7 ");
  EXPECT_EQ(t.Text(13, 36, 8), "COMPUTER");
}

// A line of 100,000 characters shows only within the value's field (columns
// 36 to 59, inside the window's frame) and is saved back as far as it showed.
TEST_F(ConfigTest, AVeryLongLineStaysInItsFieldAndIsSavedAsShown) {
  const std::string rest = "\r\nSOUND\r\nNONE\r\n50\r\nSHOW\r\nHUMAN\r\n";
  WriteFileBytes(CFG, "vga" + std::string(100000, 'x') + rest);
  ASSERT_EQ(Run(), End::WAITING);
  // The field has 59 - 36 + 1 = 24 columns: three letters and 21 of the 100,000 X's.
  const std::string shown = "VGA" + std::string(21, 'X');
  EXPECT_EQ(t.Text(8, 36, 24), shown);
  EXPECT_EQ(t.Text(8, 60, 1), " ");
  // Compared with the row below, which holds a short value, so an overwritten frame would differ.
  EXPECT_EQ(t.Cell(8, 61).character, t.Cell(9, 61).character) << "the window's frame";
  int outside = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const bool field = row == 8 && column >= 36 && column <= 59;
      // Adds one for each X outside the field. The search is for capitals because the value is
      // shown upper-cased.
      outside += !field && t.Cell(row, column).character == 'X';
    }
  }
  EXPECT_EQ(outside, 0) << "cells outside the field show the value";

  // The first run saved nothing, so this one reads the long line again and then accepts it.
  t.host.Key(13);
  ASSERT_EQ(Run(), End::RETURNED);
  EXPECT_EQ(FileBytes(CFG), shown + rest);
}

TEST_F(ConfigTest, EnterSavesAndReturns) {
  t.Extended(DOWN);
  // Stepping back to SOUND leaves the padded "SOUND   " in the settings; the comparison below
  // shows that the blanks do not reach the file.
  t.Extended(RIGHT, 2);  // sound off and on again: saved as plain SOUND
  t.host.Key(13);
  ASSERT_EQ(Run(), End::RETURNED);
  EXPECT_EQ(FileBytes(CFG), DEFAULT_BYTES);
  EXPECT_EQ(t.game.state.keyCode, 13);
  EXPECT_EQ(t.Text(10, 28, 25), "Processing--  Stand by...");
  ExpectColours(10, 28, 14, 4);
  // Column 42 is the S of Stand, 14 characters on, where the colour changes.
  ExpectColours(10, 42, 0, 4);
  EXPECT_EQ(t.Cell(9, 25).character, 201);
}

TEST_F(ConfigTest, AcceptingAnUnchangedFileWritesItUpperCased) {
  WriteFileBytes(CFG, "vga\r\nno sound\r\nvariable\r\n12\r\nno show\r\nhuman\r\n");
  t.host.Key(13);
  ASSERT_EQ(Run(), End::RETURNED);
  EXPECT_EQ(FileBytes(CFG), "VGA\r\nNO SOUND\r\nVARIABLE\r\n12\r\nNO SHOW\r\nHUMAN\r\n");
}

TEST_F(ConfigTest, EscEndsTheProgramWithoutSaving) {
  WriteFileBytes(CFG, COMPUTER_BYTES);
  // Changes VGA to EGA, so that a save on the way out would alter the file.
  t.host.ExtendedKey(RIGHT);
  t.host.Key(27);
  ASSERT_EQ(Run(), End::EXITED);
  EXPECT_EQ(FileBytes(CFG), COMPUTER_BYTES);
}

TEST_F(ConfigTest, TheSkillPromptOpensOnFair) {
  WriteFileBytes(CFG, COMPUTER_BYTES);
  // With a computer opponent Enter leads to the skill prompt instead of returning.
  t.host.Key(13);
  ASSERT_EQ(Run(), End::WAITING);
  EXPECT_EQ(t.Text(9, 26, 30), "Select a Computer Skill Level-");
  ExpectColours(9, 26, 11, 6);
  EXPECT_EQ(t.Text(11, 26, 4), "POOR");
  EXPECT_EQ(t.Text(11, 39, 4), "FAIR");
  EXPECT_EQ(t.Text(11, 52, 4), "GOOD");
  ExpectColours(11, 26, 0, 6);
  ExpectColours(11, 39, 14, 1);
  ExpectColours(11, 52, 0, 6);
  // The prompt has no up and down choice, so 16 blanks take the place of the two arrows and
  // "Select Option" in the legend. The cell at column 4 loses its inverse colours with them.
  EXPECT_EQ(t.Text(18, 4, 73), std::string(16, ' ') +
                                   "   \x1B\x1A Change Option    Enter  Select Option     Esc  "
                                   "Quit");
  ExpectColours(18, 4, 6, 0);
  // The state already holds the highlighted level before Enter is pressed.
  EXPECT_EQ(t.game.state.skillLevel, 2);
  EXPECT_FALSE(std::filesystem::exists(CFG) && FileBytes(CFG) != COMPUTER_BYTES);
}

// The keys pressed in the skill prompt and what Enter must then leave. Levels 1, 2 and 3 are POOR,
// FAIR and GOOD, with skill values 6, 5 and 4.
struct SkillCase {
  std::vector<int> keys;
  int skillLevel;
  int skillValue;
};

void PrintTo(const SkillCase& c, std::ostream* out) {
  const std::map<int, const char*> names = {
      {UP, "Up"}, {DOWN, "Down"}, {LEFT, "Left"}, {RIGHT, "Right"}, {F1, "F1"}};
  if (c.keys.empty()) *out << "no keys";
  // at() throws for a key that has no name, so a new key in the table needs an entry in the map
  // too.
  for (std::size_t i = 0; i < c.keys.size(); ++i) *out << (i > 0 ? " " : "") << names.at(c.keys[i]);
}

class SkillPromptTest : public ConfigTest, public testing::WithParamInterface<SkillCase> {};

TEST_P(SkillPromptTest, EnterTakesTheHighlightedLevel) {
  WriteFileBytes(CFG, COMPUTER_BYTES);
  // This Enter accepts the options and opens the prompt; the one after the loop takes the level.
  t.host.Key(13);
  for (const int key : GetParam().keys) t.host.ExtendedKey(key);
  t.host.Key(13);
  ASSERT_EQ(Run(), End::RETURNED);
  EXPECT_EQ(t.game.state.skillLevel, GetParam().skillLevel);
  EXPECT_EQ(t.game.state.skillValue, GetParam().skillValue);
  EXPECT_EQ(FileBytes(CFG), COMPUTER_BYTES);
}

// The level starts on FAIR and wraps both ways: Right twice goes 3, then 1. The last row ends on
// FAIR although Right alone would give GOOD, so its four keys together leave the level where it
// started.
INSTANTIATE_TEST_SUITE_P(Levels, SkillPromptTest,
                         testing::Values(SkillCase{{}, 2, 5}, SkillCase{{RIGHT}, 3, 4},
                                         SkillCase{{RIGHT, RIGHT}, 1, 6}, SkillCase{{LEFT}, 1, 6},
                                         SkillCase{{LEFT, LEFT}, 3, 4},
                                         SkillCase{{UP, DOWN, F1, RIGHT}, 2, 5}));

TEST_F(ConfigTest, EscInTheSkillPromptEndsWithoutSaving) {
  WriteFileBytes(CFG, COMPUTER_BYTES);
  t.host.ExtendedKey(RIGHT);  // EGA now, but never saved
  // Accepting the options does not write the file yet; that waits until a level is chosen, so Esc
  // in the prompt still loses the change.
  t.host.Key(13);
  t.host.Key(27);
  ASSERT_EQ(Run(), End::EXITED);
  EXPECT_EQ(FileBytes(CFG), COMPUTER_BYTES);
}

// The key that closes the help page, and whether it is queued as an extended scan code or as a
// plain character.
struct HelpKeyCase {
  int key;
  bool extended;
};

// Gives the cases readable names in the test output instead of raw bytes.
void PrintTo(const HelpKeyCase& c, std::ostream* out) {
  if (c.extended) {
    *out << (c.key == DOWN ? "Down" : "scan code " + std::to_string(c.key));
  } else if (c.key == 13) {
    *out << "Enter";
  } else if (c.key == 27) {
    *out << "Esc";
  } else if (c.key == ';') {
    *out << "semicolon";
  } else {
    *out << "character " << c.key;
  }
}

class HelpKeyTest : public ConfigTest, public testing::WithParamInterface<HelpKeyCase> {};

// The key that closes the help page is not acted on: Enter does not accept,
// Esc does not end the program.
TEST_P(HelpKeyTest, TheKeyThatClosesHelpIsForgotten) {
  t.host.ExtendedKey(F1);
  if (GetParam().extended) {
    t.host.ExtendedKey(GetParam().key);
  } else {
    t.host.Key(GetParam().key);
  }
  // WAITING rules out both mistakes at once: an Enter acted on would have returned, an Esc would
  // have ended the program.
  ASSERT_EQ(Run(), End::WAITING);
  EXPECT_EQ(t.pc.text.VisiblePage(), 0);
  EXPECT_FALSE(std::filesystem::exists(CFG));
  // Video Mode is still selected, so a Down that closed the help did not move the highlight
  // either.
  ExpectColours(8, 36, 14, 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, HelpKeyTest,
                         testing::Values(HelpKeyCase{13, false}, HelpKeyCase{27, false},
                                         HelpKeyCase{DOWN, true}, HelpKeyCase{';', false}));

TEST_F(ConfigTest, F1AndSemicolonShowTheHelpPage) {
  for (const bool semicolon : {false, true}) {
    if (semicolon) {
      t.host.Key(';');
    } else {
      t.host.ExtendedKey(F1);
    }
    // The script ends while the help page is open, which is why page 1 is still the visible one.
    ASSERT_EQ(Run(), End::WAITING);
    EXPECT_EQ(t.pc.text.VisiblePage(), 1);
    EXPECT_EQ(t.Text(2, 30, 21, 1), "Configuration Options");
    // Page 0 is restored so that the second pass cannot succeed on what the first one left
    // visible.
    t.pc.text.SetVisiblePage(0);
  }
}

TEST_F(ConfigTest, ReopeningShowsTheFileNotTheBattlesChanges) {
  WriteFileBytes(CFG, DEFAULT_BYTES);
  ASSERT_EQ(Run(), End::WAITING);
  // Stands for changes made during a battle: sound off and another speed, in the state but not in
  // the file. Opening the screen again must decode the file anew, giving -1 for sound on and 50.
  t.game.state.soundOn = 0;
  t.game.state.gameSpeed = 80;
  ASSERT_EQ(Run(), End::WAITING);
  EXPECT_EQ(t.game.state.soundOn, -1);
  EXPECT_EQ(t.game.state.gameSpeed, 50);
  EXPECT_EQ(t.Text(11, 36, 2), "50");
}

}  // namespace
