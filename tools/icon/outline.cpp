/*
 * Turns a drawing string of pen moves into commands, then either writes it back with longer moves
 * or follows the pen to collect points. ScaleOutline and OutlineCorners both rely on Parse and
 * Step, so they agree on which letters move the pen and on how numbers are read.
 */
#include "outline.h"

#include <cctype>
#include <cstddef>

namespace {

// One command of a drawing string: its letter (lower case), whether it only
// moves the pen, and its number.
struct Command {
  char letter = 0;
  bool blind = false;
  int number = 0;
};

std::vector<Command> Parse(std::string_view commands) {
  std::vector<Command> parsed;
  bool blind = false;
  std::size_t i = 0;
  while (i < commands.size()) {
    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(commands[i++])));
    if (letter == ' ') continue;
    if (letter == 'b') {
      // Holds until the next command letter; spaces between do not cancel it.
      blind = true;
      continue;
    }
    Command command{letter, blind, 0};
    // Spaces are skipped even between digits, so "u1 2" reads as u with 12.
    while (i < commands.size() && (commands[i] == ' ' || std::isdigit(commands[i]))) {
      if (commands[i] != ' ') command.number = command.number * 10 + (commands[i] - '0');
      ++i;
    }
    parsed.push_back(command);
    blind = false;
  }
  return parsed;
}

// The pen's step for a move letter, or none for a colour.
bool Step(char letter, int& dx, int& dy) {
  // y grows downwards, so up is -1. The diagonals e to h step on both axes at once, so their
  // number counts pixels along each axis, not along the slope.
  switch (letter) {
    case 'u':
      dx = 0, dy = -1;
      return true;
    case 'd':
      dx = 0, dy = 1;
      return true;
    case 'l':
      dx = -1, dy = 0;
      return true;
    case 'r':
      dx = 1, dy = 0;
      return true;
    case 'e':
      dx = 1, dy = -1;
      return true;
    case 'f':
      dx = 1, dy = 1;
      return true;
    case 'g':
      dx = -1, dy = 1;
      return true;
    case 'h':
      dx = -1, dy = -1;
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string ScaleOutline(std::string_view commands, int scale) {
  std::string scaled;
  for (const Command& command : Parse(commands)) {
    int dx = 0;
    int dy = 0;
    const bool move = Step(command.letter, dx, dy);
    if (!scaled.empty()) scaled += ' ';
    if (command.blind) scaled += 'b';
    scaled += command.letter;
    // Only moves grow, as a colour's number is not a length: at scale 5, "c4bu3r2" becomes "c4
    // bu15 r10".
    scaled += std::to_string(move ? command.number * scale : command.number);
  }
  return scaled;
}

std::vector<OutlinePoint> OutlineCorners(std::string_view commands, int scale) {
  std::vector<OutlinePoint> corners;
  OutlinePoint pen;
  for (const Command& command : Parse(commands)) {
    int dx = 0;
    int dy = 0;
    if (!Step(command.letter, dx, dy)) continue;
    // The start of the first drawn line goes in once, before the pen moves; later lines add just
    // their ends. At scale 5, "bu2r3d1" gives (0,-10), (15,-10), (15,-5).
    if (!command.blind && corners.empty()) corners.push_back(pen);
    pen.x += dx * command.number * scale;
    pen.y += dy * command.number * scale;
    if (!command.blind) corners.push_back(pen);
  }
  return corners;
}
