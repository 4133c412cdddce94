#pragma once

struct Game;

// Panel column of a side's angle, speed and men: 13 for side 1, 76 for side 2.
int ValueColumn(int side);
// Writes a side's angle, speed or men at `row` of its panel column, "###". A
// value too wide for three cells shows in full after a "%" (the computer's
// speed can pass 999), so the cells after it, up to the next text of the
// panel, are blanked too: a narrower value never leaves digits behind.
void WriteSideValue(Game& game, int row, int side, int colour, int value);
// One turn of currentSide: show the men, lose the round without men, or aim
// and fire. The round's flags tell the caller what happened.
void PlayTurn(Game& game);
