/*
 * A move only sets a flag until a button matters; the place is then read from the mouse driver and
 * kept before the press or release it belongs to.
 */
#include "replay/input_keeper.h"

#include "pc/mouse_driver.h"

void InputKeeper::Kept(const MouseDriver& mouse, const HostInput& input) {
  if (input.kind == HostInput::Kind::MOVE) {
    movePending_ = true;
    if (mouse.Buttons() != 0) KeepPendingMove(mouse);
    return;
  }
  if (input.kind == HostInput::Kind::PRESS || input.kind == HostInput::Kind::RELEASE) {
    KeepPendingMove(mouse);
  }
  keep_(input, false);
}

void InputKeeper::KeepPendingMove(const MouseDriver& mouse) {
  if (!movePending_) return;
  movePending_ = false;
  keep_({HostInput::Kind::MOVE, 0, mouse.X(), mouse.Y()}, true);
}
