/*
 * Lays numbers and texts into the columns described by a picture string. FormatPicture walks the
 * picture from left to right: FieldAt tells whether a field starts at the current position,
 * FormatField fills it from the next item, and any other character is copied. FormatNumber and
 * FormatText are the one-item case. Nothing is kept between calls.
 */
#include "core/picture.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {

struct Field {
  enum class Kind { NONE, NUMBER, FIRST_CHARACTER, WHOLE_TEXT, FIXED_TEXT } kind = Kind::NONE;
  std::size_t length = 0;  // characters of the picture it takes
  int integerDigits = 0;   // number fields
  int decimals = 0;
  std::size_t width = 0;  // fixed text fields
};

// The field that starts at `at`, or a field of kind NONE for a literal character.
Field FieldAt(std::string_view picture, std::size_t at) {
  Field field;
  const char c = picture[at];
  if (c == '!') return {Field::Kind::FIRST_CHARACTER, 1};
  if (c == '&') return {Field::Kind::WHOLE_TEXT, 1};
  if (c == '\\') {
    std::size_t end = at + 1;
    while (end < picture.size() && picture[end] == ' ') ++end;
    // Without a closing backslash after the spaces the kind stays NONE, so the opening backslash
    // is copied as a literal.
    if (end < picture.size() && picture[end] == '\\') {
      field.kind = Field::Kind::FIXED_TEXT;
      field.length = end - at + 1;
      field.width = field.length;
    }
    return field;
  }
  // A point opens a number field only when a digit position follows it; otherwise it is
  // punctuation.
  const bool pointFirst = c == '.' && at + 1 < picture.size() && picture[at + 1] == '#';
  if (c != '#' && !pointFirst) return field;
  field.kind = Field::Kind::NUMBER;
  std::size_t i = at;
  while (i < picture.size() && picture[i] == '#') ++i;
  field.integerDigits = static_cast<int>(i - at);
  if (i < picture.size() && picture[i] == '.') {
    ++i;
    const std::size_t decimalsStart = i;
    while (i < picture.size() && picture[i] == '#') ++i;
    field.decimals = static_cast<int>(i - decimalsStart);
  }
  field.length = i - at;
  return field;
}

// The number rounded to `decimals` places, halves away from zero, as digits
// with a leading minus sign when negative.
std::string NumberDigits(double number, int decimals) {
  const double scale = std::pow(10.0, decimals);
  // Rounding comes before printing because snprintf may settle an exact tie the other way: 2.25 to
  // one place goes 22.5, 23, 2.3.
  double rounded = std::round(number * scale) / scale;
  if (rounded == 0) rounded = 0;  // no "-0"
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", decimals, rounded);
  return text;
}

std::string FormatNumberField(const Field& field, double number) {
  std::string digits = NumberDigits(number, field.decimals);
  // Without digit positions before the point, "0.5" shows as ".5".
  if (field.integerDigits == 0 && digits.starts_with("0.")) digits.erase(0, 1);
  // In ".#", -0.5 becomes "-.5", which is wider than the two columns and so comes out as "%-.5".
  if (field.integerDigits == 0 && digits.starts_with("-0.")) digits.erase(1, 1);
  const std::size_t width = field.length;
  if (digits.size() > width) return "%" + digits;
  return std::string(width - digits.size(), ' ') + digits;
}

std::string FormatTextField(const Field& field, std::string_view text) {
  switch (field.kind) {
    case Field::Kind::FIRST_CHARACTER:
      // An empty text still fills its column.
      return text.empty() ? std::string(" ") : std::string(text.substr(0, 1));
    case Field::Kind::WHOLE_TEXT:
      return std::string(text);
    default: {
      // In a field of width 4, "abcdef" is cut to "abcd" and "ab" gets two spaces after it.
      std::string shown(text.substr(0, field.width));
      shown.resize(field.width, ' ');
      return shown;
    }
  }
}

std::string FormatField(const Field& field, const PictureItem& item) {
  if (field.kind == Field::Kind::NUMBER) {
    if (!item.IsNumber()) throw std::invalid_argument("a text for a number field");
    return FormatNumberField(field, item.Number());
  }
  if (item.IsNumber()) throw std::invalid_argument("a number for a text field");
  return FormatTextField(field, item.Text());
}

bool HasField(std::string_view picture) {
  for (std::size_t at = 0; at < picture.size(); ++at) {
    if (FieldAt(picture, at).kind != Field::Kind::NONE) return true;
  }
  return false;
}

}  // namespace

std::string FormatPicture(std::string_view picture, std::initializer_list<PictureItem> items) {
  std::string result;
  const PictureItem* next = items.begin();
  // A picture with no field would never use up its items, so it is copied once instead of
  // repeating forever.
  const bool reusable = HasField(picture);
  for (;;) {
    std::size_t at = 0;
    while (at < picture.size()) {
      const Field field = FieldAt(picture, at);
      if (field.kind == Field::Kind::NONE) {
        result += picture[at++];
        continue;
      }
      // Literals ahead of the unfilled field are already copied: "### of ###" with just 5 gives "
      // 5 of ".
      if (next == items.end()) return result;
      result += FormatField(field, *next++);
      at += field.length;
    }
    // Items left over start another pass, with next kept where it is: "## " with 1 and 2 gives " 1
    // 2 ".
    if (!reusable || next == items.end()) return result;
  }
}

std::string FormatNumber(std::string_view picture, double number) {
  return FormatPicture(picture, {number});
}

std::string FormatText(std::string_view picture, std::string_view text) {
  return FormatPicture(picture, {text});
}
