/*
 * Shows the battlefield's help page in the middle of a turn and then puts the battle back. The
 * page is a fixed table of text pieces handed to the shared help page drawing; the entry point
 * wraps it in saving and restoring the graphics screen and the mouse flag. It returns into the
 * aiming loop, which shows the values again and waits for the next key.
 */
#include "battle/battlefield_help.h"

#include "config/help_page_drawing.h"
#include "config/help_pages.h"
#include "core/game.h"

using help_page::CYAN;
using help_page::DrawHelpPage;
using help_page::MAGENTA;
using help_page::YELLOW;

namespace {

// Key names and the headings for mouse and gamepad start here; their continuation lines are
// indented to 12 or 14.
constexpr int KEY_COLUMN = 5;
// Leaves a gap after the longest key name, which ends at column 16. The longest text, on row 4,
// then ends at column 77 of 80.
constexpr int TEXT_COLUMN = 20;

// An entry is a row, a column and coloured pieces that follow one another on the line. Rows 15 and
// 20 carry no text and part the keys from the mouse and the gamepad. The wording is kept by hand:
// a change to the keys in Act, the panel's hot spots or the angle and speed limits must be
// repeated here.
void DrawBattlefieldHelp(Game& game) {
  DrawHelpPage(
      game, "Firing Your Weapon", {3, 15, 20, 23},
      {
          {4, KEY_COLUMN, {{YELLOW, "Up, Down"}}},
          {4, TEXT_COLUMN, {{CYAN, "select the angle or the speed (the selected one is yellow)"}}},
          {5, KEY_COLUMN, {{YELLOW, "Left, Right"}}},
          {5, TEXT_COLUMN, {{CYAN, "lower or raise it: angle 10 to 150, speed 100 to 999"}}},
          {6, KEY_COLUMN, {{YELLOW, "Enter, Space"}}},
          {6, TEXT_COLUMN, {{MAGENTA, "fire"}}},
          {7, KEY_COLUMN, {{YELLOW, "+ and -"}}},
          {7, TEXT_COLUMN, {{CYAN, "game speed (how fast the shell flies)"}}},
          {8, KEY_COLUMN, {{YELLOW, "F2"}}},
          {8, TEXT_COLUMN, {{CYAN, "the computer's skill, against the computer"}}},
          {9, KEY_COLUMN, {{YELLOW, "F3"}}},
          {9, TEXT_COLUMN, {{CYAN, "play the round again on a new landscape"}}},
          {10, KEY_COLUMN, {{YELLOW, "F4"}}},
          {10, TEXT_COLUMN, {{CYAN, "sound on or off"}}},
          {11, KEY_COLUMN, {{YELLOW, "F5"}}},
          {11, TEXT_COLUMN, {{CYAN, "another colour for the ground"}}},
          {12, KEY_COLUMN, {{YELLOW, "F6"}}},
          {12, TEXT_COLUMN, {{CYAN, "show or hide the flight path"}}},
          {13, KEY_COLUMN, {{YELLOW, "Esc"}}},
          {13, TEXT_COLUMN, {{CYAN, "abandon the set"}}},
          {14, KEY_COLUMN, {{YELLOW, "F1"}}},
          {14, TEXT_COLUMN, {{CYAN, "this page; any key or click goes back to the battle"}}},
          {16,
           KEY_COLUMN,
           {{YELLOW, "Mouse: "},
            {CYAN, "click your angle or speed to select it, then one of the"}}},
          {17, 12, {{CYAN, "two cells left of the value to lower it, right of it to raise it;"}}},
          {18,
           12,
           {{CYAN, "click "},
            {MAGENTA, "[Shoot Weapon] "},
            {CYAN, "to fire, the "},
            {MAGENTA, "- "},
            {CYAN, "or "},
            {MAGENTA, "+ "},
            {CYAN, "of the Game Speed slider,"}}},
          {19,
           12,
           {{CYAN, "or "}, {MAGENTA, "<F2> Computer, <F4> Sound, <F6> Flight Path, <Esc> Quit"}}},
          {21,
           KEY_COLUMN,
           {{YELLOW, "Gamepad: "},
            {CYAN, "D-pad or left stick = arrows, "},
            {MAGENTA, "A"},
            {CYAN, " or "},
            {MAGENTA, "Start"},
            {CYAN, " = Enter, "},
            {MAGENTA, "X"},
            {CYAN, " = Space,"}}},
          {22,
           14,
           {{MAGENTA, "B"},
            {CYAN, " or "},
            {MAGENTA, "Back"},
            {CYAN, " = Esc, shoulder buttons = - and +, "},
            {MAGENTA, "Y"},
            {CYAN, " = this page"}}},
      });
}

}  // namespace

// Text mode destroys what the graphics screen shows, so the battlefield is
// saved whole and put back rather than redrawn. While the page is up the
// pointer works as on the text screens, where any click leaves a help page.
void ShowBattlefieldHelp(Game& game) {
  GameState& state = game.state;
  // Must be taken before the switch to text mode below.
  const Pc::GraphicsSnapshot battlefield = game.pc.SaveGraphicsMode();
  // Kept aside because the flag is cleared for the time of the page.
  const int mousePresent = state.mousePresent;
  game.pc.SetTextMode();
  DrawBattlefieldHelp(game);
  state.mousePresent = 0;
  ShowHelpPage(game);
  // Without this the battlefield would go on as if there were no mouse.
  state.mousePresent = mousePresent;
  game.pc.RestoreGraphicsMode(battlefield);
}
