/*
 * Paints the configuration screen at fixed text rows and columns. DrawConfigurationScreen lays
 * down the static parts once; DrawOptionValues then writes the values over them and can be
 * repeated after a key without redrawing the rest. The skill prompt and the processing box are
 * placed over the options window, and the skill prompt also patches the legend in place. Several
 * positions here are repeated in ConfigurationSpots, so the layout and the click areas have to
 * change together.
 */
#include "config/configuration_drawing.h"

#include <string>
#include <string_view>

#include "config/key_legend.h"
#include "config/settings.h"
#include "core/game.h"
#include "core/picture.h"
#include "ui/background.h"
#include "ui/windows.h"

namespace {

constexpr std::string_view CREDIT_LINES[2] = {
    "  Two guns, one hill, ten rounds under a starry night sky.  ",
    "Mind the wind, count your men, and fire when you are ready. ",
};
// Printed from column 11, 60 characters end at column 70, inside the credits window that spans
// columns 9 to 72.
static_assert(CREDIT_LINES[0].size() == 60 && CREDIT_LINES[1].size() == 60);

void DrawOptionsWindow(Game& game) {
  TextScreen& text = game.pc.text;
  DrawShadowedWindow(game, 7, 20, 14, 61, 4, 3);
  text.SetColour(4, 3);
  // In code page 437 these are a top tee, vertical bars and a bottom tee, so the divider joins the
  // window's borders on rows 7 and 14.
  text.Locate(7, 34);
  text.Print("\xD1");
  for (int row = 8; row <= 13; ++row) {
    text.Locate(row, 34);
    text.Print("\xB3");
  }
  text.Locate(14, 34);
  text.Print("\xCF");
  static constexpr std::string_view LABELS[OPTION_COUNT] = {
      " Video Mode", " Audio Mode", "Wind Factor", " Game Speed", "Flight Path", "   Opponent"};
  // i counts from 0 here and from 1 in DrawOptionValues, hence 8 + i against 7 + i: both put the
  // first option on row 8.
  for (int i = 0; i < OPTION_COUNT; ++i) text.PrintAt(8 + i, 22, 6, 3, LABELS[i]);
}

void DrawTitle(Game& game) {
  TextScreen& text = game.pc.text;
  DrawShadowedWindow(game, 2, 20, 4, 61, 0, 1);
  text.PrintAt(3, 24, 14, 1, game.state.titleText + " ");
  text.SetForeground(0);
  text.Print("(tm)   ");
  text.SetForeground(11);
  text.Print("Game Configuration");
}

void DrawLegend(Game& game) {
  TextScreen& text = game.pc.text;
  DrawShadowedWindow(game, 17, 2, 19, 78, 4, 0);
  text.Locate(18, 4);
  // The lengths of these captions and descriptions are given again as numbers in
  // ConfigurationSpots (2 and 17 for this pair). A text of another length shifts the pairs after
  // it away from their click areas.
  PrintLegendPair(game, "\x18\x19", " Select Option   ");
  PrintLegendPair(game, "\x1B\x1A", " Change Option   ");
  PrintLegendPair(game, " Enter ", " Accept Options   ");
  PrintLegendPair(game, " Esc ", " Quit");
}

void DrawCredits(Game& game) {
  DrawWindow(game, 22, 9, 25, 72, 2, 0);
  game.pc.text.PrintAt(23, 11, 0, 6, CREDIT_LINES[0]);
  game.pc.text.PrintAt(24, 11, 0, 6, CREDIT_LINES[1]);
}

// The legend loses its first pair and reads "Select" for "Accept Options".
void AlterLegendForSkill(Game& game) {
  TextScreen& text = game.pc.text;
  text.SetColour(6, 0);
  text.Locate(18, 4);
  // The first pair fills columns 4 to 22, but its last three cells are blanks already, so 16 are
  // enough.
  text.PrintBlanks(16);
  // "Accept Options" starts at column 50: "Select" covers "Accept", and the blank at column 63
  // removes the final "s", leaving "Select Option".
  text.PrintAt(18, 50, 6, 0, "Select");
  text.Locate(18, 63);
  text.PrintBlanks(1);
}

}  // namespace

// The settings are loaded part-way, after the title, where the screen's order
// has them: a settings file error is reported over what is drawn so far.
void DrawConfigurationScreen(Game& game) {
  FillBackground(game, 3, 1, 1);
  DrawOptionsWindow(game);
  DrawTitle(game);
  LoadSettings(game);
  DrawHelpHint(game);
  DrawLegend(game);
  DrawCredits(game);
  // Stays intact when the values are redrawn, as the speed takes columns 36 and 37 of this row.
  game.pc.text.PrintAt(11, 39, 0, 3, "(1 = Slow, 99 = Fast)");
}

// Nothing is erased first, so a shorter value must bring its own trailing blanks to cover a longer
// one, as "SOUND   " does over "NO SOUND".
void DrawOptionValues(Game& game, int selectedOption) {
  const GameState& state = game.state;
  for (int i = 1; i <= OPTION_COUNT; ++i) {
    const bool selected = i == selectedOption;
    const std::string value =
        i == SPEED_OPTION ? FormatNumber("##", state.gameSpeed) : UpperCase(state.settingTexts[i]);
    game.pc.text.PrintAt(7 + i, 36, selected ? 14 : 1, selected ? 1 : 3,
                         std::string_view(value).substr(0, SETTING_TEXT_WIDTH));
  }
}

void DrawSkillPrompt(Game& game) {
  DrawShadowedWindow(game, 8, 22, 12, 59, 1, 6);
  game.pc.text.PrintAt(9, 26, 11, 6, "Select a Computer Skill Level-");
  AlterLegendForSkill(game);
}

void DrawSkillLevels(Game& game) {
  const GameState& state = game.state;
  for (int level = 1; level <= 3; ++level) {
    const bool selected = level == state.skillLevel;
    // The column is stored as text in the table, so LoadSkillTable must have run before this.
    const int column = std::stoi(state.skillTable[level][3]);
    game.pc.text.PrintAt(11, column, selected ? 14 : 0, selected ? 1 : 6,
                         state.skillTable[level][1]);
  }
}

void DrawProcessingBox(Game& game) {
  DrawShadowedWindow(game, 9, 25, 11, 55, 0, 4);
  // The text is 14 cells wide, so the next print continues at column 42 on the same background.
  game.pc.text.PrintAt(10, 28, 14, 4, "Processing--  ");
  game.pc.text.SetForeground(0);
  game.pc.text.Print("Stand by...");
}
