#pragma once

// A game on the headless host with the battlefield screen up, for the tests of
// the battle and of the screens drawn over it. Header only, so that test
// programs that do not include it do not link the battle.

#include <ctime>
#include <optional>
#include <string>

#include "battle/battlefield_drawing.h"
#include "core/game.h"
#include "headless/headless_host.h"
#include "pc/pc.h"
#include "program/start_up.h"

struct BattleTable {
  HeadlessHost host;
  Pc pc{host};
  Game game{pc};

  // The settings of a fresh configuration (VGA, sound, no wind, fastest
  // speed, path shown) against the given opponent, at skill FAIR.
  explicit BattleTable(int opponent = OPPONENT_HUMAN, bool mouse = false,
                       std::optional<std::tm> start = std::nullopt)
      : host(start ? HeadlessHost(*start) : HeadlessHost()) {
    GameState& s = game.state;
    SetStartUpValues(s);
    game.random.Seed(1);
    s.settingTexts[1] = "VGA";
    s.videoMode = VIDEO_VGA;
    s.soundOn = TRUE_FLAG;
    s.windFactor = WIND_NONE;
    s.gameSpeed = 99;
    s.flightPath = PATH_SHOW;
    s.opponent = opponent;
    const char* table[3][3] = {{"POOR", "6", "26"}, {"FAIR", "5", "39"}, {"GOOD", "4", "52"}};
    for (int level = 1; level <= 3; ++level) {
      for (int item = 1; item <= 3; ++item) s.skillTable[level][item] = table[level - 1][item - 1];
    }
    s.skillLevel = 2;
    s.skillValue = 5;
    s.selectedNames[1] = "Ann";
    s.selectedNames[2] = opponent == OPPONENT_COMPUTER ? "Computer" : "Bob";
    if (mouse) {
      host.SetMouseInstalled(true);
      s.mousePresent = pc.mouse.Reset();
    }
    SetUpBattlefieldScreen(game);
  }

  // `length` characters of a text row, from `column` on.
  std::string TextAt(int row, int column, int length) const {
    std::string text;
    for (int c = column; c < column + length; ++c) {
      text += static_cast<char>(pc.graphics.CharAt(row, c));
    }
    return text;
  }

  // The attribute of a cell's ink (its first pixel not in attribute 0), or
  // -1 for a cell without ink.
  int InkAt(int row, int column) const {
    const int height = pc.graphics.CellHeight();
    for (int y = (row - 1) * height; y < row * height; ++y) {
      for (int x = (column - 1) * 8; x < column * 8; ++x) {
        const int attribute = pc.graphics.PixelAt(x, y);
        if (attribute != 0) return attribute;
      }
    }
    return -1;
  }

  // A click with `buttons` on a text cell, at the pixel where the mouse
  // services would place the pointer there.
  void ClickCell(int row, int column, int buttons = 1) {
    host.Click(column * 8 - 1, row * pc.graphics.CellHeight() - 4, buttons);
  }

  void Extended(int scanCode, int times = 1) {
    for (int i = 0; i < times; ++i) host.ExtendedKey(scanCode);
  }

  int TonesOf(int frequency) const {
    int count = 0;
    for (const auto& tone : host.Tones()) count += tone.frequency == frequency ? 1 : 0;
    return count;
  }
};
