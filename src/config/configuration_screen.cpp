#include "config/configuration_screen.h"

#include <string>
#include <string_view>

#include "config/configuration_pointer.h"
#include "config/help_pages.h"
#include "config/key_legend.h"
#include "config/settings.h"
#include "core/exit_program.h"
#include "core/game.h"
#include "core/picture.h"
#include "input/key_codes.h"
#include "input/text_pointer.h"
#include "input/wait_for_input.h"
#include "ui/background.h"
#include "ui/windows.h"

namespace {

constexpr int OPTION_COUNT = 6;
constexpr int SPEED_OPTION = 4;

constexpr std::string_view CREDIT_LINES[2] = {
    "  Two guns, one hill, ten rounds under a starry night sky.  ",
    "Mind the wind, count your men, and fire when you are ready. ",
};
static_assert(CREDIT_LINES[0].size() == 60 && CREDIT_LINES[1].size() == 60);

void DrawOptionsWindow(Game& game) {
  TextScreen& text = game.pc.text;
  DrawShadowedWindow(game, 7, 20, 14, 61, 4, 3);
  text.SetColour(4, 3);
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

void DrawScreen(Game& game) {
  FillBackground(game, 3, 1, 1);
  DrawOptionsWindow(game);
  DrawTitle(game);
  LoadSettings(game);
  DrawHelpHint(game);
  DrawLegend(game);
  DrawCredits(game);
  game.pc.text.PrintAt(11, 39, 0, 3, "(1 = Slow, 99 = Fast)");
}

void DrawValues(Game& game, int selectedOption) {
  const GameState& state = game.state;
  for (int i = 1; i <= OPTION_COUNT; ++i) {
    const bool selected = i == selectedOption;
    const std::string value =
        i == SPEED_OPTION ? FormatNumber("##", state.gameSpeed) : UpperCase(state.settingTexts[i]);
    game.pc.text.PrintAt(7 + i, 36, selected ? 14 : 1, selected ? 1 : 3,
                         std::string_view(value).substr(0, SETTING_TEXT_WIDTH));
  }
}

// Right steps forward through an option's values, Left backward; options of
// two values simply swap.
void ChangeOption(Game& game, int option, bool forward) {
  GameState& state = game.state;
  std::string& text = state.settingTexts[option];
  switch (option) {
    case 1:
      state.videoMode = state.videoMode == VIDEO_EGA ? VIDEO_VGA : VIDEO_EGA;
      text = state.videoMode == VIDEO_VGA ? "VGA" : "EGA";
      break;
    case 2:
      state.soundOn = state.soundOn ? FALSE_FLAG : TRUE_FLAG;
      text = state.soundOn ? "SOUND   " : "NO SOUND";
      break;
    case 3:
      if (state.windFactor == WIND_NONE) {
        state.windFactor = forward ? WIND_STEADY : WIND_VARIABLE;
      } else if (state.windFactor == WIND_STEADY) {
        state.windFactor = forward ? WIND_VARIABLE : WIND_NONE;
      } else {
        state.windFactor = forward ? WIND_NONE : WIND_STEADY;
      }
      text = state.windFactor == WIND_STEADY     ? "STEADY  "
             : state.windFactor == WIND_VARIABLE ? "VARIABLE"
                                                 : "NONE    ";
      break;
    case SPEED_OPTION:
      state.gameSpeed = SpeedFromText(text) + (forward ? 1 : -1);
      if (state.gameSpeed > 99) state.gameSpeed = 1;
      if (state.gameSpeed < 1) state.gameSpeed = 99;
      text = std::to_string(state.gameSpeed);
      break;
    case 5:
      state.flightPath = state.flightPath == PATH_SHOW ? PATH_NO_SHOW : PATH_SHOW;
      text = state.flightPath == PATH_NO_SHOW ? "NO SHOW" : "SHOW   ";
      break;
    case 6:
      state.opponent = state.opponent == OPPONENT_HUMAN ? OPPONENT_COMPUTER : OPPONENT_HUMAN;
      text = state.opponent == OPPONENT_COMPUTER ? "COMPUTER" : "HUMAN   ";
      break;
  }
}

// The legend loses its first pair and reads "Select" for "Accept Options".
void AlterLegendForSkill(Game& game) {
  TextScreen& text = game.pc.text;
  text.SetColour(6, 0);
  text.Locate(18, 4);
  text.PrintBlanks(16);
  text.PrintAt(18, 50, 6, 0, "Select");
  text.Locate(18, 63);
  text.PrintBlanks(1);
}

void DrawSkillLevels(Game& game) {
  const GameState& state = game.state;
  for (int level = 1; level <= 3; ++level) {
    const bool selected = level == state.skillLevel;
    const int column = std::stoi(state.skillTable[level][3]);
    game.pc.text.PrintAt(11, column, selected ? 14 : 0, selected ? 1 : 6,
                         state.skillTable[level][1]);
  }
}

void ChooseSkillLevel(Game& game) {
  GameState& state = game.state;
  LoadSkillTable(game);
  DrawShadowedWindow(game, 8, 22, 12, 59, 1, 6);
  game.pc.text.PrintAt(9, 26, 11, 6, "Select a Computer Skill Level-");
  AlterLegendForSkill(game);
  state.skillLevel = 2;
  for (;;) {
    DrawSkillLevels(game);
    WaitForInput(game);
    switch (state.keyCode) {
      case KEY_F1:
        ShowHelpPage(game);
        break;
      case KEY_RIGHT:
        state.skillLevel = state.skillLevel == 3 ? 1 : state.skillLevel + 1;
        break;
      case KEY_LEFT:
        state.skillLevel = state.skillLevel == 1 ? 3 : state.skillLevel - 1;
        break;
      case KEY_ESC:
        ExitProgram(game);
      case KEY_ENTER:
        state.skillValue = std::stoi(state.skillTable[state.skillLevel][2]);
        return;
      default:
        break;
    }
  }
}

void Accept(Game& game) {
  if (game.state.opponent == OPPONENT_COMPUTER) ChooseSkillLevel(game);
  DrawShadowedWindow(game, 9, 25, 11, 55, 0, 4);
  game.pc.text.PrintAt(10, 28, 14, 4, "Processing--  ");
  game.pc.text.SetForeground(0);
  game.pc.text.Print("Stand by...");
  SaveSettings(game);
}

}  // namespace

void RunConfigurationScreen(Game& game) {
  GameState& state = game.state;
  DrawScreen(game);
  const PointerSpotsScope spots(game, ConfigurationSpots());
  int selectedOption = 1;
  do {
    DrawValues(game, selectedOption);
    WaitForInput(game);
    TakeOptionClick(game, selectedOption);
    switch (state.keyCode) {
      case KEY_F1:
        ShowHelpPage(game);
        break;
      case KEY_DOWN:
        selectedOption = selectedOption == OPTION_COUNT ? 1 : selectedOption + 1;
        break;
      case KEY_UP:
        selectedOption = selectedOption == 1 ? OPTION_COUNT : selectedOption - 1;
        break;
      case KEY_RIGHT:
      case KEY_LEFT:
        ChangeOption(game, selectedOption, state.keyCode == KEY_RIGHT);
        break;
      case KEY_ENTER:
        Accept(game);
        break;
      case KEY_ESC:
        ExitProgram(game);
      default:
        break;
    }
  } while (state.keyCode != KEY_ENTER);
}
