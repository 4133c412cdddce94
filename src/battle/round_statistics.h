#pragma once

struct Game;

// Credits the round to roundWinner and shows the game statistics over the
// battlefield; after rounds 1 to 9 waits for a key or a click.
void ShowRoundStatistics(Game& game);
