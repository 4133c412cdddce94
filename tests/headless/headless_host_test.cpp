/*
 * Checks the scripted host that feeds a Pc with keys and mouse actions and keeps a virtual clock.
 * Tests queue script steps on the host, let the program idle so that the steps are delivered, and
 * then read the result from the Pc. The clock moves by scripted delays and SleepUntil, not by real
 * time, so times can be compared exactly or nearly so.
 */
#include "headless/headless_host.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/pc.h"

namespace {

struct HostAndPc {
  HostAndPc() : pc(host) {}
  // The host is declared first because members are built in this order and pc is constructed from
  // it.
  HeadlessHost host;
  Pc pc;
};

}  // namespace

TEST(HeadlessHost, ScriptedKeysArriveOnlyWhenTheProgramIdles) {
  HostAndPc h;
  h.host.Keys("ab");
  h.host.ExtendedKey(59);
  EXPECT_FALSE(h.pc.KeyWaiting());
  h.pc.Idle(1.0);
  EXPECT_EQ(h.pc.ReadKey(), "a");
  EXPECT_FALSE(h.pc.KeyWaiting());
  // Each idle delivers one step, so "b" and the extended key take two, and both wait in the buffer
  // unread.
  h.pc.Idle(1.0);
  h.pc.Idle(1.0);
  EXPECT_EQ(h.pc.ReadKey(), "b");
  // An extended key reads as a zero byte and its scan code, 59 being 0x3B. The length is given
  // because the literal would otherwise end at the zero.
  EXPECT_EQ(h.pc.ReadKey(), std::string("\0\x3B", 2));
  EXPECT_TRUE(h.host.ScriptEmpty());
  EXPECT_EQ(h.host.IdleCount(), 3);
  EXPECT_EQ(h.host.Now(), 0.0);  // keys without delay take no time
}

TEST(HeadlessHost, AKeyAfterSecondsAdvancesTheVirtualClockInIdleSteps) {
  HostAndPc h;
  h.host.Key('x', 0.25);
  h.pc.Idle(0.1);
  EXPECT_FALSE(h.pc.KeyWaiting());
  EXPECT_DOUBLE_EQ(h.host.Now(), 0.1);
  h.pc.Idle(0.1);
  EXPECT_FALSE(h.pc.KeyWaiting());
  h.pc.Idle(0.1);
  EXPECT_TRUE(h.pc.KeyWaiting());
  // The third idle ends when the key is due: 0.1 + 0.1 leaves 0.05 of the delay, so the clock
  // stops at 0.25 and not at 0.3.
  EXPECT_DOUBLE_EQ(h.host.Now(), 0.25);
  h.host.Key('y', 2.0);
  h.pc.Idle(0);  // no limit: waits the whole delay at once
  EXPECT_DOUBLE_EQ(h.host.Now(), 2.25);
  EXPECT_EQ(h.pc.ReadKey(), "x");
  EXPECT_EQ(h.pc.ReadKey(), "y");
}

TEST(HeadlessHost, TimeSpentElsewhereDoesNotCountTowardsADelay) {
  HostAndPc h;
  h.host.Key('x', 0.5);
  h.host.SleepUntil(10.0);  // a wait that is not an idle for input
  h.pc.Idle(0.3);
  EXPECT_FALSE(h.pc.KeyWaiting());
  h.pc.Idle(0.3);
  EXPECT_TRUE(h.pc.KeyWaiting());
  // The delay counts idle time only: 0.3 in the first idle and the remaining 0.2 in the second,
  // added to the 10.0 slept.
  EXPECT_DOUBLE_EQ(h.host.Now(), 10.5);
}

TEST(HeadlessHost, AnExhaustedScriptFailsTheWait) {
  HostAndPc h;
  h.host.Key('q');
  h.pc.Idle(1.0);
  // The wait fails although "q" is still unread: what counts is that the script has no step left,
  // and a wait without one would never end.
  EXPECT_THROW(h.pc.Idle(1.0), ScriptExhausted);
}

TEST(HeadlessHost, AClickIsLatchedUntilTheNextReading) {
  HostAndPc h;
  // Row 300 needs a graphics mode, since the mouse grid of the text screen is only 200 high.
  h.pc.SetGraphicsMode(12);
  h.host.SetMouseInstalled(true);
  h.pc.mouse.Reset();
  h.host.Click(200, 300);
  h.pc.Idle(1.0);
  EXPECT_EQ(h.pc.mouse.Buttons(), 0);  // released at once
  int buttons = 0, x = 0, y = 0;
  // The press is over before the program looks, yet this first reading still reports it with its
  // position; the second reading finds it used up.
  h.pc.ReadMouse(buttons, x, y);
  EXPECT_EQ(buttons, 1);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 300);
  h.pc.ReadMouse(buttons, x, y);
  EXPECT_EQ(buttons, 0);
}

