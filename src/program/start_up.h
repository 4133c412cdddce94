#pragma once

#include <cstdint>

struct Game;
struct GameState;

// The start-up values, in their fixed order.
void SetStartUpValues(GameState& state);
// The program's start-up: seed the random numbers from the time of day, set
// the start-up values, create the ground heights, and switch to the 80 x 25
// text screen, page 0, black on black with a black border, cleared.
void StartUp(Game& game);
// The same without seeding: a replay seeds from its recording.
void StartUpUnseeded(Game& game);
