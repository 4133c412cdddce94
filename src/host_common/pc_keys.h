#pragma once

#include <cstdint>
#include <optional>

// What a host key press means to the PC keyboard.
struct PcKey {
  enum class Kind { CHARACTER, EXTENDED } kind;
  std::uint8_t code;  // character code, or scan code of an extended key
};

// The keys that every host names in its own way (an SDL scancode, a browser
// key code) and that the PC sees as extended keys or control characters.
// clang-format off
enum class HostKey {
  NONE,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10,
  HOME, UP, PAGE_UP, LEFT, RIGHT, END, DOWN, PAGE_DOWN, INSERT, DELETE,
  KP_0, KP_1, KP_2, KP_3, KP_4, KP_5, KP_6, KP_7, KP_8, KP_9, KP_PERIOD,
  ENTER, ESCAPE, BACKSPACE, TAB,
};
// clang-format on

// The PC key of a key press that produces no typed text (function keys, the
// cursor block, Enter, Esc, Backspace, Tab), or nothing: printable keys come
// as typed text instead. The keypad is the cursor block while Num Lock is off.
std::optional<PcKey> PcKeyOf(HostKey key, bool numLock);
