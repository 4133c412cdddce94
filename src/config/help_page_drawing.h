#pragma once

#include <initializer_list>
#include <string_view>

struct Game;

// What every help page shares: the frame, its dividers, the title and the
// closing line, with a body of coloured runs of text. The pages themselves
// live with the screens they explain.
namespace help_page {

constexpr int YELLOW = 14;
constexpr int CYAN = 3;
constexpr int MAGENTA = 5;
constexpr int LIGHT_CYAN = 11;
constexpr int LIGHT_BLUE = 9;

struct Segment {
  int colour;
  std::string_view text;
};

struct HelpLine {
  int row;
  int column;
  std::initializer_list<Segment> segments;
};

// Draws on the hidden text page 1; page 0 stays active and on view.
void DrawHelpPage(Game& game, std::string_view title, std::initializer_list<int> dividerRows,
                  std::initializer_list<HelpLine> body);

}  // namespace help_page
