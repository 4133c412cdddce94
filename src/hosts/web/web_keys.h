#pragma once

#include <string_view>

#include "hosts/shared/pc_keys.h"

// The host-neutral name of a browser key, by its KeyboardEvent.code (the
// key's place on the keyboard); NONE for keys the PC lacks.
HostKey HostKeyOfCode(std::string_view code);

// Whether a keypad key typed a digit or the point, which the browser does
// only while Num Lock is on; `key` is the event's KeyboardEvent.key.
bool KeypadTyped(std::string_view key);
