#include "ui/background.h"

#include "core/game.h"
#include "ui/windows.h"

void FillBackground(Game& game, int foreground, int background, int border) {
  Console& screen = game.pc.Screen();
  screen.SetColour(foreground, background);
  game.pc.text.SetBorder(border);

  screen.Locate(1, 1);
  for (int row = 1; row <= 24; ++row) screen.Print(game.state.backgroundRow);
  // The last row on its own: its last cell must not scroll the screen.
  screen.Locate(25, 1);
  screen.Print(game.state.backgroundRow);
}

void DrawHelpHint(Game& game) {
  DrawShadowedWindow(game, 2, 2, 4, 14, 4, 0);
  Console& screen = game.pc.Screen();
  screen.Locate(3, 4);
  screen.SetColour(0, 7);
  screen.Print(" F1 ");
  screen.SetColour(6, 0);
  screen.Print(" Help");
}
