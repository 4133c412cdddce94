#pragma once

struct Game;

// Draw a help page on the hidden text page 1 while page 0 stays on view.
void DrawConfigurationHelp(Game& game);
void DrawPlayersHelp(Game& game);
// Shows page 1 until any key, which is then forgotten (keyCode 0), and shows
// page 0 again.
void ShowHelpPage(Game& game);
