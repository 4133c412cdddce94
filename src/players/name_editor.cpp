/*
 * Runs a one-line text field from the first drawing to Enter or Esc. EditLine puts the offered
 * text into editText and then loops: ReadEditorKey delivers a key or a clicked spot's code,
 * ExtendedKey or CharacterKey applies it, and ShowField draws the result. The Editor refers to
 * editText itself, so each edit is in the game state at once, and Esc does not bring the earlier
 * text back; callers have to look at editExitKey.
 */
#include "players/name_editor.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/game.h"
#include "core/sound_effects.h"
#include "input/key_codes.h"
#include "input/text_pointer.h"
#include "input/wait_for_input.h"

namespace {

// Nothing happens until a key arrives, and the host wakes at once on one.
constexpr double KEY_POLL_SECONDS = 0.5;

// Up and Down step the character at the cursor through these, so that a
// gamepad's D-pad can spell a name.
constexpr std::string_view PAD_LETTERS =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ";

// The cursor place p stays between 1 and Length() + 1 and does not pass width, so in a full field
// it rests on the last character. The methods below index text by p - 1 and rely on this after
// every change.
struct Editor {
  int width;
  int foreground;
  int background;
  std::string& text;
  int p = 1;  // 1-based place of the next character
  bool insertMode = false;
  bool offered = false;  // the text is the offered one, which typing replaces

  int Length() const { return static_cast<int>(text.size()); }
};

void ShowCursorShape(TextScreen& screen, bool insertMode) {
  if (insertMode) {
    screen.SetCursorShape(4, 7);
  } else {
    screen.SetCursorShape(6, 7);
  }
}

// The character at the cursor one step on (Up) or back (Down) through the
// pad letters; after the end of the text a new character starts at "A".
void StepLetter(Game& game, Editor& editor, bool forward) {
  const int n = editor.Length();
  const auto at = static_cast<std::size_t>(editor.p - 1);
  if (editor.p > editor.width) {
    BumpSound(game);
    return;
  }
  // The cursor stays on the new character, so the next Up turns this "A" into "B".
  if (editor.p == n + 1) {
    editor.text.push_back(PAD_LETTERS.front());
    return;
  }
  const std::size_t place = PAD_LETTERS.find(editor.text[at]);
  const std::size_t count = PAD_LETTERS.size();
  // The list is a ring of 63 characters: Down from "A" gives (0 + 62) % 63 = 62, the blank, and Up
  // from the blank gives 0 again. Adding count before subtracting keeps the unsigned value from
  // going below zero. A character outside the list becomes "A".
  const std::size_t next = place == std::string_view::npos ? 0
                           : forward                       ? (place + 1) % count
                                                           : (place + count - 1) % count;
  editor.text[at] = PAD_LETTERS[next];
}

void ExtendedKey(Game& game, Editor& editor, int scanCode) {
  const int n = editor.Length();
  int& p = editor.p;
  switch (scanCode) {
    case KEY_UP:
    case KEY_DOWN:
      StepLetter(game, editor, scanCode == KEY_UP);
      break;
    case KEY_RIGHT:
      if (p <= n && p < editor.width) {
        ++p;
      } else {
        BumpSound(game);
      }
      break;
    case KEY_LEFT:
      if (p > 1) {
        --p;
      } else {
        BumpSound(game);
      }
      break;
    case KEY_HOME:
      if (p > 1) {
        p = 1;
      } else {
        BumpSound(game);
      }
      break;
    case KEY_END:
      if (n > 0 && p < n) {
        // The cursor goes behind the text if a cell is left: with width 10, 4 characters give
        // place 5, but 10 give place 10.
        p = n < editor.width ? n + 1 : n;
      } else {
        BumpSound(game);
      }
      break;
    case KEY_INSERT:
      editor.insertMode = !editor.insertMode;
      ShowCursorShape(game.pc.text, editor.insertMode);
      break;
    case KEY_DELETE:
      if (p <= n) editor.text.erase(static_cast<std::size_t>(p - 1), 1);
      break;
    default:
      break;
  }
}

void TypeCharacter(Game& game, Editor& editor, char c) {
  const int n = editor.Length();
  const auto at = static_cast<std::size_t>(editor.p - 1);
  // Appending is tested first, so filling the last empty cell makes no bump; just typing over an
  // already filled last cell does.
  if (editor.p == n + 1) {
    editor.text.push_back(c);
  } else if (editor.p == editor.width) {
    editor.text[at] = c;
    BumpSound(game);  // the field is full
  } else if (!editor.insertMode) {
    editor.text[at] = c;
  } else {
    editor.text.insert(at, 1, c);
    // Inserting into a full field pushes its last character out: with width 10, "X" at place 3 of
    // "ABCDEFGHIJ" gives "ABXCDEFGHI".
    if (editor.Length() > editor.width) editor.text.resize(static_cast<std::size_t>(editor.width));
  }
  if (editor.p < editor.width) ++editor.p;
}

void CharacterKey(Game& game, Editor& editor, int code) {
  // The first character typed replaces an offered text.
  if (editor.offered && code >= 32 && code <= 126) {
    editor.text.clear();
    editor.p = 1;
  }
  if (code == KEY_BACKSPACE) {
    if (editor.Length() > 0 && editor.p > 1) {
      // Place p has index p - 1, so the character before the cursor has index p - 2.
      editor.text.erase(static_cast<std::size_t>(editor.p - 2), 1);
      --editor.p;
    } else {
      BumpSound(game);
    }
  } else if (code >= 32 && code <= 126) {
    TypeCharacter(game, editor, static_cast<char>(code));
  } else if (code == KEY_ENTER || code == KEY_ESC) {
    game.state.editExitKey = code;
  }
}

void ShowField(Game& game, const Editor& editor, int row, int column) {
  TextScreen& screen = game.pc.text;
  screen.ShowCursor(false);
  screen.SetColour(editor.foreground, editor.background);
  screen.Locate(row, column);
  screen.Print(editor.text);
  // Blanks up to the width wipe what a longer text left in the field.
  screen.PrintBlanks(editor.width - editor.Length());
  screen.Locate(row, column + editor.p - 1);
  screen.ShowCursor(true);
}

// A click on a spot of the screen (the Abort legend) is its key.
std::string ReadEditorKey(Game& game) {
  while (!game.pc.KeyWaiting()) {
    const int spotCode = TakeSpotClick(game);
    // The code goes back as a one-byte key, so a click takes the same path through CharacterKey as
    // a typed character; codes outside 1 to 255 are ignored here.
    if (spotCode > 0 && spotCode < 256) return std::string(1, static_cast<char>(spotCode));
    game.pc.Idle(KEY_POLL_SECONDS);
  }
  return game.pc.ReadKey();
}

}  // namespace

