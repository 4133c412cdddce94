/*
 * Checks the formatter that copies a picture string and replaces its fields with items: numbers
 * for "#" fields, texts for "!", "&" and backslash pairs. FormatNumber and FormatText take a
 * single item, FormatPicture a list. The first tests cover one field at a time, the later ones how
 * a list of items is spread over a picture.
 */
#include "core/picture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

// A number too wide for its field is printed whole behind a "%" instead of being cut: -100 needs
// four positions, so "###" gives "%-100".
TEST(Picture, NumbersAreRightAlignedInTheirDigitPositions) {
  const struct {
    const char* picture;
    double number;
    const char* shown;
  } cases[] = {
      {"###", 75, " 75"},
      {"###", 0, "  0"},
      {"###", 999, "999"},
      {"##", 7, " 7"},
      {"###", -5, " -5"},
      {"###", -99, "-99"},     // the minus sign takes a position
      {"###", -100, "%-100"},  // and can push the number over the edge
      {"###", 1000, "%1000"},
      {"####", 12345, "%12345"},
      {"(##) ", 5, "( 5) "},
      {"(##) ", 99, "(99) "},
      {" ##", 0, "  0"},
      {"###%", 50, " 50%"},
      {"###%", 100, "100%"},
      {"###%", 1000, "%1000%"},
      {"Round ## of 10", 3, "Round  3 of 10"},
      {"Round ## of 10", 10, "Round 10 of 10"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatNumber(c.picture, c.number), c.shown) << c.picture << " " << c.number;
  }
}

// The width is checked after rounding: 999.5 becomes 1000, which no longer fits three positions.
TEST(Picture, NumbersRoundToTheDigitsShownHalvesAwayFromZero) {
  const struct {
    const char* picture;
    double number;
    const char* shown;
  } cases[] = {
      {"###", 2.5, "  3"},  // 25 kills in 10 rounds
      {"###", 3.5, "  4"},       {"###", 2.49, "  2"},      {"###", -2.5, " -3"},
      {"###", -0.4, "  0"},     // no negative zero
      {"###", 999.5, "%1000"},  // rounding can overflow the field
      {"##.#", 3.14159, " 3.1"}, {"##.#", 0.25, " 0.3"},    {"##.#", -1.25, "-1.3"},
      {"##.##", 12.5, "12.50"},  {"##.#", 123.4, "%123.4"}, {".##", 0.5, ".50"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatNumber(c.picture, c.number), c.shown) << c.picture << " " << c.number;
  }
}

// Both backslashes count towards the width, so a pair with eight blanks between them holds ten
// characters, padded or cut to fit.
TEST(Picture, TextFields) {
  const struct {
    const char* picture;
    const char* text;
    const char* shown;
  } cases[] = {
      {"!", "Ann", "A"},
      {"!", "", " "},
      {"&", "Ann Lee", "Ann Lee"},
      {"&", "", ""},
      {"\\        \\", "Ann", "Ann       "},
      {"\\        \\", "Bartholomew", "Bartholome"},
      {"\\  \\", "Bob", "Bob "},
      {"\\\\", "Bob", "Bo"},
      {"[&]", "x", "[x]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatText(c.picture, c.text), c.shown) << c.picture << " " << c.text;
  }
}

TEST(Picture, ABackslashWithoutItsPartnerIsCopied) {
  EXPECT_EQ(FormatText("a\\ b &", "x"), "a\\ b x");
}

TEST(Picture, SeveralFieldsTakeTheItemsInOrder) {
  EXPECT_EQ(FormatPicture("###  of ###", {3, 12}), "  3  of  12");
  const std::string name = "Ann       ";
  // 12345 overflows its field and makes this row two characters longer than the picture's 53, so
  // the width is checked below with numbers that fit.
  const std::string row = FormatPicture("!###   &    ####   ####     ####     ####   ",
                                        {"\xFB", 1, name, 12, 3, -40, 12345});
  // Columns 14 to 66 of the scoresheet: mark, rank, name, four counters.
  EXPECT_EQ(row, std::string("\xFB") + "  1" + "   " + "Ann       " + "    " + "  12" + "   " +
                     "   3" + "     " + " -40" + "     " + "%12345" + "   ");
  EXPECT_EQ(
      FormatPicture("!###   &    ####   ####     ####     ####   ", {" ", 999, name, 0, 0, 0, 0})
          .size(),
      53u);
}

TEST(Picture, TextStopsBeforeAFieldWithoutItem) {
  EXPECT_EQ(FormatPicture("###  of ###", {3}), "  3  of ");
  EXPECT_EQ(FormatPicture("no fields", {}), "no fields");
}

// Three items for one field run through the picture three times, its trailing blank included.
TEST(Picture, ItemsBeyondTheLastFieldStartThePictureAgain) {
  EXPECT_EQ(FormatPicture("## ", {1, 2, 3}), " 1  2  3 ");
}

TEST(Picture, AnItemOfTheWrongKindIsAProgrammingError) {
  EXPECT_THROW(FormatPicture("###", {"text"}), std::invalid_argument);
  EXPECT_THROW(FormatPicture("&", {5}), std::invalid_argument);
}
