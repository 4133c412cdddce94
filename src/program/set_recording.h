#pragma once

struct Game;
class RecordingHost;

// Plays a set on the battlefield while `recorder` keeps it, and saves it as a
// replay when it ends, complete, ended with Esc, or cut short by the window
// closing. A replay that cannot be saved is reported on stderr; the game and
// the scoresheet go on as if nothing happened.
void PlayRecordedSet(Game& game, RecordingHost& recorder);
