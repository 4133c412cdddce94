#pragma once

#include <array>
#include <cstdint>

#include "pc/host_input.h"

// What the writer and the reader of a version 2 replay both know of the
// inputs so far, so that an input is written against it: a person presses
// few different keys in a set, and the steps between two inputs tend to be
// what they were the last time the same two came one after the other.
class InputHistory {
 public:
  // How many of the latest different inputs an input's tag can name.
  static constexpr int RECENT = 7;
  // The size of the table of steps between pairs of inputs.
  static constexpr int PAIRS = 1024;

  // An input's number: its kind times 256 plus its code (a move's is 0).
  static int Symbol(const HostInput& input);

  // The place of `symbol` among the recent ones, 0 the latest; -1 if not there.
  int Place(int symbol) const;
  int Recent() const { return recent_; }
  int SymbolAt(int place) const { return symbols_[static_cast<std::size_t>(place)]; }
  // The steps that came between the previous input and `symbol` the last
  // time they followed each other; 0 if they never did.
  std::uint64_t Predicted(int symbol) const { return steps_[Pair(symbol)]; }
  // After every input, written or repeated.
  void Note(int symbol, std::uint64_t steps);

 private:
  std::size_t Pair(int symbol) const;

  std::array<int, RECENT> symbols_{};
  int recent_ = 0;
  std::array<std::uint32_t, PAIRS> steps_{};
  int previous_ = 0;  // the symbol of the previous input
};
