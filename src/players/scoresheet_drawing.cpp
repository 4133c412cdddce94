/*
 * Paints the scoresheet and its message boxes, while the loops under RunScoresheet decide what
 * happens next. The frame is drawn once; DrawListRows then repaints the list on each pass and
 * thereby also covers a box left lying over it. The legends and the help hint lie outside the
 * list, so whoever clears them must draw them again. Row contents come from the player file, and
 * the marks from selectedNames.
 */
#include "players/scoresheet_drawing.h"

#include <string_view>

#include "config/key_legend.h"
#include "core/game.h"
#include "core/picture.h"
#include "core/sound_effects.h"
#include "input/text_pointer.h"
#include "input/wait_for_input.h"
#include "players/player_file.h"
#include "players/scoresheet.h"
#include "players/scoresheet_pointer.h"
#include "ui/background.h"
#include "ui/windows.h"

namespace {

// DrawPlayersHelp shows the same byte when it explains the mark, so the two change together.
constexpr char SELECTED_MARK = '\xFB';
// The inside of the list box: columns 14 to 66 between borders at 13 and 67.
constexpr int ROW_WIDTH = 53;
constexpr int DELETE_HOLD_TICKS = 8;

// One row by the picture "!###   &    ####   ####     ####     ####   ".
std::string ListRow(char mark, long n, const PlayerRecord& record) {
  // The parts around the name add up to 43 characters, so a name field of ten fills the 53 of
  // ROW_WIDTH. The untrimmed name is used because its padding keeps the number columns in line.
  return std::string(1, mark) + FormatNumber("###", static_cast<double>(n)) + "   " +
         std::string(record.name.begin(), record.name.end()) + "    " +
         FormatNumber("####", record.setsPlayed) + "   " + FormatNumber("####", record.setsWon) +
         "     " + FormatNumber("####", record.averageRating) + "     " +
         FormatNumber("####", record.highestRating) + "   ";
}

}  // namespace

void DrawScoresheetFrame(Game& game) {
  TextScreen& text = game.pc.text;
  FillBackground(game, 13, 0, 5);
  DrawShadowedWindow(game, 2, 19, 4, 60, 0, 1);
  text.PrintAt(3, 21, 14, 1, game.state.titleText);
  text.SetForeground(11);
  text.Print(" ScoreSheet & Player Selection");
  DrawWindow(game, 7, 13, 19, 67, 1, 0);
  text.SetColour(1, 0);
  text.Locate(10, 13);
  // 55 characters from column 13 to 67, so both end pieces fall on the box's side borders and join
  // the rule to them.
  text.Print("\xC7" + std::string(53, '\xC4') + "\xB6");
  DrawHelpHint(game);
  text.PrintAt(8, 17, 6, 0, "Player");
  text.PrintAt(8, 40, 6, 0, "Sets");
  text.PrintAt(8, 55, 6, 0, "Rating");
  text.PrintAt(9, 15, 6, 0, "Rank  Name");
  text.PrintAt(9, 35, 6, 0, "Played  Won");
  text.PrintAt(9, 50, 6, 0, "Average  Highest");
}

// ScoresheetSpots repeats these text widths as numbers, such as 7 and 9 for " Enter " and " Select
// "; a changed caption or description needs the same change there or clicks land on the wrong key.
void DrawScoresheetLegend(Game& game) {
  DrawShadowedWindow(game, 21, 2, 23, 78, 4, 0);
  game.pc.text.Locate(22, 4);
  PrintLegendPair(game, "\x18\x19", " Browse  ");
  PrintLegendPair(game, " Enter ", " Select  ");
  PrintLegendPair(game, " Ins ", " Add name  ");
  PrintLegendPair(game, " Del ", " Delete name   ");
  PrintLegendPair(game, " Esc ", " Quit");
}

