#pragma once

struct Game;

// Thrown by ExitProgram and caught by main, so that destructors run and tests
// can catch it too.
struct ProgramExit {
  int status = 0;
};

// Restores the 80-column text screen (page 0, light grey on black, black
// border, cleared) and ends the program.
[[noreturn]] void ExitProgram(Game& game);
