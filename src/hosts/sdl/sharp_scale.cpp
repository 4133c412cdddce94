/*
 * Resamples a frame on the CPU through two tables, one for columns and one for rows, which give
 * each output pixel its two source pixels and a blend weight. Prepare rebuilds the tables when a
 * size changes, and the scaling calls go through it first. ChangedArea turns changed frame pixels
 * into an output rectangle; ScaleArea fills a rectangle from the top down, keeping two stretched
 * source rows to blend between. Tables and row buffers are members that the calls overwrite, so
 * one scaler cannot run two calls at the same time.
 */
#include "hosts/sdl/sharp_scale.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Blends two 0xAARRGGBB pixels, `weight` of 256 towards `b`.
std::uint32_t Blend(std::uint32_t a, std::uint32_t b, int weight) {
  // This shortcut keeps the alpha of `a`, while a real blend sets alpha to 0xFF.
  if (weight == 0 || a == b) return a;
  const std::uint32_t w = static_cast<std::uint32_t>(weight);
  const std::uint32_t v = 256 - w;
  // Red and blue share one multiplication: the weights add up to 256, so a channel's sum is at
  // most 255 * 256 and cannot spill into the next one. Weight 64 from 0 towards 200 gives 200 * 64
  // >> 8 = 50.
  const std::uint32_t redBlue = (((a & 0xFF00FF) * v + (b & 0xFF00FF) * w) >> 8) & 0xFF00FF;
  const std::uint32_t green = (((a & 0x00FF00) * v + (b & 0x00FF00) * w) >> 8) & 0x00FF00;
  return 0xFF000000u | redBlue | green;
}

}  // namespace

std::vector<SharpScaler::Tap> SharpScaler::Taps(int source, int target) {
  // Rounds up, so the upscaled size is never below the target; `source` must be above 0. 320 to
  // 800 gives factor 3 and 960 upscaled pixels.
  const int factor = std::max(1, (target + source - 1) / source);
  const int upscaled = source * factor;
  std::vector<Tap> taps(target);
  for (int i = 0; i < target; ++i) {
    // The centre of output pixel i in the upscaled picture's pixel grid.
    const double at = (i + 0.5) * upscaled / target - 0.5;
    // With 320 to 800, output pixel 1 lies at 1.3, and both its taps fall in source pixel 0, so it
    // stays unblended. Pixel 2 lies at 2.5, between upscaled pixels 2 and 3, and blends source
    // pixels 0 and 1 with weight 128.
    const int left = std::clamp(static_cast<int>(std::floor(at)), 0, upscaled - 1);
    const int right = std::min(left + 1, upscaled - 1);
    const int weight = static_cast<int>(std::lround((at - std::floor(at)) * 256));
    taps[i] = {left / factor, right / factor, at < 0 ? 0 : weight};
  }
  return taps;
}

// A pixel that blends across an edge belongs to the spans of both its sources. With 320 to 800,
// source pixel 1 alone gives the output span [2, 5), whose pixel 2 also reads source pixel 0.
void SharpScaler::Span(const std::vector<Tap>& taps, int first, int end, int& from, int& to) {
  // Both taps only grow along the output, so the span is contiguous.
  from = static_cast<int>(std::partition_point(taps.begin(), taps.end(),
                                               [&](const Tap& t) { return t.second < first; }) -
                          taps.begin());
  to = static_cast<int>(
      std::partition_point(taps.begin(), taps.end(), [&](const Tap& t) { return t.first < end; }) -
      taps.begin());
}

// `out` is indexed by output column, not from `from`, so it must be a row buffer of the full
// width.
void SharpScaler::ScaleRow(const std::uint32_t* source, int from, int to,
                           std::uint32_t* out) const {
  for (int x = from; x < to; ++x) {
    const Tap& tap = columns_[x];
    out[x] = Blend(source[tap.first], source[tap.second], tap.weight);
  }
}

