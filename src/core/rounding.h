#pragma once

// Converting a non-integer to an integer: nearest, halves to even (2.5 -> 2, 3.5 -> 4).
int RoundHalfEven(double value);
// Integer division truncating toward zero is C++'s own `/`.
