/*
 * Maintains a short list of non-empty rectangles. Include drops a rectangle already covered, else
 * merges it into the first suitable one, else appends it or collapses a full list into one box. A
 * merge can bring further rectangles within reach, so MergeInto repeats the test on the grown one.
 */
#include "pc/screen_region.h"

#include <algorithm>
#include <cstdint>

namespace {

std::int64_t Area(const ScreenRect& r) {
  return static_cast<std::int64_t>(r.Width()) * r.Height();
}

ScreenRect Union(ScreenRect a, const ScreenRect& b) {
  a.Include(b);
  return a;
}

bool Covers(const ScreenRect& outer, const ScreenRect& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

// Whether two rectangles overlap or touch (at an edge or a corner), or their
// common box wastes little.
bool ShouldMerge(const ScreenRect& a, const ScreenRect& b) {
  const bool touch =
      a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
  // Two 10 x 10 squares 2 pixels apart share a 22 x 10 box: 220 - 200 = 20 wasted, so they merge.
  // With a gap of 10 the waste is 100 and they stay apart.
  return touch || Area(Union(a, b)) - Area(a) - Area(b) <= ScreenRegion::MERGE_SLACK;
}

}  // namespace

ScreenRect ScreenRegion::Bounds() const {
  ScreenRect bounds;
  for (const ScreenRect& rect : *this) bounds.Include(rect);
  return bounds;
}

void ScreenRegion::Include(const ScreenRect& rect) {
  if (rect.Empty()) return;
  for (std::size_t i = 0; i < count_; ++i) {
    if (Covers(rects_[i], rect)) return;
  }
  for (std::size_t i = 0; i < count_; ++i) {
    if (ShouldMerge(rects_[i], rect)) {
      rects_[i].Include(rect);
      MergeInto(i);
      return;
    }
  }
  // Reached only when no merge was possible, so a full list can still absorb a nearby rectangle
  // without collapsing.
  if (count_ == MAX_RECTS) {
    const ScreenRect bounds = Union(Bounds(), rect);
    count_ = 1;
    rects_[0] = bounds;
    return;
  }
  rects_[count_++] = rect;
}

void ScreenRegion::Include(const ScreenRegion& other) {
  for (const ScreenRect& rect : other) Include(rect);
}

void ScreenRegion::MergeInto(std::size_t i) {
  for (std::size_t j = 0; j < count_;) {
    if (j == i || !ShouldMerge(rects_[i], rects_[j])) {
      ++j;
      continue;
    }
    rects_[i].Include(rects_[j]);
    Remove(j);
    // Remove shifted the later entries down by one, the grown rectangle among them.
    if (j < i) --i;
    j = 0;  // the grown rectangle may now reach one already passed
  }
}

void ScreenRegion::Remove(std::size_t i) {
  // Shifting keeps the remaining order, which operator== compares.
  std::copy(rects_.begin() + static_cast<std::ptrdiff_t>(i) + 1,
            rects_.begin() + static_cast<std::ptrdiff_t>(count_),
            rects_.begin() + static_cast<std::ptrdiff_t>(i));
  --count_;
}

bool ScreenRegion::operator==(const ScreenRegion& other) const {
  return std::equal(begin(), end(), other.begin(), other.end());
}
