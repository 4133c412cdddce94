/*
 * Checks the random number functions by drawing many values from generators with fixed seeds, so a
 * result can be repeated. SeededGame builds the host, machine and game that a draw needs and seeds
 * the game's own generator.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/game.h"
#include "headless/headless_host.h"

namespace {

struct SeededGame {
  explicit SeededGame(std::uint32_t seed) : pc(host), game(pc) { game.random.Seed(seed); }
  // Members are built in the order declared here, and pc needs the host and game needs pc, so this
  // order has to stay.
  HeadlessHost host;
  Pc pc;
  Game game;
};

}  // namespace

TEST(Random, RndStaysInTheUnitInterval) {
  SeededGame g(12345);
  double lowest = 1;
  double highest = 0;
  for (int i = 0; i < 100000; ++i) {
    const double r = Rnd(g.game);
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    lowest = std::min(lowest, r);
    highest = std::max(highest, r);
  }
  // Of 100000 even draws about 100 fall below 0.001, so a miss points to a skewed generator.
  EXPECT_LT(lowest, 0.001);
  EXPECT_GT(highest, 0.999);
}

TEST(Random, RandomIntCoversItsWholeRangeAndNothingElse) {
  const struct {
    int lo;
    int hi;
  } ranges[] = {{6, 14}, {-50, 50}, {1, 1}, {0, 1}, {200, 800}};
  SeededGame g(2026);
  for (const auto& range : ranges) {
    std::set<int> seen;
    for (int i = 0; i < 20000; ++i) {
      const int value = RandomInt(g.game, range.lo, range.hi);
      ASSERT_GE(value, range.lo);
      ASSERT_LE(value, range.hi);
      seen.insert(value);
    }
    // The widest range, 200 to 800, has 601 values, so 20000 draws give each about 33 chances to
    // appear.
    EXPECT_EQ(static_cast<int>(seen.size()), range.hi - range.lo + 1) << range.lo;
  }
}

TEST(Random, AnEmptyRangeGivesItsLowEnd) {
  SeededGame g(7);
  for (int lo : {1, 0, -3, 600}) {
    for (int i = 0; i < 100; ++i) ASSERT_EQ(RandomInt(g.game, lo, lo - 1), lo);
  }
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
  SeededGame a(99);
  SeededGame b(99);
  SeededGame c(100);
  bool differs = false;
  for (int i = 0; i < 50; ++i) {
    const int fromA = RandomInt(a.game, 1, 1000);
    ASSERT_EQ(fromA, RandomInt(b.game, 1, 1000));
    // Two seeds may agree on a single draw, so one difference within the 50 is enough.
    differs |= fromA != RandomInt(c.game, 1, 1000);
  }
  EXPECT_TRUE(differs);
}
