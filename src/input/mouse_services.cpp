/*
 * Translates between the mouse's pixels and 1-based text cells. DetectMouse stores mousePresent,
 * which the other services test before touching the mouse, and rows depend on the cellHeight held
 * in the game state.
 */
#include "input/mouse_services.h"

#include "core/game.h"

namespace {

constexpr int CELL_WIDTH = 8;

}  // namespace

int PointerColumn(int x) {
  // Adding one cell before dividing makes columns start at 1: x from 0 to 7 gives 1, and 8 gives
  // 2.
  return (x + CELL_WIDTH) / CELL_WIDTH;
}

int PointerRow(int y, int cellHeight) {
  return (y + cellHeight) / cellHeight;
}

void DetectMouse(Game& game) {
  // No driver loaded: nothing answers on the mouse interrupt.
  if (!game.pc.mouse.Installed()) {
    game.state.mousePresent = FALSE_FLAG;
    return;
  }
  game.state.mousePresent = game.pc.mouse.Reset();
}

void ShowMousePointer(Game& game) {
  if (game.state.mousePresent == 0) return;
  game.pc.mouse.Show();
}

void HideMousePointer(Game& game) {
  if (game.state.mousePresent == 0) return;
  game.pc.mouse.Hide();
}

void ReadMouse(Game& game) {
  GameState& state = game.state;
  if (state.mousePresent == 0) return;
  int buttons = 0;
  int x = 0;
  int y = 0;
  game.pc.ReadMouse(buttons, x, y);
  state.mouseButtons = buttons;
  state.mouseRow = PointerRow(y, state.cellHeight);
  state.mouseColumn = PointerColumn(x);
}

void PlaceMousePointer(Game& game, int row, int column) {
  if (game.state.mousePresent == 0) return;
  // Column 1 gives x = 7, the last pixel of that cell, which PointerColumn turns back into 1.
  game.pc.mouse.SetPosition(column * CELL_WIDTH - 1, row * game.state.cellHeight - 4);
}

void ConfineMousePointer(Game& game, int top, int left, int bottom, int right) {
  if (game.state.mousePresent == 0) return;
  const int cellHeight = game.state.cellHeight;
  // Rows 2 to 3 at cellHeight 14 allow y from 14 to 38.
  game.pc.mouse.SetVerticalLimits((top - 1) * cellHeight, bottom * cellHeight - 4);
  game.pc.mouse.SetHorizontalLimits((left - 1) * CELL_WIDTH, right * CELL_WIDTH - 1);
}
