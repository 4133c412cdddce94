// The scoresheet follows the player file that another running Ballista
// changes: the list is read afresh before a key acts on a player, and a key
// meant for a player who has moved from under the bar only shows the list.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "core/exit_program.h"
#include "core/game.h"
#include "headless/headless_host.h"
#include "pc/files.h"
#include "pc/pc.h"
#include "players/player_file.h"
#include "players/scoresheet.h"
#include "program/start_up.h"
#include "support/menu_test_game.h"
#include "support/temp_directory.h"

namespace {

constexpr int DOWN = 80;

std::string RecordBytes(const std::string& name) {
  PlayerRecord record;
  record.SetName(name);
  const auto bytes = record.ToBytes();
  return std::string(bytes.begin(), bytes.end());
}

// Runs `change` as the program waits with `keysLeft` scripted keys still to
// come, and keeps the list rows shown before the last key (Esc clears them).
class ChangingHost : public HeadlessHost {
 public:
  std::size_t keysLeft = 0;
  std::function<void()> change;
  std::string rows[19];

  void Attach(Pc& pc) override {
    pc_ = &pc;
    HeadlessHost::Attach(pc);
  }
  void Idle(double maxSeconds) override {
    if (change && ScriptLeft() == keysLeft) std::exchange(change, nullptr)();
    if (ScriptLeft() == 1) {
      for (int row = 11; row <= 18; ++row) {
        rows[row].clear();
        for (int column = 14; column <= 66; ++column) {
          rows[row] += static_cast<char>(pc_->text.Cell(0, row, column).character);
        }
      }
    }
    HeadlessHost::Idle(maxSeconds);
  }

 private:
  Pc* pc_ = nullptr;
};

struct Sheet {
  TempDirectory directory;
  ChangingHost host;
  Pc pc{host};
  Game game{pc};
  Sheet() {
    SetStartUpValues(game.state);
    game.state.opponent = OPPONENT_HUMAN;
  }
  void Run() {
    try {
      RunScoresheet(game);
    } catch (const ProgramExit&) {
    }
  }
  const std::string& Row(int row) const { return host.rows[row]; }
};

TEST(ScoresheetRefresh, AChoiceForAPlayerWhoMovedOnlyShowsTheNewList) {
  Sheet sheet;
  WriteFileBytes("Ballista.Dat", RecordBytes("Ann") + RecordBytes("Bob"));
  sheet.host.ExtendedKey(DOWN);  // the bar on Bob
  sheet.host.Key(13);            // meant for Bob, who is now rank 3
  sheet.host.Key(13);            // for Ann, whom the bar now shows
  sheet.host.Key(27);
  sheet.host.keysLeft = 3;
  sheet.host.change = [] {
    ReplaceFile("Ballista.Dat", RecordBytes("Cid") + RecordBytes("Ann") + RecordBytes("Bob"));
  };
  sheet.Run();
  EXPECT_EQ(sheet.game.state.selectedNames[1], "Ann");
  EXPECT_EQ(sheet.Row(11).substr(1, 16), "  1   Cid       ");
  EXPECT_EQ(sheet.Row(12).substr(0, 17), "\xFB  2   Ann       ");
  EXPECT_EQ(sheet.Row(13).substr(1, 16), "  3   Bob       ");
}

TEST(ScoresheetRefresh, AnEmptySheetShowsPlayersAnotherWindowAdded) {
  Sheet sheet;
  sheet.host.Key('x');
  sheet.host.Key(27);
  sheet.host.keysLeft = 2;
  sheet.host.change = [] { WriteFileBytes("Ballista.Dat", RecordBytes("Ann")); };
  sheet.Run();
  EXPECT_EQ(sheet.game.state.playerCount, 1);
  EXPECT_EQ(sheet.Row(11).substr(1, 16), "  1   Ann       ");
}

TEST(ScoresheetRefresh, AListEmptiedByAnotherWindowReturnsToTheMainLoop) {
  Sheet sheet;
  WriteFileBytes("Ballista.Dat", RecordBytes("Ann"));
  sheet.host.Key(13);
  sheet.host.keysLeft = 1;
  sheet.host.change = [] { ReplaceFile("Ballista.Dat", ""); };
  sheet.Run();
  EXPECT_EQ(sheet.game.state.playerCount, 0);
  EXPECT_TRUE(sheet.game.state.selectedNames[1].empty());
}

}  // namespace
