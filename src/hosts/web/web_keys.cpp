/*
 * Answers three separate questions about a browser key press: which HostKey its code stands for,
 * whether its text is a digit or a point, and whether its modifiers leave it to the game. The
 * functions share no state and do not call one another. The caller combines their answers and
 * works out `typed` itself.
 */
#include "hosts/web/web_keys.h"

#include <array>

namespace {

struct KeyEntry {
  std::string_view code;
  HostKey host;
};

constexpr std::array<KeyEntry, 35> CODES{{
    {"F1", HostKey::F1},
    {"F2", HostKey::F2},
    {"F3", HostKey::F3},
    {"F4", HostKey::F4},
    {"F5", HostKey::F5},
    {"F6", HostKey::F6},
    {"F7", HostKey::F7},
    {"F8", HostKey::F8},
    {"F9", HostKey::F9},
    {"F10", HostKey::F10},
    {"Home", HostKey::HOME},
    {"ArrowUp", HostKey::UP},
    {"PageUp", HostKey::PAGE_UP},
    {"ArrowLeft", HostKey::LEFT},
    {"ArrowRight", HostKey::RIGHT},
    {"End", HostKey::END},
    {"ArrowDown", HostKey::DOWN},
    {"PageDown", HostKey::PAGE_DOWN},
    {"Insert", HostKey::INSERT},
    {"Delete", HostKey::DELETE},
    {"Numpad0", HostKey::KP_0},
    {"Numpad1", HostKey::KP_1},
    {"Numpad2", HostKey::KP_2},
    {"Numpad3", HostKey::KP_3},
    {"Numpad4", HostKey::KP_4},
    {"Numpad5", HostKey::KP_5},
    {"Numpad6", HostKey::KP_6},
    {"Numpad7", HostKey::KP_7},
    {"Numpad8", HostKey::KP_8},
    {"Numpad9", HostKey::KP_9},
    {"NumpadDecimal", HostKey::KP_PERIOD},
    {"Enter", HostKey::ENTER},
    {"NumpadEnter", HostKey::ENTER},
    {"Escape", HostKey::ESCAPE},
    {"Backspace", HostKey::BACKSPACE},
}};

}  // namespace

HostKey HostKeyOfCode(std::string_view code) {
  for (const KeyEntry& entry : CODES) {
    if (entry.code == code) return entry.host;
  }
  return HostKey::NONE;
}

bool KeypadTyped(std::string_view key) {
  // The length test comes first, so an empty text never reaches key[0] and a name such as "Delete"
  // is refused.
  return key.size() == 1 && ((key[0] >= '0' && key[0] <= '9') || key[0] == '.' || key[0] == ',');
}

bool GameKeyModifiers(bool typed, const KeyModifiers& held) {
  if (held.meta) return false;
  if (!held.ctrl && !held.alt) return true;
  // Ctrl+Alt passes with a typed character; Ctrl alone or Alt alone does not.
  return typed && held.ctrl && held.alt;
}
