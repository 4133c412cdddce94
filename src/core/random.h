#pragma once

#include <cstdint>
#include <random>

// Uniform random numbers in [0, 1), seeded once. The stream's position (the
// numbers drawn since the seed) lets a set's replay start where the set did.
class Random {
 public:
  void Seed(std::uint32_t seed) {
    seed_ = seed;
    drawn_ = 0;
    engine_.seed(seed);
  }
  // The stream of `seed`, with `drawn` numbers already taken from it.
  void SeedAt(std::uint32_t seed, std::uint64_t drawn) {
    Seed(seed);
    engine_.discard(drawn);
    drawn_ = drawn;
  }
  // A fresh uniform number in [0, 1), exact in single precision.
  double Rnd() {
    ++drawn_;
    return static_cast<double>(engine_() >> 8) / 16777216.0;
  }
  std::uint32_t SeedValue() const { return seed_; }
  std::uint64_t Drawn() const { return drawn_; }

 private:
  std::mt19937 engine_{0};
  std::uint32_t seed_ = 0;
  std::uint64_t drawn_ = 0;
};
