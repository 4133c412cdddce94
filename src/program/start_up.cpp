/*
 * Brings a new Game to its opening state: fixed values first, then a flat ground, then a cleared
 * text screen. SetStartUpValues touches only the state, so HoldsGameFiles can use it without a Pc.
 */
#include "program/start_up.h"

#include <cmath>
#include <numbers>
#include <string>

#include "core/game.h"

void SetStartUpValues(GameState& state) {
  state.titleText = "Ballista";
  state.versionText = " v1.3";
  state.MAX_ANGLE = 150;
  state.MIN_ANGLE = 10;
  state.MAX_SPEED = 999;
  state.MIN_SPEED = 100;
  state.DEG_TO_RAD = std::numbers::pi / 180.0;
  state.backgroundRow = std::string(80, static_cast<char>(176));
  // 1 + 76 + 1 characters give a divider of 78 columns, against 80 for the background row.
  state.helpDivider = std::string(1, static_cast<char>(204)) +
                      std::string(76, static_cast<char>(205)) +
                      std::string(1, static_cast<char>(185));
  state.gunShape[1] = "c4 bd5 r6 u6 h5 e5 l2 g10 d6 r6";
  state.gunShape[2] = "c5 bd5 l6 u6 e5 h5 r2 f10 d6 l6";
  state.BLAST_SHAPE = "c6h15E2F2E2F2E2F2E2F2E2F2E2F2E2F2E2F2G16";
}

// A day's 86,400,000 milliseconds fit in the 32-bit seed.
void StartUp(Game& game) {
  // Milliseconds since midnight, so that two starts in one second still differ.
  game.random.Seed(static_cast<std::uint32_t>(game.pc.clock.SecondsSinceMidnight() * 1000.0));
  StartUpUnseeded(game);
}

void StartUpUnseeded(Game& game) {
  SetStartUpValues(game.state);
  game.state.groundHeight.Fill(0);
  Pc& pc = game.pc;
  pc.SetTextMode();
  pc.text.SetColour(0, 0);
  pc.text.SetBorder(0);
  pc.text.Clear();
}
