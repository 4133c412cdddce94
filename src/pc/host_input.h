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

  // A code page 437 character; an extended key by its scan code; the
  // pointer to pixel (x, y); a button (1 left, 2 right, 4 middle) pressed
  // or released.
  static HostInput Character(int code) { return {Kind::CHARACTER, code}; }
  static HostInput Extended(int scanCode) { return {Kind::EXTENDED, scanCode}; }
  static HostInput Move(int x, int y) { return {Kind::MOVE, 0, x, y}; }
  static HostInput Press(int buttonBit) { return {Kind::PRESS, buttonBit}; }
  static HostInput Release(int buttonBit) { return {Kind::RELEASE, buttonBit}; }
};

// Sees the host's input at the virtual PC's door (Pc::Receive) before it
// reaches the keyboard or the mouse driver: a recorder keeps it, a replay
// keeps the live input out of the game. A tap that takes an input is
// responsible for delivering it (Pc::Deliver) or not.
class HostInputTap {
 public:
  virtual ~HostInputTap() = default;
  virtual bool Take(const HostInput& input) = 0;
};
