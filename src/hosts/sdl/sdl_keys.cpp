/*
 * Translates SDL key presses into the program's own key names and from there into PC keys. A press
 * is looked up by its physical place first and by its layout meaning second, and the name found is
 * then combined with the Num Lock state to choose the PC key. No state is kept between calls.
 */
#include "hosts/sdl/sdl_keys.h"

#include <array>

namespace {

struct KeyEntry {
  SDL_Scancode sdl;
  HostKey host;
};

// Keys named by their place on the keyboard, whatever the layout.
constexpr std::array<KeyEntry, 31> PLACED_KEYS{{
    {SDL_SCANCODE_F1, HostKey::F1},
    {SDL_SCANCODE_F2, HostKey::F2},
    {SDL_SCANCODE_F3, HostKey::F3},
    {SDL_SCANCODE_F4, HostKey::F4},
    {SDL_SCANCODE_F5, HostKey::F5},
    {SDL_SCANCODE_F6, HostKey::F6},
    {SDL_SCANCODE_F7, HostKey::F7},
    {SDL_SCANCODE_F8, HostKey::F8},
    {SDL_SCANCODE_F9, HostKey::F9},
    {SDL_SCANCODE_F10, HostKey::F10},
    {SDL_SCANCODE_HOME, HostKey::HOME},
    {SDL_SCANCODE_UP, HostKey::UP},
    {SDL_SCANCODE_PAGEUP, HostKey::PAGE_UP},
    {SDL_SCANCODE_LEFT, HostKey::LEFT},
    {SDL_SCANCODE_RIGHT, HostKey::RIGHT},
    {SDL_SCANCODE_END, HostKey::END},
    {SDL_SCANCODE_DOWN, HostKey::DOWN},
    {SDL_SCANCODE_PAGEDOWN, HostKey::PAGE_DOWN},
    {SDL_SCANCODE_INSERT, HostKey::INSERT},
    {SDL_SCANCODE_DELETE, HostKey::DELETE},
    {SDL_SCANCODE_KP_0, HostKey::KP_0},
    {SDL_SCANCODE_KP_1, HostKey::KP_1},
    {SDL_SCANCODE_KP_2, HostKey::KP_2},
    {SDL_SCANCODE_KP_3, HostKey::KP_3},
    {SDL_SCANCODE_KP_4, HostKey::KP_4},
    {SDL_SCANCODE_KP_5, HostKey::KP_5},
    {SDL_SCANCODE_KP_6, HostKey::KP_6},
    {SDL_SCANCODE_KP_7, HostKey::KP_7},
    {SDL_SCANCODE_KP_8, HostKey::KP_8},
    {SDL_SCANCODE_KP_9, HostKey::KP_9},
    {SDL_SCANCODE_KP_PERIOD, HostKey::KP_PERIOD},
}};

}  // namespace

// The scancode table is searched first, so a placed key keeps its name whatever symbol the layout
// gives it. The keypad's Enter is not in the table and falls through to the switch, where it
// shares ENTER with the main key.
HostKey HostKeyOf(const SDL_Keysym& key) {
  for (const KeyEntry& entry : PLACED_KEYS) {
    if (entry.sdl == key.scancode) return entry.host;
  }
  // The control keys by what the layout calls them.
  switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return HostKey::ENTER;
    case SDLK_ESCAPE:
      return HostKey::ESCAPE;
    case SDLK_BACKSPACE:
      return HostKey::BACKSPACE;
    case SDLK_TAB:
      return HostKey::TAB;
    default:
      return HostKey::NONE;
  }
}

// Num Lock is read from the modifiers stored in the press itself, not from the keyboard's state at
// the time of the call.
std::optional<PcKey> PcKeyOfKeyPress(const SDL_Keysym& key) {
  return PcKeyOf(HostKeyOf(key), (key.mod & KMOD_NUM) != 0);
}
