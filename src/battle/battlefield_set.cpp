#include "battle/battlefield_set.h"

#include "battle/battlefield_drawing.h"
#include "battle/set_flow.h"
#include "core/game.h"
#include "input/mouse_services.h"

namespace {

// A driver that was not found is looked for again before every set; once
// found, it is not reset again.
void TakeUpMouse(Game& game) {
  GameState& state = game.state;
  if (state.mouseDetected == 0) {
    DetectMouse(game);
  } else {
    state.mousePresent = TRUE_FLAG;
  }
}

// The menus never use the mouse. The pointer is already hidden, as after
// every wait; hiding it once more would unbalance the driver's show counter,
// which is not reset for the next set.
void PutMouseAside(Game& game) {
  GameState& state = game.state;
  if (state.mousePresent != TRUE_FLAG) return;
  state.mouseDetected = TRUE_FLAG;
  state.mousePresent = FALSE_FLAG;
  state.mouseButtons = 0;
}

}  // namespace

void PlayBattlefieldSet(Game& game) {
  TakeUpMouse(game);
  SetUpBattlefieldScreen(game);
  PlaySet(game);
}

void ReturnFromBattlefield(Game& game) {
  game.pc.SetTextMode();
  PutMouseAside(game);
}
