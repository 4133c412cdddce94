/*
 * Lets the player edit the settings by key or mouse, keeping the results in GameState.
 * RunConfigurationScreen draws the screen, which also loads the settings, then repeats one cycle:
 * show the values, wait, translate an option click, act on the key code. A change updates both the
 * option's numeric field and its entry in settingTexts, because the game uses the first and
 * SaveSettings writes the second. Enter leads through Accept, with the skill prompt if the
 * computer plays, to the save.
 */
#include "config/configuration_screen.h"

#include <string>
#include <string_view>

#include "config/configuration_drawing.h"
#include "config/configuration_pointer.h"
#include "config/help_pages.h"
#include "config/settings.h"
#include "core/exit_program.h"
#include "core/game.h"
#include "input/key_codes.h"
#include "input/text_pointer.h"
#include "input/wait_for_input.h"

namespace {

constexpr int WIND_OPTION = 3;

// An option of two values: a step either way swaps them, and any other
// value becomes the first.
struct TwoValueOption {
  int option;
  // A pointer to member, so that SwapOption can serve four different fields with one piece of
  // code.
  int GameState::*value;
  int first;
  std::string_view firstText;
  int second;
  std::string_view secondText;
};

// Paired texts have equal width so that one fully covers the other on the screen; SaveSettings
// trims the blanks. Wind and speed have more than two values and are handled apart.
constexpr TwoValueOption TWO_VALUE_OPTIONS[] = {
    {1, &GameState::videoMode, VIDEO_EGA, "EGA", VIDEO_VGA, "VGA"},
    {2, &GameState::soundOn, FALSE_FLAG, "NO SOUND", TRUE_FLAG, "SOUND   "},
    {5, &GameState::flightPath, PATH_SHOW, "SHOW   ", PATH_NO_SHOW, "NO SHOW"},
    {6, &GameState::opponent, OPPONENT_HUMAN, "HUMAN   ", OPPONENT_COMPUTER, "COMPUTER"},
};

void SwapOption(GameState& state, int option) {
  for (const TwoValueOption& entry : TWO_VALUE_OPTIONS) {
    if (entry.option != option) continue;
    int& value = state.*entry.value;
    value = value == entry.first ? entry.second : entry.first;
    // Chosen by the value just stored, so text and field agree.
    state.settingTexts[option] = value == entry.second ? entry.secondText : entry.firstText;
  }
}

struct WindFactor {
  int code;
  std::string_view text;
};

// Right steps through the wind factors in this order, Left back.
constexpr int WIND_FACTOR_COUNT = 3;
constexpr WindFactor WIND_FACTORS[WIND_FACTOR_COUNT] = {
    {WIND_NONE, "NONE    "}, {WIND_STEADY, "STEADY  "}, {WIND_VARIABLE, "VARIABLE"}};

void StepWindFactor(GameState& state, bool forward) {
  int at = WIND_FACTOR_COUNT - 1;  // an unknown factor steps as Variable does
  for (int i = 0; i < WIND_FACTOR_COUNT; ++i) {
    if (WIND_FACTORS[i].code == state.windFactor) at = i;
  }
  // A step back adds 2 modulo 3, which keeps the index from going negative: from None, (0 + 2) % 3
  // gives Variable, and from Variable a step forward gives (2 + 1) % 3, None again.
  const WindFactor& next =
      WIND_FACTORS[(at + (forward ? 1 : WIND_FACTOR_COUNT - 1)) % WIND_FACTOR_COUNT];
  state.windFactor = next.code;
  state.settingTexts[WIND_OPTION] = next.text;
}

// The speed steps from the number its text shows and wraps around at 1 and 99.
void StepGameSpeed(GameState& state, bool forward) {
  std::string& text = state.settingTexts[SPEED_OPTION];
  state.gameSpeed = SpeedFromText(text) + (forward ? 1 : -1);
  if (state.gameSpeed > 99) state.gameSpeed = 1;
  if (state.gameSpeed < 1) state.gameSpeed = 99;
  // The next step starts from this text, so it has to follow the number after a wrap: 99 forward
  // gives 100, then 1.
  text = std::to_string(state.gameSpeed);
}

// Right steps forward through an option's values, Left backward; options of
// two values simply swap.
void ChangeOption(Game& game, int option, bool forward) {
  if (option == WIND_OPTION) {
    StepWindFactor(game.state, forward);
  } else if (option == SPEED_OPTION) {
    StepGameSpeed(game.state, forward);
  } else {
    SwapOption(game.state, option);
  }
}

// Starts at level 2 on each call and loops until Enter or Esc. The main screen's click areas still
// apply, but TakeOptionClick is not called here, so a click on an option falls to the default case
// and changes nothing.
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
        // There is no break because ExitProgram ends the program; control must not come back, or
        // it would run on into the Enter case.
        ExitProgram(game);
      case KEY_ENTER:
        // A higher level gives a lower value: POOR is 6, FAIR 5 and GOOD 4.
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
  const PointerSpotsScope spots(game, ConfigurationSpots());
  int selectedOption = 1;
  do {
    DrawOptionValues(game, selectedOption);
    WaitForInput(game);
    // Must come before the switch: a click on a value becomes KEY_RIGHT and is handled there in
    // the same pass, while one on a name becomes 0 and just moves the highlight.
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
        // The skill prompt returns with keyCode at KEY_ENTER, so the loop still ends after it.
        Accept(game);
        break;
      case KEY_ESC:
        ExitProgram(game);
      default:
        break;
    }
  } while (state.keyCode != KEY_ENTER);
}
