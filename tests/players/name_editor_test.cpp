/*
 * Runs the line editor on scripted keys and checks the text, the exit key, the cursor, the screen
 * and the tones. The keys are queued before EditLine is called, since it returns only on Enter or
 * Esc. When a script ends without either, ScriptExhausted breaks the wait, and some tests use this
 * to look at the screen in the middle of an edit.
 */
#include "players/name_editor.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/menu_test_game.h"

namespace {

constexpr int EXT = 1000;  // EXT + scan code scripts an extended key
// The offset lies above every plain key code used here, the largest being 200, so one list can
// hold both kinds: RIGHT is 1077 and is sent as extended key 77.
constexpr int RIGHT = EXT + 77, LEFT = EXT + 75, HOME = EXT + 71, END = EXT + 79, INS = EXT + 82,
              DEL = EXT + 83, F1 = EXT + 59;
constexpr int BACKSPACE = 8, ENTER = 13, ESC = 27;

using Keys = std::vector<int>;

Keys Typed(const std::string& text) {
  return std::vector<int>(text.begin(), text.end());
}

// Lets a case be written as typed text followed by special keys. The left side is taken by value,
// so it can be extended and returned without changing the caller's list.
Keys operator+(Keys a, const Keys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One script and its expected result. Places count from 1, and after a text shorter than the field
// the cursor may stand one place past its end.
struct EditCase {
  const char* title;
  std::vector<int> keys;  // the last one ends the editing
  const char* text;
  int p;  // cursor place after the last key
  int bumps;
};

// Test names show the case, not the bytes of the struct.
void PrintTo(const EditCase& c, std::ostream* out) {
  *out << c.title;
}

class EditLineTest : public testing::TestWithParam<EditCase> {};

TEST_P(EditLineTest, ActsOnEachKey) {
  const EditCase& c = GetParam();
  MenuTestGame t;
  // Bumps are counted by their tones, so the sound has to be on.
  t.game.state.soundOn = -1;
  for (const int key : c.keys) {
    if (key >= EXT) {
      t.host.ExtendedKey(key - EXT);
    } else {
      t.host.Key(key);
    }
  }
  // The field is at row 15, column 35, ten cells wide, in colour 0 on 3.
  EditLine(t.game, 15, 35, 10, 0, 3);
  const std::string text = c.text;
  EXPECT_EQ(t.game.state.editText, text);
  EXPECT_EQ(t.game.state.editExitKey, c.keys.back());
  // Place 1 is column 35 and place 10 is column 44, the last cell.
  EXPECT_EQ(t.pc.text.CursorColumn(), 35 + c.p - 1);
  EXPECT_EQ(t.Text(15, 35, 10), text + std::string(10 - text.size(), ' '));
  // The blank cells after the text must have the field's colours too.
  for (int column = 35; column <= 44; ++column) {
    EXPECT_EQ(t.Cell(15, column).foreground, 0);
    EXPECT_EQ(t.Cell(15, column).background, 3);
  }
  int bumps = 0;
  for (const auto& tone : t.host.Tones()) {
    EXPECT_EQ(tone.frequency, 400) << "only bumps: typing makes no key click";
    ++bumps;
  }
  EXPECT_EQ(bumps, c.bumps);
  // On return the cursor is hidden and has its normal shape again, whatever mode the editing ended
  // in.
  EXPECT_FALSE(t.pc.text.CursorVisible());
  EXPECT_EQ(t.pc.text.CursorStart(), 6);
  EXPECT_EQ(t.pc.text.CursorEnd(), 7);
}

// In a full field the cursor stays on place 10, so in "abcdefghijk" the k replaces the j and
// bumps. An insert further left drops the last letter without a bump. End depends on where it
// starts: in "abc" it goes from place 2 to place 4 silently, but from place 3 it bumps and stays.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditLineTest,
    testing::Values(
        EditCase{"EleventhLetterReplacesTheTenth", Typed("abcdefghijk") + Keys{ENTER}, "abcdefghik",
                 10, 1},
        EditCase{"InsertPushesTheLastOff",
                 Typed("abcdefghij") + Keys{HOME, RIGHT, RIGHT, INS, 'X', ENTER}, "abXcdefghi", 4,
                 0},
        EditCase{"InsertIntoAFullFieldAtItsLastCell", Typed("abcdefghij") + Keys{INS, 'X', ENTER},
                 "abcdefghiX", 10, 1},
        EditCase{"OverwriteReplaces", Typed("abc") + Keys{LEFT, LEFT, 'X', ENTER}, "aXc", 3, 0},
        EditCase{"EndFromTheLastCharacterBumps", Typed("abc") + Keys{LEFT, END, ENTER}, "abc", 3,
                 1},
        EditCase{"EndGoesAfterTheText", Typed("abc") + Keys{LEFT, LEFT, END, ENTER}, "abc", 4, 0},
        EditCase{"EndInAFullFieldStopsOnTheLastCell", Typed("abcdefghij") + Keys{HOME, END, ENTER},
                 "abcdefghij", 10, 0},
        EditCase{"EndOnAnEmptyFieldBumps", {END, ENTER}, "", 1, 1},
        EditCase{"DeletePastTheEndIsSilent", Typed("abc") + Keys{DEL, ENTER}, "abc", 4, 0},
        EditCase{"DeleteRemovesUnderTheCursor", Typed("abc") + Keys{HOME, DEL, ENTER}, "bc", 1, 0},
        EditCase{"BackspaceRemovesBeforeTheCursor", Typed("abc") + Keys{BACKSPACE, ENTER}, "ab", 3,
                 0},
        EditCase{"BackspaceAtTheStartBumps", Typed("abc") + Keys{HOME, BACKSPACE, ENTER}, "abc", 1,
                 1},
        EditCase{"RightStopsAfterTheText", Typed("ab") + Keys{RIGHT, HOME, RIGHT, ENTER}, "ab", 2,
                 1},
        EditCase{"LeftAndHomeBumpAtTheStart", {LEFT, HOME, ENTER}, "", 1, 2},
        EditCase{"EnterOnAnEmptyField", {ENTER}, "", 1, 0},
        EditCase{"EscKeepsTheText", Typed("ab") + Keys{ESC}, "ab", 3, 0},
        EditCase{"CaseIsKept", Typed("MaRy Ann") + Keys{ENTER}, "MaRy Ann", 9, 0},
        EditCase{"OtherKeysAreIgnored", Keys{'a', 9, 200, 127, F1, 'b', ENTER}, "ab", 3, 0}),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.title); });

