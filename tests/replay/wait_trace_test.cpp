// The trace's screen hash, kept up to date from the graphics screen's record
// of changes, against the same hash taken from scratch.
#include "replay/wait_trace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "headless/headless_host.h"
#include "host_common/renderer.h"
#include "pc/pc.h"

namespace {

// A headless host that displays the screen as a real one does: every poll
// brings a frame up to date, taking the screen's changes as the display.
class DisplayingHost : public HeadlessHost {
 public:
  void Attach(Pc& pc) override {
    pc_ = &pc;
    HeadlessHost::Attach(pc);
  }
  void Poll() override { renderer_.Update(*pc_, true, false); }

 private:
  Pc* pc_ = nullptr;
  FrameRenderer renderer_;
};

std::string Noted(std::uint64_t hash) {
  char text[32];
  std::snprintf(text, sizeof text, "screen %016llx", static_cast<unsigned long long>(hash));
  return text;
}

// A PC whose host traces over a display.
struct TracedPc {
  DisplayingHost display;
  WaitTraceHost trace{display};
  Pc pc{trace};

  // A wait, then a present.
  void Wait() {
    trace.SleepUntil(trace.Now());
    trace.Poll();
  }
  std::string Last() const { return trace.Lines().empty() ? "" : trace.Lines().back(); }
  // After a wait on the battlefield the trace holds the screen as it is.
  std::string Whole() { return Noted(GraphicsScreenHash(pc.graphics)); }
};

// Random drawing of every kind that the graphics screen does.
class Drawing {
 public:
  explicit Drawing(unsigned seed) : random_(seed) {}
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  void Step(GraphicsScreen& s) {
    const int w = s.Width();
    const int h = s.Height();
    const int choice = Pick(0, 99);
    if (choice < 35) {
      s.SetPixel(Pick(0, w - 1), Pick(0, h - 1), Pick(0, 15));
    } else if (choice < 50) {
      s.Line(Pick(-20, w + 20), Pick(-20, h + 20), Pick(-20, w + 20), Pick(-20, h + 20),
             Pick(0, 15));
    } else if (choice < 58) {
      s.Circle(Pick(0, w - 1), Pick(0, h - 1), Pick(1, 80), Pick(0, 15));
    } else if (choice < 64) {
      s.Paint(Pick(0, w - 1), Pick(0, h - 1), Pick(0, 15), Pick(0, 15));
    } else if (choice < 72) {
      s.SetColour(Pick(0, 15), Pick(0, 15));
      s.Locate(Pick(1, s.Rows()), Pick(1, 80));
      s.Print(std::string(Pick(1, 10), static_cast<char>(Pick(32, 255))));
    } else if (choice < 78) {
      s.SetViewport(Pick(0, w - 1), Pick(0, h - 1), Pick(0, w - 1), Pick(0, h - 1), Pick(0, 15),
                    Pick(0, 15));
    } else if (choice < 82) {
      s.ClearViewport();
    } else if (choice < 88) {
      s.SetPalette(Pick(0, 15), Pick(0, 63));
    } else if (choice < 94) {
      s.Draw("c" + std::to_string(Pick(0, 15)) + " u" + std::to_string(Pick(1, 40)) + " e" +
             std::to_string(Pick(1, 40)) + " l" + std::to_string(Pick(1, 40)));
    } else {
      s.SetPoint(Pick(0, w - 1), Pick(0, h - 1), Pick(0, 15));
    }
  }

