/*
 * Checks the configuration help page: its layout through a shared parameterised fixture, its text
 * and colours by reading back page 1, and the wait for a key. The last two parts use a
 * MenuTestGame, whose scripted host ends a wait without scripted keys by throwing ScriptExhausted.
 */
#include "config/help_pages.h"

#include <gtest/gtest.h>

#include "support/help_page_test.h"
#include "support/menu_test_game.h"

namespace {

using help_page_test::HelpPageTest;
using help_page_test::PageCase;

INSTANTIATE_TEST_SUITE_P(Pages, HelpPageTest,
                         testing::Values(PageCase{"Configuration Options",
                                                  DrawConfigurationHelp,
                                                  {3, 6, 9, 13, 17, 20, 23}}));

TEST(DrawConfigurationHelp, WritesTheBodyInItsColours) {
  MenuTestGame t;
  DrawConfigurationHelp(t.game);
  EXPECT_EQ(t.Text(4, 6, 71, 1),
            "Video Mode: You may select whether to use EGA or VGA resolution.       ");
  EXPECT_EQ(t.Cell(4, 6, 1).foreground, 14);
  // "Video Mode: " takes 12 cells from column 6, so the description begins at column 18; "EGA"
  // starts 30 cells later, at 48.
  EXPECT_EQ(t.Cell(4, 18, 1).foreground, 3);
  EXPECT_EQ(t.Cell(4, 48, 1).foreground, 5);  // EGA
  EXPECT_EQ(t.Text(14, 6, 64, 1),
            "Game Speed: You can `dial in' the speed of the game to the speed");
  EXPECT_EQ(t.Text(10, 5, 13, 1), "Wind Factor: ");
  EXPECT_EQ(t.Text(22, 18, 58, 1), "Computer to play against your computer (very challenging).");
  EXPECT_EQ(t.Cell(22, 18, 1).foreground, 5);
  EXPECT_EQ(t.Cell(22, 27, 1).foreground, 3);
  // Wrapped lines must begin no later than column 18 to stay aligned with the descriptions.
  for (int row : {5, 8, 11, 12, 15, 16, 19, 22}) EXPECT_NE(t.Text(row, 18, 1, 1), " ") << row;
}

TEST(ShowHelpPage, ShowsPageOneUntilAKeyAndForgetsTheKey) {
  MenuTestGame t;
  DrawConfigurationHelp(t.game);
  try {
    ShowHelpPage(t.game);
    FAIL() << "the help page must wait for a key";
  } catch (const ScriptExhausted&) {
    EXPECT_EQ(t.pc.text.VisiblePage(), 1);
  }
  // The interrupted call left page 1 visible, so page 0 is put back before the second call.
  t.pc.text.SetVisiblePage(0);
  t.host.Key(13);
  ShowHelpPage(t.game);
  EXPECT_EQ(t.game.state.keyCode, 0);
  EXPECT_EQ(t.pc.text.VisiblePage(), 0);
}

}  // namespace
