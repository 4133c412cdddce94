#pragma once

// A PNG read back for the real-window checkers: the emulated screen saved by
// Ctrl+F5, or a grab of the X screen.
#include <png.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

// The sixteen colours of a colour text screen, as a VGA card shows them; kept
// apart from the program's own palette code so that the checkers judge it.
constexpr std::array<std::uint32_t, 16> TEXT_COLOURS{
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};
constexpr int CELL_WIDTH = 8;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  std::uint32_t At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return (rgb[i] << 16) | (rgb[i + 1] << 8) | rgb[i + 2];
  }
  // Text rows are 14 pixels high on 640 x 350 and 16 on the other screens.
  int CellHeight() const { return height == 350 ? 14 : 16; }
  int Rows() const { return height / CellHeight(); }
  int Columns() const { return width / CELL_WIDTH; }
};

// Reads `name` as RGB; says why on stderr when it cannot.
inline bool LoadPicture(const char* name, Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, name)) {
    std::fprintf(stderr, "%s: %s\n", name, image.message);
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
    std::fprintf(stderr, "%s: %s\n", name, image.message);
    return false;
  }
  return true;
}
