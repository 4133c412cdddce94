#pragma once

#include <string>

struct Game;

// The dialog that asks for a new player's name and appends the player with
// an empty history. editExitKey tells the outcome: 13 added (as record
// playerCount), 27 given up. The dialog stays on the screen.
void AddPlayer(Game& game);
// Appends `name` with an empty history unless a player of that name is on
// file or the list is full: an opponent met online, before the set they
// played is recorded. The player file is closed afterwards.
void AddPlayerIfNew(Game& game, const std::string& name);
// Removes record n and closes the gap; the player file is open again afterwards.
void DeletePlayer(Game& game, long n);
