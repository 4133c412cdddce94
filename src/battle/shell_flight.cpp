#include "battle/shell_flight.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/game.h"
#include "core/rounding.h"
#include "core/sound_effects.h"

namespace {

constexpr int SHELL_COLOUR = 14;
// Ground change at the seven columns from three left of an impact to three right of it.
constexpr std::array<int, 7> CRATER_PROFILE = {-1, -4, -7, -9, -7, -4, -1};
// One unit of the flight's pause: speed 50 pauses 12.251 ms per step, 99 one microsecond.
constexpr double PAUSE_UNIT_SECONDS = 1e-6;
// Flashes, flicker and bursts would never reach the screen without a short
// hold: the host presents only while the program sleeps.
constexpr double FLASH_SECONDS = 0.02;
constexpr double SPARK_SECONDS = 0.003;

struct Impact {
  float x;
  float y;
};

// The screen background shows `colour` for a moment, then black again.
void Flash(Game& game, int colour) {
  game.pc.graphics.SetPalette(0, colour);
  game.pc.clock.Pause(FLASH_SECONDS);
  game.pc.graphics.SetPalette(0, 0);
}

// A random pitch from 38 up to 38 + f Hz.
int NoisePitch(Game& game, int f) {
  return RoundHalfEven(static_cast<float>(Rnd(game)) * static_cast<float>(f) + 38.0f);
}

void FiringNoise(Game& game) {
  for (int f = 150; f >= 40; f -= 5) Tone(game, NoisePitch(game, f), 0.1);
}

void CraterNoise(Game& game) {
  for (int f = 500; f >= 2; f -= 2) Tone(game, NoisePitch(game, f), 0.01);
}

// The hit noise (from 500) and the gun-destroyed noise (from 1000).
void ExplosionNoise(Game& game, int highest) {
  for (int f = highest; f >= 2; f -= 2) {
    Tone(game, NoisePitch(game, f), 0.001);
    Tone(game, NoisePitch(game, f), 0.01);
  }
}

void OffFieldWhistle(Game& game) {
  for (int f : {800, 500, 200}) {
    Tone(game, f, 1);
    Tone(game, SILENT_FREQUENCY, 0.5);
  }
}

// Steps the shell until it leaves the field at a side or comes within one
// unit of the ground; vx is kept in double precision, the rest in single.
Impact Fly(Game& game, int x0, int y0, double vx, float vy, int delayCount, int trailColour) {
  GameState& state = game.state;
  GraphicsScreen& graphics = game.pc.graphics;
  const float windDrift = static_cast<float>(state.windSpeed) / 50.0f;
  float t = 0.0f;
  float x = 0.0f;
  float y = 0.0f;
  bool shellShown = false;
  for (;;) {
    if (shellShown) graphics.SetPoint(x, y, trailColour);
    t = t + 0.5f;
    vx = vx + (state.windSpeed + vx) / 2500;
    x = static_cast<float>(x0 + t * (vx + windDrift));
    y = static_cast<float>(y0) + t * (vy - t / 2.5f);
    graphics.SetPoint(x, y, SHELL_COLOUR);
    shellShown = true;
    game.pc.clock.Pause(delayCount * PAUSE_UNIT_SECONDS);
    if (x < 1 || x > 1000) break;
    if (y - static_cast<float>(state.groundHeight[RoundHalfEven(x)]) < 1) break;
  }
  graphics.SetPoint(x, y, trailColour);
  return {x, y};
}

// Digs the crater, then flickers circles around the new surface, ending black.
void DigCrater(Game& game, float x) {
  GameState& state = game.state;
  GraphicsScreen& graphics = game.pc.graphics;
  for (int i = -3; i <= 3; ++i) {
    state.groundHeight[RoundHalfEven(x + static_cast<float>(i))] += CRATER_PROFILE[i + 3];
  }
  for (int c = RoundHalfEven(x - 3.0f); c <= RoundHalfEven(x + 3.0f); ++c) {
    for (int r = 3; r >= 1; --r) {
      graphics.Circle(c, state.groundHeight[c], r, 14);
      game.pc.clock.Pause(SPARK_SECONDS);
      graphics.Circle(c, state.groundHeight[c], r, 9);
      game.pc.clock.Pause(SPARK_SECONDS);
      graphics.Circle(c, state.groundHeight[c], r, 0);
    }
  }
}

void CreditKills(GameState& state, int side, int men) {
  state.roundKills[side] += men;
  state.setKills[side] += men;
}

// The shooter's own gun: its crew dies with it.
void HitOwnGun(GameState& state, int side) {
  state.roundOver = TRUE_FLAG;
  state.roundWinner = 3 - side;
  CreditKills(state, 3 - side, state.menLeft[side]);
}

void HitEnemyGun(Game& game, int side, int distance) {
  GameState& state = game.state;
  const int other = 3 - side;
  const int killed = RoundHalfEven(static_cast<float>(state.menLeft[other] + 1) *
                                   (1.0f / static_cast<float>(distance + 1)));
  state.menLeft[other] = std::max(0, state.menLeft[other] - killed);
  CreditKills(state, side, killed);
  if (distance < 4 || state.menLeft[other] < 2) {
    state.roundOver = TRUE_FLAG;
    state.roundWinner = side;
    CreditKills(state, side, state.menLeft[other]);
  }
  if (state.soundOn) {
    ExplosionNoise(game, 500);
  } else {
    Flash(game, 8);
  }
}

void DestroyGun(Game& game, Impact impact, int trailColour) {
  GameState& state = game.state;
  GraphicsScreen& graphics = game.pc.graphics;
  for (int i = 1; i <= 30; ++i) {
    const int ex = RandomInt(game, std::max(1, RoundHalfEven(impact.x - 10.0f)),
                             std::min(1000, RoundHalfEven(impact.x + 10.0f)));
    const int ey = RandomInt(game, -3, 15);
    for (int r = 4; r >= 0; --r) {
      graphics.Circle(ex, state.groundHeight[ex] + ey, r, 14);
      game.pc.clock.Pause(SPARK_SECONDS);
      graphics.Circle(ex, state.groundHeight[ex] + ey, r, 0);
    }
  }
  for (int colour : {3, 8, 14, 1, 8, 1}) {
    graphics.SetPalette(0, colour);
    game.pc.clock.Pause(FLASH_SECONDS);
  }
  graphics.SetPalette(0, 0);
  // The flame starts at the impact point; its outline covers that pixel.
  graphics.SetPoint(impact.x, impact.y, trailColour);
  graphics.Draw(state.BLAST_SHAPE);
  graphics.Paint(impact.x, impact.y + 5.0f, 14, 6);
  if (state.soundOn) ExplosionNoise(game, 1000);
}

void Strike(Game& game, Impact impact, int trailColour) {
  GameState& state = game.state;
  const int side = state.currentSide;
  DigCrater(game, impact.x);
  Flash(game, 1);
  if (state.soundOn) CraterNoise(game);
  const int own = RoundHalfEven(std::fabs(impact.x - static_cast<float>(state.gunX[side])));
  const int other = RoundHalfEven(std::fabs(impact.x - static_cast<float>(state.gunX[3 - side])));
  if (own < 5) {
    HitOwnGun(state, side);
  } else if (other < 10) {
    HitEnemyGun(game, side, other);
  }
  if (state.roundOver == TRUE_FLAG) DestroyGun(game, impact, trailColour);
}

}  // namespace

void FireShell(Game& game) {
  GameState& state = game.state;
  const int side = state.currentSide;
  const int delayCount = 25000 - (249 + 250 * state.gameSpeed);
  int a = 90 - state.angle[side];
  if (side == 2) a = -a;
  const int x0 = state.gunX[side];
  const int y0 = state.gunY[side] + 6;
  if (state.soundOn) FiringNoise(game);
  Flash(game, 8);
  const double vx = state.speed[side] * std::sin(a * state.DEG_TO_RAD) / 10;
  const float vy = static_cast<float>(state.speed[side] * std::cos(a * state.DEG_TO_RAD) / 10);
  const int trailColour = state.flightPath == PATH_SHOW ? 3 + side : 0;

  const Impact impact = Fly(game, x0, y0, vx, vy, delayCount, trailColour);
  if (side == 2) state.lastImpactX = impact.x;
  if (impact.x < 4 || impact.x > 996) {
    Flash(game, 1);
    if (state.soundOn) OffFieldWhistle(game);
  } else {
    Strike(game, impact, trailColour);
  }

  // The loser of a decided round opens the next one.
  if (state.roundOver) {
    state.currentSide = 3 - state.roundWinner;
  } else {
    state.currentSide = 3 - side;
  }
}
