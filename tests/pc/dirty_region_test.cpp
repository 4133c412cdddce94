// What the screens report as changed since the host last looked, and the
// frame kept up to date from those reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "headless/headless_host.h"
#include "host_common/renderer.h"
#include "pc/graphics_screen.h"
#include "pc/pc.h"
#include "pc/text_screen.h"

namespace {

// Rectangles are half-open: the right and bottom edges lie one past the last pixel, so pixel (10,
// 20) gives {10, 20, 11, 21}. An empty rectangle stands for no change.
TEST(GraphicsScreenDirty, EachOperationReportsTheRectangleItDrewIn) {
  struct Case {
    const char* what;
    std::function<void(GraphicsScreen&)> draw;
    ScreenRect expected;
  };
  const std::vector<Case> cases{
      {"one pixel", [](GraphicsScreen& s) { s.SetPixel(10, 20, 4); }, {10, 20, 11, 21}},
      {"pixel off the screen", [](GraphicsScreen& s) { s.SetPixel(640, 20, 4); }, {}},
      {"point outside the viewport",
       [](GraphicsScreen& s) {
         s.SetViewport(100, 100, 199, 199, 0, 0);
         // Takes what setting the viewport reported, so that the check after `draw` sees SetPoint
         // alone.
         s.TakeDirty();
         s.SetPoint(150, 0, 3);
       },
       {}},
      {"line", [](GraphicsScreen& s) { s.Line(5, 40, 30, 7, 2); }, {5, 7, 31, 41}},
      {"text cell",
       [](GraphicsScreen& s) {
         // Row 2, column 3, both counted from 1, in cells 8 wide and 16 high: x starts at 2 * 8 =
         // 16, y at 1 * 16 = 16, and two characters end at x = 32.
         s.Locate(2, 3);
         s.Print("AB");
       },
       {16, 16, 32, 32}},
      {"viewport cleared",
       [](GraphicsScreen& s) {
         s.SetViewport(100, 50, 199, 149, 0, 0);
         s.TakeDirty();
         s.ClearViewport();
       },
       {100, 50, 200, 150}},
      {"viewport set, with its frame",
       [](GraphicsScreen& s) { s.SetViewport(100, 50, 199, 149, 1, 2); },
       {99, 49, 201, 151}},
      {"palette", [](GraphicsScreen& s) { s.SetPalette(3, 9); }, {0, 0, 640, 480}},
      {"mode set",
       [](GraphicsScreen& s) { s.SetMode(GraphicsScreen::Mode::EGA); },
       {0, 0, 640, 350}},
      {"paint in a box",
       [](GraphicsScreen& s) {
         // Drawing is relative to the viewport's corner, so the box spans x 110 to 120 and y 60 to
         // 80 on the screen. Paint fills only the inside, x 111 to 119 and y 61 to 79, and the
         // border it stops at is not reported.
         s.SetViewport(100, 50, 199, 149, 0, 0);
         s.Line(10, 10, 20, 10, 5);
         s.Line(20, 10, 20, 30, 5);
         s.Line(20, 30, 10, 30, 5);
         s.Line(10, 30, 10, 10, 5);
         s.TakeDirty();
         s.Paint(15, 20, 6, 5);
       },
       {111, 61, 120, 80}},
  };
  for (const Case& c : cases) {
    GraphicsScreen screen;
    screen.SetMode(GraphicsScreen::Mode::VGA);
    // The mode set reports the whole screen, which would hide what `draw` reports.
    screen.TakeDirty();
    c.draw(screen);
    EXPECT_EQ(screen.TakeDirty(), c.expected) << c.what;
    EXPECT_TRUE(screen.TakeDirty().Empty()) << c.what << ": taken twice";
  }
}

// Here the rectangles count character cells, 80 by 25, not pixels. Drawing counts only on the
// visible page, and the cursor is left out of the report: the frame renderer is told its phase in
// each Update.
TEST(TextScreenDirty, VisibleCellsPageSwitchesAndTheBorderAreReported) {
  struct Case {
    const char* what;
    std::function<void(TextScreen&)> draw;
    ScreenRect expected;
  };
  const std::vector<Case> cases{
      {"text on the visible page",
       [](TextScreen& s) {
         // Columns 79 and 80 of row 3 take "ab" and "c" wraps to row 4, so the one rectangle round
         // both parts is full width: rows 2 and 3 counted from 0.
         s.Locate(3, 79);
         s.Print("abc");
       },
       {0, 2, 80, 4}},
      {"text on the hidden page",
       [](TextScreen& s) {
         s.SetActivePage(1);
         s.Print("abc");
         s.Clear();
       },
       {}},
      {"cursor moved and shown",
       [](TextScreen& s) {
         s.Locate(5, 5);
         s.ShowCursor(true);
       },
       {}},
      {"page switch", [](TextScreen& s) { s.SetVisiblePage(1); }, {0, 0, 80, 25}},
      {"border", [](TextScreen& s) { s.SetBorder(1); }, {0, 0, 80, 25}},
      {"clear", [](TextScreen& s) { s.Clear(); }, {0, 0, 80, 25}},
  };
  for (const Case& c : cases) {
    TextScreen screen;
    screen.Reset();
    screen.TakeDirty();
    c.draw(screen);
    EXPECT_EQ(screen.TakeDirty(), c.expected) << c.what;
    EXPECT_TRUE(screen.TakeDirty().Empty()) << c.what << ": taken twice";
  }
}

// Random drawing of every kind on both screens, with mode switches.
class RandomDrawing {
 public:
  // A seed is sure to repeat its run only with the same compiler and library: the distribution's
  // method, and the order in which several Pick calls in one argument list run, are left to them.
  explicit RandomDrawing(unsigned seed) : random_(seed) {}

