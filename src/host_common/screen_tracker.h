#pragma once

#include <cstdint>

#include "host_common/blinking.h"
#include "host_common/renderer.h"
#include "pc/pc.h"
#include "pc/screen_region.h"

// The emulated mouse pointer as a host shows it: a position as a fraction of
// the picture's width and height; (0, 0) while hidden, where it moves unseen.
struct PointerView {
  bool visible = false;
  double x = 0;
  double y = 0;
  bool operator==(const PointerView&) const = default;
};

// The mouse driver's pixel grid: 640 x 200 in text mode, the mode's pixels otherwise.
struct MouseGrid {
  int width = 0;
  int height = 0;
};
MouseGrid MouseGridOf(const Pc& pc);

// What a host that runs in real time has shown of a Pc's screen and what it
// must show next: the frame, kept up to date at the cost of what changed;
// what blinks and when it turns; the pointer on the mouse grid. The hosts
// differ only in how they put the frame's pixels, read input and sleep.
class ScreenTracker {
 public:
  explicit ScreenTracker(Pc& pc) : pc_(pc) {}

  // Whether the frame differs at `now` from the one last shown: the screen
  // changed, or a blink turned over something that blinks.
  bool FrameChanged(double now) const;
  // When a blink next changes the frame, if nothing else does.
  double NextBlink(double now) const;
  // Brings the frame up to what the screen shows at `now` and notes it as
  // shown; returns the frame pixels that changed since it was last shown.
  ScreenRegion ShowFrame(double now);
  const Frame& Current() const { return renderer_.Current(); }
  // The frame as the screen shows it at `now`, taken away rather than copied
  // (a screenshot turns its memory into the file's bytes); the next ShowFrame
  // draws a new one whole.
  Frame TakeFrame(double now);

  PointerView Pointer() const;
  bool PointerChanged() const { return Pointer() != shownPointer_; }
  // The pointer as it is now, noted as shown.
  PointerView ShowPointer();

  // The host's pointer at a fraction of the picture: the emulated pointer
  // moves to the grid pixel under it.
  void MovePointer(double fx, double fy);
  // The centre of the emulated pointer's pixel, as a fraction of the picture.
  void PointerCentre(double& fx, double& fy) const;
  // A button released while the host had no focus is never reported: every
  // button held is released.
  void ReleaseButtons();

 private:
  Pc& pc_;
  FrameRenderer renderer_;
  bool frameShown_ = false;
  std::uint64_t shownVersion_ = 0;
  bool shownBlink_ = true;
  bool shownCursor_ = true;
  Blinking blinking_;  // what blinks on the frame last shown
  PointerView shownPointer_;
};
