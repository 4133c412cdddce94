// The parts of the desktop host that need no window: the tone synthesiser,
// typed text to code page 437 and the sharp scaling of the software renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "host_common/cp437_text.h"
#include "host_common/tone_synth.h"
#include "hosts/sdl/sharp_scale.h"

namespace {

constexpr int RATE = 48000;
constexpr double AMPLITUDE = ToneSynth::AMPLITUDE;
constexpr int RAMP_SAMPLES = 96;  // 2 ms at 48 kHz

std::vector<float> Render(ToneSynth& synth, int count) {
  std::vector<float> samples(count);
  synth.Render(samples.data(), count);
  return samples;
}

int FirstSound(const std::vector<float>& samples) {
  const auto it = std::find_if(samples.begin(), samples.end(), [](float s) { return s != 0; });
  return static_cast<int>(it - samples.begin());
}

double SamplesOfUnits(int units) {
  return units / (32 * 18.2065) * RATE;
}

TEST(ToneSynth, TonesStartAfterExactlyTheQueuedDurations) {
  struct Case {
    std::vector<int> pauseUnits;
  };
  // One long pause, and many short ones whose fractions of a sample must add up.
  for (const Case& c : {Case{{64}}, Case{{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}}, Case{{3, 7, 1, 250}}}) {
    ToneSynth synth(RATE);
    double total = 0;
    for (int units : c.pauseUnits) {
      synth.Queue({SILENT_FREQUENCY, units});
      total += SamplesOfUnits(units);
    }
    synth.Queue({1000, 32});
    const std::vector<float> samples = Render(synth, static_cast<int>(total) + 1000);
    EXPECT_EQ(FirstSound(samples), static_cast<int>(std::floor(total)))
        << "after " << c.pauseUnits.size() << " pauses";
  }
}

TEST(ToneSynth, PausesAndAnEmptyQueueAreSilent) {
  ToneSynth synth(RATE);
  EXPECT_EQ(FirstSound(Render(synth, 2000)), 2000);
  synth.Queue({25000, 64});
  EXPECT_EQ(FirstSound(Render(synth, 2000)), 2000);
}

TEST(ToneSynth, ToneFadesInAndOutWellBelowFullScale) {
  ToneSynth synth(RATE);
  synth.Queue({1000, 32});  // one tick: about 2636 samples
  const std::vector<float> samples = Render(synth, 4000);
  // No step out of silence: the first samples are only a fraction of the level.
  EXPECT_LE(std::abs(samples[0]), AMPLITUDE / RAMP_SAMPLES + 1e-6);
  EXPECT_LT(std::abs(samples[10]), AMPLITUDE / 4);
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::abs(s));
  EXPECT_NEAR(peak, AMPLITUDE, 1e-6);
  // After the tone, a short fade and then silence; no step back to zero.
  const int end = static_cast<int>(SamplesOfUnits(32));
  EXPECT_GT(std::abs(samples[end + 1]), 0.0f);
  for (int i = end; i < end + RAMP_SAMPLES; ++i) {
    EXPECT_LE(std::abs(samples[i + 1]), std::abs(samples[i]) + AMPLITUDE / RAMP_SAMPLES + 1e-6)
        << "at sample " << i;
  }
  EXPECT_EQ(FirstSound(std::vector<float>(samples.begin() + end + RAMP_SAMPLES + 1, samples.end())),
            static_cast<int>(samples.size()) - end - RAMP_SAMPLES - 1);
}

// The browser renders each burst of tones at once, up to Idle().
TEST(ToneSynth, IdleOnceTheQueuedTonesAndTheirFadeHaveBeenRendered) {
  ToneSynth synth(RATE);
  EXPECT_TRUE(synth.Idle());
  synth.Queue({SILENT_FREQUENCY, 32});
  synth.Queue({1000, 32});
  EXPECT_FALSE(synth.Idle());
  std::vector<float> samples;
  while (!synth.Idle()) {
    samples.push_back(0);
    synth.Render(&samples.back(), 1);
    ASSERT_LT(samples.size(), 100000u);
  }
  // Both ticks, then the fade, and nothing after.
  const int tones = static_cast<int>(std::floor(SamplesOfUnits(64)));
  EXPECT_GE(static_cast<int>(samples.size()), tones + RAMP_SAMPLES - 1);
  EXPECT_LE(static_cast<int>(samples.size()), tones + RAMP_SAMPLES + 1);
  EXPECT_NE(samples[tones + RAMP_SAMPLES / 2], 0.0f);
  EXPECT_EQ(FirstSound(Render(synth, 4000)), 4000);
}

