#pragma once

#include <string_view>

// Writing text in character cells, the same on the text screen and over the
// graphics screen: colours, a cursor that advances and wraps, and reading a
// cell back. Rows and columns count from 1 at the top left.
class Console {
 public:
  virtual ~Console() = default;

  virtual int Rows() const = 0;
  virtual int Columns() const = 0;
  // Foreground 0-15 (16-31 blink on the text screen), background 0-7.
  virtual void SetColour(int foreground, int background) = 0;
  virtual void SetForeground(int foreground) = 0;
  virtual int Foreground() const = 0;
  virtual int Background() const = 0;
  virtual void Locate(int row, int column) = 0;
  virtual int CursorRow() const = 0;
  virtual int CursorColumn() const = 0;
  // Writes code page 437 characters at the cursor in the current colours. The
  // cursor wraps from the last column to the next row; writing the last cell
  // of the last row does not scroll (the cursor stays on that cell).
  virtual void Print(std::string_view text) = 0;
  // Writes `count` blanks, counted modulo the screen width.
  virtual void PrintBlanks(int count) = 0;
  // The character shown at a cell.
  virtual int CharAt(int row, int column) const = 0;

  // Writes `text` at a cell in the given colours.
  void PrintAt(int row, int column, int foreground, int background, std::string_view text) {
    SetColour(foreground, background);
    Locate(row, column);
    Print(text);
  }
};
