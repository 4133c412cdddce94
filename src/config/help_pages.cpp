#include "config/help_pages.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/game.h"
#include "input/key_codes.h"
#include "input/text_pointer.h"
#include "input/wait_for_input.h"
#include "ui/windows.h"

namespace {

constexpr int YELLOW = 14;
constexpr int CYAN = 3;
constexpr int MAGENTA = 5;
constexpr int LIGHT_CYAN = 11;
constexpr int LIGHT_BLUE = 9;

struct Segment {
  int colour;
  std::string_view text;
};

struct HelpLine {
  int row;
  int column;
  std::initializer_list<Segment> segments;
};

void DrawHelpPage(Game& game, std::string_view title, std::initializer_list<int> dividerRows,
                  std::initializer_list<HelpLine> body) {
  TextScreen& text = game.pc.text;
  text.SetActivePage(1);
  DrawWindow(game, 1, 2, 25, 79, 4, 0);
  for (const int row : dividerRows) {
    text.Locate(row, 2);
    text.Print(game.state.helpDivider);
  }
  text.SetForeground(2);
  text.Locate(2, 30);
  text.Print(title);
  for (const HelpLine& line : body) {
    text.Locate(line.row, line.column);
    for (const Segment& segment : line.segments) {
      text.SetForeground(segment.colour);
      text.Print(segment.text);
    }
  }
  text.SetForeground(12);
  text.Locate(24, 32);
  text.Print("Press any key...");
  text.SetActivePage(0);
}

}  // namespace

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

void DrawPlayersHelp(Game& game) {
  const std::string product = game.state.titleText;
  const std::string productAndBlank = product + " ";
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

void ShowHelpPage(Game& game) {
  TextScreen& text = game.pc.text;
  text.SetVisiblePage(1);
  // Any click returns, as any key does.
  const PointerSpotsScope anywhere(game, {{1, 1, 25, 80, KEY_ENTER}});
  WaitForInput(game);
  game.state.keyCode = 0;
  text.SetVisiblePage(0);
}
