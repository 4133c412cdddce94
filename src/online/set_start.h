#pragma once

#include "net/messages.h"

struct Game;

namespace online {

// The settings of `game` that both sides play a set with.
net::SetSettings SettingsOf(const Game& game);

// Puts `game` where the other side's game is at the start of the set the
// server started: the creator's settings, a set between two people with the
// server's names, the random stream at the server's seed, no key typed
// ahead and no button held, the mouse to be taken up afresh; set number 1.
// What only this machine keeps (the scoresheet) stays as it is.
void StartOnlineSet(Game& game, const net::SetStart& start);

}  // namespace online