  void Step(Pc& pc) {
    // Of 100 values, 0 and 1 choose text mode and 2 and 3 a graphics mode; the rest draw on the
    // screen now in use. The drawing methods thus get 4 to 99, and their first bracket is four
    // smaller than its bound: below 50 means 46 steps in 100.
    const int choice = Pick(0, 99);
    if (choice < 2) {
      pc.SetTextMode();
    } else if (choice < 4) {
      pc.SetGraphicsMode(Pick(0, 1) == 0 ? 9 : 12);
    } else if (pc.Mode() == ScreenMode::TEXT) {
      DrawText(pc.text, choice);
    } else {
      DrawGraphics(pc.graphics, choice);
    }
  }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  void DrawText(TextScreen& s, int choice) {
    if (choice < 50) {
      s.SetColour(Pick(0, 31), Pick(0, 7));
      s.Locate(Pick(1, 25), Pick(1, 80));
      s.Print(std::string(Pick(1, 90), static_cast<char>(Pick(32, 255))));
    } else if (choice < 60) {
      s.Locate(Pick(1, 25), Pick(1, 80));
    } else if (choice < 68) {
      s.ShowCursor(Pick(0, 1) == 1);
    } else if (choice < 74) {
      s.SetCursorShape(Pick(0, 7), Pick(0, 7));
    } else if (choice < 82) {
      // Active and visible pages are picked apart, so text is at times drawn on a page not shown
      // and comes into view with a later switch.
      s.SetActivePage(Pick(0, 1));
    } else if (choice < 88) {
      s.SetVisiblePage(Pick(0, 1));
    } else if (choice < 92) {
      s.SetBorder(Pick(0, 15));
    } else {
      s.Clear();
    }
  }

  void DrawGraphics(GraphicsScreen& s, int choice) {
    const int w = s.Width();
    const int h = s.Height();
    if (choice < 40) {
      s.SetPixel(Pick(0, w - 1), Pick(0, h - 1), Pick(0, 15));
    } else if (choice < 55) {
      // Ends may lie up to 20 pixels off the screen, so lines that have to be clipped are drawn
      // too.
      s.Line(Pick(-20, w + 20), Pick(-20, h + 20), Pick(-20, w + 20), Pick(-20, h + 20),
             Pick(0, 15));
    } else if (choice < 62) {
      s.Circle(Pick(0, w - 1), Pick(0, h - 1), Pick(1, 80), Pick(0, 15));
    } else if (choice < 68) {
      s.Paint(Pick(0, w - 1), Pick(0, h - 1), Pick(0, 15), Pick(0, 15));
    } else if (choice < 76) {
      s.SetColour(Pick(0, 15), Pick(0, 15));
      s.Locate(Pick(1, s.Rows()), Pick(1, 80));
      s.Print(std::string(Pick(1, 10), static_cast<char>(Pick(32, 255))));
    } else if (choice < 82) {
      // The corners are picked apart, so the second may lie left of or above the first.
      s.SetViewport(Pick(0, w - 1), Pick(0, h - 1), Pick(0, w - 1), Pick(0, h - 1), Pick(0, 15),
                    Pick(0, 15));
    } else if (choice < 86) {
      s.ClearViewport();
    } else if (choice < 92) {
      s.SetPalette(Pick(0, 15), Pick(0, 63));
    } else {
      s.SetPoint(Pick(0, w - 1), Pick(0, h - 1), Pick(0, 15));
    }
  }

