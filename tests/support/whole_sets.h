#pragma once

#include <gtest/gtest.h>

// A whole ten-round set of the replay tests' restless players (some 12,000
// keys), played by two games and then again by the referee and by both
// replays, takes minutes in the sanitizer build: those tests run in the
// plain build; the shorter ones, and a whole set of one key a shot through
// the real server, cover the sanitizers.
#if defined(__SANITIZE_ADDRESS__)
#define BALLISTA_SKIP_WHOLE_SETS_UNDER_SANITIZERS() \
  GTEST_SKIP() << "a whole set is too slow under AddressSanitizer"
#else
#define BALLISTA_SKIP_WHOLE_SETS_UNDER_SANITIZERS() static_cast<void>(0)
#endif
