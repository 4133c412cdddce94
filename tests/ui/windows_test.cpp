/*
 * Checks which cells DrawWindow and DrawShadowedWindow write, in which colours, and what they
 * leave alone. A text-mode test builds a fresh TextGame on the headless host, covers the page with
 * a known pattern, draws, and reads cells back through the same Pc that the game draws on. A cell
 * that still holds its pattern letter was not overwritten. Rows and columns count from 1, and a
 * window's corner coordinates belong to its frame. One test switches to graphics mode and reads
 * characters and pixels instead.
 */
#include "ui/windows.h"

#include <gtest/gtest.h>

#include <string>

#include "core/game.h"
#include "headless/headless_host.h"

namespace {

// Double-line frame characters of code page 437. In the string literals below they appear in hex:
// C9, BB, C8, BC and CD for the corners and the horizontal edge.
constexpr std::uint8_t TL = 201, TR = 187, BL = 200, BR = 188, HZ = 205, VT = 186;

// The member order matters: pc is constructed from host and game from pc, so each must be declared
// after the one it refers to.
struct TextGame {
  TextGame() : pc(host), game(pc) { pc.SetTextMode(); }
  HeadlessHost host;
  Pc pc;
  Game game;

  const TextCell& Cell(int row, int column) const { return pc.text.Cell(row, column); }

  // Every cell gets a character of its own (letters cycling by position) in
  // white on green, so that a test can tell what was overwritten.
  void FillWithLetters() {
    pc.text.SetColour(15, 2);
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        pc.text.Locate(row, column);
        pc.text.Print(std::string(1, Letter(row, column)));
      }
    }
  }
  // A step right moves one letter on and a step down seven, so text shifted by one row or column
  // shows up as a mismatch. Cell (1, 1) gives 8, an I, and cell (2, 1) gives 15, a P.
  static char Letter(int row, int column) {
    return static_cast<char>('A' + (row * 7 + column) % 26);
  }
};

std::string RowText(const TextGame& g, int row, int from, int to) {
  std::string text;
  for (int c = from; c <= to; ++c) text += static_cast<char>(g.Cell(row, c).character);
  return text;
}

}  // namespace

TEST(DrawWindow, FramesFillsAndLeavesFrameOnFillColours) {
  TextGame g;
  g.FillWithLetters();
  DrawWindow(g.game, 5, 10, 9, 30, 14, 1);
  // The scan goes one cell beyond the window on each side, so a frame drawn too large is caught as
  // well as a wrong one.
  for (int row = 4; row <= 10; ++row) {
    for (int column = 9; column <= 31; ++column) {
      const TextCell& cell = g.Cell(row, column);
      const bool outside = row < 5 || row > 9 || column < 10 || column > 30;
      if (outside) {
        EXPECT_EQ(cell, (TextCell{static_cast<std::uint8_t>(TextGame::Letter(row, column)), 15, 2}))
            << row << "," << column;
        continue;
      }
      // Later assignments override earlier ones: the corner (5, 10) becomes HZ, then VT, and ends
      // as TL.
      std::uint8_t expected = ' ';
      if (row == 5 || row == 9) expected = HZ;
      if (column == 10 || column == 30) expected = VT;
      if (row == 5 && column == 10) expected = TL;
      if (row == 5 && column == 30) expected = TR;
      if (row == 9 && column == 10) expected = BL;
      if (row == 9 && column == 30) expected = BR;
      EXPECT_EQ(cell, (TextCell{expected, 14, 1})) << row << "," << column;
    }
  }
  // The fill colours stay current after the call, so text printed next appears in the window's
  // colours.
  EXPECT_EQ(g.pc.text.Foreground(), 14);
  EXPECT_EQ(g.pc.text.Background(), 1);
}

TEST(DrawWindow, OneLineWindowEndsWithTheBottomCorners) {
  TextGame g;
  g.FillWithLetters();
  DrawWindow(g.game, 12, 20, 12, 25, 4, 7);
  // Top and bottom edge share row 12, and the expected corners C8 and BC are the bottom ones, so
  // the bottom edge has to be drawn last.
  EXPECT_EQ(RowText(g, 12, 20, 25), "\xC8\xCD\xCD\xCD\xCD\xBC");
  EXPECT_EQ(g.Cell(11, 22).character, TextGame::Letter(11, 22));
  EXPECT_EQ(g.Cell(13, 22).character, TextGame::Letter(13, 22));
}

