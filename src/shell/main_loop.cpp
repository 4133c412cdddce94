#include "shell/main_loop.h"

#include "shell/exit_program.h"
#include "shell/game.h"

// Until the menus and the battle arrive, the program waits on its start-up
// screen and ends on Esc.
void RunMainLoop(Game& game) {
  Pc& pc = game.pc;
  for (;;) {
    while (!pc.KeyWaiting()) pc.Idle(1.0);
    if (pc.ReadKey() == "\x1b") ExitProgram(game);
  }
}
