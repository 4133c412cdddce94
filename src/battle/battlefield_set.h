#pragma once

struct Game;

// A set from the scoresheet's choice to its last prompt: the mouse taken up,
// the battlefield drawn, the set played.
void PlayBattlefieldSet(Game& game);
// Back from the battlefield to the text screens: the mouse put aside again.
void ReturnFromBattlefield(Game& game);
