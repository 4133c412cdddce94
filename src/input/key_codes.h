#pragma once

// Key codes: the scan code of an extended key, or the lower-cased character
// code of any other key. The two share one number space, so ";" < = > ? and
// the at sign give the same codes as F1 to F6.
constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_ENTER = 13;
constexpr int KEY_ESC = 27;
constexpr int KEY_SPACE = 32;
constexpr int KEY_PLUS = 43;
constexpr int KEY_MINUS = 45;
constexpr int KEY_F1 = 59;
constexpr int KEY_F2 = 60;
constexpr int KEY_F3 = 61;
constexpr int KEY_F4 = 62;
constexpr int KEY_F5 = 63;
constexpr int KEY_F6 = 64;
constexpr int KEY_HOME = 71;
constexpr int KEY_UP = 72;
constexpr int KEY_PAGE_UP = 73;
constexpr int KEY_LEFT = 75;
constexpr int KEY_RIGHT = 77;
constexpr int KEY_END = 79;
constexpr int KEY_DOWN = 80;
constexpr int KEY_PAGE_DOWN = 81;
constexpr int KEY_INSERT = 82;
constexpr int KEY_DELETE = 83;
