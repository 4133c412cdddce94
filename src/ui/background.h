#pragma once

struct Game;

// Covers the whole text screen with the light-shade pattern in the given
// colours and sets the border colour.
void FillBackground(Game& game, int foreground, int background, int border);
// The "F1 Help" box in the top-left corner; leaves brown on black.
void DrawHelpHint(Game& game);
