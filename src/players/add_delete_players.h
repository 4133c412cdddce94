#pragma once

struct Game;

// The dialog that asks for a new player's name and appends the player with
// an empty history. editExitKey tells the outcome: 13 added (as record
// playerCount), 27 given up. The dialog stays on the screen.
void AddPlayer(Game& game);
// Removes record n and closes the gap; the player file is open again afterwards.
void DeletePlayer(Game& game, long n);
