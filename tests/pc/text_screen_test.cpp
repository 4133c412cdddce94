/*
 * Drives a text screen through its public calls and reads back cells, cursors and settings. The
 * fixture resets the screen before each test, so a test starts on page 0 with the cursor at row 1,
 * column 1 and colours 7 on 0. Rows and columns count from 1, pages from 0. Each page has its own
 * cells and cursor, while the colours are shared by both.
 */
#include "pc/text_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

class TextScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { screen.Reset(); }
  // Joins all columns of one row into a string, trailing blanks included, so a comparison needs
  // the full 80 characters. The page is named, so it need not be the active one.
  std::string RowText(int page, int row) {
    std::string text;
    for (int column = 1; column <= TextScreen::COLUMNS; ++column) {
      text += static_cast<char>(screen.Cell(page, row, column).character);
    }
    return text;
  }
  TextScreen screen;
};

TEST_F(TextScreenTest, ResetClearsBothPagesAndHidesTheCursor) {
  // Both pages, the colours, the border and the cursor's visibility are changed first, so that the
  // checks on them cannot pass merely because the screen was new.
  screen.SetColour(14, 1);
  screen.Print("x");
  screen.SetActivePage(1);
  screen.Print("y");
  screen.SetBorder(3);
  screen.ShowCursor(true);
  screen.Reset();
  for (int page = 0; page < TextScreen::PAGES; ++page) {
    EXPECT_EQ(screen.Cell(page, 1, 1), (TextCell{' ', 7, 0}));
    EXPECT_EQ(screen.PageCursorRow(page), 1);
    EXPECT_EQ(screen.PageCursorColumn(page), 1);
  }
  EXPECT_EQ(screen.ActivePage(), 0);
  EXPECT_EQ(screen.VisiblePage(), 0);
  EXPECT_EQ(screen.Border(), 0);
  EXPECT_FALSE(screen.CursorVisible());
  EXPECT_EQ(screen.CursorStart(), 6);
  EXPECT_EQ(screen.CursorEnd(), 7);
  EXPECT_EQ(screen.Foreground(), 7);
  EXPECT_EQ(screen.Background(), 0);
}

TEST_F(TextScreenTest, PrintWritesCellsInTheCurrentColours) {
  screen.Locate(3, 10);
  screen.SetColour(20, 3);  // blinking red on cyan
  screen.Print("Ab\xC9");
  EXPECT_EQ(screen.Cell(3, 10), (TextCell{'A', 20, 3}));
  EXPECT_EQ(screen.Cell(3, 11), (TextCell{'b', 20, 3}));
  // The code comes back as 0xC9 = 201, not as a negative number, even where char is signed.
  EXPECT_EQ(screen.CharAt(3, 12), 201);
  // Print colours just the cells it writes; the next one keeps its blank in 7 on 0.
  EXPECT_EQ(screen.Cell(3, 13), (TextCell{' ', 7, 0}));
  EXPECT_EQ(screen.CursorRow(), 3);
  EXPECT_EQ(screen.CursorColumn(), 13);
  // Changing the foreground alone leaves the background at 3.
  screen.SetForeground(9);
  screen.Print("c");
  EXPECT_EQ(screen.Cell(3, 13), (TextCell{'c', 9, 3}));
}

TEST_F(TextScreenTest, PrintWrapsAtColumn80) {
  screen.Locate(4, 79);
  screen.Print("abc");
  EXPECT_EQ(screen.CharAt(4, 79), 'a');
  EXPECT_EQ(screen.CharAt(4, 80), 'b');
  EXPECT_EQ(screen.CharAt(5, 1), 'c');
  EXPECT_EQ(screen.CursorRow(), 5);
  EXPECT_EQ(screen.CursorColumn(), 2);
}

TEST_F(TextScreenTest, WritingTheLastCellDoesNotScroll) {
  screen.Locate(1, 1);
  screen.Print("top");
  screen.Locate(25, 79);
  screen.Print("yz");
  // The z fills column 80 and the cursor stays on it. Moving on would need a row 26 and so push
  // "top" off the screen.
  EXPECT_EQ(screen.CursorRow(), 25);
  EXPECT_EQ(screen.CursorColumn(), 80);
  EXPECT_EQ(RowText(0, 1).substr(0, 3), "top");
  EXPECT_EQ(screen.CharAt(25, 80), 'z');
  screen.Print("!");  // further text stays in the last cell
  EXPECT_EQ(screen.CharAt(25, 80), '!');
  EXPECT_EQ(screen.CharAt(25, 79), 'y');
  EXPECT_EQ(RowText(0, 1).substr(0, 3), "top");
}

