/*
 * Runs the shared help page tests on the players' page and checks the text and colours of its
 * body, which is drawn on page 1.
 */
#include "players/players_help.h"

#include <gtest/gtest.h>

#include <string>

#include "support/help_page_test.h"
#include "support/menu_test_game.h"

namespace {

using help_page_test::HelpPageTest;
using help_page_test::PageCase;

INSTANTIATE_TEST_SUITE_P(Pages, HelpPageTest,
                         testing::Values(PageCase{
                             "Selecting the Players", DrawPlayersHelp, {3, 9, 13, 17, 20, 23}}));

TEST(DrawPlayersHelp, WritesTheBodyInItsColours) {
  MenuTestGame t;
  DrawPlayersHelp(t.game);
  const std::string before = "player will remain highlighted with a ";
  // Body text starts at column 5, so the 38 characters before the mark put it in column 43.
  const int mark = 5 + static_cast<int>(before.size());
  EXPECT_EQ(t.Text(8, 5, 64, 1), before + "\xFB to the left of the name.");
  EXPECT_EQ(t.Cell(8, mark, 1).foreground, 14);
  EXPECT_EQ(t.Cell(8, mark + 1, 1).foreground, 3);
  EXPECT_EQ(t.Text(14, 40, 9, 1), "Ballista ");
  EXPECT_EQ(t.Cell(14, 40, 1).foreground, 11);
  EXPECT_EQ(t.Text(18, 5, 23, 1), "Playing the computer:  ");
  EXPECT_EQ(t.Cell(18, 5, 1).foreground, 9);
  const std::string del = "can be permanently deleted from the scoresheet with the ";
  const int key = 5 + static_cast<int>(del.size());
  EXPECT_EQ(t.Text(22, 5, static_cast<int>(del.size()) + 10, 1), del + "<Del> key.");
  EXPECT_EQ(t.Cell(22, key, 1).foreground, 5);
  // "<Del> " is six characters long, so key + 6 is the "k" of "key", back in the body colour.
  EXPECT_EQ(t.Cell(22, key + 6, 1).foreground, 3);
}

}  // namespace
