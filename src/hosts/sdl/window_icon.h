#pragma once

#include <SDL.h>

// Gives the window the program's icon (a gun on the hill under the moon)
// instead of the desktop's generic one. Without it the window still works.
void SetProgramIcon(SDL_Window* window);
