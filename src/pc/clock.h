#pragma once

#include <cstdint>
#include <string>

class Host;

// The PC's system clock: 18.2065 ticks per second.
constexpr double TICKS_PER_SECOND = 18.2065;

// Number of tick boundaries a wait of `seconds` lasts: round(s x 18.2065).
long WaitTicks(double seconds);

class Clock {
 public:
  explicit Clock(Host& host) : host_(host) {}

  // The tick counter.
  long Ticks() const;
  // Waits `seconds` as round(s x 18.2065) changes of the tick counter, the
  // first possibly partial. The host keeps the window alive meanwhile.
  void Wait(double seconds);
  // A short pause of real (or virtual) time, finer than a tick.
  void Pause(double seconds);
  // Real (or virtual) seconds since the host started, finer than a tick, and
  // a pause until such a moment, for effects paced by the time they take
  // rather than by the steps they make. A moment that has passed is still
  // handed to the host, which returns at once: the host sees the screen at
  // the same pauses on a busy machine as on an idle one.
  double Seconds() const;
  void PauseUntil(double when);
  double SecondsSinceMidnight() const;
  // "mm-dd-yyyy" and "hh:mm:ss", from the host's local date and time.
  std::string DateText() const;
  std::string TimeText() const;

 private:
  Host& host_;
};
