#pragma once

struct Game;

// Draws the configuration screen's help page on the hidden text page 1 while
// page 0 stays on view.
void DrawConfigurationHelp(Game& game);
// Shows page 1 until any key, which is then forgotten (keyCode 0), and shows
// page 0 again.
void ShowHelpPage(Game& game);
