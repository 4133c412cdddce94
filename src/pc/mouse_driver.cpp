/*
 * Holds the pointer's position, limits, show counter and button bits, which the host side changes
 * and the driver functions set or read. Move and SetPosition pass through Clamp, and changes to a
 * visible pointer raise version_. SetPosition, Reset and RestoreSettings also set
 * placementPending_, which TakePlacementPending reports once and clears.
 */
#include "pc/mouse_driver.h"

#include <algorithm>
#include <utility>

void MouseDriver::SetScreenSize(int width, int height) {
  width_ = width;
  height_ = height;
  minX_ = 0;
  maxX_ = width - 1;
  minY_ = 0;
  maxY_ = height - 1;
  Clamp();
}

int MouseDriver::Reset() {
  if (!installed_) return 0;
  // Tested before the counter becomes -1; afterwards the pointer's disappearance could no longer
  // be detected.
  if (PointerVisible()) ++version_;
  showCounter_ = -1;
  minX_ = 0;
  maxX_ = width_ - 1;
  minY_ = 0;
  maxY_ = height_ - 1;
  x_ = width_ / 2;
  y_ = height_ / 2;
  latched_ = 0;
  placementPending_ = true;
  return -1;
}

void MouseDriver::Show() {
  // The counter stops at 0, so extra Show calls do not pile up, but repeated Hide calls do: from
  // -2, one Show gives -1, still hidden.
  if (showCounter_ >= 0) return;
  ++showCounter_;
  if (PointerVisible()) ++version_;
}

void MouseDriver::Hide() {
  if (PointerVisible()) ++version_;
  --showCounter_;
}

void MouseDriver::Read(int& buttons, int& x, int& y) {
  buttons = buttons_ | latched_;
  latched_ = 0;
  x = x_;
  y = y_;
}

void MouseDriver::SetPosition(int x, int y) {
  x_ = x;
  y_ = y;
  Clamp();
  placementPending_ = true;
  if (PointerVisible()) ++version_;
}

void MouseDriver::SetHorizontalLimits(int minX, int maxX) {
  // std::clamp needs its lower bound not above the upper, so 500, 100 becomes 100 to 500.
  if (minX > maxX) std::swap(minX, maxX);
  minX_ = minX;
  maxX_ = maxX;
  Clamp();
}

void MouseDriver::SetVerticalLimits(int minY, int maxY) {
  if (minY > maxY) std::swap(minY, maxY);
  minY_ = minY;
  maxY_ = maxY;
  Clamp();
}

void MouseDriver::Move(int x, int y) {
  const int oldX = x_;
  const int oldY = y_;
  x_ = x;
  y_ = y;
  Clamp();
  if (PointerVisible() && (x_ != oldX || y_ != oldY)) ++version_;
}

void MouseDriver::ButtonDown(int buttonBit) {
  buttons_ |= buttonBit;
  latched_ |= buttonBit;
}

void MouseDriver::ButtonUp(int buttonBit) {
  buttons_ &= ~buttonBit;
}

bool MouseDriver::TakePlacementPending() {
  return std::exchange(placementPending_, false);
}

MouseDriver::Settings MouseDriver::SaveSettings() const {
  return {showCounter_, width_, height_, x_, y_, minX_, maxX_, minY_, maxY_};
}

void MouseDriver::RestoreSettings(const Settings& settings) {
  // Taken before the counter is overwritten, so that a pointer that vanishes raises the version as
  // well as one that appears.
  const bool wasVisible = PointerVisible();
  showCounter_ = settings.showCounter;
  width_ = settings.width;
  height_ = settings.height;
  x_ = settings.x;
  y_ = settings.y;
  minX_ = settings.minX;
  maxX_ = settings.maxX;
  minY_ = settings.minY;
  maxY_ = settings.maxY;
  placementPending_ = true;
  if (wasVisible || PointerVisible()) ++version_;
}

// Limits may reach beyond the screen (the firing turn confines to 29 rows on
// the 25-row EGA screen); the pointer then stops at the screen's edge.
void MouseDriver::Clamp() {
  const int oldX = x_;
  const int oldY = y_;
  x_ = std::clamp(std::clamp(x_, minX_, maxX_), 0, width_ - 1);
  y_ = std::clamp(std::clamp(y_, minY_, maxY_), 0, height_ - 1);
  if (PointerVisible() && (x_ != oldX || y_ != oldY)) ++version_;
}
