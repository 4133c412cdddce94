#pragma once

#include <array>
#include <string>
#include <vector>

// A square RGBA picture with premultiplied alpha, channels 0 to 1.
struct Image {
  int size = 0;
  std::vector<std::array<double, 4>> pixels;  // red, green, blue, alpha; row by row, top first

  explicit Image(int side) : size(side), pixels(static_cast<std::size_t>(side) * side) {}
  std::array<double, 4>& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * size + x]; }
  const std::array<double, 4>& At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * size + x];
  }
};

// The picture at another size, each new pixel the area-weighted mean of the
// pixels it covers.
Image Resample(const Image& image, int size);

// 0xAARRGGBB, not premultiplied.
std::uint32_t Argb(const std::array<double, 4>& pixel);

// Writes the picture as an 8-bit RGBA PNG; throws std::runtime_error on failure.
void WritePng(const Image& image, const std::string& path);