TEST(EditLine, ShowsTheModeByTheCursorShape) {
  MenuTestGame t;
  t.host.ExtendedKey(82);
  try {
    EditLine(t.game, 15, 35, 10, 0, 3);
    FAIL() << "the editor must wait for Enter or Esc";
  } catch (const ScriptExhausted&) {
    EXPECT_TRUE(t.pc.text.CursorVisible());
    EXPECT_EQ(t.pc.text.CursorStart(), 4);
    EXPECT_EQ(t.pc.text.CursorEnd(), 7);
  }
  // The second call also gets a single Ins. Had insert mode carried over from the first call, this
  // key would have switched it off and the cursor would not have the 4 to 7 shape.
  t.host.Key('q');
  t.host.ExtendedKey(82);
  try {
    EditLine(t.game, 15, 35, 10, 0, 3);
  } catch (const ScriptExhausted&) {
    EXPECT_EQ(t.game.state.editText, "q") << "every call starts empty";
    EXPECT_EQ(t.pc.text.CursorStart(), 4) << "every call starts in overwrite mode";
  }
}

TEST(EditLine, ThrowsAwayKeysTypedBeforeTheCall) {
  MenuTestGame t;
  // The z reaches the machine before the call and is dropped, while the keys scripted on the host
  // are still read by the editor.
  t.pc.Receive(HostInput::Character('z'));
  t.host.Key('a');
  t.host.Key(13);
  EditLine(t.game, 15, 35, 10, 0, 3);
  EXPECT_EQ(t.game.state.editText, "a");
}

TEST(EditLine, BumpsSilentlyWithSoundOff) {
  MenuTestGame t;
  t.game.state.soundOn = 0;
  // Left on an empty field bumps, and with the sound on it would give a 400 Hz tone.
  t.host.ExtendedKey(75);
  t.host.Key(13);
  EditLine(t.game, 15, 35, 10, 0, 3);
  EXPECT_TRUE(t.host.Tones().empty());
}

}  // namespace
