#pragma once

#include <cstdint>

// One piece of input as a host hands it to the virtual PC: a typed key, a
// move of the pointer, a press or a release of a mouse button.
struct HostInput {
  enum class Kind : std::uint8_t { CHARACTER, EXTENDED, MOVE, PRESS, RELEASE };
  Kind kind = Kind::CHARACTER;
  int code = 0;  // the character, the scan code or the button bit
  int x = 0;     // the pointer, for a move
  int y = 0;
};

// Sees the host's input before it reaches the keyboard or the mouse driver:
// a recorder keeps it, a replay keeps the live input out of the game. A tap
// that takes an input is responsible for delivering it (Pc::Deliver) or not.
class HostInputTap {
 public:
  virtual ~HostInputTap() = default;
  virtual bool Take(const HostInput& input) = 0;
};