TEST(ToneSynth, HighTonesAreAveragedOverEachSample) {
  ToneSynth synth(RATE);
  synth.Queue({5000, 320});
  const std::vector<float> samples = Render(synth, 20000);
  // Steady state: a 5000 Hz half-wave lasts 4.8 samples, so the samples that
  // hold an edge take values between the two levels, and the wave has no offset.
  int between = 0;
  double sum = 0;
  for (int i = 1000; i < 1000 + 4800; ++i) {
    EXPECT_LE(std::abs(samples[i]), AMPLITUDE + 1e-6);
    if (std::abs(samples[i]) < 0.9 * AMPLITUDE) ++between;
    sum += samples[i];
  }
  EXPECT_GT(between, 4800 / 10);
  EXPECT_NEAR(sum / 4800, 0.0, 1e-3);
}

TEST(ToneSynth, PhaseRunsOnAcrossATone) {
  // Two queued 1000 Hz tones sound exactly like one tone of their joint length.
  ToneSynth split(RATE);
  split.Queue({1000, 5});
  split.Queue({1000, 27});
  ToneSynth whole(RATE);
  whole.Queue({1000, 32});
  const std::vector<float> a = Render(split, 2500);
  const std::vector<float> b = Render(whole, 2500);
  for (int i = 0; i < 2500; ++i) ASSERT_FLOAT_EQ(a[i], b[i]) << "at sample " << i;
}

TEST(Cp437Text, TypedTextBecomesCodePage437) {
  struct Case {
    std::string utf8;
    std::vector<std::uint8_t> codes;
  };
  const std::vector<Case> cases{
      {"Az 9~", {'A', 'z', ' ', '9', '~'}},
      {"\u00e9\u00fc\u00c7\u00f1\u00d1", {130, 129, 128, 164, 165}},  // Latin-1 letters
      {"\u00bd\u2591\u2588\u00df\u03c0", {171, 176, 219, 225, 227}},  // other characters
      {"\u263a\u00a7\u2302\u00a0", {1, 21, 127, 255}},                // pictures and blanks
      {"a\u20ac\u00c0b", {'a', 'b'}},  // euro sign and A grave have no code page 437 form
      {"x\xff\xc3y", {'x', 'y'}},      // malformed bytes are dropped
      {"\U0001F600", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToCp437(c.utf8), c.codes) << c.utf8;
}

Frame MakeFrame(int width, int height, std::vector<std::uint32_t> pixels) {
  Frame frame;
  frame.width = width;
  frame.height = height;
  frame.pixels = std::move(pixels);
  return frame;
}

// Scales into rows wider than the picture, as a locked texture may have them.
std::vector<std::uint32_t> Scaled(SharpScaler& scaler, const Frame& frame, int width, int height) {
  const int stride = width + 3;
  std::vector<std::uint32_t> out(static_cast<std::size_t>(stride) * height, 0x12345678);
  scaler.Scale(frame, width, height, out.data(), stride * 4);
  std::vector<std::uint32_t> picture;
  for (int y = 0; y < height; ++y) {
    picture.insert(picture.end(), out.begin() + y * stride, out.begin() + y * stride + width);
  }
  return picture;
}

constexpr std::uint32_t BLACK = 0xFF000000;
constexpr std::uint32_t WHITE = 0xFFFFFFFF;
constexpr std::uint32_t GREY = 0xFF7F7F7F;  // half way, rounded down

TEST(SharpScaler, WholeMultiplesRepeatPixelsUnblended) {
  SharpScaler scaler;
  const Frame frame = MakeFrame(3, 2,
                                {0xFF0000AA, 0xFF00AA00, 0xFFAA0000,  //
                                 0xFFFFFF55, 0xFF555555, WHITE});
  const std::vector<std::uint32_t> picture = Scaled(scaler, frame, 6, 6);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) {
      EXPECT_EQ(picture[y * 6 + x], frame.pixels[(y / 3) * 3 + x / 2]) << x << "," << y;
    }
  }
}