 private:
  std::mt19937 random_;
};

TEST(WaitTrace, TheKeptScreenHashIsTheHashFromScratchWhateverTheScreenDoes) {
  for (const unsigned seed : {1u, 2u, 3u}) {
    TracedPc t;
    Drawing drawing(seed);
    int checks = 0;
    const auto check = [&](const char* what, int step) {
      ASSERT_EQ(t.Last(), t.Whole()) << "seed " << seed << ", step " << step << ": " << what;
      ++checks;
    };
    t.pc.SetGraphicsMode(12);
    t.Wait();
    check("the first mode set", 0);
    Pc::GraphicsSnapshot saved = t.pc.SaveGraphicsMode();
    for (int step = 1; step <= 1500; ++step) {
      const int choice = drawing.Pick(0, 99);
      if (choice < 2) {
        // Text mode in between: nothing noted, then a mode set.
        const std::size_t lines = t.trace.Lines().size();
        t.pc.SetTextMode();
        t.pc.text.Print("menu");
        t.Wait();
        ASSERT_EQ(t.trace.Lines().size(), lines) << "seed " << seed << ": text mode noted";
        t.pc.SetGraphicsMode(drawing.Pick(0, 1) == 0 ? 9 : 12);
        t.Wait();
        check("a mode set after text mode", step);
      } else if (choice < 4) {
        saved = t.pc.SaveGraphicsMode();
      } else if (choice < 6) {
        // Back to a saved graphics mode, perhaps of the other size, from text mode.
        t.pc.SetTextMode();
        t.Wait();
        t.pc.RestoreGraphicsMode(saved);
        t.Wait();
        check("a restore after text mode", step);
      } else if (choice < 8) {
        t.pc.RestoreGraphicsMode(saved);
        t.Wait();
        check("a restore", step);
      } else if (choice < 12) {
        // A present with no wait: the display takes changes the trace has yet to see.
        drawing.Step(t.pc.graphics);
        t.trace.Poll();
      } else {
        for (int i = drawing.Pick(1, 4); i > 0; --i) drawing.Step(t.pc.graphics);
        t.Wait();
        check("drawing", step);
      }
    }
    EXPECT_GT(checks, 1000);
    EXPECT_GT(t.trace.Lines().size(), 1000u) << "the screens differ from each other";
  }
}

// One pixel made different anywhere on the screen gives a new screen in the
// trace, and made as it was, the screen noted before.
TEST(WaitTrace, OnePixelChangedAnywhereChangesTheNotedScreen) {
  for (const int mode : {9, 12}) {
    TracedPc t;
    t.pc.SetGraphicsMode(mode);
    GraphicsScreen& screen = t.pc.graphics;
    for (int y = 0; y < screen.Height(); ++y) {
      for (int x = 0; x < screen.Width(); ++x) screen.SetPixel(x, y, (x * 7 + y * 3) % 16);
    }
    t.Wait();
    const std::string before = t.Last();
    ASSERT_EQ(before, t.Whole());
    for (int y = 0; y < screen.Height(); ++y) {
      for (int x = 0; x < screen.Width(); ++x) {
        const int was = screen.PixelAt(x, y);
        screen.SetPixel(x, y, was ^ (1 << ((x + y) % 4)));
        const std::size_t lines = t.trace.Lines().size();
        t.Wait();
        ASSERT_EQ(t.trace.Lines().size(), lines + 1)
            << "mode " << mode << ": (" << x << ", " << y << ") changed, the same screen noted";
        if ((x + y * 31) % 9973 == 0) {
          ASSERT_EQ(t.Last(), t.Whole()) << "mode " << mode << ": (" << x << ", " << y << ")";
        }
        screen.SetPixel(x, y, was);
        t.Wait();
        ASSERT_EQ(t.Last(), before) << "mode " << mode << ": (" << x << ", " << y << ") put back";
      }
    }
    for (int attribute = 0; attribute < 16; ++attribute) {
      const int colour = screen.PaletteColour(attribute);
      screen.SetPalette(attribute, colour ^ 1);
      t.Wait();
      EXPECT_NE(t.Last(), before) << "mode " << mode << ": attribute " << attribute;
      EXPECT_EQ(t.Last(), t.Whole()) << "mode " << mode << ": attribute " << attribute;
      screen.SetPalette(attribute, colour);
      t.Wait();
      EXPECT_EQ(t.Last(), before) << "mode " << mode << ": attribute " << attribute;
    }
  }
}

}  // namespace