  std::mt19937 random_;
};

// Frame pixels that differ between two frames of the same size, outside `area`.
int ChangesOutside(const Frame& before, const Frame& after, const ScreenRect& area) {
  // Both frames need the same size, since the index worked out from `after` serves for `before`
  // too. At width 640, pixel (100, 2) is 2 * 640 + 100 = 1380.
  int outside = 0;
  for (int y = 0; y < after.height; ++y) {
    for (int x = 0; x < after.width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * after.width + x;
      if (before.pixels[i] != after.pixels[i] && !area.Contains(x, y)) ++outside;
    }
  }
  return outside;
}

// Two renderings of the same state are compared after every update: the renderer's own, kept up to
// date step by step, and one drawn whole. A second check holds the returned rectangle against the
// frame before.
TEST(FrameRenderer, KeepsTheFrameEqualToAWholeRenderingAndReportsEveryChange) {
  for (const unsigned seed : {1u, 2u, 3u}) {
    HeadlessHost host;
    Pc pc(host);
    RandomDrawing drawing(seed);
    std::mt19937 phases(seed);
    FrameRenderer renderer;
    Frame whole;
    Frame previous;
    for (int update = 0; update < 400; ++update) {
      // Zero steps are useful too: the frame then changes by the blink and cursor phases alone, if
      // at all.
      const int steps = std::uniform_int_distribution<int>(0, 4)(phases);
      for (int i = 0; i < steps; ++i) drawing.Step(pc);
      const bool blinkOn = std::uniform_int_distribution<int>(0, 1)(phases) == 1;
      const bool cursorOn = std::uniform_int_distribution<int>(0, 1)(phases) == 1;
      const ScreenRect changed = renderer.Update(pc, blinkOn, cursorOn);
      const Frame& frame = renderer.Current();
      RenderFrame(pc, blinkOn, cursorOn, whole);
      ASSERT_EQ(frame.width, whole.width) << "seed " << seed << ", update " << update;
      ASSERT_EQ(frame.height, whole.height) << "seed " << seed << ", update " << update;
      ASSERT_EQ(frame.border, whole.border) << "seed " << seed << ", update " << update;
      ASSERT_TRUE(frame.pixels == whole.pixels) << "seed " << seed << ", update " << update;
      if (previous.width == frame.width && previous.height == frame.height) {
        // The report may be larger than the change, but no changed pixel may lie outside it.
        ASSERT_EQ(ChangesOutside(previous, frame, changed), 0)
            << "seed " << seed << ", update " << update;
      } else {
        ASSERT_EQ(changed, ScreenRect::Of(0, 0, frame.width, frame.height))
            << "seed " << seed << ", update " << update << ": new size, all changed";
      }
      // A copy is needed, as `frame` refers to the renderer's current frame, which the next Update
      // may alter.
      previous = frame;
    }
  }
}

TEST(GraphicsScreenDirty, EachReaderTakesWhatChangedOnItsOwn) {
  using Reader = GraphicsScreen::Reader;
  GraphicsScreen screen;
  screen.TakeDirty(Reader::DISPLAY);
  screen.TakeDirty(Reader::TRACE);
  screen.SetPixel(10, 20, 4);
  EXPECT_EQ(screen.TakeDirty(Reader::DISPLAY), (ScreenRect{10, 20, 11, 21}));
  screen.SetPixel(300, 400, 5);
  ScreenRegion both;
  both.Include(ScreenRect{10, 20, 11, 21});
  both.Include(ScreenRect{300, 400, 301, 401});
  // TRACE still has the first pixel, though DISPLAY took it, and the two distant pixels come as
  // two rectangles, not as one round both.
  EXPECT_EQ(screen.TakeDirty(Reader::TRACE), both) << "the trace had taken neither";
  EXPECT_EQ(screen.TakeDirty(Reader::DISPLAY), (ScreenRect{300, 400, 301, 401}));
  EXPECT_TRUE(screen.TakeDirty(Reader::TRACE).Empty());
  EXPECT_TRUE(screen.TakeDirty(Reader::DISPLAY).Empty());
  screen.SetPixel(1, 2, 3);
  screen.TakeDirty(Reader::DISPLAY);
  // The palette marks the whole screen as changed, which takes in the pixel at (1, 2) that TRACE
  // has not yet taken, so both readers get the same single rectangle.
  screen.SetPalette(2, 7);
  EXPECT_EQ(screen.TakeDirty(Reader::DISPLAY), (ScreenRect{0, 0, 640, 480}));
  EXPECT_EQ(screen.TakeDirty(Reader::TRACE), (ScreenRect{0, 0, 640, 480}));
}

// Whatever the two readers' turns, each one's takes cover every pixel that
// changed since its last take, and all of the screen after a new size or palette.
TEST(GraphicsScreenDirty, BothReadersAreToldOfEveryChange) {
  for (const unsigned seed : {4u, 5u, 6u}) {
    HeadlessHost host;
    Pc pc(host);
    pc.SetGraphicsMode(12);
    RandomDrawing drawing(seed);
    std::mt19937 turns(seed);
    struct Seen {
      int height;
      std::array<int, 16> palette;
      std::vector<std::uint8_t> pixels;
    };
    const auto look = [&pc] {
      return Seen{pc.graphics.Height(), pc.graphics.Palette(), pc.graphics.Pixels()};
    };
    pc.graphics.TakeDirty(GraphicsScreen::Reader::DISPLAY);
    pc.graphics.TakeDirty(GraphicsScreen::Reader::TRACE);
    // What each reader last knew. It has to be noted straight after both takes, with no drawing
    // between, or changes made earlier would look unreported.
    Seen seen[2] = {look(), look()};
    for (int take = 0; take < 600; ++take) {
      const int steps = std::uniform_int_distribution<int>(0, 3)(turns);
      for (int i = 0; i < steps; ++i) drawing.Step(pc);
      const int reader = std::uniform_int_distribution<int>(0, 1)(turns);
      // The number is both the reader's enum value and its place in `seen`, so the two readers
      // need the values 0 and 1.
      const ScreenRegion taken = pc.graphics.TakeDirty(static_cast<GraphicsScreen::Reader>(reader));
      const Seen now = look();
      Seen& before = seen[reader];
      const int width = pc.graphics.Width();
      // Only the states at the two takes are compared. A switch to another size and back between
      // them can leave height and palette equal, and then the pixels decide.
      if (now.height != before.height || now.palette != before.palette) {
        ASSERT_EQ(taken, ScreenRect::Of(0, 0, width, now.height))
            << "seed " << seed << ", take " << take;
      } else {
        for (std::size_t i = 0; i < now.pixels.size(); ++i) {
          if (now.pixels[i] == before.pixels[i]) continue;
          // Pixels lie row by row: index 1380 at width 640 is x = 100, y = 2. One rectangle of the
          // region has to hold the point.
          const int x = static_cast<int>(i % width);
          const int y = static_cast<int>(i / width);
          ASSERT_TRUE(std::any_of(taken.begin(), taken.end(),
                                  [&](const ScreenRect& r) { return r.Contains(x, y); }))
              << "seed " << seed << ", take " << take << ", reader " << reader << ": (" << x << ", "
              << y << ") changed unreported";
        }
      }
      // Only the reader that took moves on. The other keeps its older state, so its next take must
      // cover this turn's changes as well.
      before = now;
    }
  }
}

TEST(FrameRenderer, UnchangedScreenGivesNothingToPresent) {
  HeadlessHost host;
  Pc pc(host);
  FrameRenderer renderer;
  pc.text.Print("hello");
  renderer.Update(pc, true, true);
  EXPECT_TRUE(renderer.Update(pc, true, true).Empty());
  pc.SetGraphicsMode(9);
  renderer.Update(pc, true, true);
  pc.graphics.SetPixel(100, 200, 12);
  EXPECT_EQ(renderer.Update(pc, true, true), (ScreenRect{100, 200, 101, 201}));
  // Invalidate makes the next Update report the whole frame though nothing was drawn since the
  // last.
  renderer.Invalidate();
  EXPECT_EQ(renderer.Update(pc, true, true), (ScreenRect{0, 0, 640, 350}));
}

}  // namespace
