/*
 * Turns the emulated screen into opaque 32-bit pixels, either as a whole frame or by repainting
 * just what changed. The free functions size the frame and then draw it from a const screen,
 * leaving its dirty marks alone. FrameRenderer keeps a frame between calls: Update takes the dirty
 * cells or pixels from the screens, widens them to the whole picture when the frame is invalid or
 * the mode has changed, and repaints that part. Both paths use the same cell, cursor and pixel
 * helpers, which index straight into the pixel buffer and so need the frame sized first. The
 * cursor is painted after the cells because they would cover it.
 */
#include "host_common/renderer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "pc/font.h"

namespace {

constexpr std::uint32_t OPAQUE = 0xFF000000;
constexpr int TEXT_CELL_HEIGHT = 16;

// The mask keeps the index within the 16 palette entries, so 17 gives the same colour as 1.
std::uint32_t StandardColour(int colour) {
  return OPAQUE | EgaColourToRgb(STANDARD_EGA_PALETTE[colour & 15]);
}

const std::array<std::uint32_t, 16>& StandardColours() {
  // Built on the first call and kept, so that painting a cell costs two table lookups and no
  // palette conversion.
  static const std::array<std::uint32_t, 16> colours = [] {
    std::array<std::uint32_t, 16> all{};
    for (int i = 0; i < 16; ++i) all[i] = StandardColour(i);
    return all;
  }();
  return colours;
}

// Maps in the pages of a fresh buffer in one call instead of one fault per
// page: the frame is drawn whole straight after, and where each fault is a
// trap into a virtual machine's kernel the faults cost milliseconds of the
// start-up. A kernel that cannot do it leaves the pages to fault one by one.
void PrefaultPages([[maybe_unused]] void* data, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && defined(MADV_POPULATE_WRITE)
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  // The start is rounded up and the end down, so that only pages lying wholly inside the buffer
  // are touched. With 4096-byte pages, 10000 bytes at address 10000 give 12288 to 16384, one page;
  // a buffer that holds no whole page gives end <= begin and is skipped.
  const std::uintptr_t begin = (start + page - 1) / page * page;
  const std::uintptr_t end = (start + bytes) / page * page;
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#endif
}

// A frame of another size is drawn whole, so the old pixels go first: no
// moment holds both, and a smaller mode's frame holds no more than it needs.
void Resize(Frame& frame, int width, int height) {
  const std::size_t size = static_cast<std::size_t>(width) * height;
  frame.width = width;
  frame.height = height;
  // A frame of the same size keeps its buffer. After Take() the moved-from vector has no capacity,
  // so a new one is allocated here.
  if (frame.pixels.capacity() != size) {
    std::vector<std::uint32_t>().swap(frame.pixels);
    frame.pixels.reserve(size);
    // This has to come between reserve and resize: resize writes zeros to the new pixels and would
    // otherwise take the page faults itself.
    PrefaultPages(frame.pixels.data(), size * sizeof(std::uint32_t));
  }
  frame.pixels.resize(size);
}

// Paints one 8 x 16 cell whose top-left pixel is `out`.
void DrawCell(std::uint32_t* out, int stride, const std::uint8_t* glyph, std::uint32_t ink,
              std::uint32_t paper) {
  for (int y = 0; y < TEXT_CELL_HEIGHT; ++y, out += stride) {
    const std::uint8_t bits = glyph[y];
    // The top bit of a glyph row is its leftmost pixel: 0x81 inks x = 0 and x = 7 and leaves the
    // rest paper.
    for (int x = 0; x < 8; ++x) out[x] = (bits & (0x80 >> x)) ? ink : paper;
  }
}

// The cells of the visible page within `cells` (0-based), without the cursor.
void RenderTextCells(const TextScreen& screen, bool blinkOn, const ScreenRect& cells,
                     Frame& frame) {
  const std::array<std::uint32_t, 16>& colours = StandardColours();
  const int page = screen.VisiblePage();
  // The rectangle is 0-based with right and bottom exclusive, while the screen counts from 1: left
  // 0 and right 80 visit columns 1 to 80.
  for (int row = cells.top + 1; row <= cells.bottom; ++row) {
    for (int column = cells.left + 1; column <= cells.right; ++column) {
      const TextCell& cell = screen.Cell(page, row, column);
      const std::uint32_t paper = colours[cell.background & 7];
      const bool blinking = cell.foreground >= 16;
      // Foregrounds from 16 up blink in the colour of their low four bits, so 20 is a blinking 4.
      // In the off phase the glyph is painted in the paper colour, which hides it without a
      // separate way of drawing.
      const std::uint32_t ink = (blinking && !blinkOn) ? paper : colours[cell.foreground & 15];
      // Row 2, column 3 of a 640-pixel-wide frame starts at 16 * 640 + 2 * 8 = 10256.
      std::uint32_t* out =
          &frame.pixels[static_cast<std::size_t>((row - 1) * TEXT_CELL_HEIGHT) * frame.width +
                        (column - 1) * 8];
      DrawCell(out, frame.width, Glyph8x16(cell.character), ink, paper);
    }
  }
}

// Scan lines of an 8-line cell, each shown as two pixel rows.
void DrawTextCursor(const TextScreen& screen, Frame& frame) {
  const int page = screen.VisiblePage();
  const int row = screen.PageCursorRow(page);
  const int column = screen.PageCursorColumn(page);
  // The mask drops the blink bit, so the cursor keeps its colour while the text under it is in its
  // off phase.
  const std::uint32_t ink = StandardColours()[screen.Cell(page, row, column).foreground & 15];
  for (int line = screen.CursorStart(); line <= screen.CursorEnd() && line < 8; ++line) {
    for (int half = 0; half < 2; ++half) {
      const int y = (row - 1) * TEXT_CELL_HEIGHT + 2 * line + half;
      std::uint32_t* out =
          &frame.pixels[static_cast<std::size_t>(y) * frame.width + (column - 1) * 8];
      for (int x = 0; x < 8; ++x) out[x] = ink;
    }
  }
}

// The pixels within `area` through the screen's palette.
void RenderGraphicsPixels(const GraphicsScreen& screen, const ScreenRect& area, Frame& frame) {
  std::array<std::uint32_t, 16> colours{};
  // The palette is converted once per call, since a program can change it between frames.
  for (int i = 0; i < 16; ++i) colours[i] = OPAQUE | EgaColourToRgb(screen.Palette()[i]);
  const std::vector<std::uint8_t>& pixels = screen.Pixels();
  for (int y = area.top; y < area.bottom; ++y) {
    const std::size_t start = static_cast<std::size_t>(y) * frame.width;
    for (int x = area.left; x < area.right; ++x) {
      // One index serves both buffers, so the frame must already be as wide as the screen; the
      // callers see to that with Resize.
      frame.pixels[start + x] = colours[pixels[start + x] & 15];
    }
  }
}

// The cells of the visible page whose text blinks.
ScreenRect BlinkingCells(const TextScreen& screen) {
  ScreenRect cells;
  for (int row = 1; row <= TextScreen::ROWS; ++row) {
    for (int column = 1; column <= TextScreen::COLUMNS; ++column) {
      if (screen.Cell(screen.VisiblePage(), row, column).foreground >= 16) {
        // The result is one box around the blinking cells, so steady cells between them are
        // repainted too, which costs time but changes no pixel.
        cells.Include(column - 1, row - 1);
      }
    }
  }
  return cells;
}

}  // namespace

