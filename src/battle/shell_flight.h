#pragma once

struct Game;

// The current side's shot, from the firing noise to the choice of the next side.
void FireShell(Game& game);