TEST(SharpScaler, OtherSizesBlendOnlyAtPixelEdges) {
  // Two pixels shown three wide (and three high): doubled to four, then
  // sampled at 1/6, 1/2 and 5/6 - only the middle one straddles the edge.
  SharpScaler scaler;
  EXPECT_EQ(Scaled(scaler, MakeFrame(2, 1, {BLACK, WHITE}), 3, 1),
            (std::vector<std::uint32_t>{BLACK, GREY, WHITE}));
  EXPECT_EQ(Scaled(scaler, MakeFrame(1, 2, {BLACK, WHITE}), 1, 3),
            (std::vector<std::uint32_t>{BLACK, GREY, WHITE}));
  // A picture smaller than the frame is a plain linear scale.
  EXPECT_EQ(Scaled(scaler, MakeFrame(4, 1, {BLACK, WHITE, WHITE, BLACK}), 2, 1),
            (std::vector<std::uint32_t>{GREY, GREY}));
}

TEST(SharpScaler, BandsAndPiecesScaledApartGiveTheWholeScaling) {
  // Any part of the picture, scaled on its own into a buffer of its own size,
  // holds exactly those pixels of the whole scaling: the window can be drawn
  // in bands, or only where the pointer was, from the frame alone.
  std::mt19937 random(5);
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  Frame frame = MakeFrame(64, 35, std::vector<std::uint32_t>(64 * 35));
  for (std::uint32_t& pixel : frame.pixels) {
    pixel = 0xFF000000u | static_cast<std::uint32_t>(pick(0, 0xFFFFFF));
  }
  for (const auto& [width, height] : {std::pair{150, 97}, {128, 70}, {40, 25}}) {
    SharpScaler whole;
    const std::vector<std::uint32_t> expected = Scaled(whole, frame, width, height);
    SharpScaler parts;
    std::vector<std::uint32_t> banded(static_cast<std::size_t>(width) * height);
    for (int top = 0; top < height; top += 32) {
      const ScreenRect band{0, top, width, std::min(height, top + 32)};
      std::vector<std::uint32_t> rows(static_cast<std::size_t>(band.Width()) * band.Height());
      parts.ScaleArea(frame, band, width, height, rows.data(), band.Width() * 4);
      std::copy(rows.begin(), rows.end(), banded.begin() + top * width);
    }
    ASSERT_EQ(banded, expected) << width << " x " << height;
    for (int piece = 0; piece < 20; ++piece) {
      const int left = pick(0, width - 1);
      const int top = pick(0, height - 1);
      const ScreenRect area{left, top, pick(left + 1, width), pick(top + 1, height)};
      std::vector<std::uint32_t> out(static_cast<std::size_t>(area.Width()) * area.Height());
      parts.ScaleArea(frame, area, width, height, out.data(), area.Width() * 4);
      for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
          ASSERT_EQ(out[(y - area.top) * area.Width() + (x - area.left)], expected[y * width + x])
              << width << " x " << height << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST(SharpScaler, RescalingTheChangedPixelsGivesTheWholeScaling) {
  // Frame sizes and picture sizes that blend at edges, shrink and repeat whole.
  struct Case {
    int frameWidth, frameHeight, width, height;
  };
  std::mt19937 random(7);
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (const Case& c : {Case{64, 35, 150, 97}, Case{64, 48, 128, 96}, Case{40, 25, 33, 20}}) {
    Frame frame = MakeFrame(c.frameWidth, c.frameHeight,
                            std::vector<std::uint32_t>(c.frameWidth * c.frameHeight, BLACK));
    SharpScaler scaler;
    std::vector<std::uint32_t> out(static_cast<std::size_t>(c.width) * c.height);
    scaler.Scale(frame, c.width, c.height, out.data(), c.width * 4);
    for (int change = 0; change < 50; ++change) {
      ScreenRect changed;
      for (int i = pick(1, 3); i > 0; --i) {
        const int x = pick(0, c.frameWidth - 1);
        const int y = pick(0, c.frameHeight - 1);
        frame.pixels[y * c.frameWidth + x] =
            0xFF000000u | static_cast<std::uint32_t>(pick(0, 0xFFFFFF));
        changed.Include(x, y);
      }
      const ScreenRect written =
          scaler.ScaleChanged(frame, changed, c.width, c.height, out.data(), c.width * 4);
      SharpScaler fresh;
      ASSERT_EQ(out, Scaled(fresh, frame, c.width, c.height))
          << c.width << " x " << c.height << ", change " << change;
      if (changed.Width() * changed.Height() == 1) {
        // One pixel reaches its own output pixels and a blended edge around them.
        EXPECT_LE(written.Width(), c.width / c.frameWidth + 3) << "change " << change;
        EXPECT_LE(written.Height(), c.height / c.frameHeight + 3) << "change " << change;
      }
    }
  }
}

}  // namespace
