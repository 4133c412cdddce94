/*
 * Builds a help page from data on text page 1, then makes page 0 active again so that later
 * drawing lands on the page in view. The dividers follow the frame because they start in its left
 * border column.
 */
#include "config/help_page_drawing.h"

#include "core/game.h"
#include "ui/windows.h"

namespace help_page {

void DrawHelpPage(Game& game, std::string_view title, std::initializer_list<int> dividerRows,
                  std::initializer_list<HelpLine> body) {
  TextScreen& text = game.pc.text;
  text.SetActivePage(1);
  DrawWindow(game, 1, 2, 25, 79, 4, 0);
  for (const int row : dividerRows) {
    text.Locate(row, 2);
    text.Print(game.state.helpDivider);
  }
  text.SetForeground(2);
  text.Locate(2, 30);
  text.Print(title);
  for (const HelpLine& line : body) {
    text.Locate(line.row, line.column);
    // Segments run on from the cursor, so the spacing between them must be part of their texts.
    for (const Segment& segment : line.segments) {
      text.SetForeground(segment.colour);
      text.Print(segment.text);
    }
  }
  text.SetForeground(12);
  text.Locate(24, 32);
  text.Print("Press any key...");
  text.SetActivePage(0);
}

}  // namespace help_page
