/*
 * Closes a round by crediting its winner and drawing a window with the date, the round number and
 * both sides' kills and wins. The kill counts are only read here, so they must be up to date
 * before the call, and roundWinner must be 1 or 2.
 */
#include "battle/round_statistics.h"

#include <string>

#include "battle/press_any_key.h"
#include "core/game.h"
#include "core/panel_text.h"
#include "core/picture.h"
#include "core/sound_effects.h"
#include "ui/windows.h"

namespace {

// "mm-dd-yyyy" shown as "mm-dd-yy"; "hh:mm:ss" shown as "hh:mm".
std::string ShortDate(const std::string& dateText) {
  // Keeps "mm-dd-" and skips the century: "03-15-1994" becomes "03-15-94". A text shorter than
  // eight characters makes substr throw.
  return dateText.substr(0, 6) + dateText.substr(8, 2);
}

std::string ShortTime(const std::string& timeText) {
  return timeText.substr(0, 5);
}

// Writes `label` and then `value` right after it.
void WritePair(Game& game, int row, int column, int labelColour, const std::string& label,
               int valueColour, const std::string& value) {
  WriteAt(game, row, column, labelColour, label);
  WriteAt(game, row, column + static_cast<int>(label.size()), valueColour, value);
}

void DrawStatistics(Game& game) {
  const GameState& state = game.state;
  DrawWindow(game, 8, 4, 16, 77, 14, 0);
  WritePair(game, 9, 6, 6, "Date ", 3, ShortDate(game.pc.clock.DateText()));
  WritePair(game, 9, 66, 6, "Time ", 3, ShortTime(game.pc.clock.TimeText()));
  WriteAt(game, 9, 33, 14, "Game Statistics");
  DrawWindow(game, 11, 30, 13, 49, 7, 0);
  WriteAt(game, 12, 33, 6, FormatNumber("Round ## of 10", state.roundNumber));
  WriteAt(game, 15, 6, 8, state.titleText + state.versionText);
  WriteAt(game, 15, 55, 8, "Brackwater Software");
  for (int p = 1; p <= 2; ++p) {
    // Side 1 goes on the left in colour 4, side 2 on the right in colour 5, with the round's frame
    // between them.
    const int column = p == 1 ? 6 : 55;
    WritePair(game, 11, column, 6, "Kills this game-  ", 3 + p,
              FormatNumber("###", state.roundKills[p]));
    WritePair(game, 12, column, 6, "    Total Kills-  ", 3 + p,
              FormatNumber("###", state.setKills[p]));
    WritePair(game, 13, column, 6, "Total Games won-  ", 3 + p,
              FormatNumber(" ##", state.roundsWon[p]));
  }
}

}  // namespace

void ShowRoundStatistics(Game& game) {
  GameState& state = game.state;
  // Counted before drawing, so the total shown includes this round.
  ++state.roundsWon[state.roundWinner];
  DrawStatistics(game);
  // After round 10 there is no wait here; PlaySet goes on to the final rating and waits there.
  if (state.roundNumber < 10) {
    ChimeSound(game);
    AwaitAnyKey(game, 15);
  }
}
