/*
 * Runs a set as two nested loops: PlaySet repeats PlayRound, and PlayRound repeats PlayTurn until
 * a flag ends the round. The functions exchange results through GameState rather than return
 * values, so the flags are cleared before the step that may raise them and read right after it.
 * roundNumber serves both as the loop's counter and as the test for a complete set.
 */
#include "battle/set_flow.h"

#include "battle/firing_turn.h"
#include "battle/landscape.h"
#include "battle/press_any_key.h"
#include "battle/round_statistics.h"
#include "core/game.h"
#include "core/panel_text.h"
#include "input/mouse_services.h"
#include "players/final_rating.h"
#include "players/history_update.h"

void PlaySet(Game& game) {
  GameState& state = game.state;
  // A set that follows one ended with Esc keeps that set's number.
  if (state.quitRequested == 0) ++state.setNumber;
  // The human always opens against the computer.
  state.currentSide = state.opponent == OPPONENT_COMPUTER ? 1 : RandomInt(game, 1, 2);
  for (int side = 1; side <= 2; ++side) {
    state.roundsWon[side] = 0;
    state.setKills[side] = 0;
  }
  state.roundNumber = 0;
  // Cleared after the set number test above, which still needs the previous set's value.
  state.quitRequested = FALSE_FLAG;
  do {
    PlayRound(game);
  } while (state.quitRequested == 0 && state.roundNumber != 10);
  // The interrupted round is not counted.
  if (state.quitRequested != 0) --state.roundNumber;
  ShowFinalRating(game);
  // Esc in round 10 has already brought the number back to 9, so an unfinished set does not reach
  // the histories.
  if (state.roundNumber == 10) {
    HideMousePointer(game);
    UpdateHistories(game);
    ShowMousePointer(game);
  }
  if (state.roundNumber == 0 && state.quitRequested == TRUE_FLAG) return;
  AwaitAnyKey(game, state.historiesUpdated != 0 ? 22 : 19);
}

void PlayRound(Game& game) {
  GameState& state = game.state;
  for (int side = 1; side <= 2; ++side) {
    state.angle[side] = 75;
    state.speed[side] = 300;
    state.menLeft[side] = 100;
    state.roundKills[side] = 0;
  }
  state.computerMiss = 0;
  ++state.roundNumber;
  for (int row = 1; row <= 3; ++row) {
    WriteAt(game, row, ValueColumn(1), 0, "   ");
    WriteAt(game, row, ValueColumn(2), 0, "   ");
  }
  SetUpRound(game);
  state.roundOver = FALSE_FLAG;
  for (;;) {
    state.redrawRequested = FALSE_FLAG;
    PlayTurn(game);
    // F3: PlaySet starts the round again under the same number.
    if (state.redrawRequested == TRUE_FLAG) return;
    // Tested before quitRequested, so a decided round still gets its statistics.
    if (state.roundOver != 0) {
      ShowRoundStatistics(game);
      if (game.setWatcher != nullptr) game.setWatcher->RoundEnded(game);
      return;
    }
    if (state.quitRequested != 0) return;
  }
}
