// The window surface after many small presents equals one drawn whole: what
// changed, the border and the pointer (moved, hidden, over changed pixels)
// all end up where a whole present puts them. Runs on SDL's dummy video
// driver, whose window surface is plain memory.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "headless/headless_host.h"
#include "host_common/renderer.h"
#include "hosts/sdl/sdl_video.h"
#include "pc/pc.h"

namespace {

// Takes one emulated screen through 300 random steps and shows the frame after each in two
// windows, one given only the changed rectangle and the other drawn whole, then compares their
// surfaces. The small presents build on what the surface already holds, so that window gets one
// whole present before the loop. The fixed seed repeats the same steps on each run.
class IncrementalPresent : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL picks its video driver inside SDL_Init, so the variable must be set first.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  void TearDown() override { SDL_Quit(); }
};

std::vector<std::uint32_t> SurfacePixels(SDL_Window* window) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < surface->h; ++y) {
    // The pitch is in bytes and may exceed the width times four, so rows are stepped in bytes and
    // only w pixels of each are kept.
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch);
    pixels.insert(pixels.end(), row, row + surface->w);
  }
  return pixels;
}

TEST_F(IncrementalPresent, ManySmallPresentsEqualOneWholePresent) {
  std::mt19937 random(11);
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  HeadlessHost host;
  Pc pc(host);
  FrameRenderer renderer;
  SdlVideo incremental;
  SdlVideo whole;
  SDL_SetWindowSize(whole.Window(), 700, 500);
  SDL_SetWindowSize(incremental.Window(), 700, 500);
  PointerView pointer;
  incremental.Present(renderer.Current(), renderer.Update(pc, true, true), true, pointer);
  for (int step = 0; step < 300; ++step) {
    // Of the 100 values, 3 choose a graphics mode, 2 text mode, 20 change the pointer and 75 draw
    // in the current mode.
    const int choice = pick(0, 99);
    if (choice < 3) {
      pc.SetGraphicsMode(pick(0, 1) == 0 ? 9 : 12);
    } else if (choice < 5) {
      pc.SetTextMode();
    } else if (choice < 25) {
      pointer = {pick(0, 4) > 0, pick(0, 1000) / 1000.0, pick(0, 1000) / 1000.0};
    } else if (pc.Mode() == ScreenMode::TEXT) {
      if (choice < 30) pc.text.SetBorder(pick(0, 15));
      pc.text.Locate(pick(1, 25), pick(1, 80));
      pc.text.SetColour(pick(0, 15), pick(0, 7));
      pc.text.Print(std::string(pick(1, 5), static_cast<char>(pick(33, 126))));
    } else {
      const int w = pc.graphics.Width();
      const int h = pc.graphics.Height();
      for (int i = pick(1, 3); i > 0; --i)
        pc.graphics.SetPixel(pick(0, w - 1), pick(0, h - 1), pick(0, 15));
      if (choice < 40)
        pc.graphics.Line(pick(0, w - 1), pick(0, h - 1), pick(0, w - 1), pick(0, h - 1),
                         pick(0, 15));
    }
    // Pointer steps come here too: they draw nothing, yet the old pointer must still go from the
    // incremental window.
    const ScreenRect changed = renderer.Update(pc, true, true);
    incremental.Present(renderer.Current(), changed, false, pointer);
    whole.Present(renderer.Current(), {}, true, pointer);
    // Comparing to a bool keeps a mismatch from printing both surfaces, each of about 350,000
    // pixels.
    ASSERT_TRUE(SurfacePixels(incremental.Window()) == SurfacePixels(whole.Window()))
        << "step " << step;
  }
}

}  // namespace
