/*
 * Drives the speaker against a headless host that keeps a list of the tones it is given. One tick
 * makes 32 duration units, and both units and frequency are rounded to whole numbers with halves
 * going to the even one.
 */
#include "pc/speaker.h"

#include <gtest/gtest.h>

#include "headless/headless_host.h"

TEST(Speaker, DurationUnitsRoundHalvesToEvenAndNeverFallBelowOne) {
  const struct {
    double ticks;
    int units;
  } cases[] = {
      {1.0, 32},     {0.5, 16},     {0.2, 6},    // 6.4
      {0.1, 3},      {0.01, 1},     {0.001, 1},  // 3.2; 0.32 and 0.032 raised to one unit
      {4.5, 144},    {2.0, 64},     {0.0, 1},    //
      {0.078125, 2}, {0.046875, 2},              // 2.5 -> 2, 1.5 -> 2
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Speaker::DurationUnits(c.ticks), c.units) << c.ticks;
  }
}

TEST(Speaker, SoundQueuesRoundedFrequencyAndUnits) {
  HeadlessHost host;
  Speaker speaker(host);
  // 0.1 tick is 3.2 units, queued as 3.
  speaker.Sound(38 + 0.5, 0.1);  // 38.5 rounds to the even 38
  speaker.Sound(1000.6, 0.5);
  speaker.Sound(32000, 2);
  ASSERT_EQ(host.Tones().size(), 3u);
  EXPECT_EQ(host.Tones()[0].frequency, 38);
  EXPECT_EQ(host.Tones()[0].units, 3);
  EXPECT_EQ(host.Tones()[1].frequency, 1001);
  EXPECT_EQ(host.Tones()[1].units, 16);
  EXPECT_EQ(host.Tones()[2].frequency, 32000);
  EXPECT_EQ(host.Tones()[2].units, 64);
}

TEST(Speaker, FrequencyBelowTheLowestIsRaisedTo37) {
  HeadlessHost host;
  Speaker speaker(host);
  speaker.Sound(10, 1);
  // 36.4 would round to 36, so it is raised like the 10, while 37 itself passes unchanged.
  speaker.Sound(36.4, 1);
  speaker.Sound(37, 1);
  ASSERT_EQ(host.Tones().size(), 3u);
  for (const auto& tone : host.Tones()) EXPECT_EQ(tone.frequency, 37);
}

TEST(Speaker, BeepIs800HzForAQuarterSecond) {
  HeadlessHost host;
  Speaker speaker(host);
  speaker.Beep();
  ASSERT_EQ(host.Tones().size(), 1u);
  EXPECT_EQ(host.Tones()[0].frequency, 800);
  // 4.5 ticks of 32 units make 144, which the host must time as about a quarter second.
  EXPECT_EQ(host.Tones()[0].units, 144);
  EXPECT_NEAR(host.TonesEnd(), 0.25, 0.005);
}
