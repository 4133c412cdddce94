#include "hosts/sdl/window_size.h"

#include <algorithm>

#include "hosts/sdl/sdl_video.h"

namespace {

constexpr int PICTURE_WIDTH = 640;
constexpr int PICTURE_HEIGHT = 480;
constexpr double SCREEN_SHARE = 0.85;
// Far more than any display needs; it only bounds the search.
constexpr int LARGEST_SCALE = 64;

}  // namespace

WindowSize WindowForScale(int scale) {
  const int width = PICTURE_WIDTH * scale;
  const int height = PICTURE_HEIGHT * scale;
  // The frame is a share of the window's width: the smallest frame around
  // which the layout leaves exactly the picture.
  for (int frame = 1; frame < width; ++frame) {
    const WindowSize window{width + 2 * frame, height + 2 * frame, scale};
    const SDL_Rect picture = LayOutPicture(window.width, window.height).picture;
    if (picture.w == width && picture.h == height) return window;
  }
  return {width, height, scale};
}

WindowSize DefaultWindowSize(int usableWidth, int usableHeight) {
  WindowSize best = WindowForScale(1);
  for (int scale = 2; scale <= LARGEST_SCALE; ++scale) {
    const WindowSize window = WindowForScale(scale);
    if (window.width > usableWidth * SCREEN_SHARE || window.height > usableHeight * SCREEN_SHARE) {
      break;
    }
    best = window;
  }
  if (best.width > usableWidth || best.height > usableHeight) {
    best.width = std::max(1, std::min(best.width, usableWidth));
    best.height = std::max(1, std::min(best.height, usableHeight));
  }
  return best;
}
