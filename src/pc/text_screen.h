#pragma once

#include <array>
#include <cstdint>

#include "pc/console.h"
#include "pc/screen_rect.h"

struct TextCell {
  std::uint8_t character = ' ';
  std::uint8_t foreground = 7;  // 0-31, 16-31 blink
  std::uint8_t background = 0;  // 0-7
  bool operator==(const TextCell&) const = default;
};

// The 80 x 25 colour text screen with two pages. Writing goes to the active
// page; the visible page is the one shown. Each page keeps its own cursor.
class TextScreen : public Console {
 public:
  static constexpr int ROWS = 25;
  static constexpr int COLUMNS = 80;
  static constexpr int PAGES = 2;

  // Mode set: both pages cleared to light grey on black, page 0 active and
  // visible, cursor hidden at (1, 1) with the underline shape, border black.
  void Reset();

  int Rows() const override { return ROWS; }
  int Columns() const override { return COLUMNS; }
  void SetColour(int foreground, int background) override;
  void SetForeground(int foreground) override;
  int Foreground() const override { return foreground_; }
  int Background() const override { return background_; }
  void Locate(int row, int column) override;
  int CursorRow() const override;
  int CursorColumn() const override;
  void Print(std::string_view text) override;
  void PrintBlanks(int count) override;
  int CharAt(int row, int column) const override;

  void SetBorder(int colour);
  int Border() const { return border_; }
  // Clears the active page to blanks in the current colours; cursor to (1, 1).
  void Clear();
  void SetActivePage(int page);
  void SetVisiblePage(int page);
  int ActivePage() const { return activePage_; }
  int VisiblePage() const { return visiblePage_; }

  // Cursor as a range of scan lines of an 8-line cell (6-7 underline, 4-7
  // lower half); the host scales it to the cell height it shows.
  void ShowCursor(bool visible);
  void SetCursorShape(int startLine, int endLine);
  bool CursorVisible() const { return cursorVisible_; }
  int CursorStart() const { return cursorStart_; }
  int CursorEnd() const { return cursorEnd_; }
  // Cursor cell of a page (1-based).
  int PageCursorRow(int page) const;
  int PageCursorColumn(int page) const;

  const TextCell& Cell(int page, int row, int column) const;
  // Cell of the active page.
  const TextCell& Cell(int row, int column) const { return Cell(activePage_, row, column); }

  // Increases whenever anything visible may have changed.
  std::uint64_t Version() const { return version_; }
  // The cells of the visible page that may have changed since the last call
  // (column 1 and row 1 at 0), all of them after a reset, a page switch or a
  // border change, and forgets them. The cursor is not part of it.
  ScreenRect TakeDirty();

 private:
  void PutCharacter(std::uint8_t code);
  void MarkAllDirty() { dirty_ = {0, 0, COLUMNS, ROWS}; }
  using Page = std::array<TextCell, ROWS * COLUMNS>;
  std::array<Page, PAGES> pages_{};
  std::array<int, PAGES> cursorRow_{1, 1};
  std::array<int, PAGES> cursorColumn_{1, 1};
  int activePage_ = 0;
  int visiblePage_ = 0;
  int foreground_ = 7;
  int background_ = 0;
  int border_ = 0;
  bool cursorVisible_ = false;
  int cursorStart_ = 6;
  int cursorEnd_ = 7;
  std::uint64_t version_ = 0;
  ScreenRect dirty_;
};
