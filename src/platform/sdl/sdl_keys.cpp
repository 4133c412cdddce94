/*
 * Translates an SDL key press into a PC key, or into nothing when the key has no entry here. Two
 * tables are searched by physical key position, first the extended keys and then, without Num
 * Lock, the keypad; what is left goes through a switch on the key's symbol. The first match wins.
 */
#include "platform/sdl/sdl_keys.h"

#include <array>

namespace {

struct ScanCodeEntry {
  SDL_Scancode host;
  std::uint8_t pc;
};

// Host keys and the PC scan codes of their extended keys.
constexpr std::array<ScanCodeEntry, 20> EXTENDED_KEYS{{
    {SDL_SCANCODE_F1, 59},     {SDL_SCANCODE_F2, 60},     {SDL_SCANCODE_F3, 61},
    {SDL_SCANCODE_F4, 62},     {SDL_SCANCODE_F5, 63},     {SDL_SCANCODE_F6, 64},
    {SDL_SCANCODE_F7, 65},     {SDL_SCANCODE_F8, 66},     {SDL_SCANCODE_F9, 67},
    {SDL_SCANCODE_F10, 68},    {SDL_SCANCODE_HOME, 71},   {SDL_SCANCODE_UP, 72},
    {SDL_SCANCODE_PAGEUP, 73}, {SDL_SCANCODE_LEFT, 75},   {SDL_SCANCODE_RIGHT, 77},
    {SDL_SCANCODE_END, 79},    {SDL_SCANCODE_DOWN, 80},   {SDL_SCANCODE_PAGEDOWN, 81},
    {SDL_SCANCODE_INSERT, 82}, {SDL_SCANCODE_DELETE, 83},
}};

// The keypad without Num Lock is the cursor block, as on the PC.
constexpr std::array<ScanCodeEntry, 10> KEYPAD_KEYS{{
    {SDL_SCANCODE_KP_7, 71},
    {SDL_SCANCODE_KP_8, 72},
    {SDL_SCANCODE_KP_9, 73},
    {SDL_SCANCODE_KP_4, 75},
    {SDL_SCANCODE_KP_6, 77},
    {SDL_SCANCODE_KP_1, 79},
    {SDL_SCANCODE_KP_2, 80},
    {SDL_SCANCODE_KP_3, 81},
    {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_PERIOD, 83},
}};

}  // namespace

std::optional<PcKey> PcKeyOfKeyPress(const SDL_Keysym& key) {
  for (const ScanCodeEntry& entry : EXTENDED_KEYS) {
    if (entry.host == key.scancode) return PcKey{PcKey::Kind::EXTENDED, entry.pc};
  }
  // With Num Lock on, keypad digits skip this table and match no case below, so the result is
  // empty. With it off, keypad 7 gives 71, the same code as Home.
  if ((key.mod & KMOD_NUM) == 0) {
    for (const ScanCodeEntry& entry : KEYPAD_KEYS) {
      if (entry.host == key.scancode) return PcKey{PcKey::Kind::EXTENDED, entry.pc};
    }
  }
  // These cases test the symbol, which follows the keyboard layout, unlike the scan codes above.
  // Keypad Enter is handled here and so works in either Num Lock state.
  switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return PcKey{PcKey::Kind::CHARACTER, 13};
    case SDLK_ESCAPE:
      return PcKey{PcKey::Kind::CHARACTER, 27};
    case SDLK_BACKSPACE:
      return PcKey{PcKey::Kind::CHARACTER, 8};
    case SDLK_TAB:
      return PcKey{PcKey::Kind::CHARACTER, 9};
    default:
      return std::nullopt;
  }
}
