#pragma once

struct Game;

// Panel column of a side's angle, speed and men: 13 for side 1, 76 for side 2.
int ValueColumn(int side);
// One turn of currentSide: show the men, lose the round without men, or aim
// and fire. The round's flags tell the caller what happened.
void PlayTurn(Game& game);
