/*
 * Resizes a square picture by area averaging and saves it as a PNG. Colours stay premultiplied by
 * alpha while Resample sums them, so a transparent pixel adds no colour to its neighbours. The
 * alpha is divided out only in Argb, which WritePng calls for each pixel before handing the bytes
 * to libpng.
 */
#include "image.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace {

// How much of source pixel j the output pixel i covers, for `ratio` source
// pixels per output pixel.
double Overlap(int i, int j, double ratio) {
  const double start = std::max(i * ratio, static_cast<double>(j));
  const double end = std::min((i + 1) * ratio, static_cast<double>(j + 1));
  // Negative when the two spans do not meet, hence the floor of 0. With ratio 2.5, output pixel 1
  // spans 2.5 to 5, so source pixel 2 counts 0.5.
  return std::max(0.0, end - start);
}

int Channel(double value) {
  return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
}

}  // namespace

Image Resample(const Image& image, int size) {
  const double ratio = static_cast<double>(image.size) / size;
  Image result(size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      std::array<double, 4> sum{};
      double weight = 0;
      // With ratio 2.5, output row 0 reads source rows 0 to 2, the last at half weight. The cap at
      // image.size keeps a product rounded upwards from reading past the edge.
      for (int sy = static_cast<int>(y * ratio);
           sy < std::min(image.size, static_cast<int>(std::ceil((y + 1) * ratio))); ++sy) {
        for (int sx = static_cast<int>(x * ratio);
             sx < std::min(image.size, static_cast<int>(std::ceil((x + 1) * ratio))); ++sx) {
          const double w = Overlap(y, sy, ratio) * Overlap(x, sx, ratio);
          for (int c = 0; c < 4; ++c) sum[c] += w * image.At(sx, sy)[c];
          weight += w;
        }
      }
      // Dividing by the weight actually gathered keeps an even area even, whatever the rounding in
      // the overlaps.
      for (int c = 0; c < 4; ++c) result.At(x, y)[c] = sum[c] / weight;
    }
  }
  return result;
}

std::uint32_t Argb(const std::array<double, 4>& pixel) {
  const double alpha = pixel[3];
  const auto straight = [alpha](double value) { return alpha > 0 ? value / alpha : 0.0; };
  return static_cast<std::uint32_t>(Channel(alpha)) << 24 |
         static_cast<std::uint32_t>(Channel(straight(pixel[0]))) << 16 |
         static_cast<std::uint32_t>(Channel(straight(pixel[1]))) << 8 |
         static_cast<std::uint32_t>(Channel(straight(pixel[2])));
}

void WritePng(const Image& image, const std::string& path) {
  std::vector<png_byte> rgba;
  for (const auto& pixel : image.pixels) {
    const std::uint32_t argb = Argb(pixel);
    // PNG_FORMAT_RGBA wants the bytes in this order in memory, so shifts pick them out
    // independently of the machine's byte order.
    rgba.push_back(static_cast<png_byte>(argb >> 16));
    rgba.push_back(static_cast<png_byte>(argb >> 8));
    rgba.push_back(static_cast<png_byte>(argb));
    rgba.push_back(static_cast<png_byte>(argb >> 24));
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.size);
  png.height = static_cast<png_uint_32>(image.size);
  png.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&png, path.c_str(), 0, rgba.data(), 0, nullptr)) {
    const std::string reason = png.message;
    png_image_free(&png);
    throw std::runtime_error(path + ": " + reason);
  }
}
