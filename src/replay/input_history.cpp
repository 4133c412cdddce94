#include "replay/input_history.h"

#include <algorithm>

int InputHistory::Symbol(const HostInput& input) {
  // A code is kept as one byte.
  const int code = input.kind == HostInput::Kind::MOVE ? 0 : input.code & 0xff;
  return static_cast<int>(input.kind) * 256 + code;
}

int InputHistory::Place(int symbol) const {
  const auto end = symbols_.begin() + recent_;
  const auto found = std::find(symbols_.begin(), end, symbol);
  return found == end ? -1 : static_cast<int>(found - symbols_.begin());
}

std::size_t InputHistory::Pair(int symbol) const {
  return static_cast<std::size_t>(previous_ * 31 + symbol) % PAIRS;
}

void InputHistory::Note(int symbol, std::uint64_t steps) {
  steps_[Pair(symbol)] = static_cast<std::uint32_t>(steps);
  previous_ = symbol;
  // The latest moves to the front; a new one pushes out the oldest.
  int place = Place(symbol);
  if (place < 0) {
    recent_ = std::min(recent_ + 1, RECENT);
    place = recent_ - 1;
  }
  std::copy_backward(symbols_.begin(), symbols_.begin() + place, symbols_.begin() + place + 1);
  symbols_[0] = symbol;
}
