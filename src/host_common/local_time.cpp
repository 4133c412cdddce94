/*
 * Converts the system clock to local calendar time and to a time of day in seconds.
 */
#include "host_common/local_time.h"

#include <chrono>

std::tm LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

double SecondsSinceLocalMidnight() {
  const auto wall = std::chrono::system_clock::now();
  const std::time_t whole = std::chrono::system_clock::to_time_t(wall);
  std::tm local{};
  localtime_r(&whole, &local);
  // Taken from the same `wall` reading as the whole seconds, so the two parts belong together.
  const double fraction =
      std::chrono::duration<double>(wall - std::chrono::system_clock::from_time_t(whole)).count();
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}
