#pragma once

#include <string>

struct Game;

// Credits the round to roundWinner and shows the game statistics over the
// battlefield; after rounds 1 to 9 waits for a key or a click.
void ShowRoundStatistics(Game& game);

// "mm-dd-yyyy" shown as "mm-dd-yy"; "hh:mm:ss" shown as "hh:mm".
std::string ShortDate(const std::string& dateText);
std::string ShortTime(const std::string& timeText);
