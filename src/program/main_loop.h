#pragma once

struct Game;
class RecordingHost;

// The program's main loop: configuration, scoresheet, a set on the
// battlefield, and back. Ends only through ExitProgram. With a recorder,
// every set is kept as a replay in the data folder when it ends.
[[noreturn]] void RunMainLoop(Game& game, RecordingHost* recorder = nullptr);
// A set from the scoresheet's choice to its last prompt: the mouse taken up,
// the battlefield drawn, the set played.
void PlayBattlefieldSet(Game& game);
// Back from the battlefield to the text screens: the mouse put aside again.
void ReturnFromBattlefield(Game& game);
