/*
 * Draws framed windows by placing characters on the game's current screen, with rows and columns
 * counted in text cells. DrawShadowedWindow first recolours the cells just outside the lower and
 * right edges, then hands over to DrawWindow for the box itself.
 */
#include "ui/windows.h"

#include <string>

#include "core/game.h"

namespace {

// These codes are the double-line box characters of code page 437; the casts are needed because
// they exceed the range of a signed char.
constexpr char TOP_LEFT = static_cast<char>(201);
constexpr char TOP_RIGHT = static_cast<char>(187);
constexpr char BOTTOM_LEFT = static_cast<char>(200);
constexpr char BOTTOM_RIGHT = static_cast<char>(188);
constexpr char HORIZONTAL = static_cast<char>(205);
constexpr char VERTICAL = static_cast<char>(186);

constexpr int SHADOW_FOREGROUND = 8;
constexpr int SHADOW_BACKGROUND = 0;

void PutCharacter(Console& screen, int row, int column, char character) {
  screen.Locate(row, column);
  screen.Print(std::string(1, character));
}

}  // namespace

void DrawWindow(Game& game, int top, int left, int bottom, int right, int frameColour,
                int fillColour) {
  Console& screen = game.pc.Screen();
  screen.SetColour(frameColour, fillColour);

  // The frame takes one column on each side: left 2 and right 14 leave 11 cells.
  const int innerWidth = right - left - 1;
  for (int r = top + 1; r <= bottom - 1; ++r) {
    screen.Locate(r, left + 1);
    screen.PrintBlanks(innerWidth);
  }

  // Corners in this order, so that a one-line window ends with its bottom corners.
  PutCharacter(screen, top, left, TOP_LEFT);
  PutCharacter(screen, bottom, left, BOTTOM_LEFT);
  PutCharacter(screen, top, right, TOP_RIGHT);
  PutCharacter(screen, bottom, right, BOTTOM_RIGHT);

  // A window with right equal to left has an inner width of -1, which would become a huge length
  // when converted to std::size_t.
  const std::string edge(static_cast<std::size_t>(innerWidth > 0 ? innerWidth : 0), HORIZONTAL);
  screen.Locate(top, left + 1);
  screen.Print(edge);
  screen.Locate(bottom, left + 1);
  screen.Print(edge);

  for (int r = top + 1; r <= bottom - 1; ++r) PutCharacter(screen, r, left, VERTICAL);
  for (int r = top + 1; r <= bottom - 1; ++r) PutCharacter(screen, r, right, VERTICAL);
}

void DrawShadowedWindow(Game& game, int top, int left, int bottom, int right, int frameColour,
                        int fillColour) {
  Console& screen = game.pc.Screen();
  screen.SetColour(SHADOW_FOREGROUND, SHADOW_BACKGROUND);

  // The shadow keeps the characters beneath it and only darkens them.
  screen.Locate(bottom + 1, left + 1);
  for (int c = left + 1; c <= right + 1; ++c) {
    screen.Print(std::string(1, static_cast<char>(screen.CharAt(bottom + 1, c))));
  }
  // Starts one row below the top to offset the shadow; the corner below `bottom` was already
  // covered by the row loop.
  for (int r = top + 1; r <= bottom; ++r) {
    PutCharacter(screen, r, right + 1, static_cast<char>(screen.CharAt(r, right + 1)));
  }

  DrawWindow(game, top, left, bottom, right, frameColour, fillColour);
}
