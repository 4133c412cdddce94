#include "hosts/sdl/screenshot.h"

#include <dlfcn.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// libpng is loaded at the first screenshot instead of at every start, which
// would pay for its loading, relocations and page faults whether or not a
// screenshot is ever taken.
static_assert(PNG_LIBPNG_VER_MAJOR == 1 && PNG_LIBPNG_VER_MINOR == 6 && PNG_LIBPNG_VER_SONUM == 16,
              "the library's file name below follows the headers' version");
constexpr const char* PNG_LIBRARY = "libpng16.so.16";

struct PngFunctions {
  decltype(&png_image_write_to_file) writeToFile = nullptr;
  decltype(&png_image_free) free = nullptr;
  std::string error;  // why they could not be loaded
};

template <typename Function>
void Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
}

const PngFunctions& Png() {
  static const PngFunctions png = [] {
    PngFunctions loaded;
    void* library = dlopen(PNG_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      loaded.error = dlerror();
      return loaded;
    }
    Find(library, "png_image_write_to_file", loaded.writeToFile);
    Find(library, "png_image_free", loaded.free);
    if (loaded.writeToFile == nullptr || loaded.free == nullptr) {
      loaded.error = std::string(PNG_LIBRARY) + " lacks the simplified writing functions";
    }
    return loaded;
  }();
  return png;
}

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

std::string SaveScreenshot(Frame frame) {
  const PngFunctions& png = Png();
  if (!png.error.empty()) {
    std::fprintf(stderr, "Ballista: cannot save a screenshot without libpng: %s\n",
                 png.error.c_str());
    return "";
  }
  std::string name = FreeScreenshotName();
  if (name.empty()) {
    std::fprintf(stderr, "Ballista: no free screenshot name (ballista_001 to 999 exist)\n");
    return "";
  }
  // The pixels become the file's RGB bytes in place, with no second copy of
  // the picture: three bytes are written for each four read, so none is
  // overwritten before it is read.
  auto* rgb = reinterpret_cast<png_byte*>(frame.pixels.data());
  std::size_t at = 0;
  for (const std::uint32_t pixel : frame.pixels) {
    rgb[at++] = static_cast<png_byte>(pixel >> 16);
    rgb[at++] = static_cast<png_byte>(pixel >> 8);
    rgb[at++] = static_cast<png_byte>(pixel);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(frame.width);
  image.height = static_cast<png_uint_32>(frame.height);
  image.format = PNG_FORMAT_RGB;
  if (!png.writeToFile(&image, name.c_str(), 0, rgb, 0, nullptr)) {
    std::fprintf(stderr, "Ballista: %s: %s\n", name.c_str(), image.message);
    png.free(&image);
    return "";
  }
  return name;
}
