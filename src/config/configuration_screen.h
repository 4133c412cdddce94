#pragma once

struct Game;

// The configuration screen: loads the settings, lets the user change them,
// asks the computer's skill when the computer plays, and saves them on Enter.
// Esc ends the program without saving. Expects the configuration help page
// on the hidden text page.
void RunConfigurationScreen(Game& game);
