// Clicks on the scoresheet, its dialogs and the name entry, through the
// headless host's mouse in the text mode's 640 x 200 grid (8 x 8 pixels to a
// cell).
#include <gtest/gtest.h>

#include <string>

#include "core/exit_program.h"
#include "players/player_file.h"
#include "players/scoresheet.h"
#include "support/menu_test_game.h"
#include "support/temp_directory.h"

namespace {

const std::string DAT = "Ballista.Dat";

std::string Players(int count) {
  std::string bytes;
  for (int n = 1; n <= count; ++n) {
    PlayerRecord record;
    record.SetName("P" + std::to_string(n));
    const std::vector<std::uint8_t> raw = record.ToBytes();
    bytes += std::string(raw.begin(), raw.end());
  }
  return bytes;
}

struct ScoresheetClicks : testing::Test {
  TempDirectory dir;
  MenuTestGame t;

  ScoresheetClicks() {
    t.game.state.opponent = OPPONENT_HUMAN;
    t.host.SetMouseInstalled(true);
  }
  void ClickCell(int row, int column) { t.host.Click(column * 8 - 4, row * 8 - 4); }
  // True when the scoresheet returned with the choice made.
  bool Run() {
    try {
      RunScoresheet(t.game);
      return true;
    } catch (const ScriptExhausted&) {
      return false;
    }
  }
  int BarRow() const {
    for (int row = 11; row <= 18; ++row) {
      if (t.Cell(row, 20).background == 1) return row;
    }
    return 0;
  }
};

TEST_F(ScoresheetClicks, AClickMovesTheBarAndASecondChoosesTheRow) {
  WriteFileBytes(DAT, Players(5));
  ClickCell(13, 30);  // P3: the bar moves there
  ASSERT_FALSE(Run());
  EXPECT_EQ(BarRow(), 13);
  EXPECT_TRUE(t.game.state.selectedNames[1].empty());

  MenuTestGame& g = t;
  g.game.state.selectedNames[1].clear();
  ClickCell(13, 30);  // P3 again (the screen starts over with the bar on P1)
  ClickCell(13, 30);  // the bar is on it: chosen
  ClickCell(17, 30);  // a row without a player: nothing
  ClickCell(11, 20);  // P1
  ClickCell(11, 20);  // chosen: both sides are chosen
  EXPECT_TRUE(Run());
  EXPECT_EQ(g.game.state.selectedNames[1], "P3");
  EXPECT_EQ(g.game.state.selectedNames[2], "P1");
}

TEST_F(ScoresheetClicks, TheLegendsDoWhatTheirKeysDo) {
  WriteFileBytes(DAT, Players(3));
  ClickCell(22, 8);   // "Browse": down
  ClickCell(22, 20);  // "Enter Select": P2 chosen
  ClickCell(3, 6);    // "F1 Help"
  ASSERT_FALSE(Run());
  EXPECT_EQ(t.game.state.selectedNames[1], "P2");
  EXPECT_EQ(t.pc.text.VisiblePage(), 1);
}

TEST_F(ScoresheetClicks, DelAsksAndTheYAnswers) {
  WriteFileBytes(DAT, Players(3));
  ClickCell(12, 30);  // P2
  ClickCell(22, 50);  // "Del Delete name"
  ClickCell(15, 55);  // "n": kept
  ClickCell(22, 50);
  ClickCell(20, 40);  // nowhere: still asking
  ClickCell(15, 53);  // "y": deleted
  ASSERT_FALSE(Run());
  EXPECT_EQ(t.game.state.playerCount, 2);
  EXPECT_EQ(FileBytes(DAT), Players(3).substr(0, 18) + Players(3).substr(36, 18));
}

TEST_F(ScoresheetClicks, InsAddsANameAndAbortGivesUp) {
  WriteFileBytes(DAT, Players(1));
  ClickCell(22, 35);  // "Ins Add name"
  t.host.Keys("Zed\r");
  ClickCell(22, 35);
  ClickCell(22, 70);  // "Esc Abort" in the name entry
  ClickCell(22, 70);  // "Esc Quit" again on the scoresheet
  EXPECT_THROW(Run(), ProgramExit);
  EXPECT_EQ(t.game.state.playerCount, 2);
}

TEST_F(ScoresheetClicks, WithTheMouseAloneTheOfferedNameIsAdded) {
  ClickCell(22, 55);  // "Ins Add name"
  ClickCell(15, 40);  // the name field: the offered name is kept
  ASSERT_FALSE(Run());
  EXPECT_EQ(t.game.state.playerCount, 1);
  EXPECT_EQ(t.Text(11, 21, 8), "Player 1");
}

TEST_F(ScoresheetClicks, AnEmptyScoresheetAddsByItsInsLegend) {
  ClickCell(22, 55);  // "Ins Add name"
  t.host.Keys("Ann\r");
  ClickCell(11, 20);  // the new player, under the bar: chosen
  ASSERT_FALSE(Run());
  EXPECT_EQ(t.game.state.playerCount, 1);
  EXPECT_EQ(t.game.state.selectedNames[1], "Ann");
}

}  // namespace
