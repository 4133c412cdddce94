/*
 * Runs one side's aiming as a loop: show the values, obtain a key, act on it, until a key fires,
 * asks for a redraw or quits. Keyboard, mouse and computer all deliver through keyCode, so one
 * switch serves the three; a click is first turned into the key of the panel cell under it.
 * PlayTurn selects the angle field and its colours before the loop starts, and fires the shell
 * when FIRE comes back.
 */
#include "battle/aiming_controls.h"

#include <optional>
#include <string>

#include "battle/battlefield_drawing.h"
#include "battle/battlefield_help.h"
#include "battle/computer_opponent.h"
#include "battle/firing_turn.h"
#include "core/game.h"
#include "core/panel_text.h"
#include "core/picture.h"
#include "core/sound_effects.h"
#include "input/key_codes.h"
#include "input/wait_for_input.h"

namespace {

bool Within(int value, int low, int high) {
  return value >= low && value <= high;
}

// The flag flips between -1 and 0, the colours between 14 (selected) and 8. The speed's colour is
// taken from the angle's new one, so the order matters: 14 becomes 8, then 22 - 8 gives 14.
void SwitchField(GameState& state) {
  state.editingAngle = -1 - state.editingAngle;
  state.angleColour = 22 - state.angleColour;
  state.speedColour = 22 - state.angleColour;
}

// A click on the side's angle (row 1) or speed (row 2): the two cells on the
// left step down, the two on the right up. A click on the field that is not
// selected only selects it.
int ValueFieldCode(GameState& state, int row, int column) {
  // Two cells left of ValueColumn. For side 1 the cells are 11 and 12 (down), 13 to 15 (the
  // digits, no effect) and 16 and 17 (up).
  const int first = state.currentSide == 1 ? 11 : 74;
  if (!Within(column, first, first + 6)) return 0;
  const bool angleField = row == 1;
  // Row and flag disagree when the other field was clicked; returning 0 keeps that first click
  // from also changing the value.
  if (angleField != (state.editingAngle != 0)) {
    SwitchField(state);
    return 0;
  }
  if (column <= first + 1) return KEY_LEFT;
  if (column >= first + 5) return KEY_RIGHT;
  return 0;
}

// A rectangle of text cells, with both ends of each range included.
struct HotSpot {
  int firstRow;
  int lastRow;
  int firstColumn;
  int lastColumn;
  int key;
};

// The panel's buttons and captions, each acting as its key.
constexpr HotSpot PANEL_HOT_SPOTS[] = {
    {3, 3, 33, 46, KEY_ENTER}, {4, 4, 19, 21, KEY_MINUS}, {4, 4, 59, 61, KEY_PLUS},
    {6, 7, 3, 20, KEY_F2},     {6, 7, 24, 36, KEY_F4},    {6, 7, 41, 64, KEY_F6},
    {6, 7, 69, 78, KEY_ESC},
};

// The key a click stands for, or 0.
int HotSpotCode(GameState& state) {
  const int row = state.clickRow;
  const int column = state.clickColumn;
  // These rows depend on whose turn it is and on the selected field, so they cannot be in the
  // fixed table.
  if (row == 1 || row == 2) return ValueFieldCode(state, row, column);
  for (const HotSpot& spot : PANEL_HOT_SPOTS) {
    if (Within(row, spot.firstRow, spot.lastRow) &&
        Within(column, spot.firstColumn, spot.lastColumn)) {
      return spot.key;
    }
  }
  return 0;
}

void ShowValues(Game& game) {
  const GameState& state = game.state;
  const int side = state.currentSide;
  WriteSideValue(game, 1, side, state.angleColour, state.angle[side]);
  WriteSideValue(game, 2, side, state.speedColour, state.speed[side]);
}

void GetInput(Game& game) {
  GameState& state = game.state;
  if (state.opponent == OPPONENT_HUMAN || state.currentSide == 1) {
    state.skyAnimation = TRUE_FLAG;
    WaitForInput(game);
    state.skyAnimation = FALSE_FLAG;
    // The click replaces whatever key code the wait left; a click outside the hot spots gives 0,
    // which Act ignores.
    if (state.clickButtons != 0) {
      state.keyCode = 0;
      state.keyCode = HotSpotCode(state);
    }
  } else {
    // Does not wait for a key: it leaves 13 in keyCode for Act.
    ComputerAim(game);
  }
}

// Right and Left on the selected value, with a bump at its limits.
void Adjust(Game& game, int step) {
  GameState& state = game.state;
  const int side = state.currentSide;
  const bool onAngle = state.editingAngle != 0;
  // A reference, so the step below changes the game state itself.
  int& value = onAngle ? state.angle[side] : state.speed[side];
  const int limit = step > 0 ? (onAngle ? state.MAX_ANGLE : state.MAX_SPEED)
                             : (onAngle ? state.MIN_ANGLE : state.MIN_SPEED);
  // Equality is enough because steps are of one, provided the value starts within its limits.
  if (value == limit) {
    BumpSound(game);
  } else {
    value += step;
  }
}

void NextSkillLevel(Game& game) {
  GameState& state = game.state;
  if (state.opponent != OPPONENT_COMPUTER) return;
  // Goes round 1, 2, 3, 1: level 3 gives 3 % 3 + 1 = 1.
  state.skillLevel = state.skillLevel % 3 + 1;
  WriteAt(game, 6, 17, 9, state.skillTable[state.skillLevel][1]);
  // The table holds the number as text. ComputerAim uses it for its random error and as a divisor,
  // so it must not be zero.
  state.skillValue = std::stoi(state.skillTable[state.skillLevel][2]);
}

void ToggleSound(Game& game) {
  GameState& state = game.state;
  if (state.soundOn == TRUE_FLAG) {
    state.soundOn = FALSE_FLAG;
    WriteAt(game, 6, 35, 8, "Off");
  } else {
    state.soundOn = TRUE_FLAG;
    // The trailing blank wipes the last letter of "Off".
    WriteAt(game, 6, 35, 9, "On ");
  }
}

void ToggleFlightPath(Game& game) {
  GameState& state = game.state;
  if (state.flightPath == PATH_SHOW) {
    state.flightPath = PATH_NO_SHOW;
    WriteAt(game, 6, 58, 8, "Hidden ");
  } else {
    state.flightPath = PATH_SHOW;
    WriteAt(game, 6, 58, 9, "Showing");
  }
}

void ChangeGameSpeed(Game& game, int key) {
  GameState& state = game.state;
  const std::string lightShade(1, static_cast<char>(176));
  const std::string marker(1, static_cast<char>(178));
  // The old marker must be wiped before the speed changes, as its column is worked out from the
  // speed. Speeds 50 and 51 share column 40, so the marker is also drawn last.
  WriteAt(game, 4, SpeedMarkerColumn(state.gameSpeed), 9, lightShade);
  if (key == KEY_PLUS && state.gameSpeed < 99) ++state.gameSpeed;
  if (key == KEY_MINUS && state.gameSpeed > 1) --state.gameSpeed;
  // Column 16 is just inside the brackets, which stay as first drawn.
  WriteAt(game, 4, 16, 9, FormatNumber("##", state.gameSpeed));
  WriteAt(game, 4, SpeedMarkerColumn(state.gameSpeed), 3, marker);
}

// Acts on keyCode; an outcome ends the loop.
std::optional<AimOutcome> Act(Game& game) {
  GameState& state = game.state;
  switch (state.keyCode) {
    case KEY_RIGHT:
      Adjust(game, +1);
      break;
    case KEY_LEFT:
      Adjust(game, -1);
      break;
    case KEY_UP:
    case KEY_DOWN:
      SwitchField(state);
      break;
    case KEY_ENTER:
    case KEY_SPACE:
      return AimOutcome::FIRE;
    case KEY_F1:
      ShowBattlefieldHelp(game);
      break;
    case KEY_F2:
      NextSkillLevel(game);
      break;
    case KEY_F3:
      state.redrawRequested = TRUE_FLAG;
      // The round is to be played again, so it must not count as a further one.
      --state.roundNumber;
      return AimOutcome::REDRAW;
    case KEY_F4:
      ToggleSound(game);
      break;
    case KEY_F5:
      // Changes the colour behind attribute 10, so the ground needs no redrawing. The draw may
      // pick the colour already in use.
      game.pc.graphics.SetPalette(10, state.groundColours[RandomInt(game, 1, 9)]);
      break;
    case KEY_F6:
      ToggleFlightPath(game);
      break;
    case KEY_ESC:
      state.quitRequested = TRUE_FLAG;
      return AimOutcome::QUIT;
    case KEY_PLUS:
    case KEY_MINUS:
      ChangeGameSpeed(game, state.keyCode);
      break;
    default:
      break;
  }
  return std::nullopt;
}

}  // namespace

AimOutcome RunAimingControls(Game& game) {
  for (;;) {
    ShowValues(game);
    GetInput(game);
    // An empty result means the aiming goes on, and the next pass shows what the key changed.
    if (const auto outcome = Act(game)) return *outcome;
  }
}
