/*
 * Checks RoundHalfEven on ties of both signs, where 2.5 gives 2 but 3.5 gives 4, and on ordinary
 * values.
 */
#include "core/rounding.h"

#include <gtest/gtest.h>

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
  const struct {
    double value;
    int rounded;
  } cases[] = {{2.5, 2}, {3.5, 4},   {-2.5, -2}, {-3.5, -4}, {0.5, 0},      {1.5, 2}, {2.4, 2},
               {2.6, 3}, {-2.6, -3}, {0.0, 0},   {-0.4, 0},  {999.5, 1000}, {7.0, 7}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
}
