/*
 * Draws from game.random; RandomInt(1, 6) turns 0.5 into 4.
 */
#include <cmath>

#include "core/game.h"

double Rnd(Game& game) {
  return game.random.Rnd();
}

int RandomInt(Game& game, int lo, int hi) {
  return lo + static_cast<int>(std::floor(Rnd(game) * (hi - lo + 1)));
}
