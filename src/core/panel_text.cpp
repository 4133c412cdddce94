/*
 * Prints panel text through the graphics screen, with background colour 0.
 */
#include "core/panel_text.h"

#include "core/game.h"

void WriteAt(Game& game, int row, int column, int colour, std::string_view text) {
  game.pc.graphics.PrintAt(row, column, colour, 0, text);
}
