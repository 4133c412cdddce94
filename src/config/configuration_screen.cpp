#include "config/configuration_screen.h"

#include <string>

#include "config/configuration_drawing.h"
#include "config/help_pages.h"
#include "config/settings.h"
#include "core/exit_program.h"
#include "core/game.h"
#include "input/key_codes.h"
#include "input/wait_for_input.h"

namespace {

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

void ChooseSkillLevel(Game& game) {
  GameState& state = game.state;
  LoadSkillTable(game);
  DrawSkillPrompt(game);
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
  DrawProcessingBox(game);
  SaveSettings(game);
}

}  // namespace

void RunConfigurationScreen(Game& game) {
  GameState& state = game.state;
  DrawConfigurationScreen(game);
  int selectedOption = 1;
  do {
    DrawOptionValues(game, selectedOption);
    WaitForInput(game);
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
