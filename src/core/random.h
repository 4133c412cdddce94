#pragma once

#include <cstdint>
#include <random>

// Uniform random numbers in [0, 1), seeded once.
class Random {
 public:
  void Seed(std::uint32_t seed) { engine_.seed(seed); }
  // A fresh uniform number in [0, 1), exact in single precision.
  double Rnd() { return static_cast<double>(engine_() >> 8) / 16777216.0; }

 private:
  std::mt19937 engine_{0};
};