TEST(DrawWindow, TwoLineWindowHasNoSideEdges) {
  TextGame g;
  g.FillWithLetters();
  DrawWindow(g.game, 12, 20, 13, 25, 4, 7);
  EXPECT_EQ(RowText(g, 12, 20, 25), "\xC9\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(RowText(g, 13, 20, 25), "\xC8\xCD\xCD\xCD\xCD\xBC");
  // Neighbouring rows are checked two columns past either side, which would reveal a side edge
  // drawn above or below the two frame rows.
  for (int column = 18; column <= 27; ++column) {
    EXPECT_EQ(g.Cell(11, column).character, TextGame::Letter(11, column));
    EXPECT_EQ(g.Cell(14, column).character, TextGame::Letter(14, column));
  }
}

TEST(DrawWindow, MayReachTheLastRowAndColumnWithoutScrolling) {
  TextGame g;
  g.FillWithLetters();
  DrawWindow(g.game, 2, 2, 25, 80, 15, 1);
  EXPECT_EQ(g.Cell(25, 80).character, BR);
  EXPECT_EQ(g.Cell(2, 80).character, TR);
  EXPECT_EQ(g.Cell(1, 1).character, TextGame::Letter(1, 1));  // nothing scrolled
  EXPECT_EQ(g.Cell(2, 1).character, TextGame::Letter(2, 1));
}

TEST(DrawWindow, WorksOverTheGraphicsScreen) {
  TextGame g;
  g.pc.SetGraphicsMode(VIDEO_EGA);
  DrawWindow(g.game, 10, 30, 14, 50, 14, 4);
  GraphicsScreen& screen = g.pc.graphics;
  EXPECT_EQ(screen.CharAt(10, 30), TL);
  EXPECT_EQ(screen.CharAt(14, 50), BR);
  EXPECT_EQ(screen.CharAt(12, 50), VT);
  EXPECT_EQ(screen.CharAt(12, 40), ' ');
  // The interior cell (12, 40) is filled with the red background.
  EXPECT_EQ(screen.PixelAt(39 * 8 + 3, 11 * 14 + 6), 4);
  EXPECT_EQ(screen.PixelAt(10 * 8, 5 * 14), 0);  // far outside: untouched
  EXPECT_EQ(screen.Foreground(), 14);
  EXPECT_EQ(screen.Background(), 4);
}

TEST(DrawShadowedWindow, DarkensTheCellsBelowAndRightKeepingTheirCharacters) {
  TextGame g;
  g.FillWithLetters();
  DrawShadowedWindow(g.game, 7, 20, 14, 61, 4, 3);
  // The shadow is the window moved one down and one right: row 15 from column 21 to 62, and column
  // 62 from row 8 to 14. Only the colours change there, to 8 on 0.
  for (int column = 21; column <= 62; ++column) {
    EXPECT_EQ(g.Cell(15, column),
              (TextCell{static_cast<std::uint8_t>(TextGame::Letter(15, column)), 8, 0}))
        << column;
  }
  for (int row = 8; row <= 14; ++row) {
    EXPECT_EQ(g.Cell(row, 62),
              (TextCell{static_cast<std::uint8_t>(TextGame::Letter(row, 62)), 8, 0}))
        << row;
  }
  // These three cells lie just past the ends of the shadow and must keep white on green.
  EXPECT_EQ(g.Cell(7, 62), (TextCell{static_cast<std::uint8_t>(TextGame::Letter(7, 62)), 15, 2}));
  EXPECT_EQ(g.Cell(15, 20), (TextCell{static_cast<std::uint8_t>(TextGame::Letter(15, 20)), 15, 2}));
  EXPECT_EQ(g.Cell(15, 63), (TextCell{static_cast<std::uint8_t>(TextGame::Letter(15, 63)), 15, 2}));
  EXPECT_EQ(g.Cell(7, 20), (TextCell{TL, 4, 3}));
  EXPECT_EQ(g.Cell(14, 61), (TextCell{BR, 4, 3}));
  EXPECT_EQ(g.Cell(10, 40), (TextCell{' ', 4, 3}));
  // Drawing the shadow must not leave its dark colours current; the window's own fill colours are
  // expected afterwards.
  EXPECT_EQ(g.pc.text.Foreground(), 4);
  EXPECT_EQ(g.pc.text.Background(), 3);
}

TEST(DrawShadowedWindow, AShadowOnAShadowStaysDarkWithTheSameCharacters) {
  TextGame g;
  g.FillWithLetters();
  DrawShadowedWindow(g.game, 3, 3, 8, 20, 4, 0);   // its shadow: row 9, column 21
  DrawShadowedWindow(g.game, 3, 10, 8, 21, 4, 0);  // shadow falls on row 9 again, and column 22
  // The first shadow covers columns 4 to 21 of row 9 and the second 11 to 22, so columns 11 to 21
  // are darkened twice and must look the same as the rest.
  for (int column = 4; column <= 22; ++column) {
    EXPECT_EQ(g.Cell(9, column),
              (TextCell{static_cast<std::uint8_t>(TextGame::Letter(9, column)), 8, 0}))
        << column;
  }
  // The second window covers the first one's right shadow with its own frame.
  EXPECT_EQ(g.Cell(5, 21), (TextCell{VT, 4, 0}));
}

TEST(DrawShadowedWindow, AShadowOnAWindowDimsItsText) {
  TextGame g;
  g.FillWithLetters();
  DrawWindow(g.game, 10, 10, 20, 60, 15, 1);
  g.pc.text.Locate(15, 30);
  g.pc.text.Print("Hello");
  // The shadow falls on row 15, columns 21 to 41, across the five letters printed at columns 30 to
  // 34.
  DrawShadowedWindow(g.game, 5, 20, 14, 40, 4, 3);
  EXPECT_EQ(RowText(g, 15, 30, 34), "Hello");
  for (int column = 30; column <= 34; ++column) {
    EXPECT_EQ(g.Cell(15, column).foreground, 8);
    EXPECT_EQ(g.Cell(15, column).background, 0);
  }
  EXPECT_EQ(g.Cell(15, 21).character, ' ');  // the lower window's blank interior, darkened
  EXPECT_EQ(g.Cell(15, 21).foreground, 8);
}
