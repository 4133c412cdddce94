#pragma once

struct Game;

// The program's main loop: configuration, scoresheet, a set on the
// battlefield, and back. Ends only through ExitProgram.
[[noreturn]] void RunMainLoop(Game& game);
