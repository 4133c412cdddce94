#include "battle/battlefield_help.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "battle/aiming_controls.h"
#include "input/key_codes.h"
#include "support/battle_table.h"

namespace {

// What the screen showed when each input arrived: the help page is up while
// the key that closes it comes in.
struct ScreenAtInput : HostInputTap {
  explicit ScreenAtInput(Pc& pc) : pc(pc) {}
  bool Take(const HostInput&) override {
    modes.push_back(pc.Mode());
    const int page = pc.text.VisiblePage();
    std::array<std::string, 26> rows;
    for (int row = 1; row <= TextScreen::ROWS; ++row) {
      for (int column = 1; column <= TextScreen::COLUMNS; ++column) {
        rows[row] += static_cast<char>(pc.text.Cell(page, row, column).character);
      }
    }
    textRows.push_back(rows);
    return false;
  }
  Pc& pc;
  std::vector<ScreenMode> modes;
  std::vector<std::array<std::string, 26>> textRows;
};

// Side 2 aiming on a battlefield whose ground colour and values were changed
// before F1, so that a redraw from scratch would not match.
struct HelpOnTheBattlefield : BattleTable {
  explicit HelpOnTheBattlefield(bool mouse = false) : BattleTable(OPPONENT_HUMAN, mouse) {
    GameState& s = game.state;
    s.currentSide = 2;
    s.angle[2] = 120;
    s.speed[2] = 450;
    s.editingAngle = FALSE_FLAG;
    s.angleColour = 8;
    s.speedColour = 14;
    pc.graphics.SetPalette(10, 42);
    pc.SetInputTap(&seen);
  }
  ScreenAtInput seen{pc};
};

TEST(BattlefieldHelp, ThePageIsShownAndAnyKeyBringsBackTheBattlefieldAsItWas) {
  HelpOnTheBattlefield battle;
  const std::vector<std::uint8_t> pixels = battle.pc.graphics.Pixels();
  const std::array<int, 16> palette = battle.pc.graphics.Palette();
  const std::uint64_t version = battle.pc.ScreenVersion();
  const ScreenMode mode = battle.pc.Mode();

  battle.host.Key(27);  // closes the page, and is forgotten
  ShowBattlefieldHelp(battle.game);

  ASSERT_EQ(battle.seen.modes.size(), 1u);
  ASSERT_EQ(battle.seen.modes[0], ScreenMode::TEXT);
  const auto& page = battle.seen.textRows[0];
  EXPECT_EQ(page[2].substr(29, 18), "Firing Your Weapon");
  EXPECT_EQ(page[6].substr(4, 12), "Enter, Space");
  EXPECT_EQ(page[6].substr(19, 4), "fire");
  EXPECT_EQ(page[21].substr(4, 8), "Gamepad:");
  EXPECT_EQ(page[24].substr(31, 16), "Press any key...");
  EXPECT_EQ(battle.game.state.keyCode, 0);

  EXPECT_EQ(battle.pc.Mode(), mode);
  EXPECT_TRUE(battle.pc.graphics.Pixels() == pixels) << "the battlefield's pixels changed";
  EXPECT_EQ(battle.pc.graphics.Palette(), palette);
  EXPECT_NE(battle.pc.ScreenVersion(), version) << "a host must show the battlefield anew";
  EXPECT_EQ(battle.TextAt(4, 63, 5), "Mouse");
}

TEST(BattlefieldHelp, F1WhileAimingKeepsTheTurnAndTheValues) {
  HelpOnTheBattlefield battle;
  GameState& s = battle.game.state;
  battle.Extended(KEY_F1);
  battle.host.Key(13);  // closes the page, and must not fire
  battle.host.Key(27);  // the battle goes on: Esc still quits
  EXPECT_EQ(RunAimingControls(battle.game), AimOutcome::QUIT);

  ASSERT_EQ(battle.seen.modes.size(), 3u);
  EXPECT_NE(battle.seen.modes[0], ScreenMode::TEXT);
  EXPECT_EQ(battle.seen.modes[1], ScreenMode::TEXT);
  EXPECT_EQ(battle.seen.textRows[1][2].substr(29, 18), "Firing Your Weapon");
  EXPECT_NE(battle.seen.modes[2], ScreenMode::TEXT);
  EXPECT_EQ(s.currentSide, 2);
  EXPECT_EQ(s.angle[2], 120);
  EXPECT_EQ(s.speed[2], 450);
  EXPECT_EQ(s.editingAngle, FALSE_FLAG);
}

TEST(BattlefieldHelp, AimingAndFiringGoOnAfterThePage) {
  HelpOnTheBattlefield battle;
  GameState& s = battle.game.state;
  battle.Extended(KEY_F1);
  battle.Extended(KEY_RIGHT);  // closes the page only
  battle.Extended(KEY_RIGHT);
  battle.Extended(KEY_UP);
  battle.Extended(KEY_LEFT);
  battle.host.Key(' ');
  EXPECT_EQ(RunAimingControls(battle.game), AimOutcome::FIRE);
  EXPECT_EQ(s.speed[2], 451);
  EXPECT_EQ(s.angle[2], 119);
  EXPECT_EQ(battle.TextAt(1, 74, 7).find("119"), 2u) << battle.TextAt(1, 74, 7);
}

// With a mouse: a click anywhere closes the page, and the pointer comes back
// confined and placed as the battlefield left it.
TEST(BattlefieldHelp, AClickClosesThePageAndThePointerComesBackAsItWas) {
  HelpOnTheBattlefield battle(true);
  MouseDriver& mouse = battle.pc.mouse;
  mouse.SetHorizontalLimits(8, 630);
  mouse.SetVerticalLimits(0, 460);
  mouse.SetPosition(600, 20);
  const MouseDriver::Settings before = mouse.SaveSettings();

  battle.Extended(KEY_F1);
  battle.host.Click(300, 150);  // on the help page's grid of 640 x 200
  battle.host.Key(27);
  EXPECT_EQ(RunAimingControls(battle.game), AimOutcome::QUIT);

  ASSERT_GE(battle.seen.modes.size(), 2u);
  EXPECT_EQ(battle.seen.modes[1], ScreenMode::TEXT);
  const MouseDriver::Settings after = mouse.SaveSettings();
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.y, before.y);
  EXPECT_EQ(after.showCounter, before.showCounter);
  EXPECT_EQ(after.height, battle.pc.graphics.Height());
  EXPECT_EQ(after.minX, 8);
  EXPECT_EQ(after.maxX, 630);
  EXPECT_EQ(after.maxY, 460);
  EXPECT_EQ(battle.game.state.mousePresent, -1);
}

}  // namespace
