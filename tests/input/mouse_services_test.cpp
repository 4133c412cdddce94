/*
 * These tests drive the mouse services against a scripted host, going from pixel positions to
 * battlefield cells and back. The fixture joins a host, a machine and a game, and the services
 * work on the game's mouse fields and the machine's mouse driver. Scripted clicks reach the driver
 * when the host idles, while moves can be handed to the machine directly. DetectMouse comes first
 * where a mouse is to be used, since the other services do nothing while mousePresent is 0.
 */
#include "input/mouse_services.h"

#include <gtest/gtest.h>

#include "core/game.h"
#include "headless/headless_host.h"

namespace {

// A battlefield in the given video mode with an installed mouse.
struct MouseGame {
  // The cell height is read after the mode is set because it depends on the mode: 16 pixels for
  // VGA and 14 for EGA in the cases below.
  explicit MouseGame(int videoMode, bool installed = true) : pc(host), game(pc) {
    host.SetMouseInstalled(installed);
    pc.SetGraphicsMode(videoMode);
    game.state.cellHeight = pc.graphics.CellHeight();
  }
  // The order of these members matters: they are built as declared, and pc needs host just as game
  // needs pc.
  HeadlessHost host;
  Pc pc;
  Game game;
};

}  // namespace

TEST(MouseServices, PointerToCellConversions) {
  // Rows count from 1, so a row is pixel / cellHeight + 1. Pixel 349 with cells of 14 gives 24 + 1
  // = 25, the last EGA row.
  const struct {
    int pixel;
    int cellHeight;
    int row;
  } rows[] = {{0, 14, 1}, {13, 14, 1}, {14, 14, 2}, {349, 14, 25},
              {0, 16, 1}, {15, 16, 1}, {16, 16, 2}, {479, 16, 30}};
  for (const auto& r : rows) EXPECT_EQ(PointerRow(r.pixel, r.cellHeight), r.row) << r.pixel;
  // Columns are 8 pixels wide in both modes: 127 / 8 + 1 = 16, while 8 already starts column 2.
  const struct {
    int pixel;
    int column;
  } columns[] = {{0, 1}, {7, 1}, {8, 2}, {127, 16}, {639, 80}};
  for (const auto& c : columns) EXPECT_EQ(PointerColumn(c.pixel), c.column) << c.pixel;
}

TEST(MouseServices, DetectMouseFollowsTheDriver) {
  MouseGame without(VIDEO_VGA, false);
  // A flag left over from before must be cleared when the driver reports no mouse.
  without.game.state.mousePresent = TRUE_FLAG;
  DetectMouse(without.game);
  EXPECT_EQ(without.game.state.mousePresent, 0);

  MouseGame with(VIDEO_VGA);
  with.pc.mouse.Show();
  DetectMouse(with.game);
  EXPECT_EQ(with.game.state.mousePresent, -1);
  EXPECT_FALSE(with.pc.mouse.PointerVisible());  // the reset hides it
  EXPECT_EQ(with.pc.mouse.X(), 320);
  EXPECT_EQ(with.pc.mouse.Y(), 240);
}

TEST(MouseServices, EveryServiceButDetectionIsIdleWithoutAMouse) {
  MouseGame g(VIDEO_VGA);
  // Starts from a known driver state with no placement pending, so that the checks below show what
  // the services themselves did.
  g.pc.mouse.Reset();
  g.pc.mouse.TakePlacementPending();
  g.host.Click(100, 100);
  g.host.Idle(0);  // the click reaches the driver
  g.game.state.mousePresent = FALSE_FLAG;
  // A marker value: reading the driver would replace the 7 with the click's button.
  g.game.state.mouseButtons = 7;

  ShowMousePointer(g.game);
  EXPECT_FALSE(g.pc.mouse.PointerVisible());
  ReadMouse(g.game);
  EXPECT_EQ(g.game.state.mouseButtons, 7);
  EXPECT_EQ(g.game.state.mouseRow, 0);
  PlaceMousePointer(g.game, 1, 16);
  ConfineMousePointer(g.game, 2, 2, 3, 3);
  EXPECT_EQ(g.pc.mouse.X(), 100);
  EXPECT_EQ(g.pc.mouse.Y(), 100);
  EXPECT_FALSE(g.pc.mouse.TakePlacementPending());

  g.pc.mouse.Show();
  HideMousePointer(g.game);
  EXPECT_TRUE(g.pc.mouse.PointerVisible());
  int buttons = 0, x = 0, y = 0;
  g.pc.mouse.Read(buttons, x, y);
  EXPECT_EQ(buttons, 1);  // the click was left for the driver to report
}