TEST(HeadlessHost, AHeldButtonIsReleasedByItsOwnScriptStep) {
  HostAndPc h;
  h.pc.SetGraphicsMode(12);
  h.host.SetMouseInstalled(true);
  h.pc.mouse.Reset();
  h.host.MouseDown(10, 10, 2);
  h.host.MouseUp(2, 0.5);
  h.pc.Idle(1.0);
  EXPECT_EQ(h.pc.mouse.Buttons(), 2);
  h.pc.Idle(1.0);
  EXPECT_EQ(h.pc.mouse.Buttons(), 0);
  EXPECT_DOUBLE_EQ(h.host.Now(), 0.5);
}

TEST(HeadlessHost, AMouseDownIsOneScriptStep) {
  HostAndPc h;
  h.pc.SetGraphicsMode(12);
  h.host.SetMouseInstalled(true);
  h.pc.mouse.Reset();
  h.host.Key('a');
  h.host.MouseDown(30, 40, 1);
  h.host.MouseUp(1, 0.5);
  // Position and button go in as one step; a separate move and press would make this 4.
  EXPECT_EQ(h.host.ScriptLeft(), 3u);
  h.pc.Idle(1.0);
  EXPECT_EQ(h.host.ScriptLeft(), 2u);
  h.pc.Idle(1.0);
  EXPECT_EQ(h.host.ScriptLeft(), 1u);
  EXPECT_EQ(h.pc.mouse.X(), 30);
  EXPECT_EQ(h.pc.mouse.Buttons(), 1);
}

TEST(HeadlessHost, AMouseMayBeInstalledBeforeThePcExists) {
  HeadlessHost host;
  host.SetMouseInstalled(true);
  Pc pc(host);
  EXPECT_TRUE(pc.mouse.Installed());
  host.SetMouseInstalled(false);
  EXPECT_FALSE(pc.mouse.Installed());
}

TEST(HeadlessHost, TonesAreQueuedBackToBack) {
  HostAndPc h;
  h.pc.speaker.Sound(1000, 0.5);
  h.pc.speaker.Sound(2000, 0.5);
  h.host.SleepUntil(1.0);  // after the queue ran dry
  h.pc.speaker.Sound(3000, 1);
  const auto& tones = h.host.Tones();
  ASSERT_EQ(tones.size(), 3u);
  EXPECT_DOUBLE_EQ(tones[0].start, 0.0);
  // Lengths are given in timer ticks, 18.2065 to the second, so the first tone lasts about 0.027
  // seconds and the second starts right then. The third finds the queue empty and starts at the
  // current time.
  EXPECT_NEAR(tones[1].start, 0.5 / 18.2065, 1e-12);
  EXPECT_DOUBLE_EQ(tones[2].start, 1.0);
  EXPECT_NEAR(h.host.TonesEnd(), 1.0 + 1 / 18.2065, 1e-12);
  h.host.ClearTones();
  EXPECT_TRUE(h.host.Tones().empty());
}

TEST(HeadlessHost, LocalTimeFollowsTheVirtualClock) {
  std::tm start{};
  start.tm_year = 2026 - 1900;
  start.tm_mon = 11;
  start.tm_mday = 31;
  start.tm_hour = 23;
  start.tm_min = 59;
  start.tm_sec = 59;
  start.tm_isdst = -1;
  HeadlessHost host(start);
  EXPECT_EQ(host.LocalTime().tm_year, 2026 - 1900);
  // 23 x 3600 + 59 x 60 + 59 = 86399, one second before midnight, so 1.5 seconds later it is 0.5
  // seconds into the new year.
  EXPECT_DOUBLE_EQ(host.SecondsSinceMidnight(), 86399.0);
  host.SleepUntil(1.5);
  const std::tm later = host.LocalTime();
  EXPECT_EQ(later.tm_year, 2027 - 1900);
  EXPECT_EQ(later.tm_mon, 0);
  EXPECT_EQ(later.tm_mday, 1);
  EXPECT_DOUBLE_EQ(host.SecondsSinceMidnight(), 0.5);
}
