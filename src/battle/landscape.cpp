/*
 * Builds and draws a round's battlefield from random numbers. A handful of drawn parameters splits
 * the field into zones, and a walk from left to right adds a random step per column to get
 * groundHeight. Moon, ground and guns all read that profile, so it must be complete before they
 * are drawn. Gun positions, peak and wind stay in the game state for the aiming and the flight of
 * the shells.
 */
#include "battle/landscape.h"

#include <cstdlib>
#include <string>

#include "core/game.h"
#include "core/panel_text.h"
#include "core/picture.h"
#include "core/rounding.h"

namespace {

// Less the moon's radius of 70 this is 1000, the right edge of the world, so a moon here would lie
// outside the field.
constexpr int NO_MOON_X = 1070;
constexpr int GROUND_ATTRIBUTE = 10;
constexpr float FIRST_MOON_PHASE = 45.0f;

// The random shape of one round's ground, drawn before the profile is built.
struct LandscapeParameters {
  // The columns keep the order leftBreak, hillLeft, peakX, hillRight, rightBreak, which lets
  // ZoneOf test them from left to right.
  bool highStart = false;
  int startHeight = 0;
  int hillLeft = 0;
  int hillRight = 0;
  int leftBreak = 0;
  int rightBreak = 0;
  int outerLeftClass = 0;
  int innerLeftClass = 0;
  int innerRightClass = 0;
  int outerRightClass = 0;
};

// A slope class and its noise amplitude.
struct Zone {
  int slopeClass;
  int noise;
};

// Round 1 starts the phase afresh and later rounds lower it by one step, such as 45 to 40.5 with a
// step of 4.5. After F3 redrawRequested is still set here, so a replayed round keeps its moon.
void MoveMoonPhase(GameState& state) {
  if (state.roundNumber == 1) {
    state.moonPhase = FIRST_MOON_PHASE;
  } else if (!state.redrawRequested) {
    state.moonPhase = state.moonPhase - state.moonPhaseStep;
  }
}

void WriteRoundPanel(Game& game) {
  const GameState& state = game.state;
  // Blanks the last wind and its arrow; NewWind fills these cells again at the end of the set-up.
  WriteAt(game, 2, 36, 9, "  ");
  WriteAt(game, 2, 43, 9, " ");
  WriteAt(game, 5, 7, 2, FormatNumber("##", state.setNumber));
  WriteAt(game, 5, 16, 2, FormatNumber("##", state.roundNumber));
  if (state.opponent == OPPONENT_COMPUTER) {
    WriteAt(game, 6, 17, 9, state.skillTable[state.skillLevel][1]);
  }
  if (state.soundOn == 0) {
    WriteAt(game, 6, 35, 8, "Off");
  } else {
    WriteAt(game, 6, 35, 9, "On ");
  }
  if (state.flightPath == PATH_NO_SHOW) {
    WriteAt(game, 6, 58, 8, "Hidden ");
  } else {
    WriteAt(game, 6, 58, 9, "Showing");
  }
}

LandscapeParameters DrawParameters(Game& game) {
  LandscapeParameters p;
  int& peakX = game.state.peakX;
  p.highStart = RandomInt(game, -1, 0) == -1;
  p.startHeight = p.highStart ? RandomInt(game, 600, 750) : RandomInt(game, 30, 180);
  peakX = RandomInt(game, 300, 800);
  // Draws again until the foot of the hill is less than 300 columns from the peak. With the peak
  // at 800, values up to 500 are rejected and 501 to 750 remain.
  do {
    p.hillLeft = RandomInt(game, 150, peakX - 50);
  } while (!(peakX - p.hillLeft < 300));
  do {
    p.hillRight = RandomInt(game, peakX + 50, 850);
  } while (!(p.hillRight - peakX < 300));
  p.leftBreak = RandomInt(game, 20, p.hillLeft - 50);
  p.rightBreak = RandomInt(game, p.hillRight + 50, 980);
  // From a high start each flank gets class 4, which falls on average, at least once: an outer 3
  // forces an inner 4, while an outer 4 leaves the inner one free. A low start also allows the
  // rising class 2.
  if (p.highStart) {
    p.outerLeftClass = RandomInt(game, 3, 4);
    p.innerLeftClass = p.outerLeftClass == 4 ? RandomInt(game, 3, 4) : 4;
    p.innerRightClass = RandomInt(game, 3, 4);
    p.outerRightClass = p.innerRightClass == 4 ? RandomInt(game, 3, 4) : 4;
  } else {
    p.outerLeftClass = RandomInt(game, 2, 4);
    p.innerLeftClass = RandomInt(game, 2, 4);
    p.innerRightClass = RandomInt(game, 2, 4);
    p.outerRightClass = RandomInt(game, 3, 4);
  }
  return p;
}

// The first zone that holds for column x; the flanks draw a class per column.
Zone ZoneOf(Game& game, const LandscapeParameters& p, int x) {
  const int peakX = game.state.peakX;
  if (x < p.leftBreak) return {p.outerLeftClass, 0};
  if (x < p.hillLeft) return {p.innerLeftClass, 0};
  // The foot is at least 50 columns from the peak, so the climb has 30 columns or more before the
  // level top, which runs from 20 left of the peak to 19 right of it.
  if (x < peakX - 20) return {RandomInt(game, 0, 1), 3};
  if (x < peakX + 20) return {3, 3};
  if (x < p.hillRight) return {RandomInt(game, 5, 6), 3};
  if (x < p.rightBreak) return {p.innerRightClass, 0};
  return {p.outerRightClass, 0};
}

// Heights of 801 to 900 stand only on the hill.
int ClampHeight(Game& game, const LandscapeParameters& p, int x, int h) {
  // Results stay within 25 to 902. A height out of bounds is replaced by a random one near the
  // limit, so 820 on a flank becomes 798 to 802. The test for 900 must come before the one for
  // 800.
  if (h >= 25 && h <= 800) return h;
  if (h > 900) return RandomInt(game, 898, 902);
  if (h > 800) {
    if (x < p.hillLeft || x > p.hillRight) return RandomInt(game, 798, 802);
    return h;
  }
  return RandomInt(game, 25, 30);
}

// Fewer stars over high ground. Both draws of the test are always made (m may
// be 0, when RandomInt(1, 0) gives 1).
void MaybeStar(Game& game, int x, int h) {
  // Ground at 300 gives m = 1 and a star in one column of two; 600 gives 2 and one in four; 900
  // gives 3 and one in six.
  const int m = RoundHalfEven(h / 300.0);
  const bool onePick = RandomInt(game, 1, m) == 1;
  const bool coin = RandomInt(game, 0, 1) == 1;
  if (!((m <= 1 || onePick) && coin)) return;
  const int y = RandomInt(game, h + 25, 1000);
  const int colour = RandomInt(game, 5, 9);
  game.pc.graphics.SetPoint(x, y, colour);
}

void BuildProfileAndStars(Game& game, const LandscapeParameters& p) {
  GameState& state = game.state;
  int h = p.startHeight;
  for (int x = 1; x <= GROUND_COLUMNS; ++x) {
    const Zone zone = ZoneOf(game, p, x);
    const int step = SlopeStep(game, zone.slopeClass);
    h = h + step + RandomInt(game, -zone.noise, zone.noise);
    // The clamped height is also the starting point of the next column, so an excess is not
    // carried along.
    h = ClampHeight(game, p, x, h);
    state.groundHeight[x] = h;
    MaybeStar(game, x, h);
  }
}

// A waning moon: a disc in colour 3 with a black shadow disc over its right part.
void DrawMoon(Game& game) {
  GameState& state = game.state;
  GraphicsScreen& graphics = game.pc.graphics;
  if (state.roundNumber >= 10) {
    state.moonX = NO_MOON_X;
    return;
  }
  state.moonX = RandomInt(game, 50, 950);
  const int moonY = RandomInt(game, state.groundHeight[state.moonX] + 50, 975);
  graphics.Circle(state.moonX, moonY, 70, 3);
  graphics.Paint(state.moonX, moonY, 3, 3);
  // The lit crescent is moonPhase - 8 units wide at its middle, as the shadow's radius is 78
  // against 70: 37 units at phase 45. The fill starts at most 40 right of the moon's centre,
  // inside both discs.
  const float shadowX = static_cast<float>(state.moonX) + state.moonPhase;
  graphics.Circle(shadowX, moonY, 78, 0);
  graphics.Paint(shadowX - 5.0f, moonY, 0, 0);
}

// Odd columns grow from the left edge, even ones from the right.
void DrawGround(Game& game) {
  GameState& state = game.state;
  GraphicsScreen& graphics = game.pc.graphics;
  graphics.SetPalette(GROUND_ATTRIBUTE, state.groundColours[RandomInt(game, 1, 9)]);
  graphics.SetDrawColour(GROUND_ATTRIBUTE);
  // Column 1 is paired with 1000 and 999 with 2, so the 500 passes cover columns 1 to 1000 once
  // each.
  for (int x = 1; x <= 999; x += 2) {
    graphics.Line(x, 1, x, state.groundHeight[x], GROUND_ATTRIBUTE);
    const int mirrored = 1001 - x;
    graphics.Line(mirrored, 1, mirrored, state.groundHeight[mirrored], GROUND_ATTRIBUTE);
  }
}

void PlaceGuns(Game& game, const LandscapeParameters& p) {
  GameState& state = game.state;
  GraphicsScreen& graphics = game.pc.graphics;
  // Both ranges end 20 columns short of the hill, which puts the guns on opposite sides of the
  // peak.
  state.gunX[1] = RandomInt(game, 20, p.hillLeft - 20);
  state.gunX[2] = RandomInt(game, p.hillRight + 20, 980);
  for (int side = 1; side <= 2; ++side) {
    state.gunY[side] = state.groundHeight[state.gunX[side]] + 8;
  }
  for (int side = 1; side <= 2; ++side) {
    // Draw is given no position; it starts from the point just plotted.
    graphics.SetPoint(state.gunX[side], state.gunY[side], GROUND_ATTRIBUTE);
    graphics.Draw(state.gunShape[side]);
    graphics.Paint(state.gunX[side] - 1, state.gunY[side] - 1, 3 + side, 3 + side);
  }
}

}  // namespace

