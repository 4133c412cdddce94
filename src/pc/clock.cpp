#include "pc/clock.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "pc/host.h"

namespace {

// The first moment at which the tick counter reads `tick`. Computed from the
// division and then nudged, so that floor(t x rate) really reaches `tick`
// despite floating-point rounding.
double TickStart(long tick) {
  double when = static_cast<double>(tick) / TICKS_PER_SECOND;
  while (std::floor(when * TICKS_PER_SECOND) < static_cast<double>(tick)) {
    when = std::nextafter(when, std::numeric_limits<double>::infinity());
  }
  return when;
}

}  // namespace

long WaitTicks(double seconds) {
  // nearbyint rounds halves to even in the default rounding mode.
  return static_cast<long>(std::nearbyint(seconds * TICKS_PER_SECOND));
}

long Clock::Ticks() const {
  return static_cast<long>(std::floor(host_.Now() * TICKS_PER_SECOND));
}

void Clock::Wait(double seconds) {
  const long target = Ticks() + WaitTicks(seconds);
  for (long tick = Ticks(); tick < target; tick = Ticks()) {
    host_.SleepUntil(TickStart(tick + 1));
  }
}

void Clock::Pause(double seconds) {
  host_.SleepUntil(host_.Now() + seconds);
}

double Clock::Seconds() const {
  return host_.Now();
}

void Clock::PauseUntil(double when) {
  host_.SleepUntil(when);
}

double Clock::SecondsSinceMidnight() const {
  return host_.SecondsSinceMidnight();
}

std::string Clock::DateText() const {
  const std::tm t = host_.LocalTime();
  char text[48];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900);
  return text;
}

std::string Clock::TimeText() const {
  const std::tm t = host_.LocalTime();
  char text[48];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}
