#pragma once

// The speaker's struct Tone must be declared before the function Tone below,
// which hides its name from here on.
#include "pc/host.h"

struct Game;

// Silent while soundOn is 0.
void ChimeSound(Game& game);  // 1000, 2000, 3000 Hz for half a tick each
void BumpSound(Game& game);   // 400 Hz for 0.2 tick
void ErrorSound(Game& game);  // 150 Hz 1 tick, a 2-tick pause, 110 Hz 4 ticks
// A tone through the speaker, in clock ticks (no test of soundOn).
void Tone(Game& game, double frequency, double ticks);
