#include "hosts/sdl/screenshot.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

std::string FreeScreenshotName() {
  for (int number = 1; number <= 999; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "ballista_%03d.png", number);
    std::error_code error;
    if (!std::filesystem::exists(name, error) && !error) return name;
  }
  return "";
}

}  // namespace

std::string SaveScreenshot(const Frame& frame) {
  std::string name = FreeScreenshotName();
  if (name.empty()) {
    std::fprintf(stderr, "Ballista: no free screenshot name (ballista_001 to 999 exist)\n");
    return "";
  }
  std::vector<png_byte> rgb;
  rgb.reserve(frame.pixels.size() * 3);
  for (const std::uint32_t pixel : frame.pixels) {
    rgb.push_back(static_cast<png_byte>(pixel >> 16));
    rgb.push_back(static_cast<png_byte>(pixel >> 8));
    rgb.push_back(static_cast<png_byte>(pixel));
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(frame.width);
  image.height = static_cast<png_uint_32>(frame.height);
  image.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&image, name.c_str(), 0, rgb.data(), 0, nullptr)) {
    std::fprintf(stderr, "Ballista: %s: %s\n", name.c_str(), image.message);
    png_image_free(&image);
    return "";
  }
  return name;
}
