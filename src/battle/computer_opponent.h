#pragma once

struct Game;

// The computer's aim for side 2: corrects angle(2) and speed(2) from the
// geometry (first shot of a round) or from where its last shell came down,
// shows the values counting to their new settings, and sets keyCode to 13.
void ComputerAim(Game& game);