void ClearScoresheetLegends(Game& game) {
  TextScreen& text = game.pc.text;
  const std::string& pattern = game.state.backgroundRow;
  // The same 13, 0 and 5 that DrawScoresheetFrame gives FillBackground, so the cleared parts match
  // the rest.
  text.SetColour(13, 0);
  text.SetBorder(5);
  for (int row = 21; row <= 24; ++row) {
    text.Locate(row, 1);
    text.Print(pattern);
  }
  // Just 14 characters from column 2, ending at column 15, so the title window that starts at
  // column 19 is left alone.
  for (int row = 2; row <= 5; ++row) {
    text.Locate(row, 2);
    text.Print(std::string_view(pattern).substr(0, 14));
  }
}

void DrawEmptyScoresheetLegend(Game& game) {
  DrawShadowedWindow(game, 21, 47, 23, 78, 4, 0);
  game.pc.text.Locate(22, 49);
  PrintLegendPair(game, " Ins ", " Add name    ");
  PrintLegendPair(game, " Esc ", " Quit");
}

void DrawListRows(Game& game, long topRecord, int cursorRow) {
  TextScreen& text = game.pc.text;
  const GameState& state = game.state;
  for (int row = LIST_FIRST_ROW; row <= LIST_LAST_ROW; ++row) {
    // With topRecord 5, screen row 13 shows record 5 + (13 - 11) = 7.
    const long n = topRecord + (row - LIST_FIRST_ROW);
    const bool bar = row == cursorRow;
    int foreground = bar ? 11 : 3;
    const int background = bar ? 1 : 0;
    text.Locate(row, 14);
    // Rows past the last player are overwritten with blanks, or a record shown there before a
    // deletion would stay visible.
    if (n > state.playerCount) {
      text.SetColour(foreground, background);
      text.PrintBlanks(ROW_WIDTH);
      continue;
    }
    const PlayerRecord record = ReadPlayer(game, n);
    const std::string name = record.TrimmedName();
    char mark = ' ';
    // A choice is known by its name and not by its record number, so the mark stays with the
    // player while the list scrolls.
    if (name == state.selectedNames[1] || name == state.selectedNames[2]) {
      foreground = 14;
      mark = SELECTED_MARK;
    }
    text.SetColour(foreground, background);
    text.Print(ListRow(mark, n, record));
  }
}

void ShowChoiceComplete(Game& game, int cursorRow) {
  TextScreen& text = game.pc.text;
  // The mark is printed directly, in the bar's background colour 1, because RunList returns after
  // the final choice without another DrawListRows.
  text.PrintAt(cursorRow, 14, 14, 1, std::string(1, SELECTED_MARK));
  DrawShadowedWindow(game, 13, 25, 15, 55, 0, 4);
  text.PrintAt(14, 28, 14, 4, "Processing--  ");
  text.SetForeground(0);
  text.Print("Stand by...");
}

void ShowListFull(Game& game) {
  TextScreen& text = game.pc.text;
  ErrorSound(game);
  DrawShadowedWindow(game, 13, 17, 16, 53, 0, 6);
  text.PrintAt(14, 19, 1, 6, "No more than 999 names at a time-");
  text.PrintAt(15, 27, 0, 6, "Press any key...");
  // Lives until the function returns, so a click anywhere counts during the wait. The box is not
  // erased here: it lies inside the list area, which the next DrawListRows repaints.
  const PointerSpotsScope anywhere(game, AnyKeySpots());
  WaitForInput(game);
}

// The beep sounds even with sound off: a deletion cannot be undone.
void AskDelete(Game& game, const std::string& nameField) {
  TextScreen& text = game.pc.text;
  // Delete draws the legend and the hint again on the paths that return to the list.
  ClearScoresheetLegends(game);
  DrawShadowedWindow(game, 13, 36, 16, 57, 16, 4);
  game.pc.speaker.Beep();
  // The hold comes before the question's text is printed; the answer itself is read by Delete.
  game.pc.clock.Wait(DELETE_HOLD_TICKS / TICKS_PER_SECOND);
  text.PrintAt(14, 38, 0, 4, "Delete ");
  text.SetForeground(11);
  text.Print(nameField);
  text.PrintAt(15, 38, 14, 4, "Are you sure?  ");
  text.SetForeground(3);
  text.Print("y/n");
}
