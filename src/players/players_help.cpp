/*
 * Composes one help page as a table of coloured text pieces and passes it to DrawHelpPage in a
 * single call. The wording is fixed except for the program's name, which comes from the game
 * state. Blanks between neighbouring pieces are part of the strings themselves, so a change of
 * colour in mid-sentence must keep them.
 */
#include "players/players_help.h"

#include <string>

#include "config/help_page_drawing.h"
#include "core/game.h"

using help_page::CYAN;
using help_page::DrawHelpPage;
using help_page::LIGHT_BLUE;
using help_page::LIGHT_CYAN;
using help_page::MAGENTA;
using help_page::YELLOW;

void DrawPlayersHelp(Game& game) {
  // Read from the state, so the page shows the same name as the title that DrawScoresheetFrame
  // prints.
  const std::string product = game.state.titleText;
  // The blank separates the name from "immediately" in the next piece; the later use of the name
  // ends its line and needs none.
  const std::string productAndBlank = product + " ";
  // The six numbers 3, 9, 13, 17, 20 and 23 are those the text entries leave free: text runs 4 to
  // 8, then 10 to 12, and so on. Lengthening a paragraph means shifting both lists together.
  DrawHelpPage(
      game, "Selecting the Players", {3, 9, 13, 17, 20, 23},
      {
          {4, 5, {{CYAN, "If there are no players listed on the scoresheet, you must first add"}}},
          {5,
           5,
           {{CYAN, "them to the list using the "},
            {MAGENTA, "<Ins> "},
            {CYAN, "key.  Then, using the "},
            {MAGENTA, "<Up> "},
            {CYAN, "& "},
            {MAGENTA, "<Down> "}}},
          {6, 5, {{CYAN, "arrow keys, you may select which two opponents are to play the game"}}},
          {7,
           5,
           {{CYAN, "by highlighting each name and pressing the "},
            {MAGENTA, "<Enter> "},
            {CYAN, "key.  A selected"}}},
          {8,
           5,
           {{CYAN, "player will remain highlighted with a "},
            {YELLOW, "\xFB"},
            {CYAN, " to the left of the name."}}},
          {10,
           5,
           {{CYAN, "If you select the first player, but change your mind before selecting a"}}},
          {11,
           5,
           {{CYAN, "second player, you can de-select the first player by highlighting that"}}},
          {12, 5, {{CYAN, "name and pressing the "}, {MAGENTA, "<Enter> "}, {CYAN, "key again."}}},
          {14,
           5,
           {{CYAN, "Once you select the second player, "},
            {LIGHT_CYAN, productAndBlank},
            {CYAN, "immediately takes you to the"}}},
          {15,
           5,
           {{CYAN, "battlefield for a set of 10 rounds.  At the end of the set, "},
            {LIGHT_CYAN, product}}},
          {16, 5, {{CYAN, "computes the winner and re-ranks your standings on the scoresheet."}}},
          {18,
           5,
           {{LIGHT_BLUE, "Playing the computer:  "},
            {CYAN, "If you have chosen to play against your computer,"}}},
          {19,
           5,
           {{CYAN, "the battle begins as soon as you choose one player from the scoresheet."}}},
          {21, 5, {{CYAN, "Up to 999 players can be maintained on the scoresheet.  Any player"}}},
          {22,
           5,
           {{CYAN, "can be permanently deleted from the scoresheet with the "},
            {MAGENTA, "<Del> "},
            {CYAN, "key."}}},
      });
}
