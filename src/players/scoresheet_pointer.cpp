/*
 * Maps areas of the text screen to key codes, so a mouse click goes through the same key handling
 * as the keyboard. List rows have codes of their own, which TakeRowClick turns into a move of the
 * bar or into Enter before RunList looks at the key. The areas repeat positions used by the
 * drawing code and must follow it.
 */
#include "players/scoresheet_pointer.h"

#include "core/game.h"
#include "input/key_codes.h"
#include "input/text_pointer.h"
#include "players/scoresheet_drawing.h"

namespace {

// Adding the screen row gives the code, so rows 11 to 18 become POINTER_CODE_BASE + 111 to + 118,
// and subtracting LIST_ROW gives the row back.
constexpr int LIST_ROW = POINTER_CODE_BASE + 100;
constexpr PointerSpot HELP_HINT{3, 4, 3, 12, KEY_F1};

}  // namespace

// The legends as drawn: caption and description widths from their first column.
std::vector<PointerSpot> ScoresheetSpots() {
  std::vector<PointerSpot> spots = LegendSpots(22, 4,
                                               {{2, 9, KEY_DOWN},
                                                {7, 9, KEY_ENTER},
                                                {5, 11, KEY_INSERT},
                                                {5, 15, KEY_DELETE},
                                                {5, 5, KEY_ESC}});
  spots.push_back(HELP_HINT);
  for (int row = LIST_FIRST_ROW; row <= LIST_LAST_ROW; ++row) {
    spots.push_back({row, 14, row, 66, LIST_ROW + row});
  }
  return spots;
}

std::vector<PointerSpot> EmptyScoresheetSpots() {
  std::vector<PointerSpot> spots = LegendSpots(22, 49, {{5, 13, KEY_INSERT}, {5, 5, KEY_ESC}});
  spots.push_back(HELP_HINT);
  return spots;
}

std::vector<PointerSpot> DeleteQuestionSpots() {
  // AskDelete prints "y/n" from column 53, so y stands at 53 and n at 55; each area has one spare
  // column on its outer side, and the slash belongs to neither.
  return {{15, 52, 15, 53, 'y'}, {15, 55, 15, 56, 'n'}};
}

// No OK button is drawn; a click on the name field itself keeps the name.
std::vector<PointerSpot> AddNameSpots() {
  std::vector<PointerSpot> spots = LegendSpots(22, 66, {{5, 6, KEY_ESC}});
  spots.push_back({15, 35, 15, 44, KEY_ENTER});
  return spots;
}

std::vector<PointerSpot> AnyKeySpots() {
  return {{1, 1, 25, 80, KEY_ENTER}};
}

bool IsRowClick(int keyCode) {
  return keyCode >= LIST_ROW + LIST_FIRST_ROW && keyCode <= LIST_ROW + LIST_LAST_ROW;
}

void TakeRowClick(Game& game, long topRecord, int& cursorRow) {
  int& keyCode = game.state.keyCode;
  if (!IsRowClick(keyCode)) return;
  const int row = keyCode - LIST_ROW;
  // Cleared before the checks, so a click on an empty row leaves 0, which RunList's switch
  // ignores.
  keyCode = 0;
  // With topRecord 1 and three players, a click on row 14 means record 4 and is dropped.
  if (topRecord + (row - LIST_FIRST_ROW) > game.state.playerCount) return;
  if (row == cursorRow) {
    keyCode = KEY_ENTER;
  } else {
    cursorRow = row;
  }
}
