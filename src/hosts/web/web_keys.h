#pragma once

#include <string_view>

#include "host_common/pc_keys.h"

// The host-neutral name of a browser key, by its KeyboardEvent.code (the
// key's place on the keyboard); NONE for keys the PC lacks and for those the
// game never reads (Tab), which stay the browser's.
HostKey HostKeyOfCode(std::string_view code);

// Whether a keypad key typed a digit or the point, which the browser does
// only while Num Lock is on; `key` is the event's KeyboardEvent.key.
bool KeypadTyped(std::string_view key);

struct KeyModifiers {
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
};

// Whether a press with the modifiers `held` is for the game, which reads
// keys unmodified or with Shift: any other combination is the browser's
// (Alt+arrows, Ctrl+Page Up, the Alt+letter menus). A `typed` character may
// also come with Ctrl+Alt, the AltGr of some layouts.
bool GameKeyModifiers(bool typed, const KeyModifiers& held);
