#pragma once

// A window's size in pixels.
struct WindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const WindowSize&) const = default;
};

// The window in which the 4:3 picture is exactly `pictureWidth` x
// `pictureHeight` (a multiple of 4 x 3), with its overscan frame around it.
WindowSize WindowForPicture(int pictureWidth, int pictureHeight);
// The same for exactly `scale` times 640 x 480.
WindowSize WindowForScale(int scale);

// The first window for a display whose usable area (without panels and
// docks) is `usableWidth` x `usableHeight`: a 4:3 picture 85 % of that area's
// height (or of its width, on a tall display), shown with the sharp scaling
// of any window size, but never smaller than 1x; only a display smaller than
// the 1x window gets a window that fills its usable area.
WindowSize DefaultWindowSize(int usableWidth, int usableHeight);
