#pragma once

#include <string_view>

struct Game;

// One pair of a key legend at the text cursor: the key's caption black on
// light grey, then its description brown on black.
void PrintLegendPair(Game& game, std::string_view caption, std::string_view description);
