/*
 * Stores character cells and a cursor for each page, while colours, border and cursor shape are
 * shared by both. Print and PrintBlanks go through PutCharacter, which writes to the active page.
 * Only changes that can show raise version_, and changed cells of the visible page gather in
 * dirty_ until TakeDirty collects them.
 */
#include "pc/text_screen.h"

#include <algorithm>
#include <stdexcept>

namespace {

int PageIndex(int page) {
  // An out-of-range page is pulled to the nearest one, so page 5 means page 1; a bad cell position
  // throws instead.
  return std::clamp(page, 0, TextScreen::PAGES - 1);
}

std::size_t CellIndex(int row, int column) {
  if (row < 1 || row > TextScreen::ROWS || column < 1 || column > TextScreen::COLUMNS) {
    throw std::out_of_range("text cell outside the screen");
  }
  // Rows and columns count from 1: (1, 1) is 0, (2, 1) is 80 and (25, 80) is 1999, the last cell.
  return static_cast<std::size_t>((row - 1) * TextScreen::COLUMNS + column - 1);
}

}  // namespace

void TextScreen::Reset() {
  foreground_ = 7;
  background_ = 0;
  for (Page& page : pages_) page.fill(TextCell{' ', 7, 0});
  cursorRow_ = {1, 1};
  cursorColumn_ = {1, 1};
  activePage_ = 0;
  visiblePage_ = 0;
  border_ = 0;
  cursorVisible_ = false;
  cursorStart_ = 6;
  cursorEnd_ = 7;
  MarkAllDirty();
  ++version_;
}

void TextScreen::SetColour(int foreground, int background) {
  // Keeps 0-31 for the foreground and 0-7 for the background, so background 9 becomes 1. Cells
  // already written keep their colours.
  foreground_ = foreground & 31;
  background_ = background & 7;
}

void TextScreen::SetForeground(int foreground) {
  foreground_ = foreground & 31;
}

void TextScreen::Locate(int row, int column) {
  // Clamping keeps the cursor on a real cell, so PutCharacter can use it without CellIndex
  // throwing.
  cursorRow_[activePage_] = std::clamp(row, 1, ROWS);
  cursorColumn_[activePage_] = std::clamp(column, 1, COLUMNS);
  if (activePage_ == visiblePage_) ++version_;
}

int TextScreen::CursorRow() const {
  return cursorRow_[activePage_];
}

int TextScreen::CursorColumn() const {
  return cursorColumn_[activePage_];
}

void TextScreen::Print(std::string_view text) {
  // Control codes get no special treatment: a line feed fills a cell like any other character.
  for (char character : text) PutCharacter(static_cast<std::uint8_t>(character));
}

void TextScreen::PrintBlanks(int count) {
  // The count wraps at the row width: 85 writes 5 blanks, 80 writes none, and a negative count
  // writes none either.
  for (int i = 0; i < count % COLUMNS; ++i) PutCharacter(' ');
}

int TextScreen::CharAt(int row, int column) const {
  return Cell(row, column).character;
}

void TextScreen::SetBorder(int colour) {
  border_ = colour & 15;
  MarkAllDirty();
  ++version_;
}

void TextScreen::Clear() {
  pages_[activePage_].fill(TextCell{' ', static_cast<std::uint8_t>(foreground_),
                                    static_cast<std::uint8_t>(background_)});
  cursorRow_[activePage_] = 1;
  cursorColumn_[activePage_] = 1;
  // A hidden page changes nothing on display; SetVisiblePage marks the whole screen dirty when it
  // is shown later.
  if (activePage_ != visiblePage_) return;
  MarkAllDirty();
  ++version_;
}

void TextScreen::SetActivePage(int page) {
  activePage_ = PageIndex(page);
}

void TextScreen::SetVisiblePage(int page) {
  visiblePage_ = PageIndex(page);
  MarkAllDirty();
  ++version_;
}

void TextScreen::ShowCursor(bool visible) {
  cursorVisible_ = visible;
  // The cursor is not part of the dirty cells, so only the version tells of this change.
  ++version_;
}

void TextScreen::SetCursorShape(int startLine, int endLine) {
  cursorStart_ = startLine & 31;
  cursorEnd_ = endLine & 31;
  ++version_;
}

int TextScreen::PageCursorRow(int page) const {
  return cursorRow_[PageIndex(page)];
}

int TextScreen::PageCursorColumn(int page) const {
  return cursorColumn_[PageIndex(page)];
}

const TextCell& TextScreen::Cell(int page, int row, int column) const {
  return pages_[PageIndex(page)][CellIndex(row, column)];
}

// Writes one character at the cursor and advances it, wrapping at the end of
// a row. The last cell of the screen keeps the cursor: nothing scrolls.
void TextScreen::PutCharacter(std::uint8_t code) {
  int& row = cursorRow_[activePage_];
  int& column = cursorColumn_[activePage_];
  // Must come before the cursor advances; the subtraction turns the 1-based cell into the 0-based
  // rectangle.
  if (activePage_ == visiblePage_) dirty_.Include(column - 1, row - 1);
  pages_[activePage_][CellIndex(row, column)] = TextCell{
      code, static_cast<std::uint8_t>(foreground_), static_cast<std::uint8_t>(background_)};
  if (column < COLUMNS) {
    ++column;
  } else if (row < ROWS) {
    column = 1;
    ++row;
  }
  if (activePage_ == visiblePage_) ++version_;
}

ScreenRect TextScreen::TakeDirty() {
  const ScreenRect dirty = dirty_;
  dirty_ = {};
  return dirty;
}
