#pragma once

#include <vector>

// A rectangle of text cells (1-based, inclusive) that a click or tap on a
// text screen stands for: the code of the key it does the work of, or a
// screen's own code from POINTER_CODE_BASE on (choosing a row, an option).
struct PointerSpot {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  int code = 0;
};

constexpr int POINTER_CODE_BASE = 1000;

// The spots of the text screen now shown. Clicks count from the press of the
// left button; `held` (the button was still down at the last look) keeps one
// press from acting twice.
struct PointerSpots {
  std::vector<PointerSpot> spots;
  bool held = false;
};
