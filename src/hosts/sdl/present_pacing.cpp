#include "hosts/sdl/present_pacing.h"

#include <algorithm>
#include <cmath>
#include <limits>

double PresentDue(double now, double lastPresent, double lastInput, Activity activity,
                  bool foreground) {
  if (now - lastInput < ANSWER_WINDOW) return lastPresent + ANSWER_INTERVAL;
  if (activity == Activity::BUSY || activity == Activity::HOLD || foreground) {
    return lastPresent + FRAME_INTERVAL;
  }
  if (activity == Activity::GATHERED) return std::numeric_limits<double>::infinity();
  // Going to sleep: the gathered sleeps are BACKGROUND_INTERVAL apart, so
  // each finds its present due.
  return lastPresent + BACKGROUND_INTERVAL / 2;
}

Activity PacingActivity(Activity activity, double now, double idleReturned, double lastInput) {
  const bool stepping = idleReturned > lastInput && now - idleReturned < BACKGROUND_INTERVAL;
  return activity == Activity::BUSY && stepping ? Activity::GATHERED : activity;
}

double IdleGathering::WakeTime(double now, double seconds) {
  owed_ += std::max(0.0, seconds);
  target_ = now + owed_;
  // The latest grid point not after the target; before `now`, nothing to sleep.
  const double wake = std::floor(target_ / BACKGROUND_INTERVAL) * BACKGROUND_INTERVAL;
  return wake > now ? wake : now;
}

void IdleGathering::Woke(double now, bool input) {
  // Sleeping longer than owed (a busy machine) is not made up by later steps.
  owed_ = input ? 0 : std::max(0.0, target_ - now);
}
