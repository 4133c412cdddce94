#include "pc/speaker.h"

#include <algorithm>
#include <cmath>

namespace {

// The speaker's timer divides 1193182 Hz by at most 65535, so its lowest
// pitch is about 18.2 Hz; the sound layer of the day refused anything below
// 37 Hz. A lower request is raised to 37 Hz rather than rejected.
constexpr int LOWEST_FREQUENCY = 37;

}  // namespace

int Speaker::DurationUnits(double ticks) {
  return std::max(1, static_cast<int>(std::nearbyint(ticks * UNITS_PER_TICK)));
}

void Speaker::Sound(double frequency, double ticks) {
  const int hertz = std::max(LOWEST_FREQUENCY, static_cast<int>(std::nearbyint(frequency)));
  host_.QueueTone(Tone{hertz, DurationUnits(ticks)});
}

void Speaker::Beep() {
  Sound(800, 4.5);
}
