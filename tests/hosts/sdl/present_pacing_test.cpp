// When the desktop host presents, and how it gathers the short idles of the
// sky animation: a key is answered at once, held pictures are shown at the
// display's pace, and background changes fall on a slower grid that the
// gathered idles wake on, without slowing the animation's steps.
#include "hosts/sdl/present_pacing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Feeds made-up times in seconds to the pacing code, so no test waits on a real clock. PresentDue
// turns the last present, the last input and the activity into the time of the next present;
// PacingActivity decides which activity a poll counts as; IdleGathering lets short idles return at
// once and makes up for them with one longer sleep. Infinity stands for a present that is not
// scheduled, minus infinity for an event that has not happened yet.
constexpr double NEVER = std::numeric_limits<double>::infinity();

TEST(PresentDue, KeysHeldPicturesAndBackgroundEachHaveTheirPace) {
  struct Case {
    const char* what;
    double now;
    double lastPresent;
    double lastInput;
    Activity activity;
    bool foreground;
    double due;
  };
  constexpr double NOW = 20.0;
  constexpr double LAST = 19.99;
  // Input 0.05 s old makes the present due 4 ms after the last one, 10.03 + 0.004 = 10.034, in all
  // three activities tried. At 10.2 the input is 0.2 s old and the background pace applies again.
  const Case cases[] = {
      {"a key's answer, idling", 10.05, 10.03, 10.0, Activity::IDLE, false, 10.034},
      {"a key's answer, gathered", 10.05, 10.03, 10.0, Activity::GATHERED, false, 10.034},
      {"a key's answer, holding", 10.05, 10.03, 10.0, Activity::HOLD, false, 10.034},
      {"a flash held", NOW, LAST, -NEVER, Activity::HOLD, false, LAST + FRAME_INTERVAL},
      {"a busy loop", NOW, LAST, 5.0, Activity::BUSY, false, LAST + FRAME_INTERVAL},
      {"the end of a hold", NOW, LAST, -NEVER, Activity::IDLE, true, LAST + FRAME_INTERVAL},
      {"the end of a hold, gathered", NOW, LAST, -NEVER, Activity::GATHERED, true,
       LAST + FRAME_INTERVAL},
      {"background, going to sleep", NOW, LAST, -NEVER, Activity::IDLE, false,
       LAST + BACKGROUND_INTERVAL / 2},
      {"background, gathered", NOW, LAST, -NEVER, Activity::GATHERED, false, NEVER},
      {"the input's window is over", 10.2, 10.03, 10.0, Activity::IDLE, false,
       10.03 + BACKGROUND_INTERVAL / 2},
  };
  for (const Case& c : cases) {
    const double due = PresentDue(c.now, c.lastPresent, c.lastInput, c.activity, c.foreground);
    if (c.due == NEVER) {
      EXPECT_EQ(due, NEVER) << c.what;
    } else {
      EXPECT_NEAR(due, c.due, 1e-9) << c.what;
    }
  }
  EXPECT_EQ(PresentDue(0.5, -NEVER, -NEVER, Activity::IDLE, false), -NEVER)
      << "the first picture is due at once";
}

// A BUSY poll turns into GATHERED only soon after an idle and with no newer input: 5.01 is 10 ms
// after the idle at 5.0, but input at 5.005 came after that idle. HOLD and IDLE pass through
// unchanged.
TEST(PacingActivity, PollsBetweenTheIdlesOfAWaitAreAnimationSteps) {
  constexpr double G = BACKGROUND_INTERVAL;
  EXPECT_EQ(PacingActivity(Activity::BUSY, 5.01, 5.0, -NEVER), Activity::GATHERED);
  EXPECT_EQ(PacingActivity(Activity::BUSY, 5.0 + 2 * G, 5.0, -NEVER), Activity::BUSY)
      << "a busy loop long after the last idle";
  EXPECT_EQ(PacingActivity(Activity::BUSY, 5.01, 5.0, 5.005), Activity::BUSY)
      << "input ended the wait";
  EXPECT_EQ(PacingActivity(Activity::HOLD, 5.01, 5.0, -NEVER), Activity::HOLD)
      << "a twinkle held within a step";
  EXPECT_EQ(PacingActivity(Activity::IDLE, 5.01, 5.0, -NEVER), Activity::IDLE);
}

