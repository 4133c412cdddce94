#include "core/rounding.h"

#include <cmath>

// nearbyint follows the current rounding mode, which the program never
// changes from its default: to nearest, halves to even.
int RoundHalfEven(double value) {
  return static_cast<int>(std::nearbyint(value));
}
