/*
 * Plays both sides of a MouseDriver: the host reports moves and buttons, and the program shows,
 * limits and reads the pointer. Most tests start from InstalledDriver and then call Reset, which
 * centres the pointer, hides it and opens the limits.
 */
#include "pc/mouse_driver.h"

#include <gtest/gtest.h>

namespace {

MouseDriver InstalledDriver(int width = 640, int height = 480) {
  MouseDriver mouse;
  mouse.SetInstalled(true);
  mouse.SetScreenSize(width, height);
  return mouse;
}

struct Reading {
  int buttons = 0;
  int x = 0;
  int y = 0;
};

// Reading has a side effect: it uses up a click that has already ended, so each call in a test
// counts.
Reading Read(MouseDriver& mouse) {
  Reading r;
  mouse.Read(r.buttons, r.x, r.y);
  return r;
}

}  // namespace

TEST(MouseDriver, ResetWithoutMouseAnswersZero) {
  MouseDriver mouse;
  EXPECT_EQ(mouse.Reset(), 0);
}

TEST(MouseDriver, ResetHidesCentresAndOpensTheLimits) {
  MouseDriver mouse = InstalledDriver(640, 350);
  mouse.Show();
  mouse.SetHorizontalLimits(100, 200);
  mouse.SetVerticalLimits(10, 20);
  EXPECT_EQ(mouse.Reset(), -1);
  EXPECT_FALSE(mouse.PointerVisible());
  EXPECT_EQ(mouse.X(), 320);
  EXPECT_EQ(mouse.Y(), 175);
  mouse.Move(639, 349);
  EXPECT_EQ(mouse.X(), 639);
  EXPECT_EQ(mouse.Y(), 349);
  // Positions are clamped on each axis alone: -5 becomes 0 and 900 becomes the last row, 349.
  mouse.Move(-5, 900);
  EXPECT_EQ(mouse.X(), 0);
  EXPECT_EQ(mouse.Y(), 349);
}

TEST(MouseDriver, ShowCounterNeverRisesAboveZero) {
  MouseDriver mouse = InstalledDriver();
  mouse.Reset();
  mouse.Show();
  EXPECT_TRUE(mouse.PointerVisible());
  mouse.Show();  // stays at 0, so one Hide hides it again
  mouse.Hide();
  EXPECT_FALSE(mouse.PointerVisible());
  // The counter goes to -2 here, so two calls of Show are needed.
  mouse.Hide();
  mouse.Show();  // counter -1: still hidden
  EXPECT_FALSE(mouse.PointerVisible());
  mouse.Show();
  EXPECT_TRUE(mouse.PointerVisible());
}

TEST(MouseDriver, ReadReportsAQuickClickOnceThenTheLiveButtons) {
  MouseDriver mouse = InstalledDriver();
  mouse.Reset();
  mouse.Move(10, 20);
  mouse.ButtonDown(1);
  mouse.ButtonUp(1);
  Reading r = Read(mouse);
  EXPECT_EQ(r.buttons, 1);
  EXPECT_EQ(r.x, 10);
  EXPECT_EQ(r.y, 20);
  EXPECT_EQ(Read(mouse).buttons, 0);

  mouse.ButtonDown(2);
  EXPECT_EQ(Read(mouse).buttons, 2);
  EXPECT_EQ(Read(mouse).buttons, 2);  // still held
  mouse.ButtonDown(1);
  mouse.ButtonUp(1);
  // Button 2 is still held and the finished click of button 1 is added: 2 + 1 = 3.
  EXPECT_EQ(Read(mouse).buttons, 3);
  mouse.ButtonUp(2);
  EXPECT_EQ(Read(mouse).buttons, 0);
}

TEST(MouseDriver, DroppingReleasedPressesKeepsTheButtonsStillHeld) {
  MouseDriver mouse = InstalledDriver();
  mouse.Reset();
  mouse.ButtonDown(1);
  mouse.ButtonUp(1);
  mouse.ButtonDown(2);
  // Only the finished click of button 1 is forgotten.
  mouse.DropReleasedPresses();
  EXPECT_EQ(Read(mouse).buttons, 2);
  mouse.ButtonUp(2);
  mouse.DropReleasedPresses();
  EXPECT_EQ(Read(mouse).buttons, 0);
}

TEST(MouseDriver, SetPositionClampsAndAsksTheHostToPlaceThePointer) {
  MouseDriver mouse = InstalledDriver();
  mouse.Reset();
  // Clears any request left by the setup, so that the one seen below comes from SetPosition.
  mouse.TakePlacementPending();
  mouse.SetHorizontalLimits(8, 631);
  mouse.SetVerticalLimits(0, 460);
  mouse.SetPosition(700, 12);
  EXPECT_EQ(mouse.X(), 631);
  EXPECT_EQ(mouse.Y(), 12);
  EXPECT_TRUE(mouse.TakePlacementPending());
  EXPECT_FALSE(mouse.TakePlacementPending());
}

TEST(MouseDriver, LimitsGivenReversedAreSwappedAndMoveThePointerInside) {
  MouseDriver mouse = InstalledDriver();
  mouse.Reset();
  // The range becomes 256 to 383. The centre x of 320 already lies inside and stays, while y moves
  // from 240 to the nearest limit, 288.
  mouse.SetHorizontalLimits(383, 256);
  mouse.SetVerticalLimits(300, 288);
  EXPECT_EQ(mouse.X(), 320);
  EXPECT_EQ(mouse.Y(), 288);
  mouse.Move(0, 479);
  EXPECT_EQ(mouse.X(), 256);
  EXPECT_EQ(mouse.Y(), 300);
}

TEST(MouseDriver, LimitsBeyondTheScreenStopAtItsEdge) {
  MouseDriver mouse = InstalledDriver(640, 350);
  mouse.Reset();
  // The lower limit is cut to 349, the last of 350 rows.
  mouse.SetVerticalLimits(0, 402);
  mouse.SetPosition(5, 400);
  EXPECT_EQ(mouse.Y(), 349);
  mouse.Move(5, 340);
  EXPECT_EQ(mouse.Y(), 340);
}

TEST(MouseDriver, VersionChangesOnlyWithWhatIsShown) {
  MouseDriver mouse = InstalledDriver();
  mouse.Reset();
  // Version is compared only for equal or different, so the test does not depend on how far it
  // moves.
  auto version = mouse.Version();
  mouse.Move(5, 5);  // hidden: nothing visible changes
  EXPECT_EQ(mouse.Version(), version);
  mouse.Show();
  EXPECT_NE(mouse.Version(), version);
  version = mouse.Version();
  mouse.Move(5, 5);  // same place
  EXPECT_EQ(mouse.Version(), version);
  mouse.Move(6, 5);
  EXPECT_NE(mouse.Version(), version);
  version = mouse.Version();
  mouse.SetPosition(100, 100);
  EXPECT_NE(mouse.Version(), version);
  version = mouse.Version();
  mouse.Hide();
  EXPECT_NE(mouse.Version(), version);
  version = mouse.Version();
  mouse.Hide();  // was already hidden
  EXPECT_EQ(mouse.Version(), version);
}

TEST(MouseDriver, ScreenSizeChangeReopensTheLimits) {
  MouseDriver mouse = InstalledDriver(640, 480);
  mouse.Reset();
  mouse.Move(600, 470);
  // The pointer was at row 470, which no longer exists, so it is pulled to the new last row.
  mouse.SetScreenSize(640, 350);
  EXPECT_EQ(mouse.Y(), 349);
  mouse.Move(639, 0);
  EXPECT_EQ(mouse.X(), 639);
}