// The animation idles 0.02 s after each step, which takes `work` seconds.
struct Animation {
  int steps = 0;
  int sleeps = 0;
};

Animation Animate(double seconds, double work) {
  IdleGathering gathering;
  Animation run;
  double now = 3.0001;
  const double end = now + seconds;
  while (now < end) {
    now += work;
    ++run.steps;
    const double wake = gathering.WakeTime(now, 0.02);
    // A wake time no later than now means the idle returns at once, and the simulated clock stands
    // still.
    if (wake > now) {
      ++run.sleeps;
      now = wake;
    }
    gathering.Woke(now, false);
  }
  return run;
}

TEST(IdleGathering, AsManyStepsAsSeparateIdlesButOneSleepPerBackgroundPresent) {
  for (const double work : {0.0, 0.0005, 0.003}) {
    const Animation run = Animate(10, work);
    // Separate idles would give 500 steps in 10 s with no work and about 435 with 3 ms of it;
    // gathering may differ by 3%.
    const double separate = 10 / (0.02 + work);
    EXPECT_NEAR(run.steps, separate, separate * 0.03) << "work " << work;
    EXPECT_LE(run.sleeps, 10 / BACKGROUND_INTERVAL + 1) << "work " << work;
  }
}

// Idles of 0.02 s at `now` until one sleeps; how many it took.
int IdlesUntilSleep(IdleGathering& gathering, double now) {
  // Counts the idle that sleeps as well. The clock stands still here, so the time owed from call
  // to call is what ends the loop.
  int idles = 1;
  while (gathering.WakeTime(now, 0.02) <= now) ++idles;
  return idles;
}

TEST(IdleGathering, SleepsEndOnTheGridAndLongIdlesStillSleep) {
  constexpr double G = BACKGROUND_INTERVAL;
  IdleGathering gathering;
  const double start = 10 * G + 0.001;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(gathering.WakeTime(start + i * 1e-4, 0.02), start + i * 1e-4)
        << "idle " << i << " returns at once";
  }
  const double wake = gathering.WakeTime(start + 3e-4, 0.02);
  EXPECT_NEAR(wake, 11 * G, 1e-9) << "the fourth sleeps until the next grid point";
  gathering.Woke(wake, false);
  const double longWake = gathering.WakeTime(wake + 0.01, 0.5);
  // A long idle may end early by less than one grid step, but at most 2 ms late.
  EXPECT_GT(longWake, wake + 0.01 + 0.5 - G);
  EXPECT_LE(longWake, wake + 0.01 + 0.5 + 0.002);
}

TEST(IdleGathering, InputAndLateWakesLeaveNothingOwed) {
  constexpr double G = BACKGROUND_INTERVAL;
  IdleGathering gathering;
  gathering.WakeTime(20 * G + 0.001, 0.02);
  gathering.WakeTime(20 * G + 0.002, 0.02);
  gathering.Woke(20 * G + 0.003, true);
  IdleGathering fresh;
  // The two idles before the input owed 0.04 s; had that been kept, this gathering would sleep
  // after fewer idles than a fresh one.
  EXPECT_EQ(IdlesUntilSleep(gathering, 20 * G + 0.004), IdlesUntilSleep(fresh, 20 * G + 0.004))
      << "after input";
  IdleGathering late;
  late.WakeTime(30 * G + 0.001, 0.02);
  // Half a second passes for an idle of 0.02 s. Were the extra 0.48 s credited, about 24 further
  // idles could return at once.
  late.Woke(30 * G + 0.501, false);  // slept far too long on a busy machine
  IdleGathering fresh2;
  EXPECT_EQ(IdlesUntilSleep(late, 30 * G + 0.501), IdlesUntilSleep(fresh2, 30 * G + 0.501))
      << "the lost time is not made up in a burst";
}

}  // namespace
