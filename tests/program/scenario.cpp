#include "program/scenario.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <stdexcept>

#include "core/exit_program.h"
#include "program/main_loop.h"
#include "program/start_up.h"

void RespondingHost::Idle(double maxSeconds) {
  if (idleLimit-- <= 0) throw std::runtime_error("the run went on past its step limit");
  if (ScriptEmpty() && respond) respond();
  HeadlessHost::Idle(maxSeconds);
}

void RespondingHost::Poll() {
  if (polled) polled();
}

void RespondingHost::SleepUntil(double when) {
  HeadlessHost::SleepUntil(when);
  if (slept) slept();
}

Scenario::Scenario(unsigned seed) : seed_(seed) {
  host.respond = [this] { Respond(); };
}

void Scenario::Type(const std::string& characters) {
  for (unsigned char c : characters) menu_.push_back({false, c, nullptr});
}

void Scenario::Extended(int scanCode, int times) {
  for (int i = 0; i < times; ++i) menu_.push_back({true, scanCode, nullptr});
}

void Scenario::Meanwhile(std::function<void()> action) {
  menu_.push_back({false, 0, std::move(action)});
}

// As RunProgram ends the program.
int Scenario::Run() {
  StartUp(game);
  game.random.Seed(seed_);
  try {
    RunMainLoop(game, &recorder);
  } catch (const ProgramExit& exit) {
    return exit.status;
  } catch (const HostClosed&) {
    return 0;
  }
}

std::string Scenario::Row(int row) const {
  std::string text;
  for (int column = 1; column <= 80; ++column) {
    text += static_cast<char>(pc.graphics.CharAt(row, column));
  }
  return text;
}

// Text screens take the menu inputs in order; on the battlefield the player
// aims when the sky is animated and otherwise answers a "Press any key".
void Scenario::Respond() {
  if (pc.Mode() == ScreenMode::TEXT) {
    if (onBattlefield_) setsEnded.push_back(game.state);
    onBattlefield_ = false;
    while (!menu_.empty() && menu_.front().action) {
      const auto action = menu_.front().action;
      menu_.pop_front();
      action();
    }
    if (menu_.empty()) return;
    const MenuInput input = menu_.front();
    menu_.pop_front();
    if (input.extended) {
      host.ExtendedKey(input.code);
    } else {
      host.Key(input.code);
    }
    return;
  }
  if (game.state.skyAnimation != 0) {
    if (!onBattlefield_) visits.push_back({Row(4).substr(68, 10), pc.mouse.PointerVisible()});
    onBattlefield_ = true;
    if (quitAtFirstAim) {
      host.Key(27);
      return;
    }
    if (beforeAiming && !beforeAiming(aimingWaits)) {
      ++aimingWaits;
      return;
    }
    Aim();
    return;
  }
  if (Row(17).substr(33, 12) == "Final Rating") {
    closingScreen.clear();
    for (int row = 1; row <= pc.graphics.Rows(); ++row) closingScreen.push_back(Row(row));
  }
  ++promptsAnswered;
  host.Key(' ');
}

// Aims high over the peak at the enemy: the flight's range without wind is
// speed^2 x sin(2 x angle) / 80. The angle and a speed error vary from turn to
// turn, so that some shells fall short, some long and some on target.
void Scenario::Aim() {
  const GameState& state = game.state;
  const int side = state.currentSide;
  const int turn = aimingWaits++;
  const int angle = 80 - (turn % 4) * 3;
  const double distance = std::abs(state.gunX[2] - state.gunX[1]);
  const double spread = std::sin(2 * angle * std::numbers::pi / 180);
  const int error = (turn * 37) % 41 - 20;
  const int speed = std::clamp(static_cast<int>(std::sqrt(80 * distance / spread)) + error,
                               state.MIN_SPEED, state.MAX_SPEED);
  // Each turn starts on the angle field: with the mouse, the two cells left
  // of the side's value lower it, the two right of it raise it.
  const int angleSteps = angle - state.angle[side];
  const int valueColumn = side == 1 ? 11 : 74;
  for (int i = 0; i < std::abs(angleSteps); ++i) {
    if (aimWithMouse) {
      ClickCell(1, angleSteps > 0 ? valueColumn + 6 : valueColumn);
    } else {
      host.ExtendedKey(angleSteps > 0 ? 77 : 75);
    }
  }
  host.ExtendedKey(80);
  const int speedSteps = speed - state.speed[side];
  for (int i = 0; i < std::abs(speedSteps); ++i) host.ExtendedKey(speedSteps > 0 ? 77 : 75);
  if (aimWithMouse) {
    ClickCell(3, 40);  // [Shoot Weapon]
  } else {
    host.Key(13);
  }
}

void Scenario::ClickCell(int row, int column) {
  const int cell = game.state.cellHeight;
  host.Click((column - 1) * 8 + 4, (row - 1) * cell + cell / 2);
}
