#pragma once

#include <vector>

#include "core/pointer_spots.h"

struct Game;

// What a click does on the configuration screen: on an option's name it
// selects the option, on its value it selects it and changes it as Right
// would; the legends and the help hint do what their keys do.
std::vector<PointerSpot> ConfigurationSpots();

// Turns a click on an option, just taken by the wait, into the selection
// (and Right, on a value); leaves every other key code as it is.
void TakeOptionClick(Game& game, int& selectedOption);
