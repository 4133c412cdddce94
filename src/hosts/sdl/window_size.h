#pragma once

// The size of a window in which the 4:3 picture is exactly `scale` times
// 640 x 480, with its overscan frame around it.
struct WindowSize {
  int width = 0;
  int height = 0;
  int scale = 1;
  bool operator==(const WindowSize&) const = default;
};

WindowSize WindowForScale(int scale);

// The first window for a display whose usable area (without panels and
// docks) is `usableWidth` x `usableHeight`: the largest whole multiple of the
// picture that fits in 85 % of that area, at least 1x; only a display smaller
// than the 1x window gets a window that fills its usable area.
WindowSize DefaultWindowSize(int usableWidth, int usableHeight);
