#pragma once

#include <string>
#include <string_view>

// Picture formats for fixed columns. In a picture "#" marks a digit position;
// a number is rounded to the digits shown (halves away from zero),
// right-aligned with spaces in front (a minus sign takes a position), and shown
// in full with "%" in front when too wide. Every other character is copied.
std::string FormatNumber(std::string_view picture, double number);
// "!" the first character of the text, "&" the whole text, a backslash, n
// spaces and a backslash the first n + 2 characters filled with spaces.
std::string FormatText(std::string_view picture, std::string_view text);
