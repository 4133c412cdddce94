#include "config/configuration_pointer.h"

#include "core/game.h"
#include "input/key_codes.h"
#include "input/text_pointer.h"

namespace {

constexpr int OPTION_COUNT = 6;
constexpr int FIRST_OPTION_ROW = 8;
constexpr int SELECT_OPTION = POINTER_CODE_BASE + 10;
constexpr int CHANGE_OPTION = POINTER_CODE_BASE + 20;

}  // namespace

std::vector<PointerSpot> ConfigurationSpots() {
  // The legend row and the help hint as drawn: caption and description widths.
  std::vector<PointerSpot> spots = LegendSpots(
      18, 4, {{2, 17, KEY_DOWN}, {2, 17, KEY_RIGHT}, {7, 18, KEY_ENTER}, {5, 5, KEY_ESC}});
  spots.push_back({3, 4, 3, 12, KEY_F1});
  // Each option's row of the options window: its name left of the divider
  // in column 34, its value right of it.
  for (int option = 1; option <= OPTION_COUNT; ++option) {
    const int row = FIRST_OPTION_ROW + option - 1;
    spots.push_back({row, 21, row, 33, SELECT_OPTION + option});
    spots.push_back({row, 35, row, 60, CHANGE_OPTION + option});
  }
  return spots;
}

void TakeOptionClick(Game& game, int& selectedOption) {
  int& keyCode = game.state.keyCode;
  if (keyCode > SELECT_OPTION && keyCode <= SELECT_OPTION + OPTION_COUNT) {
    selectedOption = keyCode - SELECT_OPTION;
    keyCode = 0;
  } else if (keyCode > CHANGE_OPTION && keyCode <= CHANGE_OPTION + OPTION_COUNT) {
    selectedOption = keyCode - CHANGE_OPTION;
    keyCode = KEY_RIGHT;
  }
}
