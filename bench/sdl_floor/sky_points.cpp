// The floor for the aiming wait: the least an SDL program does to show what
// the game shows then. It opens a window as bare_window does (WIDTH HEIGHT,
// 660 x 500 if not given), fills it once, then every 1/12.5 s puts four
// specks on the lower half of a 4:3 picture of a 640 x 350 screen, each as
// large as one of that screen's pixels in the window, pushes only those to
// the display, and sleeps on the event queue in between; the game gathers
// its sky's changes into presents at that pace. Without a GPU it draws on
// the window surface through the X server, as the game does.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

namespace {

constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 350;
constexpr int SPECKS_PER_PRESENT = 4;
constexpr Uint32 PRESENT_MS = 80;

bool HasGpu() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (entry.path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

// The picture as the game lays it out: 4:3 within a frame of 1.5 % of its width.
SDL_Rect Picture(int width, int height) {
  const int fit = std::min(width, height * 4 / 3);
  const int border = std::max(1, static_cast<int>(std::lround(fit * 0.015)));
  int w = std::max(4, width - 2 * border);
  int h = static_cast<int>(std::lround(w * 3.0 / 4.0));
  if (h > height - 2 * border) {
    h = std::max(3, height - 2 * border);
    w = static_cast<int>(std::lround(h * 4.0 / 3.0));
  }
  return {(width - w) / 2, (height - h) / 2, w, h};
}

void Fill(SDL_Window* window) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  SDL_UpdateWindowSurface(window);
}

void PutSpecks(SDL_Window* window, std::mt19937& random) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return;
  const SDL_Rect picture = Picture(surface->w, surface->h);
  const int w = (picture.w + SCREEN_WIDTH - 1) / SCREEN_WIDTH;
  const int h = (picture.h + SCREEN_HEIGHT - 1) / SCREEN_HEIGHT;
  std::uniform_int_distribution<int> column(0, SCREEN_WIDTH - 1);
  std::uniform_int_distribution<int> row(SCREEN_HEIGHT / 2, SCREEN_HEIGHT - 1);
  const Uint32 colour = SDL_MapRGB(surface->format, 0xAA, 0x55, 0x00);
  std::array<SDL_Rect, SPECKS_PER_PRESENT> specks{};
  for (SDL_Rect& speck : specks) {
    speck = {picture.x + column(random) * picture.w / SCREEN_WIDTH,
             picture.y + row(random) * picture.h / SCREEN_HEIGHT, w, h};
    SDL_FillRect(surface, &speck, colour);
  }
  SDL_UpdateWindowSurfaceRects(window, specks.data(), static_cast<int>(specks.size()));
}

}  // namespace

int main(int argc, char** argv) {
  const int width = argc > 2 ? std::atoi(argv[1]) : 660;
  const int height = argc > 2 ? std::atoi(argv[2]) : 500;
  if (!HasGpu()) {
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "specks: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("Ballista", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr || SDL_GetWindowSurface(window) == nullptr) {
    std::fprintf(stderr, "specks: %s\n", SDL_GetError());
    return 1;
  }
  Fill(window);
  std::mt19937 random(1);
  Uint32 next = SDL_GetTicks() + PRESENT_MS;
  for (;;) {
    const Uint32 now = SDL_GetTicks();
    if (static_cast<Sint32>(next - now) <= 0) {
      PutSpecks(window, random);
      next += PRESENT_MS;
      continue;
    }
    SDL_Event event;
    if (!SDL_WaitEventTimeout(&event, static_cast<int>(next - now))) continue;
    if (event.type == SDL_QUIT) break;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
      Fill(window);
    }
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
