#pragma once

#include <array>
#include <cassert>

// A fixed array indexed from LO to HI inclusive, so that per-side values read
// `menLeft[3 - side]` and the ground reads `groundHeight[x]` for x = 1..1000.
// Indices are checked in debug builds.
template <typename T, int LO, int HI>
class IndexedArray {
 public:
  static constexpr int kLow = LO;
  static constexpr int kHigh = HI;

  T& operator[](int i) {
    assert(i >= LO && i <= HI);
    return items_[static_cast<std::size_t>(i - LO)];
  }
  const T& operator[](int i) const {
    assert(i >= LO && i <= HI);
    return items_[static_cast<std::size_t>(i - LO)];
  }
  void Fill(const T& value) { items_.fill(value); }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::array<T, static_cast<std::size_t>(HI - LO + 1)> items_{};
};

// The common case: indices 1 to N.
template <typename T, int N>
using OneBased = IndexedArray<T, 1, N>;
