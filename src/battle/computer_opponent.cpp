#include "battle/computer_opponent.h"

#include <cmath>
#include <cstdlib>

#include "battle/firing_turn.h"
#include "core/game.h"
#include "core/rounding.h"
#include "core/sound_effects.h"

namespace {

constexpr int COMPUTER_SIDE = 2;
constexpr int LOWEST_MIN_ANGLE = 72;

// Real division, rounded halves to even.
int RoundedRatio(double numerator, double denominator) {
  return RoundHalfEven(numerator / denominator);
}

// First shot of the round: aim from the battlefield's geometry. Returns the
// reference distance of the angle correction.
int AimFromGeometry(GameState& state, int error) {
  state.lastImpactX = static_cast<float>(state.peakX);
  state.computerMiss = state.gunX[2] - state.gunX[1];
  const int heightTerm = RoundedRatio(state.gunY[1] - state.gunY[2], 10);
  const int peakHeight = state.groundHeight[state.peakX];
  if (state.gunY[2] > peakHeight) {
    state.computerMinAngle = LOWEST_MIN_ANGLE;
  } else {
    // The peak's elevation seen from the gun, in degrees, plus 15.
    const double slope =
        static_cast<double>(peakHeight - state.gunY[2]) / (state.gunX[2] - state.peakX);
    state.computerMinAngle = 15 + RoundHalfEven(57.2958 * std::atan(slope));
    if (state.computerMinAngle < LOWEST_MIN_ANGLE) state.computerMinAngle = LOWEST_MIN_ANGLE;
  }
  state.speed[2] += RoundedRatio(state.windSpeed, 5) + heightTerm;
  state.angle[2] += error - RoundedRatio(state.windSpeed, 6);
  return 600;
}

void Correct(Game& game, int reference, int error) {
  GameState& state = game.state;
  const int skill = state.skillValue;
  int& angle = state.angle[2];
  int& speed = state.speed[2];
  if (state.lastImpactX > state.peakX) {
    // Came down on its own side of the peak, or flew off the right edge.
    int extra = 0;
    if (angle < state.computerMinAngle + 5) {
      angle += 2;
      extra = 20;
    }
    speed += RoundedRatio(state.computerMiss, skill) + extra;
  } else if (state.lastImpactX < 2) {
    // Left the field at the left edge.
    const int d = RandomInt(game, 2, 5);
    angle += d;
    speed += 4 * d;
  } else if (std::abs(state.computerMiss) > 70) {
    angle += RoundedRatio(reference - state.computerMiss, 50) + error;
    speed += error;
  } else {
    speed += RoundedRatio(state.computerMiss, skill) + error;
  }
  if (angle < state.computerMinAngle) {
    speed += (state.computerMinAngle - angle) * 10 + error;
    angle = state.computerMinAngle;
  }
}

// Counts the shown value from its old setting to its new one, a click per step.
void CountTo(Game& game, int row, int from, int to) {
  const int step = to > from ? 1 : -1;
  for (int value = from;; value += step) {
    WriteSideValue(game, row, COMPUTER_SIDE, value == to ? 8 : 14, value);
    if (game.state.soundOn != 0) Tone(game, 4000, 0.1);
    game.pc.clock.Wait(0.054);
    if (value == to) break;
  }
}

}  // namespace

void ComputerAim(Game& game) {
  GameState& state = game.state;
  const int oldAngle = state.angle[COMPUTER_SIDE];
  const int oldSpeed = state.speed[COMPUTER_SIDE];
  if (state.windFactor == WIND_VARIABLE) {
    // Every shot is aimed as a first shot.
    state.angle[COMPUTER_SIDE] = 75;
    state.speed[COMPUTER_SIDE] = 300;
    state.computerMiss = 0;
  }
  const int error = RandomInt(game, 3 - state.skillValue, state.skillValue - 3);
  game.pc.clock.Wait(0.5);
  int reference = 0;
  if (state.computerMiss == 0) {
    reference = AimFromGeometry(state, error);
  } else {
    state.computerMiss = RoundHalfEven(state.lastImpactX) - state.gunX[1];
  }
  Correct(game, reference, error);
  CountTo(game, 1, oldAngle, state.angle[COMPUTER_SIDE]);
  game.pc.clock.Wait(0.3);
  CountTo(game, 2, oldSpeed, state.speed[COMPUTER_SIDE]);
  game.pc.clock.Wait(0.5);
  state.keyCode = 13;
}
