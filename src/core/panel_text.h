#pragma once

#include <string_view>

struct Game;

// Writes text at a cell over the graphics screen in a palette attribute on
// black: the battlefield's panel and the end-of-set messages.
void WriteAt(Game& game, int row, int column, int colour, std::string_view text);
