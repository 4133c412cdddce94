#pragma once

struct Game;

// A framed, filled window with a double-line frame, on the current screen
// (text or graphics). Leaves the colours frameColour on fillColour.
void DrawWindow(Game& game, int top, int left, int bottom, int right, int frameColour,
                int fillColour);
// The same after darkening a one-cell drop shadow below and to the right.
void DrawShadowedWindow(Game& game, int top, int left, int bottom, int right, int frameColour,
                        int fillColour);
