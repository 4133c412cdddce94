#pragma once

#include <algorithm>

// A rectangle of pixels or text cells, 0-based, right and bottom exclusive.
// It collects what changed on a screen since the host last looked.
struct ScreenRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  static ScreenRect Of(int left, int top, int width, int height) {
    return {left, top, left + width, top + height};
  }
  bool Empty() const { return right <= left || bottom <= top; }
  int Width() const { return Empty() ? 0 : right - left; }
  int Height() const { return Empty() ? 0 : bottom - top; }
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  bool operator==(const ScreenRect&) const = default;

  // Grows to cover `other` as well.
  void Include(const ScreenRect& other) {
    if (other.Empty()) return;
    if (Empty()) {
      *this = other;
      return;
    }
    left = std::min(left, other.left);
    top = std::min(top, other.top);
    right = std::max(right, other.right);
    bottom = std::max(bottom, other.bottom);
  }
  // Grows to cover the unit square at (x, y).
  void Include(int x, int y) { Include(ScreenRect{x, y, x + 1, y + 1}); }
  // The part inside `other`.
  ScreenRect Clipped(const ScreenRect& other) const {
    const ScreenRect part{std::max(left, other.left), std::max(top, other.top),
                          std::min(right, other.right), std::min(bottom, other.bottom)};
    return part.Empty() ? ScreenRect{} : part;
  }
};
