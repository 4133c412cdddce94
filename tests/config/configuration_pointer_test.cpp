// Clicks on the configuration screen, through the headless host's mouse in
// the text mode's 640 x 200 grid (8 x 8 pixels to a cell).
#include <gtest/gtest.h>

#include <string>

#include "config/configuration_screen.h"
#include "config/help_pages.h"
#include "core/exit_program.h"
#include "support/menu_test_game.h"
#include "support/temp_directory.h"

namespace {

struct ConfigClicks : testing::Test {
  TempDirectory dir;
  MenuTestGame t;

  ConfigClicks() { t.host.SetMouseInstalled(true); }

  // A left click in the middle of a text cell.
  void ClickCell(int row, int column) { t.host.Click(column * 8 - 4, row * 8 - 4); }

  // Runs the screen on the script; true when it returned (Enter).
  bool Run() {
    try {
      DrawConfigurationHelp(t.game);
      RunConfigurationScreen(t.game);
      return true;
    } catch (const ScriptExhausted&) {
      return false;
    }
  }
  bool Highlighted(int option) const { return t.Cell(7 + option, 36).foreground == 14; }
};

TEST_F(ConfigClicks, ANameSelectsItsOption) {
  ClickCell(10, 25);  // "Wind Factor"
  ASSERT_FALSE(Run());
  EXPECT_TRUE(Highlighted(3));
  EXPECT_FALSE(Highlighted(1));
  EXPECT_EQ(t.Text(10, 36, 8), "NONE    ") << "selecting changes nothing";
}

TEST_F(ConfigClicks, AValueIsSelectedAndChangedAsRightWould) {
  ClickCell(13, 40);  // the opponent's value
  ClickCell(13, 40);  // and again
  ClickCell(8, 37);   // the video mode's value
  ClickCell(11, 36);  // the game speed's value: one faster
  ASSERT_FALSE(Run());
  EXPECT_EQ(t.Text(13, 36, 8), "HUMAN   ");
  EXPECT_EQ(t.Text(8, 36, 3), "VGA");
  EXPECT_EQ(t.Text(11, 36, 2), "51");
  EXPECT_TRUE(Highlighted(4));
}

TEST_F(ConfigClicks, ClicksElsewhereDoNothingAndTheRightButtonIsNotAClick) {
  ClickCell(1, 1);
  ClickCell(15, 40);                        // below the options window
  t.host.Click(40 * 8 - 4, 13 * 8 - 4, 2);  // right button on the opponent's value
  ASSERT_FALSE(Run());
  EXPECT_TRUE(Highlighted(1));
  EXPECT_EQ(t.Text(13, 36, 5), "HUMAN");
}

TEST_F(ConfigClicks, TheLegendsDoWhatTheirKeysDo) {
  ClickCell(18, 30);  // "Change Option": the video mode
  ClickCell(18, 10);  // "Select Option": down to the audio mode
  ClickCell(18, 50);  // "Accept Options": saved, and the screen returns
  EXPECT_TRUE(Run());
  EXPECT_EQ(FileBytes("Ballista.CFG"), "VGA\r\nSOUND\r\nNONE\r\n50\r\nSHOW\r\nHUMAN\r\n");

  ClickCell(18, 70);  // "Quit"
  EXPECT_THROW(Run(), ProgramExit);
}

TEST_F(ConfigClicks, SelectOptionMovesDown) {
  ClickCell(18, 10);
  ClickCell(18, 5);
  ASSERT_FALSE(Run());
  EXPECT_TRUE(Highlighted(3));
}

TEST_F(ConfigClicks, TheHelpHintShowsHelpAndAClickAnywhereReturns) {
  ClickCell(3, 6);
  ASSERT_FALSE(Run());
  EXPECT_EQ(t.pc.text.VisiblePage(), 1) << "the help page is shown";

  MenuTestGame fresh;
  fresh.host.SetMouseInstalled(true);
  fresh.host.Click(6 * 8 - 4, 3 * 8 - 4);
  fresh.host.Click(60 * 8 - 4, 20 * 8 - 4);  // anywhere on the help page
  fresh.host.Click(40 * 8 - 4, 13 * 8 - 4);  // then the opponent's value again
  try {
    DrawConfigurationHelp(fresh.game);
    RunConfigurationScreen(fresh.game);
  } catch (const ScriptExhausted&) {
  }
  EXPECT_EQ(fresh.pc.text.VisiblePage(), 0);
  EXPECT_EQ(fresh.Text(13, 36, 8), "COMPUTER") << "the click after the help acted";
}

TEST_F(ConfigClicks, OneHeldPressActsOnce) {
  t.host.MouseDown(40 * 8 - 4, 13 * 8 - 4, 1);
  ASSERT_FALSE(Run());
  EXPECT_EQ(t.Text(13, 36, 8), "COMPUTER");
}

TEST_F(ConfigClicks, WithoutAPointingDeviceClicksAreNothing) {
  t.host.SetMouseInstalled(false);
  ClickCell(13, 40);
  t.host.ExtendedKey(80);
  ASSERT_FALSE(Run());
  EXPECT_EQ(t.Text(13, 36, 5), "HUMAN");
  EXPECT_TRUE(Highlighted(2));
}

}  // namespace
