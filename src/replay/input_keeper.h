#pragma once

#include <functional>

#include "pc/host_input.h"

class MouseDriver;

// Which of the host's input a recording keeps. The game reads the pointer's
// place only with a button down (a click takes the cell under it), so a move
// is kept when a button goes down or up, or while one is held, and then as
// the place the driver holds, inside the limits the game has set; every
// other input is kept as it comes. The recorder and the online game share it.
class InputKeeper {
 public:
  // `keep` hears each kept input; `placed` is true for a pointer's place
  // kept before a button's change.
  using Keep = std::function<void(const HostInput& input, bool placed)>;
  explicit InputKeeper(Keep keep) : keep_(std::move(keep)) {}

  void Reset() { movePending_ = false; }
  // Called after `input` reached the PC, whose mouse is `mouse`.
  void Kept(const MouseDriver& mouse, const HostInput& input);

 private:
  void KeepPendingMove(const MouseDriver& mouse);

  Keep keep_;
  bool movePending_ = false;
};
