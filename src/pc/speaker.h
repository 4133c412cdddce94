#pragma once

#include "pc/host.h"

// The PC speaker: queued tones of a frequency and a duration in clock ticks.
class Speaker {
 public:
  explicit Speaker(Host& host) : host_(host) {}

  // Queues `frequency` Hz (37 or more; 20000 or more is a pause) for `ticks`
  // clock ticks, played in units of 1/32 tick rounded to the nearest unit and
  // never shorter than one unit.
  void Sound(double frequency, double ticks);
  // The standard beep: 800 Hz for a quarter of a second.
  void Beep();

  // Units of 1/32 tick for a duration in ticks.
  static int DurationUnits(double ticks);

 private:
  Host& host_;
};
