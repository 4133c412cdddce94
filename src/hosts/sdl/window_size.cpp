#include "hosts/sdl/window_size.h"

#include <algorithm>
#include <cmath>

#include "hosts/sdl/sdl_video.h"

namespace {

constexpr int PICTURE_WIDTH = 640;
constexpr int PICTURE_HEIGHT = 480;
constexpr double SCREEN_SHARE = 0.85;

}  // namespace

WindowSize WindowForPicture(int pictureWidth, int pictureHeight) {
  // The frame is a share of the window's width: the smallest frame around
  // which the layout leaves exactly the picture.
  for (int frame = 1; frame < pictureWidth; ++frame) {
    const WindowSize window{pictureWidth + 2 * frame, pictureHeight + 2 * frame};
    const SDL_Rect picture = LayOutPicture(window.width, window.height).picture;
    if (picture.w == pictureWidth && picture.h == pictureHeight) return window;
  }
  return {pictureWidth, pictureHeight};
}

WindowSize WindowForScale(int scale) {
  return WindowForPicture(PICTURE_WIDTH * scale, PICTURE_HEIGHT * scale);
}

WindowSize DefaultWindowSize(int usableWidth, int usableHeight) {
  // The picture is `unit` times 4 x 3 pixels.
  const int unit = static_cast<int>(std::min(std::floor(usableHeight * SCREEN_SHARE / 3),
                                             std::floor(usableWidth * SCREEN_SHARE / 4)));
  WindowSize window =
      unit * 3 < PICTURE_HEIGHT ? WindowForScale(1) : WindowForPicture(4 * unit, 3 * unit);
  if (window.width > usableWidth || window.height > usableHeight) {
    window.width = std::max(1, std::min(window.width, usableWidth));
    window.height = std::max(1, std::min(window.height, usableHeight));
  }
  return window;
}
