/*
 * Draws a small prompt box and keeps waiting until an input brings a mouse button or some key
 * text; a wait that ends with neither starts over.
 */
#include "battle/press_any_key.h"

#include "core/game.h"
#include "core/panel_text.h"
#include "input/mouse_services.h"
#include "input/wait_for_input.h"
#include "ui/windows.h"

void AwaitAnyKey(Game& game, int top) {
  const int row = top + 1;
  DrawWindow(game, top, 28, top + 2, 51, 1, 0);
  WriteAt(game, row, 33, 12, "Press any key...");
  ConfineMousePointer(game, row, 33, row, 48);
  PlaceMousePointer(game, row, 46);
  do {
    WaitForInput(game);
  } while (game.state.clickButtons == 0 && game.state.keyText.empty());
}
