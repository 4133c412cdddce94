// Turning the emulated screen into the picture the host shows, for a full
// text screen and for full EGA and VGA battlefields.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

#include "headless/headless_host.h"
#include "host_common/renderer.h"
#include "pc/pc.h"

namespace {

// Every cell in use, some of them blinking, and the cursor shown.
void FillTextScreen(Pc& pc) {
  std::mt19937 random(7);
  pc.SetTextMode();
  for (int row = 1; row <= TextScreen::ROWS; ++row) {
    pc.text.Locate(row, 1);
    for (int column = 1; column <= TextScreen::COLUMNS; ++column) {
      pc.text.SetColour(static_cast<int>(random() % 32), static_cast<int>(random() % 8));
      pc.text.Print(std::string(1, static_cast<char>(32 + random() % 220)));
    }
  }
  pc.text.Locate(12, 40);
  pc.text.ShowCursor(true);
}

// A sky, a hill and lines in all colours, like a battlefield.
void FillGraphicsScreen(Pc& pc, int videoMode) {
  pc.SetGraphicsMode(videoMode);
  GraphicsScreen& screen = pc.graphics;
  for (int y = 0; y < screen.Height(); ++y) {
    for (int x = 0; x < screen.Width(); ++x) {
      const bool ground = y > screen.Height() / 2 + (x % 200) / 4;
      screen.SetPixel(x, y, ground ? 2 : (x * 7 + y * 13) % 97 == 0 ? 15 : 0);
    }
  }
  for (int colour = 0; colour < 16; ++colour) {
    screen.Line(0, colour * 20, screen.Width() - 1, colour * 20 + 100, colour);
  }
}

void RenderText(benchmark::State& state) {
  HeadlessHost host;
  Pc pc(host);
  FillTextScreen(pc);
  Frame frame;
  bool phase = false;
  for (auto _ : state) {
    RenderFrame(pc, phase, phase, frame);
    benchmark::DoNotOptimize(frame.pixels.data());
    phase = !phase;
  }
}
BENCHMARK(RenderText);

void RenderGraphics(benchmark::State& state) {
  HeadlessHost host;
  Pc pc(host);
  FillGraphicsScreen(pc, static_cast<int>(state.range(0)));
  Frame frame;
  for (auto _ : state) {
    RenderFrame(pc, true, true, frame);
    benchmark::DoNotOptimize(frame.pixels.data());
  }
}
// 9 is the EGA mode, 12 the VGA mode.
BENCHMARK(RenderGraphics)->Arg(9)->Arg(12);

}  // namespace
