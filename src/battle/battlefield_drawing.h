#pragma once

struct Game;

// Graphics mode, palette, viewport and the panel's labels, before every set.
void SetUpBattlefieldScreen(Game& game);
// Text column of the game-speed slider's marker: 21 + trunc(38 x speed / 99).
int SpeedMarkerColumn(int speed);
