// Checks pictures taken in the real-window test.
//
//   window_check cells SHOT.png ROW COLUMN CODE FOREGROUND BACKGROUND [...]
//     SHOT.png is a 640 x 400 text screen; each cell must show the font's
//     glyph of CODE in the two colours (0-15), pixel for pixel.
//   window_check letterbox ROOT.png X Y WIDTH HEIGHT
//     ROOT.png is the X screen; the window at X, Y, WIDTH x HEIGHT must show a
//     blue 4:3 picture, centred, framed in red and letterboxed in black, with
//     yellow text in row 2 from column 3 to 10.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pc/font.h"
#include "png_picture.h"

namespace {

constexpr std::uint32_t BLUE = TEXT_COLOURS[1];
constexpr std::uint32_t RED = TEXT_COLOURS[4];
constexpr std::uint32_t YELLOW = TEXT_COLOURS[14];
constexpr std::uint32_t BLACK = 0;

// Colours after smooth scaling are close to, not always equal to, the source.
bool Near(std::uint32_t a, std::uint32_t b, int tolerance = 40) {
  for (int shift = 0; shift <= 16; shift += 8) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
        tolerance) {
      return false;
    }
  }
  return true;
}

int CheckCells(const Picture& shot, int count, char** args) {
  if (shot.width != 640 || shot.height != 400) {
    std::fprintf(stderr, "screenshot is %d x %d, not 640 x 400\n", shot.width, shot.height);
    return 1;
  }
  int failures = 0;
  for (int i = 0; i + 4 < count; i += 5) {
    const int row = std::atoi(args[i]);
    const int column = std::atoi(args[i + 1]);
    const int code = std::atoi(args[i + 2]);
    const std::uint32_t ink = TEXT_COLOURS[std::atoi(args[i + 3]) & 15];
    const std::uint32_t paper = TEXT_COLOURS[std::atoi(args[i + 4]) & 15];
    const std::uint8_t* glyph = Glyph8x16(static_cast<std::uint8_t>(code));
    int wrong = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 8; ++x) {
        const std::uint32_t want = (glyph[y] & (0x80 >> x)) ? ink : paper;
        if (shot.At((column - 1) * 8 + x, (row - 1) * 16 + y) != want) ++wrong;
      }
    }
    if (wrong > 0) {
      std::fprintf(stderr, "cell %d,%d: %d of 128 pixels differ from character %d\n", row, column,
                   wrong, code);
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}

int CheckLetterbox(const Picture& root, int left, int top, int width, int height) {
  const int right = left + width - 1;
  const int bottom = top + height - 1;
  if (left < 0 || top < 0 || right >= root.width || bottom >= root.height) {
    std::fprintf(stderr, "window %dx%d at %d,%d is not on the screen\n", width, height, left, top);
    return 1;
  }
  // The picture: the bounding box of its blue background.
  int x1 = right, y1 = bottom, x2 = left, y2 = top;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      if (!Near(root.At(x, y), BLUE, 8)) continue;
      x1 = std::min(x1, x), x2 = std::max(x2, x), y1 = std::min(y1, y), y2 = std::max(y2, y);
    }
  }
  const int pictureWidth = x2 - x1 + 1;
  const int pictureHeight = y2 - y1 + 1;
  std::printf("picture %dx%d at %d,%d in window %dx%d at %d,%d\n", pictureWidth, pictureHeight,
              x1 - left, y1 - top, width, height, left, top);
  int failures = 0;
  auto fail = [&failures](const char* what) {
    std::fprintf(stderr, "%s\n", what);
    ++failures;
  };
  if (pictureWidth < 100 || pictureHeight < 75) return fail("no blue picture in the window"), 1;
  if (std::abs(pictureWidth * 3 - pictureHeight * 4) > 8) fail("the picture is not 4:3");
  if (std::abs((x1 - left) - (right - x2)) > 2 || std::abs((y1 - top) - (bottom - y2)) > 2) {
    fail("the picture is not centred");
  }
  const int midX = (x1 + x2) / 2;
  const int midY = (y1 + y2) / 2;
  if (!Near(root.At(x1 - 2, midY), RED) || !Near(root.At(x2 + 2, midY), RED) ||
      !Near(root.At(midX, y1 - 2), RED) || !Near(root.At(midX, y2 + 2), RED)) {
    fail("no border-coloured frame around the picture");
  }
  // Letterbox: the wider margin beyond the frame is black.
  const bool bars = (x1 - left) > (y1 - top);
  const std::uint32_t edgeA = bars ? root.At(left + 1, midY) : root.At(midX, top + 1);
  const std::uint32_t edgeB = bars ? root.At(right - 1, midY) : root.At(midX, bottom - 1);
  if (edgeA != BLACK || edgeB != BLACK) fail("the margins beside the picture are not black");
  // Row 2, columns 3 to 10 hold yellow text; row 1 holds none.
  auto yellowIn = [&](int row) {
    int count = 0;
    const int rowTop = y1 + pictureHeight * (row - 1) / 25;
    const int rowBottom = y1 + pictureHeight * row / 25;
    for (int y = rowTop; y < rowBottom; ++y) {
      for (int x = x1 + pictureWidth * 2 / 80; x < x1 + pictureWidth * 10 / 80; ++x) {
        if (Near(root.At(x, y), YELLOW)) ++count;
      }
    }
    return count;
  };
  if (yellowIn(2) < 50 || yellowIn(1) != 0) fail("the yellow text is not in row 2");
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: window_check cells|letterbox PICTURE.png ...\n");
    return 2;
  }
  const std::string mode = argv[1];
  Picture picture;
  if (!LoadPicture(argv[2], picture)) return 1;
  if (mode == "cells") return CheckCells(picture, argc - 3, argv + 3);
  if (mode == "letterbox" && argc == 7) {
    return CheckLetterbox(picture, std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                          std::atoi(argv[6]));
  }
  std::fprintf(stderr, "window_check: unknown check\n");
  return 2;
}
