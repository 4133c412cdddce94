/*
 * Resizes a picture as if each source pixel were first enlarged to a block of whole size and the
 * result then sampled with linear blending, so an enlarged picture stays crisp and mixes colours
 * just at pixel edges. Scale rebuilds the tap tables and row buffers when a size changes, then
 * makes each output row from one or two source rows that ScaleRow has fitted to the width.
 */
#include "platform/sdl/sharp_scale.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Blends two 0xAARRGGBB pixels, `weight` of 256 towards `b`.
std::uint32_t Blend(std::uint32_t a, std::uint32_t b, int weight) {
  if (weight == 0 || a == b) return a;
  const std::uint32_t w = static_cast<std::uint32_t>(weight);
  const std::uint32_t v = 256 - w;
  // The two weights add up to 256, so full red, 0xFF0000 * 256, still fits in 32 bits and blue's
  // product stays below red's bits.
  const std::uint32_t redBlue = (((a & 0xFF00FF) * v + (b & 0xFF00FF) * w) >> 8) & 0xFF00FF;
  const std::uint32_t green = (((a & 0x00FF00) * v + (b & 0x00FF00) * w) >> 8) & 0x00FF00;
  return 0xFF000000u | redBlue | green;
}

}  // namespace

// With source 2 and target 3, factor is 2 and upscaled 4: output pixel 1 lies at 1.5, between
// upscaled pixels 1 and 2, which gives {0, 1, 128}, while pixels 0 and 2 fall inside one source
// pixel each.
std::vector<SharpScaler::Tap> SharpScaler::Taps(int source, int target) {
  const int factor = std::max(1, (target + source - 1) / source);
  const int upscaled = source * factor;
  std::vector<Tap> taps(target);
  for (int i = 0; i < target; ++i) {
    // The centre of output pixel i in the upscaled picture's pixel grid.
    const double at = (i + 0.5) * upscaled / target - 0.5;
    const int left = std::clamp(static_cast<int>(std::floor(at)), 0, upscaled - 1);
    const int right = std::min(left + 1, upscaled - 1);
    const int weight = static_cast<int>(std::lround((at - std::floor(at)) * 256));
    taps[i] = {left / factor, right / factor, at < 0 ? 0 : weight};
  }
  return taps;
}

void SharpScaler::ScaleRow(const std::uint32_t* source, std::uint32_t* out) const {
  for (int x = 0; x < width_; ++x) {
    const Tap& tap = columns_[x];
    out[x] = Blend(source[tap.first], source[tap.second], tap.weight);
  }
}

void SharpScaler::Scale(const Frame& frame, int width, int height, std::uint32_t* out, int pitch) {
  if (frame.width != sourceWidth_ || frame.height != sourceHeight_ || width != width_ ||
      height != height_) {
    sourceWidth_ = frame.width;
    sourceHeight_ = frame.height;
    width_ = width;
    height_ = height;
    columns_ = Taps(frame.width, width);
    rows_ = Taps(frame.height, height);
    upper_.assign(width, 0);
    lower_.assign(width, 0);
  }
  // Each source row is scaled across once; rows on a pixel edge blend two.
  int upperRow = -1;
  // Both start at -1 in each call, because the buffers still hold rows of an earlier frame.
  int lowerRow = -1;
  for (int y = 0; y < height; ++y) {
    const Tap& tap = rows_[y];
    if (upperRow != tap.first) {
      // Further down the picture the lower row becomes the upper one; swapping the buffers saves
      // scaling it again.
      if (lowerRow == tap.first) {
        std::swap(upper_, lower_);
        std::swap(upperRow, lowerRow);
      } else {
        ScaleRow(&frame.pixels[static_cast<std::size_t>(tap.first) * frame.width], upper_.data());
        upperRow = tap.first;
      }
    }
    auto* line = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(out) +
                                                  static_cast<std::size_t>(y) * pitch);
    if (tap.second == tap.first || tap.weight == 0) {
      std::memcpy(line, upper_.data(), static_cast<std::size_t>(width) * 4);
      continue;
    }
    if (lowerRow != tap.second) {
      ScaleRow(&frame.pixels[static_cast<std::size_t>(tap.second) * frame.width], lower_.data());
      lowerRow = tap.second;
    }
    for (int x = 0; x < width; ++x) line[x] = Blend(upper_[x], lower_[x], tap.weight);
  }
}