TEST(MouseServices, ShowAndHideThePointer) {
  MouseGame g(VIDEO_EGA);
  DetectMouse(g.game);
  ShowMousePointer(g.game);
  EXPECT_TRUE(g.pc.mouse.PointerVisible());
  HideMousePointer(g.game);
  EXPECT_FALSE(g.pc.mouse.PointerVisible());
}

// Column c ends at pixel c * 8 - 1 and the pointer's y is row * cellHeight - 4. EGA row 12, column
// 46 gives 46 * 8 - 1 = 367 and 12 * 14 - 4 = 164.
TEST(MouseServices, PlaceSitsOnTheCellsLastColumnFourPixelsAboveItsBottom) {
  const struct {
    int videoMode, row, column, x, y;
  } cases[] = {{VIDEO_VGA, 1, 16, 127, 12},
               {VIDEO_VGA, 1, 79, 631, 12},
               {VIDEO_EGA, 1, 16, 127, 10},
               {VIDEO_EGA, 12, 46, 367, 164}};
  for (const auto& c : cases) {
    MouseGame g(c.videoMode);
    DetectMouse(g.game);
    // Takes whatever is pending first, so the flag checked below comes from PlaceMousePointer.
    g.pc.mouse.TakePlacementPending();
    PlaceMousePointer(g.game, c.row, c.column);
    EXPECT_EQ(g.pc.mouse.X(), c.x);
    EXPECT_EQ(g.pc.mouse.Y(), c.y);
    EXPECT_TRUE(g.pc.mouse.TakePlacementPending());
    ReadMouse(g.game);
    EXPECT_EQ(g.game.state.mouseRow, c.row);
    EXPECT_EQ(g.game.state.mouseColumn, c.column);
  }
}

// The box runs from the first pixel of the top left cell to the place position of the bottom right
// one. For EGA rows 12 to 12 and columns 33 to 48, x goes from 32 * 8 = 256 to 48 * 8 - 1 = 383,
// and y from 11 * 14 = 154 to 12 * 14 - 4 = 164.
TEST(MouseServices, ConfineKeepsThePointerInsideTheCells) {
  const struct {
    int videoMode, top, left, bottom, right;
    int minX, minY, maxX, maxY;
  } cases[] = {
      {VIDEO_VGA, 1, 2, 29, 79, 8, 0, 631, 460},
      {VIDEO_EGA, 1, 2, 29, 79, 8, 0, 631, 349},  // rows beyond the screen stop at its edge
      {VIDEO_EGA, 12, 33, 12, 48, 256, 154, 383, 164},
      {VIDEO_VGA, 5, 2, 5, 78, 8, 64, 623, 76},
  };
  for (const auto& c : cases) {
    MouseGame g(c.videoMode);
    DetectMouse(g.game);
    ConfineMousePointer(g.game, c.top, c.left, c.bottom, c.right);
    g.pc.Receive(HostInput::Move(0, 0));
    EXPECT_EQ(g.pc.mouse.X(), c.minX);
    EXPECT_EQ(g.pc.mouse.Y(), c.minY);
    g.pc.Receive(HostInput::Move(639, 479));
    EXPECT_EQ(g.pc.mouse.X(), c.maxX);
    EXPECT_EQ(g.pc.mouse.Y(), c.maxY);
    ReadMouse(g.game);
    EXPECT_EQ(g.game.state.mouseColumn, c.right);
    // At most, not equal: in the EGA case with bottom row 29 the pointer stops at y 349, which is
    // row 25.
    EXPECT_LE(g.game.state.mouseRow, c.bottom);
  }
}

TEST(MouseServices, ReadMouseReportsAQuickClickOnceInCells) {
  MouseGame g(VIDEO_EGA);
  DetectMouse(g.game);
  g.host.Click(127, 13, 2);
  // Press and release both reach the driver here, before the first read, so the click has to be
  // remembered until ReadMouse takes it.
  g.host.Idle(0);
  ReadMouse(g.game);
  EXPECT_EQ(g.game.state.mouseButtons, 2);
  EXPECT_EQ(g.game.state.mouseRow, 1);
  EXPECT_EQ(g.game.state.mouseColumn, 16);
  ReadMouse(g.game);
  EXPECT_EQ(g.game.state.mouseButtons, 0);

  g.host.MouseDown(0, 14, 1);
  g.host.Idle(0);
  ReadMouse(g.game);
  ReadMouse(g.game);  // still held
  EXPECT_EQ(g.game.state.mouseButtons, 1);
  EXPECT_EQ(g.game.state.mouseRow, 2);
  EXPECT_EQ(g.game.state.mouseColumn, 1);
}
