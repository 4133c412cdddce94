#include "hosts/sdl/window_class.h"

#include <cstdlib>

// SDL reads these as hints or straight from the environment, depending on
// its version and the display system; the environment serves both.
void NameWindowClass() {
  setenv("SDL_VIDEO_X11_WMCLASS", WINDOW_CLASS, 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", WINDOW_CLASS, 0);
}
