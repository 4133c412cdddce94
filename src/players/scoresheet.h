#pragma once

struct Game;

// "ScoreSheet & Player Selection": lists the player file, lets the user page
// through it, add and delete players and choose the opponents. Returns with
// selectedNames set and the player file closed, or with playerCount 0 when
// the last player was deleted; Esc ends the program.
void RunScoresheet(Game& game);

// The key legend of the list.
void DrawScoresheetLegend(Game& game);
// Covers the legend, the help hint and their shadows with the background
// pattern before a dialog opens.
void ClearScoresheetLegends(Game& game);