void SetUpRound(Game& game) {
  MoveMoonPhase(game.state);
  game.pc.graphics.ClearViewport();
  WriteRoundPanel(game);
  const LandscapeParameters parameters = DrawParameters(game);
  game.state.groundHeight.Fill(0);
  BuildProfileAndStars(game, parameters);
  // The moon's centre may be only 50 above the ground, less than its radius, so the ground is
  // drawn afterwards and covers what hangs below the skyline.
  DrawMoon(game);
  DrawGround(game);
  PlaceGuns(game, parameters);
  NewWind(game);
}

// Classes 0 and 1 always climb and 5 and 6 always fall. Between them 2 rises by 1 on average, 3
// stays level and 4 falls by 1.
int SlopeStep(Game& game, int slopeClass) {
  switch (slopeClass) {
    case 0:
      return RandomInt(game, 4, 7);
    case 1:
      return RandomInt(game, 1, 4);
    case 2:
      return RandomInt(game, -1, 3);
    case 3:
      return RandomInt(game, -1, 1);
    case 4:
      return RandomInt(game, -3, 1);
    case 5:
      return RandomInt(game, -4, -1);
    case 6:
      return RandomInt(game, -7, -4);
    default:
      return 0;
  }
}

void NewWind(Game& game) {
  GameState& state = game.state;
  std::string arrow = " ";
  if (state.windFactor == WIND_STEADY || state.windFactor == WIND_VARIABLE) {
    // Zero is drawn again, because a wind needs a direction for its arrow. The sign shows only
    // there: -37 appears as 37 with an arrow to the left.
    do {
      state.windSpeed = RandomInt(game, -50, 50);
    } while (state.windSpeed == 0);
    arrow = std::string(1, static_cast<char>(state.windSpeed < 0 ? 17 : 16));
  } else {
    state.windSpeed = 0;
  }
  WriteAt(game, 2, 36, 9, FormatNumber("##", std::abs(state.windSpeed)));
  WriteAt(game, 2, 43, 9, arrow);
}
