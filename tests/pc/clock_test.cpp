/*
 * Checks the turning of seconds into timer ticks, and a clock that waits, pauses and tells date
 * and time by its host's time. Tests move that time on through the host's SleepUntil, so nothing
 * hangs on the real clock. The host also notes the sleeps, which shows how a wait was split.
 */
#include "pc/clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "headless/headless_host.h"

namespace {

// A host that records how the clock sleeps.
class RecordingHost : public HeadlessHost {
 public:
  using HeadlessHost::HeadlessHost;
  // The clock's own sleeps are noted here. A test that calls HeadlessHost::SleepUntil by its full
  // name moves time on without adding an entry.
  void SleepUntil(double when) override {
    sleeps.push_back(when);
    HeadlessHost::SleepUntil(when);
  }
  std::vector<double> sleeps;
};

std::tm At(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  return t;
}

}  // namespace

TEST(Clock, WaitTicksRoundsHalvesToEven) {
  const struct {
    double seconds;
    long ticks;
  } cases[] = {{0.054, 1}, {0.1, 2},   {0.2, 4},  {0.3, 5},    {0.5, 9},
               {0.0, 0},   {0.025, 0}, {1.0, 18}, {60.0, 1092}};
  for (const auto& c : cases) EXPECT_EQ(WaitTicks(c.seconds), c.ticks) << c.seconds;
}

TEST(Clock, TicksCountFromTheHostsTime) {
  RecordingHost host;
  Clock clock(host);
  EXPECT_EQ(clock.Ticks(), 0);
  host.HeadlessHost::SleepUntil(1.0);
  EXPECT_EQ(clock.Ticks(), 18);
  host.HeadlessHost::SleepUntil(10.0);
  EXPECT_EQ(clock.Ticks(), 182);
}

TEST(Clock, WaitSleepsTickByTickWithAPartialFirstTick) {
  RecordingHost host;
  Clock clock(host);
  host.HeadlessHost::SleepUntil(0.5 / TICKS_PER_SECOND);  // half-way through tick 0
  clock.Wait(0.2);                                        // four tick changes
  ASSERT_EQ(host.sleeps.size(), 4u);
  for (std::size_t i = 0; i < host.sleeps.size(); ++i) {
    EXPECT_NEAR(host.sleeps[i], (i + 1) / TICKS_PER_SECOND, 1e-12);
  }
  EXPECT_EQ(clock.Ticks(), 4);
}

TEST(Clock, WaitLandsOnEveryBoundaryOverALongRun) {
  RecordingHost host;
  Clock clock(host);
  // Each wait is one tick, as 0.054 seconds is about 0.98 of one. A sleep that rounding ended just
  // short of its boundary would leave the count behind or cost an extra sleep.
  for (int i = 0; i < 2000; ++i) clock.Wait(0.054);
  EXPECT_EQ(clock.Ticks(), 2000);
  EXPECT_EQ(host.sleeps.size(), 2000u);
}

TEST(Clock, WaitOfZeroDoesNotSleep) {
  RecordingHost host;
  Clock clock(host);
  clock.Wait(0.0);
  clock.Wait(0.02);  // 0.36 ticks rounds to none
  EXPECT_TRUE(host.sleeps.empty());
}

TEST(Clock, PauseSleepsForItsOwnLength) {
  RecordingHost host;
  Clock clock(host);
  clock.Pause(0.054);
  clock.Pause(0.001);
  EXPECT_NEAR(host.Now(), 0.055, 1e-12);
  EXPECT_EQ(host.sleeps.size(), 2u);
}

TEST(Clock, DateAndTimeTexts) {
  RecordingHost host(At(2027, 3, 4, 9, 5, 7));
  Clock clock(host);
  EXPECT_EQ(clock.DateText(), "03-04-2027");
  EXPECT_EQ(clock.TimeText(), "09:05:07");
  // 3:01:53.5 after 09:05:07 is 12:07:00.5; the text drops the half second and
  // SecondsSinceMidnight keeps it.
  host.HeadlessHost::SleepUntil(3 * 3600 + 60 + 53.5);
  EXPECT_EQ(clock.TimeText(), "12:07:00");
  EXPECT_NEAR(clock.SecondsSinceMidnight(), 12 * 3600 + 7 * 60 + 0.5, 1e-9);
}
