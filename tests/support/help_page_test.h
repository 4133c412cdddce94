/*
 * Calls each page's drawing function from the test parameter and looks at text pages 0 and 1. Page
 * 0 must equal a snapshot taken before the call, while the frame, title, dividers and closing
 * prompt are sought on page 1. Each test builds its own game, so no page sees what another drew.
 */
#pragma once

// The checks every help page passes: drawn on the hidden page only, framed,
// divided and titled. Each test program that includes this instantiates
// HelpPageTest with its own pages.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "support/menu_test_game.h"

namespace help_page_test {

using DrawPage = void (*)(Game&);

// `dividers` holds screen rows counted from 1. Rows 2 to 24 are checked, and one that is not
// listed must begin with the plain side border.
struct PageCase {
  const char* title;
  DrawPage draw;
  std::vector<int> dividers;
};

// Test names show the case, not the bytes of the struct.
inline void PrintTo(const PageCase& c, std::ostream* out) {
  *out << c.title;
}

class HelpPageTest : public testing::TestWithParam<PageCase> {};

TEST_P(HelpPageTest, IsDrawnOnTheHiddenPageOnly) {
  MenuTestGame t;
  // Gives page 0 some content, so that a page which wrongly clears it is noticed.
  t.pc.text.SetColour(3, 1);
  t.pc.text.Locate(5, 5);
  t.pc.text.Print("on view");
  std::vector<TextCell> before;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) before.push_back(t.Cell(row, column, 0));
  }
  GetParam().draw(t.game);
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
  // 1 + 76 + 1 = 78 characters, which fill columns 2 to 79.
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
    // The frame leaves both outer columns alone, so they must still equal a default cell.
    EXPECT_EQ(t.Cell(row, 1, 1), TextCell{}) << "column 1 stays untouched";
    EXPECT_EQ(t.Cell(row, 80, 1), TextCell{}) << "column 80 stays untouched";
  }
  EXPECT_EQ(t.Text(24, 32, 16, 1), "Press any key...");
  EXPECT_EQ(t.Cell(24, 32, 1).foreground, 12);
}

}  // namespace help_page_test
