#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct Game;
struct GameState;

// The game's state as a set finds it (settings, players, what earlier sets
// left behind), as bytes for a replay's header. The start-up constants are
// not kept: every run sets them alike. Nor are the ground's heights, which
// every round draws anew.
std::string EncodeSetState(const GameState& state);
// Throws ReplayError for bytes that EncodeSetState did not write.
void DecodeSetState(std::string_view bytes, GameState& state);

// What must agree after every shot when a set is played again: the random
// stream's position, the men left, the landscape, the wind and the scores.
std::uint64_t StateHash(const Game& game);
