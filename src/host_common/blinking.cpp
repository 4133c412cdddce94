/*
 * Derives blink phases from the time alone, without stored state, and finds what blinks on the
 * visible text page.
 */
#include "host_common/blinking.h"

#include <cmath>

#include "pc/pc.h"

bool PhaseOn(double now, double halfPeriod) {
  return std::fmod(now, 2 * halfPeriod) < halfPeriod;
}

double NextToggle(double now, double halfPeriod) {
  // Strictly later than `now`, even on a toggle: 0.5 with a half period of 0.25 gives 0.75.
  return (std::floor(now / halfPeriod) + 1) * halfPeriod;
}

Blinking WhatBlinks(const Pc& pc) {
  Blinking what;
  if (pc.Mode() != ScreenMode::TEXT) return what;
  const TextScreen& text = pc.text;
  what.cursor = text.CursorVisible();
  for (int row = 1; row <= TextScreen::ROWS; ++row) {
    for (int column = 1; column <= TextScreen::COLUMNS; ++column) {
      if (text.Cell(text.VisiblePage(), row, column).foreground >= 16) {
        what.cells = true;
        return what;
      }
    }
  }
  return what;
}
