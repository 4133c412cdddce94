/*
 * Checks that ending the program restores the text screen before ProgramExit is thrown. The test
 * first changes the pages, border, colours and mode and prints some text, so that the checks do
 * not pass merely on a fresh screen.
 */
#include "core/exit_program.h"

#include <gtest/gtest.h>

#include "core/game.h"
#include "headless/headless_host.h"

TEST(ExitProgram, RestoresAClearLightGreyTextScreenAndThrows) {
  HeadlessHost host;
  Pc pc(host);
  Game game(pc);
  pc.text.SetActivePage(1);
  pc.text.SetVisiblePage(1);
  pc.text.SetBorder(5);
  pc.text.SetColour(14, 4);
  pc.text.Print("left over");
  pc.SetGraphicsMode(VIDEO_EGA);

  try {
    ExitProgram(game);
    FAIL() << "ExitProgram returned";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0);
  }
  EXPECT_EQ(pc.Mode(), ScreenMode::TEXT);
  EXPECT_EQ(pc.text.ActivePage(), 0);
  EXPECT_EQ(pc.text.VisiblePage(), 0);
  EXPECT_EQ(pc.text.Foreground(), 7);
  EXPECT_EQ(pc.text.Background(), 0);
  EXPECT_EQ(pc.text.Border(), 0);
  EXPECT_EQ(pc.text.CursorRow(), 1);
  EXPECT_EQ(pc.text.CursorColumn(), 1);
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      // The parentheses around TextCell keep the commas inside its braces from splitting the
      // macro's arguments.
      ASSERT_EQ(pc.text.Cell(0, row, column), (TextCell{' ', 7, 0})) << row << "," << column;
    }
  }
}
