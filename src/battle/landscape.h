#pragma once

struct Game;

// A fresh battlefield for the round: panel values, landscape, stars, moon,
// ground, guns and wind.
void SetUpRound(Game& game);
// A random height step for slope class 0-6; 0 for any other class.
int SlopeStep(Game& game, int slopeClass);
// Draws and shows a new wind.
void NewWind(Game& game);