void RenderTextScreen(const TextScreen& screen, bool blinkOn, bool cursorOn, Frame& frame) {
  Resize(frame, TextScreen::COLUMNS * 8, TextScreen::ROWS * TEXT_CELL_HEIGHT);
  frame.border = StandardColours()[screen.Border() & 15];
  RenderTextCells(screen, blinkOn, {0, 0, TextScreen::COLUMNS, TextScreen::ROWS}, frame);
  if (screen.CursorVisible() && cursorOn) DrawTextCursor(screen, frame);
}

void RenderGraphicsScreen(const GraphicsScreen& screen, Frame& frame) {
  Resize(frame, screen.Width(), screen.Height());
  frame.border = OPAQUE;
  RenderGraphicsPixels(screen, {0, 0, screen.Width(), screen.Height()}, frame);
}

void RenderFrame(const Pc& pc, bool blinkOn, bool cursorOn, Frame& frame) {
  if (pc.Mode() == ScreenMode::TEXT) {
    RenderTextScreen(pc.text, blinkOn, cursorOn, frame);
  } else {
    RenderGraphicsScreen(pc.graphics, frame);
  }
}

Frame FrameRenderer::Take() {
  // The moved-from frame keeps its width and height but has no pixels, so it must not be drawn
  // into until a whole update has resized it.
  valid_ = false;
  return std::move(frame_);
}

