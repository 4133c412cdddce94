/*
 * Holds the text of the configuration help and the routine that puts a help page on view. The two
 * are linked only by text page 1: DrawConfigurationHelp fills it in advance, and ShowHelpPage
 * flips to whatever was last drawn there. Page 0 keeps its contents meanwhile, so the caller's
 * screen returns without being redrawn.
 */
#include "config/help_pages.h"

#include "config/help_page_drawing.h"
#include "core/game.h"
#include "input/key_codes.h"
#include "input/text_pointer.h"
#include "input/wait_for_input.h"

using help_page::CYAN;
using help_page::DrawHelpPage;
using help_page::MAGENTA;
using help_page::YELLOW;

// The start columns make the explanations line up at column 18: "Video Mode: " has 12 characters
// and starts at 6, "Opponent: " has 10 and starts at 8. The divider rows fall between the options'
// blocks, so a block that gains a line needs the rows below it and the divider list moved too.
void DrawConfigurationHelp(Game& game) {
  DrawHelpPage(
      game, "Configuration Options", {3, 6, 9, 13, 17, 20, 23},
      {
          {4,
           6,
           {{YELLOW, "Video Mode: "},
            {CYAN, "You may select whether to use "},
            {MAGENTA, "EGA "},
            {CYAN, "or "},
            {MAGENTA, "VGA "},
            {CYAN, "resolution."}}},
          {5, 18, {{CYAN, "Different colors are used in each mode."}}},
          {7,
           6,
           {{YELLOW, "Audio Mode: "},
            {CYAN, "You can choose whether to hear "},
            {MAGENTA, "Sound "},
            {CYAN, "or "}}},
          {8, 18, {{MAGENTA, "No Sound "}, {CYAN, "as you play the game."}}},
          {10,
           5,
           {{YELLOW, "Wind Factor: "},
            {CYAN, "You may choose "},
            {MAGENTA, "None "},
            {CYAN, "(no wind to deal with), "}}},
          {11,
           18,
           {{MAGENTA, "Steady "}, {CYAN, "(steady during a round, changing between rounds),"}}},
          {12,
           18,
           {{CYAN, "or "}, {MAGENTA, "Variable "}, {CYAN, "(changing between every shot)."}}},
          {14,
           6,
           {{YELLOW, "Game Speed: "},
            {CYAN, "You can `dial in' the speed of the game to the speed"}}},
          {15, 18, {{CYAN, "of your processor.  The more powerful your computer,"}}},
          {16, 18, {{CYAN, "the lower the speed to dial, and vice-versa."}}},
          {18,
           5,
           {{YELLOW, "Flight Path: "},
            {CYAN, "You may select "},
            {MAGENTA, "Show "},
            {CYAN, "(display the flight path of each shot),"}}},
          {19,
           18,
           {{CYAN, "or "}, {MAGENTA, "No Show "}, {CYAN, "(do not display the flight path)."}}},
          {21,
           8,
           {{YELLOW, "Opponent: "},
            {CYAN, "You can choose "},
            {MAGENTA, "Human "},
            {CYAN, "to play against another person, or"}}},
          {22,
           18,
           {{MAGENTA, "Computer "}, {CYAN, "to play against your computer (very challenging)."}}},
      });
}

void ShowHelpPage(Game& game) {
  TextScreen& text = game.pc.text;
  text.SetVisiblePage(1);
  // Any click returns, as any key does.
  const PointerSpotsScope anywhere(game, {{1, 1, 25, 80, KEY_ENTER}});
  WaitForInput(game);
  // A click arrives as KEY_ENTER; left in keyCode, it would end the loop of RunConfigurationScreen
  // without the settings being saved.
  game.state.keyCode = 0;
  text.SetVisiblePage(0);
}