// Only sizes are compared, so new pixels in a frame of the same size cost no rebuild.
void SharpScaler::Prepare(const Frame& frame, int width, int height) {
  if (frame.width == sourceWidth_ && frame.height == sourceHeight_ && width == width_ &&
      height == height_) {
    return;
  }
  sourceWidth_ = frame.width;
  sourceHeight_ = frame.height;
  width_ = width;
  height_ = height;
  columns_ = Taps(frame.width, width);
  rows_ = Taps(frame.height, height);
  upper_.assign(width, 0);
  lower_.assign(width, 0);
}

void SharpScaler::Scale(const Frame& frame, int width, int height, std::uint32_t* out, int pitch) {
  ScaleChanged(frame, {0, 0, frame.width, frame.height}, width, height, out, pitch);
}

ScreenRect SharpScaler::ScaleChanged(const Frame& frame, const ScreenRect& changed, int width,
                                     int height, std::uint32_t* out, int pitch) {
  const ScreenRect area = ChangedArea(frame, changed, width, height);
  if (area.Empty()) return {};
  // ScaleArea writes its first pixel at the pointer it gets, so step down in bytes by the pitch,
  // then across in pixels.
  auto* first = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(out) +
                                                 static_cast<std::size_t>(area.top) * pitch) +
                area.left;
  ScaleArea(frame, area, width, height, first, pitch);
  return area;
}

ScreenRect SharpScaler::ChangedArea(const Frame& frame, const ScreenRect& changed, int width,
                                    int height) {
  // The spans are searched in the tables, which must fit these sizes first.
  Prepare(frame, width, height);
  const ScreenRect source = changed.Clipped({0, 0, frame.width, frame.height});
  if (source.Empty()) return {};
  ScreenRect area;
  Span(columns_, source.left, source.right, area.left, area.right);
  Span(rows_, source.top, source.bottom, area.top, area.bottom);
  // When shrinking, some source pixels are read by no output pixel: 4 pixels to 1 reads only
  // pixels 1 and 2, so a change in pixel 0 leaves nothing to draw.
  if (area.Empty()) return {};
  return area;
}

void SharpScaler::ScaleArea(const Frame& frame, const ScreenRect& area, int width, int height,
                            std::uint32_t* out, int pitch) {
  Prepare(frame, width, height);
  if (area.Empty()) return;
  // Each source row is scaled across once; rows on a pixel edge blend two.
  int upperRow = -1;
  // -1 matches no row, so rows stretched by an earlier call are not reused; the frame's pixels may
  // have changed since.
  int lowerRow = -1;
  const auto scaleRow = [&](int row, std::vector<std::uint32_t>& into) {
    ScaleRow(&frame.pixels[static_cast<std::size_t>(row) * frame.width], area.left, area.right,
             into.data());
  };
  const std::size_t bytes = static_cast<std::size_t>(area.Width()) * 4;
  for (int y = area.top; y < area.bottom; ++y) {
    const Tap& tap = rows_[y];
    if (upperRow != tap.first) {
      // Moving down, the old lower row usually becomes the upper one; swapping the buffers saves
      // stretching it again.
      if (lowerRow == tap.first) {
        std::swap(upper_, lower_);
        std::swap(upperRow, lowerRow);
      } else {
        scaleRow(tap.first, upper_);
        upperRow = tap.first;
      }
    }
    // The output pixel (area.left, y).
    auto* line = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(out) +
                                                  static_cast<std::size_t>(y - area.top) * pitch);
    if (tap.second == tap.first || tap.weight == 0) {
      std::memcpy(line, upper_.data() + area.left, bytes);
      continue;
    }
    if (lowerRow != tap.second) {
      scaleRow(tap.second, lower_);
      lowerRow = tap.second;
    }
    for (int x = area.left; x < area.right; ++x) {
      // The row buffers count from output column 0, but `line` starts at area.left.
      line[x - area.left] = Blend(upper_[x], lower_[x], tap.weight);
    }
  }
}
