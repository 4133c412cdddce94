#include "battle/firing_turn.h"

#include <algorithm>
#include <string>
#include <utility>

#include "battle/aiming_controls.h"
#include "battle/landscape.h"
#include "battle/shell_flight.h"
#include "core/game.h"
#include "core/panel_text.h"
#include "core/picture.h"
#include "core/sound_effects.h"
#include "input/mouse_services.h"
#include "input/wait_for_input.h"
#include "ui/windows.h"

namespace {

void ShowMenLeft(Game& game) {
  for (int side = 1; side <= 2; ++side) {
    WriteSideValue(game, 3, side, 3 + side, game.state.menLeft[side]);
  }
}

// The side to move has no crew: it loses the round, and as the loser it
// opens the next one (currentSide stays).
void LoseForWantOfMen(Game& game) {
  GameState& state = game.state;
  const int side = state.currentSide;
  state.roundOver = TRUE_FLAG;
  state.roundWinner = 3 - side;
  ErrorSound(game);
  DrawWindow(game, 8, 4, 10, 77, 11 + side, 0);
  const std::pair<int, std::string> pieces[] = {
      {11 + side, "You have no men left to shoot your gun!  "},
      {9, "You lose..."},
      {4, "     Press any key"},
  };
  int column = 6;
  for (const auto& [colour, text] : pieces) {
    WriteAt(game, 9, column, colour, text);
    column += static_cast<int>(text.size());
  }
  ConfineMousePointer(game, 5, 2, 5, 78);
  WaitForInput(game);
}

void StartTurn(Game& game) {
  GameState& state = game.state;
  ChimeSound(game);
  state.editingAngle = TRUE_FLAG;
  state.angleColour = 14;
  state.speedColour = 8;
  if (state.windFactor == WIND_VARIABLE) NewWind(game);
  // Over the hot spot that raises this side's angle.
  ConfineMousePointer(game, 1, 2, 29, 79);
  PlaceMousePointer(game, 1, state.currentSide == 1 ? 16 : 79);
}

void Fire(Game& game) {
  GameState& state = game.state;
  const int side = state.currentSide;
  WriteSideValue(game, 1, side, 8, state.angle[side]);
  WriteSideValue(game, 2, side, 8, state.speed[side]);
  // The shot is fired even when its cost leaves the gun without men.
  state.menLeft[side] = std::max(0, state.menLeft[side] - RandomInt(game, 6, 14));
  FireShell(game);
}

}  // namespace

int ValueColumn(int side) {
  return side == 1 ? 13 : 76;
}

// Side 1's values have columns 13 to 18 before a name can begin (at column 19
// at the earliest); side 2's reach the screen's edge at column 80.
void WriteSideValue(Game& game, int row, int side, int colour, int value) {
  const std::size_t room = side == 1 ? 6 : 5;
  std::string text = FormatNumber("###", value);
  if (text.size() < room) text.resize(room, ' ');
  WriteAt(game, row, ValueColumn(side), colour, text);
}

void PlayTurn(Game& game) {
  ShowMenLeft(game);
  if (game.state.menLeft[game.state.currentSide] == 0) {
    LoseForWantOfMen(game);
    return;
  }
  StartTurn(game);
  if (RunAimingControls(game) != AimOutcome::FIRE) return;
  Fire(game);
  if (game.setWatcher != nullptr) game.setWatcher->ShotEnded(game);
}
