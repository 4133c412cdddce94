#pragma once

// A game on the headless host with the start-up values set, for the tests of
// the menu screens, and small helpers for reading cells and file bytes.
// Header only.

#include <fstream>
#include <iterator>
#include <string>

#include "core/game.h"
#include "headless/headless_host.h"
#include "pc/pc.h"
#include "program/start_up.h"

struct MenuTestGame {
  HeadlessHost host;
  Pc pc{host};
  Game game{pc};

  MenuTestGame() {
    SetStartUpValues(game.state);
    game.random.Seed(1);
  }

  // `length` characters of a text page from (row, column).
  std::string Text(int row, int column, int length, int page = 0) const {
    std::string text;
    for (int c = column; c < column + length; ++c) {
      text += static_cast<char>(pc.text.Cell(page, row, c).character);
    }
    return text;
  }
  const TextCell& Cell(int row, int column, int page = 0) const {
    return pc.text.Cell(page, row, column);
  }
  void Extended(int scanCode, int times = 1) {
    for (int i = 0; i < times; ++i) host.ExtendedKey(scanCode);
  }
};

inline std::string FileBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << bytes;
}
