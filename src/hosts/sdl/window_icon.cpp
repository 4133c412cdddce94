#include "hosts/sdl/window_icon.h"

#include "hosts/sdl/window_icon_pixels.h"

void SetProgramIcon(SDL_Window* window) {
  // SDL only reads the pixels of a surface made over them.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint32_t*>(WINDOW_ICON_PIXELS), WINDOW_ICON_SIZE, WINDOW_ICON_SIZE, 32,
      WINDOW_ICON_SIZE * 4, SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}
