#pragma once

struct Game;

// How a side's aiming ends: it fires, asks for a new landscape (F3), or quits
// the set (Esc).
enum class AimOutcome { FIRE, REDRAW, QUIT };

// The current side sets its angle and speed, and may change a few settings on
// the fly, until an action ends the loop. On the computer's turn its aim
// stands in for the keyboard.
AimOutcome RunAimingControls(Game& game);
