#pragma once

#include <array>
#include <cstddef>

#include "pc/screen_rect.h"

// What changed on a screen as a short list of rectangles, so that a few
// specks far apart cost a few small rectangles instead of the box around
// them all. Rectangles that overlap, touch, or lie so close that their common
// box wastes little are merged; a drawing whose pixels touch (a line, a
// fill, a row of characters) stays one rectangle, its bounding box. Past
// MAX_RECTS rectangles the region falls back to one bounding box.
class ScreenRegion {
 public:
  static constexpr std::size_t MAX_RECTS = 16;
  // Two rectangles whose common box is at most this many pixels larger than
  // the two together are merged: beyond the pixels, each rectangle costs a
  // call and a request to the display.
  static constexpr int MERGE_SLACK = 64;

  ScreenRegion() = default;
  // A region of one rectangle (none when it is empty): wherever a region is
  // asked for, a rectangle will do.
  ScreenRegion(const ScreenRect& rect) { Include(rect); }

  bool Empty() const { return count_ == 0; }
  const ScreenRect* begin() const { return rects_.data(); }
  const ScreenRect* end() const { return rects_.data() + count_; }
  std::size_t Size() const { return count_; }
  // The box around every rectangle.
  ScreenRect Bounds() const;

  void Include(const ScreenRect& rect);
  void Include(int x, int y) { Include(ScreenRect{x, y, x + 1, y + 1}); }
  void Include(const ScreenRegion& other);
  void Clear() { count_ = 0; }

  // The same rectangles in the same order.
  bool operator==(const ScreenRegion& other) const;

 private:
  // Merges rectangle `i` with every other it should merge with, until none is left.
  void MergeInto(std::size_t i);
  void Remove(std::size_t i);

  std::array<ScreenRect, MAX_RECTS> rects_{};
  std::size_t count_ = 0;
};
