#pragma once

struct Game;
class RecordingHost;

// Plays a set on the battlefield while `recorder` keeps it, and saves it as a
// replay when it ends, complete, ended with Esc, or cut short by the window
// closing or by a file failure (the scoresheet that cannot take the set),
// which then names the replay on stderr before the failure ends the program.
// A replay that cannot be saved is reported on stderr; the game and the
// scoresheet go on as if nothing happened.
void PlayRecordedSet(Game& game, RecordingHost& recorder);