void EditLine(Game& game, int row, int column, int width, int foreground, int background,
              const std::string& offered) {
  TextScreen& screen = game.pc.text;
  GameState& state = game.state;
  state.editText = offered.substr(0, static_cast<std::size_t>(width));
  state.editExitKey = 0;
  Editor editor{width, foreground, background, state.editText};
  editor.p = std::min(editor.Length() + 1, width);
  editor.offered = !offered.empty();
  ShowCursorShape(screen, editor.insertMode);
  ShowField(game, editor, row, column);
  FlushKeyboard(game);
  for (;;) {
    const std::string key = ReadEditorKey(game);
    bool ended = false;
    // Two bytes with a leading zero carry a scan code in the second. Both casts go through an
    // unsigned byte, so that codes above 127 do not turn negative where char is signed.
    if (key.size() == 2 && key[0] == '\0') {
      ExtendedKey(game, editor, static_cast<std::uint8_t>(key[1]));
    } else if (!key.empty()) {
      const int code = static_cast<std::uint8_t>(key[0]);
      CharacterKey(game, editor, code);
      ended = code == KEY_ENTER || code == KEY_ESC;
    }
    // Whatever the first key was, the offer is over: after a cursor key or a letter step, typing
    // edits the text instead of replacing it.
    editor.offered = false;
    ShowField(game, editor, row, column);
    if (ended) {
      screen.ShowCursor(false);
      // Insert mode may have changed the shape, so the overwrite shape is put back.
      screen.SetCursorShape(6, 7);
      return;
    }
  }
}
