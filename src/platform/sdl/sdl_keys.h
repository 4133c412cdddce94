#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

// What a host key press means to the PC keyboard.
struct PcKey {
  enum class Kind { CHARACTER, EXTENDED } kind;
  std::uint8_t code;  // character code, or scan code of an extended key
};

// The PC key of a key press that produces no typed text (function keys, the
// cursor block, Enter, Esc, Backspace, Tab), or nothing: printable keys come
// as typed text instead.
std::optional<PcKey> PcKeyOfKeyPress(const SDL_Keysym& key);
