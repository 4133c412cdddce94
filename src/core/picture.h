#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

// Picture formats for fixed columns. In a picture "#" marks a digit position
// (a "." between or before them gives decimals: "##.#"); a number is rounded
// to the digits shown (halves away from zero), right-aligned with spaces in
// front (a minus sign takes a position), and shown in full with "%" in front
// when too wide. "!" stands for the first character of a text, "&" for the
// whole text, and a backslash, n spaces and a backslash for the first n + 2
// characters, filled with spaces. Every other character is copied.
std::string FormatNumber(std::string_view picture, double number);
// "!" the first character of the text, "&" the whole text, a backslash, n
// spaces and a backslash the first n + 2 characters filled with spaces.
std::string FormatText(std::string_view picture, std::string_view text);

// One item for a picture with several fields: a number or a text.
class PictureItem {
 public:
  PictureItem(double number) : value_(number) {}
  PictureItem(int number) : value_(static_cast<double>(number)) {}
  PictureItem(long number) : value_(static_cast<double>(number)) {}
  PictureItem(long long number) : value_(static_cast<double>(number)) {}
  PictureItem(std::string_view text) : value_(text) {}
  PictureItem(const char* text) : value_(std::string_view(text)) {}
  PictureItem(const std::string& text) : value_(std::string_view(text)) {}

  bool IsNumber() const { return std::holds_alternative<double>(value_); }
  double Number() const { return std::get<double>(value_); }
  std::string_view Text() const { return std::get<std::string_view>(value_); }

 private:
  std::variant<double, std::string_view> value_;
};

// Fills the picture's fields with the items in order ("###  of ###" with a
// rank and a count; "!###   &    ####" with a mark, a number and a name).
// The text stops before the first field left without an item; items beyond
// the last field start the picture again. A number given to a text field, or
// a text to a number field, is a programming error (std::invalid_argument).
std::string FormatPicture(std::string_view picture, std::initializer_list<PictureItem> items);
