/*
 * Decides when a host must redraw, and converts pointer positions between fractions of the picture
 * and the mouse grid. ShowFrame records the screen version and blink phases it drew, and
 * FrameChanged compares the present ones with them. Mouse input goes to the Pc through Receive,
 * not by changing the mouse directly.
 */
#include "host_common/screen_tracker.h"

#include <algorithm>
#include <cmath>
#include <limits>

MouseGrid MouseGridOf(const Pc& pc) {
  if (pc.Mode() == ScreenMode::TEXT) return {640, 200};
  return {pc.graphics.Width(), pc.graphics.Height()};
}

bool ScreenTracker::FrameChanged(double now) const {
  if (!frameShown_ || pc_.ScreenVersion() != shownVersion_) return true;
  if (blinking_.cells && PhaseOn(now, BLINK_HALF_PERIOD_SECONDS) != shownBlink_) return true;
  return blinking_.cursor && PhaseOn(now, CURSOR_HALF_PERIOD_SECONDS) != shownCursor_;
}

double ScreenTracker::NextBlink(double now) const {
  // Infinity means that no blink is due, so the caller may wait for other events alone.
  double next = std::numeric_limits<double>::infinity();
  if (blinking_.cells) next = std::min(next, NextToggle(now, BLINK_HALF_PERIOD_SECONDS));
  if (blinking_.cursor) next = std::min(next, NextToggle(now, CURSOR_HALF_PERIOD_SECONDS));
  return next;
}

ScreenRegion ScreenTracker::ShowFrame(double now) {
  const bool blink = PhaseOn(now, BLINK_HALF_PERIOD_SECONDS);
  const bool cursor = PhaseOn(now, CURSOR_HALF_PERIOD_SECONDS);
  const std::uint64_t version = pc_.ScreenVersion();
  ScreenRegion changed;
  if (FrameChanged(now)) {
    // Blinking needs redraws only while something on the text screen blinks.
    if (!frameShown_ || version != shownVersion_) blinking_ = WhatBlinks(pc_);
    renderer_.Update(pc_, blink, cursor);
    changed = renderer_.Changed();
  }
  frameShown_ = true;
  shownVersion_ = version;
  shownBlink_ = blink;
  shownCursor_ = cursor;
  return changed;
}

Frame ScreenTracker::TakeFrame(double now) {
  ShowFrame(now);
  // The renderer's frame is about to be given away, so the next ShowFrame must draw even if the
  // screen version stays the same.
  frameShown_ = false;
  return renderer_.Take();
}

PointerView ScreenTracker::Pointer() const {
  if (!pc_.mouse.PointerVisible()) return {};
  const MouseGrid grid = MouseGridOf(pc_);
  return {true, pc_.mouse.X() / static_cast<double>(grid.width),
          pc_.mouse.Y() / static_cast<double>(grid.height)};
}

PointerView ScreenTracker::ShowPointer() {
  shownPointer_ = Pointer();
  return shownPointer_;
}

void ScreenTracker::MovePointer(double fx, double fy) {
  const MouseGrid grid = MouseGridOf(pc_);
  // At fx = 1.0 the product is 640 on a 640-wide grid, one past the last pixel, so it is clamped
  // to 639. Positions outside the picture stick to its edge.
  const int x = std::clamp(static_cast<int>(std::floor(fx * grid.width)), 0, grid.width - 1);
  const int y = std::clamp(static_cast<int>(std::floor(fy * grid.height)), 0, grid.height - 1);
  pc_.Receive(HostInput::Move(x, y));
}

void ScreenTracker::PointerCentre(double& fx, double& fy) const {
  const MouseGrid grid = MouseGridOf(pc_);
  // Half a pixel is added so that MovePointer returns to the same pixel: 0.5 / 640 scales back to
  // 0.5 and floors to 0.
  fx = (pc_.mouse.X() + 0.5) / grid.width;
  fy = (pc_.mouse.Y() + 0.5) / grid.height;
}

void ScreenTracker::ReleaseButtons() {
  for (const int bit : {1, 2, 4}) {
    if (pc_.mouse.Buttons() & bit) pc_.Receive(HostInput::Release(bit));
  }
}
