#pragma once

struct Game;

// Works out both sides' setRating and, when a round was played, shows the
// "Final Rating" box: percent of rounds won, kills per round and the rating.
void ShowFinalRating(Game& game);
