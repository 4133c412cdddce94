#pragma once

#include <SDL.h>

#include <optional>

#include "host_common/pc_keys.h"

// The host-neutral name of an SDL key press (NONE for keys the PC lacks).
HostKey HostKeyOf(const SDL_Keysym& key);

// The PC key of a key press that produces no typed text, or nothing:
// printable keys come as typed text instead.
std::optional<PcKey> PcKeyOfKeyPress(const SDL_Keysym& key);
