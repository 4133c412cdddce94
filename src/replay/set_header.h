#pragma once

#include <ctime>

#include "replay/replay_format.h"

struct Game;

// The header of the replay of the set `game` is about to play: its state,
// players, random stream and input devices, dated `start`. The recorder and
// the online game keep their sets alike.
ReplayHeader SetHeader(const Game& game, const std::tm& start);

// A reading of the clock as a replay keeps it; the time of day to the
// millisecond, which is what the game then sees.
ReplayEvent LocalTimeEvent(const std::tm& t);
ReplayEvent SinceMidnightEvent(double seconds);
double SinceMidnightSeconds(const ReplayEvent& event);
