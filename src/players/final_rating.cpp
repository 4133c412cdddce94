/*
 * Computes the rating of both sides for a set and draws the result box, side 1 on the left and
 * side 2 on the right. The ratings stay in state.setRating, where UpdateHistories later reads them
 * to find the winner and update the records.
 */
#include "players/final_rating.h"

#include <string>

#include "core/game.h"
#include "core/panel_text.h"
#include "core/picture.h"
#include "core/rounding.h"
#include "ui/windows.h"

namespace {

// Writes `label` in brown and then `value` right after it.
void WriteFigure(Game& game, int row, int column, const std::string& label, int valueColour,
                 const std::string& value) {
  WriteAt(game, row, column, 6, label);
  WriteAt(game, row, column + static_cast<int>(label.size()), valueColour, value);
}

}  // namespace

void ShowFinalRating(Game& game) {
  GameState& state = game.state;
  for (int side = 1; side <= 2; ++side) {
    // Integer division drops the remainder: 50 kills and 3 rounds won give 16 + 21 = 37.
    state.setRating[side] = state.setKills[side] / 3 + 7 * state.roundsWon[side];
  }
  const int rounds = state.roundNumber;
  // The ratings are already stored here; the return also keeps the divisions below from dividing
  // by zero.
  if (rounds == 0) return;
  DrawWindow(game, 14, 6, 20, 75, 13, 0);
  DrawWindow(game, 16, 32, 18, 47, 7, 0);
  WriteAt(game, 17, 34, 6, "Final Rating");
  for (int side = 1; side <= 2; ++side) {
    const int column = side == 1 ? 8 : 50;
    const int percent =
        state.roundsWon[side] == 0 ? 0 : RoundHalfEven(100.0 * state.roundsWon[side] / rounds);
    const double killRate = static_cast<double>(state.setKills[side]) / rounds;
    WriteFigure(game, 16, column, "Percent Games Won- ", 3 + side, FormatNumber("###%", percent));
    WriteFigure(game, 17, column, "Average Kill Rate- ", 3 + side, FormatNumber("###", killRate));
    WriteFigure(game, 18, column, "   Overall Rating- ", 14,
                FormatNumber("###", state.setRating[side]));
  }
}
