#pragma once

struct Game;

// Draws the help page of player selection on the hidden text page 1 while
// page 0 stays on view; the scoresheet shows it with ShowHelpPage.
void DrawPlayersHelp(Game& game);
