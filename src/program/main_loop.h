#pragma once

struct Game;
class RecordingHost;

// The program's main loop: configuration, scoresheet, a set on the
// battlefield, and back. Ends only through ExitProgram. With a recorder,
// every set is kept as a replay in the data folder when it ends.
[[noreturn]] void RunMainLoop(Game& game, RecordingHost* recorder = nullptr);
