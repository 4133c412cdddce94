#pragma once

#include <vector>

#include "core/pointer_spots.h"

struct Game;

// What a click does on the scoresheet: on a row of the list it moves the bar
// there, and on the row under the bar it chooses the player, as Enter does
// (so a double click chooses any row); the legends and the help hint do what
// their keys do.
std::vector<PointerSpot> ScoresheetSpots();
// The empty scoresheet shows only the Ins and Esc legends.
std::vector<PointerSpot> EmptyScoresheetSpots();
// "Are you sure? y/n": the y and the n answer.
std::vector<PointerSpot> DeleteQuestionSpots();
// The name entry's "Esc Abort" legend, and its field, which keeps the name.
std::vector<PointerSpot> AddNameSpots();
// "Press any key...": a click anywhere.
std::vector<PointerSpot> AnyKeySpots();

// Turns a click on a row of the list, just taken by the wait, into the bar's
// move (key code 0) or into Enter when the bar is on it; a row without a
// player does nothing. Leaves every other key code as it is.
void TakeRowClick(Game& game, long topRecord, int& cursorRow);
// Whether the key code the wait took is a click on a row of the list.
bool IsRowClick(int keyCode);
