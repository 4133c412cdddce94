#pragma once

#include <cstdint>
#include <vector>

#include "pc/pc.h"
#include "pc/screen_rect.h"
#include "pc/screen_region.h"

// The emulated screen as the monitor shows it, at its native resolution:
// 640 x 400 for text (8 x 16 cells), 640 x 350 EGA, 640 x 480 VGA.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, row by row
  std::uint32_t border = 0xFF000000;  // overscan colour
};

// Blink phases: foregrounds 16-31 are hidden while `blinkOn` is false; the
// text cursor is drawn while `cursorOn` is true (and the cursor is visible).
// The mouse pointer is not part of the frame.
void RenderFrame(const Pc& pc, bool blinkOn, bool cursorOn, Frame& frame);
// The two kinds of screen on their own: the visible text page at 640 x 400,
// and the graphics screen through its palette.
void RenderTextScreen(const TextScreen& screen, bool blinkOn, bool cursorOn, Frame& frame);
void RenderGraphicsScreen(const GraphicsScreen& screen, Frame& frame);

// Keeps one frame up to date with a Pc's screen at the cost of what changed:
// the screen's dirty pixels or cells, the blinking cells when the blink phase
// turns, and the cursor's old and new cells. The frame always equals what
// RenderFrame would draw. It takes the screens' dirty rectangles as their
// display, so it must be the only display to take them.
class FrameRenderer {
 public:
  // Brings the frame up to date; returns the box around the frame pixels
  // that changed, which Changed() lists more closely.
  ScreenRect Update(Pc& pc, bool blinkOn, bool cursorOn);
  const Frame& Current() const { return frame_; }
  // The frame pixels the last update changed.
  const ScreenRegion& Changed() const { return changed_; }
  // The next update draws the whole frame.
  void Invalidate() { valid_ = false; }
  // Gives the frame away; the next update draws a new one whole.
  Frame Take();

 private:
  // The text cursor as drawn; all zero when none is drawn.
  struct Cursor {
    int row = 0;
    int column = 0;
    int start = 0;
    int end = 0;
    bool operator==(const Cursor&) const = default;
  };
  ScreenRect UpdateText(TextScreen& screen, bool blinkOn, bool cursorOn, bool whole);
  ScreenRegion UpdateGraphics(GraphicsScreen& screen, bool whole);

  Frame frame_;
  ScreenRegion changed_;
  bool valid_ = false;
  ScreenMode mode_ = ScreenMode::TEXT;
  bool blinkOn_ = true;
  Cursor cursor_;
};

// A VGA card toggles blinking text every 16 frames and the cursor every 8, at 70 Hz.
constexpr double BLINK_HALF_PERIOD_SECONDS = 16.0 / 70.0;
constexpr double CURSOR_HALF_PERIOD_SECONDS = 8.0 / 70.0;
