#pragma once

#include <string_view>

struct Game;

// Graphics mode, palette, viewport and the panel's labels, before every set.
void SetUpBattlefieldScreen(Game& game);
// Text column of the game-speed slider's marker: 21 + trunc(38 x speed / 99).
int SpeedMarkerColumn(int speed);
// Writes text at a panel cell in a palette attribute on black.
void WriteAt(Game& game, int row, int column, int colour, std::string_view text);
