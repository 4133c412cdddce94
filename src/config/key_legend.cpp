/*
 * Prints a key caption and its description in two colour pairs, so consecutive calls continue
 * along one row.
 */
#include "config/key_legend.h"

#include "core/game.h"

void PrintLegendPair(Game& game, std::string_view caption, std::string_view description) {
  TextScreen& text = game.pc.text;
  text.SetColour(0, 7);
  text.Print(caption);
  text.SetColour(6, 0);
  text.Print(description);
}
