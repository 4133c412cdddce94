#pragma once

struct Game;

// One step of the night sky's animation during a person's aiming wait.
// Returns true when it saw input (a key waiting or a button down), so that
// the wait ends at once.
bool SkyAnimationStep(Game& game);