ScreenRect FrameRenderer::Update(Pc& pc, bool blinkOn, bool cursorOn) {
  const bool whole = !valid_ || pc.Mode() != mode_;
  valid_ = true;
  mode_ = pc.Mode();
  if (mode_ == ScreenMode::TEXT) {
    // The hidden screen's dirty marks are dropped: switching to it changes the mode, and that
    // draws the whole frame anyway.
    pc.graphics.TakeDirty();
    changed_ = UpdateText(pc.text, blinkOn, cursorOn, whole);
  } else {
    pc.text.TakeDirty();
    changed_ = UpdateGraphics(pc.graphics, whole);
  }
  return changed_.Bounds();
}

ScreenRect FrameRenderer::UpdateText(TextScreen& screen, bool blinkOn, bool cursorOn, bool whole) {
  // Taken even when the whole frame is to be drawn, or the same cells would be painted again at
  // the next update.
  ScreenRect cells = screen.TakeDirty();
  if (whole) {
    Resize(frame_, TextScreen::COLUMNS * 8, TextScreen::ROWS * TEXT_CELL_HEIGHT);
    cells = {0, 0, TextScreen::COLUMNS, TextScreen::ROWS};
  }
  if (blinkOn != blinkOn_) cells.Include(BlinkingCells(screen));
  // Stays all zero when no cursor is to be drawn. Rows count from 1, so row 0 can stand for none.
  Cursor cursor;
  if (screen.CursorVisible() && cursorOn) {
    const int page = screen.VisiblePage();
    cursor = {screen.PageCursorRow(page), screen.PageCursorColumn(page), screen.CursorStart(),
              screen.CursorEnd()};
  }
  if (cursor != cursor_) {
    // Repainting the old cell is what erases the cursor, and adding the new cell gets it drawn
    // below. A change of shape in place passes through here as well.
    if (cursor_.row > 0) cells.Include(cursor_.column - 1, cursor_.row - 1);
    if (cursor.row > 0) cells.Include(cursor.column - 1, cursor.row - 1);
  }
  frame_.border = StandardColours()[screen.Border() & 15];
  RenderTextCells(screen, blinkOn, cells, frame_);
  // An unmoved cursor must also be drawn again when its cell lies in the repainted box, as the
  // cell has just covered it.
  if (cursor.row > 0 && cells.Contains(cursor.column - 1, cursor.row - 1)) {
    DrawTextCursor(screen, frame_);
  }
  blinkOn_ = blinkOn;
  cursor_ = cursor;
  // Scales cells to pixels: the single cell {2, 1, 3, 2} becomes {16, 16, 24, 32}.
  return {cells.left * 8, cells.top * TEXT_CELL_HEIGHT, cells.right * 8,
          cells.bottom * TEXT_CELL_HEIGHT};
}

ScreenRegion FrameRenderer::UpdateGraphics(GraphicsScreen& screen, bool whole) {
  ScreenRegion areas = screen.TakeDirty();
  // The size is compared as well as the mode because the pixel indices are wrong for a frame of
  // another width.
  if (whole || frame_.width != screen.Width() || frame_.height != screen.Height()) {
    Resize(frame_, screen.Width(), screen.Height());
    areas = ScreenRect{0, 0, screen.Width(), screen.Height()};
  }
  frame_.border = OPAQUE;
  // The areas are drawn one by one, so that two distant changes do not cost the pixels between
  // them.
  for (const ScreenRect& area : areas) RenderGraphicsPixels(screen, area, frame_);
  return areas;
}
