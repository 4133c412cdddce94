#include "players/name_editor.h"

#include <cstdint>
#include <string>

#include "core/game.h"
#include "core/sound_effects.h"
#include "input/key_codes.h"
#include "input/text_pointer.h"
#include "input/wait_for_input.h"

namespace {

// Nothing happens until a key arrives, and the host wakes at once on one.
constexpr double KEY_POLL_SECONDS = 0.5;

struct Editor {
  int width;
  int foreground;
  int background;
  std::string& text;
  int p = 1;  // 1-based place of the next character
  bool insertMode = false;

  int Length() const { return static_cast<int>(text.size()); }
};

void ShowCursorShape(TextScreen& screen, bool insertMode) {
  if (insertMode) {
    screen.SetCursorShape(4, 7);
  } else {
    screen.SetCursorShape(6, 7);
  }
}

void ExtendedKey(Game& game, Editor& editor, int scanCode) {
  const int n = editor.Length();
  int& p = editor.p;
  switch (scanCode) {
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
  if (editor.p == n + 1) {
    editor.text.push_back(c);
  } else if (editor.p == editor.width) {
    editor.text[at] = c;
    BumpSound(game);  // the field is full
  } else if (!editor.insertMode) {
    editor.text[at] = c;
  } else {
    editor.text.insert(at, 1, c);
    if (editor.Length() > editor.width) editor.text.resize(static_cast<std::size_t>(editor.width));
  }
  if (editor.p < editor.width) ++editor.p;
}

void CharacterKey(Game& game, Editor& editor, int code) {
  if (code == KEY_BACKSPACE) {
    if (editor.Length() > 0 && editor.p > 1) {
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
  screen.PrintBlanks(editor.width - editor.Length());
  screen.Locate(row, column + editor.p - 1);
  screen.ShowCursor(true);
}

// A click on a spot of the screen (the Abort legend) is its key.
std::string ReadEditorKey(Game& game) {
  while (!game.pc.KeyWaiting()) {
    const int spotCode = TakeSpotClick(game);
    if (spotCode > 0 && spotCode < 256) return std::string(1, static_cast<char>(spotCode));
    game.pc.Idle(KEY_POLL_SECONDS);
  }
  return game.pc.ReadKey();
}

}  // namespace

void EditLine(Game& game, int row, int column, int width, int foreground, int background) {
  TextScreen& screen = game.pc.text;
  GameState& state = game.state;
  state.editText.clear();
  state.editExitKey = 0;
  Editor editor{width, foreground, background, state.editText};
  ShowCursorShape(screen, editor.insertMode);
  screen.SetColour(foreground, background);
  screen.Locate(row, column);
  screen.PrintBlanks(width);
  screen.Locate(row, column);
  screen.ShowCursor(true);
  FlushKeyboard(game);
  for (;;) {
    const std::string key = ReadEditorKey(game);
    bool ended = false;
    if (key.size() == 2 && key[0] == '\0') {
      ExtendedKey(game, editor, static_cast<std::uint8_t>(key[1]));
    } else if (!key.empty()) {
      const int code = static_cast<std::uint8_t>(key[0]);
      CharacterKey(game, editor, code);
      ended = code == KEY_ENTER || code == KEY_ESC;
    }
    ShowField(game, editor, row, column);
    if (ended) {
      screen.ShowCursor(false);
      screen.SetCursorShape(6, 7);
      return;
    }
  }
}
