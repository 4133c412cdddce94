/*
 * Resets the text screen, then leaves by throwing ProgramExit with status 0.
 */
#include "core/exit_program.h"

#include "core/game.h"

void ExitProgram(Game& game) {
  Pc& pc = game.pc;
  pc.SetTextMode();
  pc.text.SetColour(7, 0);
  pc.text.SetBorder(0);
  pc.text.Clear();
  throw ProgramExit{0};
}
