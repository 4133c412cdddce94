// Lines, circles, flood fill and outline drawing strings on the graphics screen.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "pc/graphics_screen.h"

void GraphicsScreen::PixelLine(int x1, int y1, int x2, int y2, int attribute) {
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int stepX = x1 < x2 ? 1 : -1;
  const int stepY = y1 < y2 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    Plot(x1, y1, attribute);
    if (x1 == x2 && y1 == y2) break;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x1 += stepX;
    }
    if (twice <= dx) {
      error += dx;
      y1 += stepY;
    }
  }
}

void GraphicsScreen::Line(double x1, double y1, double x2, double y2, int attribute) {
  const int endX = PixelX(x2);
  const int endY = PixelY(y2);
  PixelLine(PixelX(x1), PixelY(y1), endX, endY, attribute);
  lastX_ = endX;
  lastY_ = endY;
  ++version_;
}

// Midpoint ellipse with integer radii: the outline is 8-connected, so a
// 4-connected fill inside it cannot leak out.
void GraphicsScreen::Circle(double x, double y, double radius, int attribute) {
  const int cx = PixelX(x);
  const int cy = PixelY(y);
  const double scale =
      worldSet_ ? (viewRight_ - viewLeft_) / std::abs(worldRight_ - worldLeft_) : 1.0;
  const double horizontal = std::abs(radius) * scale;
  const long long a = std::lround(std::min(horizontal, 1.0e5));
  const long long b = std::lround(std::min(horizontal * Aspect(), 1.0e5));
  lastX_ = cx;
  lastY_ = cy;
  ++version_;
  if (a == 0 || b == 0) {
    PixelLine(static_cast<int>(cx - a), static_cast<int>(cy - b), static_cast<int>(cx + a),
              static_cast<int>(cy + b), attribute);
    return;
  }
  const auto plotFour = [&](long long px, long long py) {
    Plot(static_cast<int>(cx + px), static_cast<int>(cy + py), attribute);
    Plot(static_cast<int>(cx - px), static_cast<int>(cy + py), attribute);
    Plot(static_cast<int>(cx + px), static_cast<int>(cy - py), attribute);
    Plot(static_cast<int>(cx - px), static_cast<int>(cy - py), attribute);
  };
  const long long a2 = a * a;
  const long long b2 = b * b;
  // Region 1: the slope is shallower than -1; step x, sometimes y.
  long long px = 0;
  long long py = b;
  long long decision = 4 * b2 - 4 * a2 * b + a2;  // 4 x (b² - a²b + a²/4)
  while (b2 * px <= a2 * py) {
    plotFour(px, py);
    if (decision >= 0) {
      --py;
      decision -= 8 * a2 * py;
    }
    ++px;
    decision += 4 * b2 * (2 * px + 1);
  }
  // Region 2: the slope is steeper; step y, sometimes x.
  px = a;
  py = 0;
  decision = 4 * a2 - 4 * b2 * a + b2;
  while (a2 * py <= b2 * px) {
    plotFour(px, py);
    if (decision >= 0) {
      --px;
      decision -= 8 * b2 * px;
    }
    ++py;
    decision += 4 * a2 * (2 * py + 1);
  }
}

// Scanline flood fill over the 4-connected region of pixels that are not the
// border colour, confined to the viewport. Each pixel is visited once.
void GraphicsScreen::Paint(double x, double y, int fill, int border) {
  const int startX = PixelX(x);
  const int startY = PixelY(y);
  border &= 15;
  if (!InViewport(startX, startY)) return;
  std::vector<std::uint8_t>& pixels = Memory();
  const int viewWidth = viewRight_ - viewLeft_ + 1;
  paintVisited_.assign(static_cast<std::size_t>(viewWidth) * (viewBottom_ - viewTop_ + 1), 0);
  const auto passable = [&](int px, int py) {
    return InViewport(px, py) && pixels[py * width_ + px] != border &&
           !paintVisited_[(py - viewTop_) * viewWidth + px - viewLeft_];
  };
  std::vector<std::pair<int, int>> seeds{{startX, startY}};
  while (!seeds.empty()) {
    const auto [seedX, seedY] = seeds.back();
    seeds.pop_back();
    if (!passable(seedX, seedY)) continue;
    int left = seedX;
    while (passable(left - 1, seedY)) --left;
    int right = seedX;
    while (passable(right + 1, seedY)) ++right;
    for (int px = left; px <= right; ++px) {
      pixels[seedY * width_ + px] = static_cast<std::uint8_t>(fill & 15);
      paintVisited_[(seedY - viewTop_) * viewWidth + px - viewLeft_] = 1;
    }
    dirty_.Include({left, seedY, right + 1, seedY + 1});
    for (const int nextY : {seedY - 1, seedY + 1}) {
      bool inRun = false;
      for (int px = left; px <= right; ++px) {
        const bool open = passable(px, nextY);
        if (open && !inRun) seeds.emplace_back(px, nextY);
        inRun = open;
      }
    }
  }
  ++version_;
}

namespace {

// Reads the number after a command letter; none means 1.
int ReadNumber(std::string_view commands, std::size_t& at) {
  while (at < commands.size() && commands[at] == ' ') ++at;
  if (at >= commands.size() || !std::isdigit(static_cast<unsigned char>(commands[at]))) return 1;
  int number = 0;
  while (at < commands.size() && std::isdigit(static_cast<unsigned char>(commands[at]))) {
    number = std::min(number * 10 + (commands[at] - '0'), 100000);
    ++at;
  }
  return number;
}

}  // namespace

// The outline language: "c" n sets the colour (for this string); u d l r
// move up, down, left, right and e f g h diagonally (up-right, down-right,
// down-left, up-left) by n pixels, drawing a line; "b" before a move moves
// without drawing, "n" before a move returns to where the move started.
void GraphicsScreen::Draw(std::string_view commands) {
  int colour = drawColour_;
  int x = static_cast<int>(lastX_);
  int y = static_cast<int>(lastY_);
  bool blind = false;
  bool returning = false;
  std::size_t at = 0;
  while (at < commands.size()) {
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(commands[at])));
    ++at;
    int dx = 0;
    int dy = 0;
    switch (letter) {
      case 'b':
        blind = true;
        continue;
      case 'n':
        returning = true;
        continue;
      case 'c':
        colour = ReadNumber(commands, at) & 15;
        continue;
      case 'u':
        dy = -1;
        break;
      case 'd':
        dy = 1;
        break;
      case 'l':
        dx = -1;
        break;
      case 'r':
        dx = 1;
        break;
      case 'e':
        dx = 1, dy = -1;
        break;
      case 'f':
        dx = 1, dy = 1;
        break;
      case 'g':
        dx = -1, dy = 1;
        break;
      case 'h':
        dx = -1, dy = -1;
        break;
      default:
        continue;
    }
    const int length = ReadNumber(commands, at);
    const int endX = x + dx * length;
    const int endY = y + dy * length;
    if (!blind) PixelLine(x, y, endX, endY, colour);
    if (!returning) {
      x = endX;
      y = endY;
    }
    blind = false;
    returning = false;
  }
  lastX_ = x;
  lastY_ = y;
  ++version_;
}
