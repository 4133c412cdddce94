/*
 * Checks that drawing either help page fills text page 1 while page 0 stays on view, and that
 * showing page 1 lasts until a key arrives. A parameterised suite covers what both pages share:
 * the untouched page 0, the frame, the dividers and the title. Separate tests then read back body
 * text and colours at fixed cells. Each test builds its own MenuTestGame, so no screen state
 * passes from one to the next.
 */
#include "config/help_pages.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/menu_test_game.h"

namespace {

using DrawPage = void (*)(Game&);

struct PageCase {
  const char* title;
  DrawPage draw;
  // Rows with a full-width divider. Each row from 2 to 24 that is not listed must show the plain
  // side border, so moving a divider means changing this list too.
  std::vector<int> dividers;
};

// Test names show the case, not the bytes of the struct.
void PrintTo(const PageCase& c, std::ostream* out) {
  *out << c.title;
}

class HelpPageTest : public testing::TestWithParam<PageCase> {};

TEST_P(HelpPageTest, IsDrawnOnTheHiddenPageOnly) {
  MenuTestGame t;
  // Page 0 gets coloured text first, since clearing an already blank page could go unnoticed.
  t.pc.text.SetColour(3, 1);
  t.pc.text.Locate(5, 5);
  t.pc.text.Print("on view");
  std::vector<TextCell> before;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) before.push_back(t.Cell(row, column, 0));
  }
  GetParam().draw(t.game);
  // The cells are visited in the same order as in the capture loop, so i pairs each cell with its
  // own copy.
  std::size_t i = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(t.Cell(row, column, 0), before[i++])
          << "page 0 changed at " << row << "," << column;
    }
  }
  EXPECT_EQ(t.pc.text.ActivePage(), 0);
  EXPECT_EQ(t.pc.text.VisiblePage(), 0);
}

TEST_P(HelpPageTest, FramesThePageWithItsDividersAndTitle) {
  MenuTestGame t;
  GetParam().draw(t.game);
  const std::string title = GetParam().title;
  EXPECT_EQ(t.Text(2, 30, static_cast<int>(title.size()), 1), title);
  EXPECT_EQ(t.Cell(2, 30, 1).foreground, 2);
  EXPECT_EQ(t.Text(1, 2, 1, 1), "\xC9");
  EXPECT_EQ(t.Text(25, 79, 1, 1), "\xBC");
  // 1 + 76 + 1 = 78 characters, which fill columns 2 to 79 and replace the side border on that
  // row.
  const std::string divider = "\xCC" + std::string(76, '\xCD') + "\xB9";
  for (int row = 2; row <= 24; ++row) {
    const bool isDivider = std::find(GetParam().dividers.begin(), GetParam().dividers.end(), row) !=
                           GetParam().dividers.end();
    if (isDivider) {
      EXPECT_EQ(t.Text(row, 2, 78, 1), divider) << "row " << row;
      EXPECT_EQ(t.Cell(row, 40, 1).foreground, 4);
    } else {
      EXPECT_EQ(t.Text(row, 2, 1, 1), "\xBA") << "row " << row;
    }
  }
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(t.Cell(row, 1, 1), TextCell{}) << "column 1 stays untouched";
    EXPECT_EQ(t.Cell(row, 80, 1), TextCell{}) << "column 80 stays untouched";
  }
  EXPECT_EQ(t.Text(24, 32, 16, 1), "Press any key...");
  EXPECT_EQ(t.Cell(24, 32, 1).foreground, 12);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, HelpPageTest,
    testing::Values(
        PageCase{"Configuration Options", DrawConfigurationHelp, {3, 6, 9, 13, 17, 20, 23}},
        PageCase{"Selecting the Players", DrawPlayersHelp, {3, 9, 13, 17, 20, 23}}));

TEST(DrawConfigurationHelp, WritesTheBodyInItsColours) {
  MenuTestGame t;
  DrawConfigurationHelp(t.game);
  EXPECT_EQ(t.Text(4, 6, 71, 1),
            "Video Mode: You may select whether to use EGA or VGA resolution.       ");
  EXPECT_EQ(t.Cell(4, 6, 1).foreground, 14);
  // The label "Video Mode: " takes 12 cells from column 6, so the body colour starts at column 18.
  EXPECT_EQ(t.Cell(4, 18, 1).foreground, 3);
  EXPECT_EQ(t.Cell(4, 48, 1).foreground, 5);  // EGA
  EXPECT_EQ(t.Text(14, 6, 64, 1),
            "Game Speed: You can `dial in' the speed of the game to the speed");
  EXPECT_EQ(t.Text(10, 5, 13, 1), "Wind Factor: ");
  EXPECT_EQ(t.Text(22, 18, 58, 1), "Computer to play against your computer (very challenging).");
  EXPECT_EQ(t.Cell(22, 18, 1).foreground, 5);
  EXPECT_EQ(t.Cell(22, 27, 1).foreground, 3);
  for (int row : {5, 8, 11, 12, 15, 16, 19, 22}) EXPECT_NE(t.Text(row, 18, 1, 1), " ") << row;
}

TEST(DrawPlayersHelp, WritesTheBodyInItsColours) {
  MenuTestGame t;
  DrawPlayersHelp(t.game);
  const std::string before = "player will remain highlighted with a ";
  // The text before the mark has 38 characters, so the mark stands in column 43 and the body
  // colour resumes in 44.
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
  EXPECT_EQ(t.Cell(22, key + 6, 1).foreground, 3);
}

TEST(ShowHelpPage, ShowsPageOneUntilAKeyAndForgetsTheKey) {
  MenuTestGame t;
  DrawPlayersHelp(t.game);
  // With no key scripted the wait ends in ScriptExhausted, which lets the test look at the screen
  // while the page is still up.
  try {
    ShowHelpPage(t.game);
    FAIL() << "the help page must wait for a key";
  } catch (const ScriptExhausted&) {
    EXPECT_EQ(t.pc.text.VisiblePage(), 1);
  }
  // The exception left page 1 on view, so page 0 is put back before the complete run.
  t.pc.text.SetVisiblePage(0);
  t.host.Key(13);
  ShowHelpPage(t.game);
  EXPECT_EQ(t.game.state.keyCode, 0);
  EXPECT_EQ(t.pc.text.VisiblePage(), 0);
}

}  // namespace
