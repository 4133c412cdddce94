#pragma once

class Pc;

// Blink timing of the hosts that run in real time: whether a blink of the
// given half period is in its "on" half at `now`, and when it next toggles.
bool PhaseOn(double now, double halfPeriod);
double NextToggle(double now, double halfPeriod);

// What on the shown screen needs redrawing as time passes: blinking cells
// and the cursor, both on the text screen only.
struct Blinking {
  bool cells = false;
  bool cursor = false;
};
Blinking WhatBlinks(const Pc& pc);
