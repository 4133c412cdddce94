#pragma once

#include <cstdint>
#include <vector>

#include "host_common/renderer.h"
#include "pc/screen_rect.h"

// Scales a frame to any size the way the window's renderer does with a GPU:
// nearest neighbour up to the smallest integer multiple at least as large,
// then linear down to the size, so pixels stay crisp and only their edges are
// blended. Done on the CPU in one pass, for the software renderer.
class SharpScaler {
 public:
  // Scales `frame` to `width` x `height` into `out`, rows `pitch` bytes apart.
  void Scale(const Frame& frame, int width, int height, std::uint32_t* out, int pitch);
  // Scales again only the output pixels that read from the frame pixels in
  // `changed`; `out` holds the earlier scaling of the same size. Returns the
  // output pixels written.
  ScreenRect ScaleChanged(const Frame& frame, const ScreenRect& changed, int width, int height,
                          std::uint32_t* out, int pitch);
  // The output pixels of a `width` x `height` scaling that read from the
  // frame pixels in `changed`.
  ScreenRect ChangedArea(const Frame& frame, const ScreenRect& changed, int width, int height);
  // Scales only the output pixels in `area` (within `width` x `height`);
  // `out` points at the first of them, so a band or a part of the window can
  // be scaled without a buffer for the whole picture.
  void ScaleArea(const Frame& frame, const ScreenRect& area, int width, int height,
                 std::uint32_t* out, int pitch);

 private:
  // For each output column (or row): the two source pixels and the weight of
  // the second, 0-256.
  struct Tap {
    int first;
    int second;
    int weight;
  };
  static std::vector<Tap> Taps(int source, int target);
  // The output span whose taps read from source pixels [first, end).
  static void Span(const std::vector<Tap>& taps, int first, int end, int& from, int& to);
  void Prepare(const Frame& frame, int width, int height);
  void ScaleRow(const std::uint32_t* source, int from, int to, std::uint32_t* out) const;

  int sourceWidth_ = 0;
  int sourceHeight_ = 0;
  int width_ = 0;
  int height_ = 0;
  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
  std::vector<std::uint32_t> upper_;
  std::vector<std::uint32_t> lower_;
};