TEST_F(TextScreenTest, FillingTheWholeScreenKeepsTheFirstRow) {
  const std::string row(80, '\xB0');
  // 25 rows of 80 fill the page exactly. As the rows are all alike, a scroll would show up as a
  // last row that is no longer full.
  for (int i = 0; i < 25; ++i) screen.Print(row);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(RowText(0, r), row) << "row " << r;
}

TEST_F(TextScreenTest, PrintBlanksCountsModuloTheWidth) {
  struct Case {
    int count;
    int blanks;
  };
  for (const Case& c : {Case{0, 0}, Case{5, 5}, Case{79, 79}, Case{80, 0}, Case{85, 5}}) {
    screen.Reset();
    screen.Locate(2, 1);
    // The row of x shows how far the blanks reach. These 80 characters wrap the cursor to row 3,
    // so it has to be put back.
    screen.Print(std::string(80, 'x'));
    screen.Locate(2, 1);
    screen.SetColour(1, 2);
    screen.PrintBlanks(c.count);
    // The count is taken modulo 80: 85 writes 5 blanks, and 80 writes none and leaves the cursor
    // in column 1.
    EXPECT_EQ(screen.CursorColumn(), 1 + c.blanks) << c.count;
    EXPECT_EQ(RowText(0, 2), std::string(c.blanks, ' ') + std::string(80 - c.blanks, 'x'))
        << c.count;
    if (c.blanks > 0) {
      EXPECT_EQ(screen.Cell(2, 1), (TextCell{' ', 1, 2}));
    }
  }
}

TEST_F(TextScreenTest, PagesAreWrittenAndShownIndependently) {
  screen.Locate(5, 5);
  screen.SetActivePage(1);
  // Page 1 still has its own cursor at the start; Locate(5, 5) moved that of page 0.
  EXPECT_EQ(screen.CursorRow(), 1);
  screen.Locate(10, 20);
  screen.Print("hidden");
  EXPECT_EQ(screen.VisiblePage(), 0);
  EXPECT_EQ(screen.CharAt(10, 20), 'h');
  EXPECT_EQ(screen.Cell(0, 10, 20).character, ' ');
  EXPECT_EQ(screen.PageCursorRow(0), 5);
  EXPECT_EQ(screen.PageCursorColumn(0), 5);
  EXPECT_EQ(screen.PageCursorRow(1), 10);
  // Six letters from column 20 leave the cursor in column 26.
  EXPECT_EQ(screen.PageCursorColumn(1), 26);
  screen.SetActivePage(0);
  EXPECT_EQ(screen.CursorColumn(), 5);
}

TEST_F(TextScreenTest, ClearFillsTheActivePageInTheCurrentColours) {
  screen.Print("keep");
  screen.SetActivePage(1);
  screen.Locate(7, 7);
  screen.Print("gone");
  screen.SetColour(14, 5);
  screen.Clear();
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(screen.CursorColumn(), 1);
  for (int row : {1, 7, 25}) {
    for (int column : {1, 7, 80}) EXPECT_EQ(screen.Cell(1, row, column), (TextCell{' ', 14, 5}));
  }
  // The other page keeps both its text and its colours.
  EXPECT_EQ(screen.Cell(0, 1, 1), (TextCell{'k', 7, 0}));
}

TEST_F(TextScreenTest, CursorStateIsKept) {
  screen.ShowCursor(true);
  screen.SetCursorShape(4, 7);
  screen.Locate(12, 40);
  EXPECT_TRUE(screen.CursorVisible());
  EXPECT_EQ(screen.CursorStart(), 4);
  EXPECT_EQ(screen.CursorEnd(), 7);
  EXPECT_EQ(screen.CursorRow(), 12);
  EXPECT_EQ(screen.CursorColumn(), 40);
}

TEST_F(TextScreenTest, VersionIncreasesOnEveryVisibleChange) {
  // The changes run in this order on one screen with no reset between them, and each alters the
  // state the former ones left. Reset comes last, when the count is already high: if it set the
  // count back, the version would fall and the check would fail.
  const std::function<void(TextScreen&)> changes[] = {
      [](TextScreen& s) { s.Print("a"); },
      [](TextScreen& s) { s.PrintBlanks(3); },
      [](TextScreen& s) { s.Locate(9, 9); },
      [](TextScreen& s) { s.Clear(); },
      [](TextScreen& s) { s.SetBorder(4); },
      [](TextScreen& s) { s.ShowCursor(true); },
      [](TextScreen& s) { s.SetCursorShape(0, 7); },
      [](TextScreen& s) { s.SetVisiblePage(1); },
      [](TextScreen& s) { s.Reset(); },
  };
  for (const auto& change : changes) {
    const std::uint64_t before = screen.Version();
    change(screen);
    EXPECT_GT(screen.Version(), before);
  }
}

}  // namespace
