/*
 * Holds the state of a 16-colour pixel screen with text cells and turns coordinates, points and
 * characters into pixel writes. Drawing coordinates pass through PixelX and PixelY, then Plot
 * clips them to the viewport; text and SetPixel write screen pixels without regard to it. Memory
 * creates the pixel store on first access. Writes also widen a changed region, which TakeDirty
 * hands to each reader separately, and a growing version count tells a host that something
 * changed. SetMode establishes the sizes the rest relies on, so the constructor runs it first.
 */
#include "pc/graphics_screen.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "pc/font.h"

namespace {

// Far enough outside any screen to be clipped, near enough to stay an int.
constexpr double PIXEL_LIMIT = 1.0e6;

// Clamping comes before the cast because converting a double beyond int's range is undefined.
// Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
int RoundPixel(double value) {
  return static_cast<int>(std::nearbyint(std::clamp(value, -PIXEL_LIMIT, PIXEL_LIMIT)));
}

// Half a pixel span, in whole pixels: the middle of the screen or viewport.
int Half(int pixels) {
  return pixels / 2;
}

}  // namespace

GraphicsScreen::GraphicsScreen() {
  SetMode(Mode::VGA);
}

void GraphicsScreen::SetMode(Mode mode) {
  mode_ = mode;
  width_ = 640;
  height_ = mode == Mode::EGA ? 350 : 480;
  cellHeight_ = mode == Mode::EGA ? 14 : 16;
  // 350 / 14 gives 25 rows and 480 / 16 gives 30, both without a remainder, so the cells cover the
  // screen exactly.
  rows_ = height_ / cellHeight_;
  // Emptying the store is the clear: Memory refills it with zeros at the new size.
  pixels_.clear();
  cellCharacters_.assign(static_cast<std::size_t>(rows_) * 80, ' ');
  palette_ = STANDARD_EGA_PALETTE;
  viewLeft_ = 0;
  viewTop_ = 0;
  viewRight_ = width_ - 1;
  viewBottom_ = height_ - 1;
  worldSet_ = false;
  lastX_ = Half(width_);
  lastY_ = Half(height_);
  drawColour_ = 15;
  foreground_ = 15;
  background_ = 0;
  cursorRow_ = 1;
  cursorColumn_ = 1;
  MarkAllDirty();
  ++version_;
}

void GraphicsScreen::Restore(const GraphicsScreen& saved) {
  // The count only grows, so a host never mistakes the restored screen for
  // one it has already shown.
  const std::uint64_t version = std::max(version_, saved.version_) + 1;
  *this = saved;
  // The copy has just overwritten version_, so the new count goes in afterwards: 50 here and 20 in
  // `saved` gives 51.
  version_ = version;
  MarkAllDirty();
}

std::vector<std::uint8_t>& GraphicsScreen::Memory() const {
  if (pixels_.empty()) pixels_.assign(static_cast<std::size_t>(width_) * height_, 0);
  return pixels_;
}

// VGA gives 1.0 and EGA about 0.729, so an EGA circle 100 pixels wide in radius is 73 high.
double GraphicsScreen::Aspect() const {
  // Pixel aspect that fills a 4:3 display: (4/3) / (width/height).
  return (4.0 / 3.0) / (static_cast<double>(width_) / height_);
}

void GraphicsScreen::SetPalette(int attribute, int egaColour) {
  palette_[attribute & 15] = egaColour & 63;
  // Pixels store attributes, so a new colour changes the look of pixels nobody rewrote.
  MarkAllDirty();
  ++version_;
}

int GraphicsScreen::PaletteColour(int attribute) const {
  return palette_[attribute & 15];
}

void GraphicsScreen::SetViewport(int x1, int y1, int x2, int y2, int fill, int frame) {
  viewLeft_ = std::clamp(std::min(x1, x2), 0, width_ - 1);
  viewRight_ = std::clamp(std::max(x1, x2), 0, width_ - 1);
  viewTop_ = std::clamp(std::min(y1, y2), 0, height_ - 1);
  viewBottom_ = std::clamp(std::max(y1, y2), 0, height_ - 1);
  // Runs one pixel beyond each edge to reach the frame; frame parts off the screen are skipped.
  // SetPixel is used because Plot would clip the frame away.
  for (int y = viewTop_ - 1; y <= viewBottom_ + 1; ++y) {
    for (int x = viewLeft_ - 1; x <= viewRight_ + 1; ++x) {
      if (x < 0 || y < 0 || x >= width_ || y >= height_) continue;
      SetPixel(x, y, InViewport(x, y) ? fill : frame);
    }
  }
  lastX_ = Half(viewLeft_ + viewRight_);
  lastY_ = Half(viewTop_ + viewBottom_);
  ++version_;
}

void GraphicsScreen::SetWorldWindow(double x1, double y1, double x2, double y2) {
  // Equal edges would make PixelX or PixelY divide by zero. The check precedes the assignments, so
  // a refused window leaves the old one in force.
  if (x1 == x2 || y1 == y2) throw std::invalid_argument("empty world window");
  worldLeft_ = x1;
  worldBottom_ = y1;
  worldRight_ = x2;
  worldTop_ = y2;
  worldSet_ = true;
}

void GraphicsScreen::ClearViewport() {
  for (int y = viewTop_; y <= viewBottom_; ++y) {
    std::fill_n(Memory().begin() + y * width_ + viewLeft_, viewRight_ - viewLeft_ + 1, 0);
  }
  // The rectangle's right and bottom are exclusive while the viewport's are inclusive, hence the +
  // 1.
  dirty_.Include({viewLeft_, viewTop_, viewRight_ + 1, viewBottom_ + 1});
  ++version_;
}

int GraphicsScreen::PixelX(double x) const {
  if (!worldSet_) return viewLeft_ + RoundPixel(x);
  // With the full VGA viewport and a world from -10 to 10, x = 0 gives 10 * 639 / 20 = 319.5,
  // rounded to 320.
  return RoundPixel(viewLeft_ +
                    (x - worldLeft_) * (viewRight_ - viewLeft_) / (worldRight_ - worldLeft_));
}

int GraphicsScreen::PixelY(double y) const {
  if (!worldSet_) return viewTop_ + RoundPixel(y);
  // Subtracting from the bottom edge turns upward world y into downward screen rows.
  return RoundPixel(viewBottom_ -
                    (y - worldBottom_) * (viewBottom_ - viewTop_) / (worldTop_ - worldBottom_));
}

void GraphicsScreen::SetDrawColour(int attribute) {
  drawColour_ = attribute & 15;
}

void GraphicsScreen::SetPoint(double x, double y, int attribute) {
  const int px = PixelX(x);
  const int py = PixelY(y);
  Plot(px, py, attribute);
  lastX_ = px;
  lastY_ = py;
  ++version_;
}

int GraphicsScreen::Point(double x, double y) const {
  const int px = PixelX(x);
  const int py = PixelY(y);
  return InViewport(px, py) ? PixelAt(px, py) : -1;
}

int GraphicsScreen::PixelAt(int px, int py) const {
  if (px < 0 || py < 0 || px >= width_ || py >= height_) return -1;
  return Memory()[py * width_ + px];
}

void GraphicsScreen::SetPixel(int px, int py, int attribute) {
  if (px < 0 || py < 0 || px >= width_ || py >= height_) return;
  Memory()[py * width_ + px] = static_cast<std::uint8_t>(attribute & 15);
  dirty_.Include(px, py);
  ++version_;
}

// If TRACE takes change A, A becomes pending for DISPLAY; after a further change B, DISPLAY
// receives A and B together, and B becomes pending for TRACE.
ScreenRegion GraphicsScreen::TakeDirty(Reader reader) {
  const auto taker = static_cast<std::size_t>(reader);
  ScreenRegion taken = dirty_;
  if (!pending_[taker].Empty()) {
    taken = pending_[taker];
    taken.Include(dirty_);
    pending_[taker].Clear();
  }
  // Must run before dirty_ is cleared, or the other reader would lose these changes.
  for (std::size_t other = 0; other < pending_.size(); ++other) {
    if (other != taker) pending_[other].Include(dirty_);
  }
  dirty_.Clear();
  return taken;
}

void GraphicsScreen::MarkAllDirty() {
  dirty_ = ScreenRect::Of(0, 0, width_, height_);
  // The full-screen dirty_ already covers whatever was pending, and the next take passes it on to
  // the other reader.
  for (ScreenRegion& pending : pending_) pending.Clear();
}

bool GraphicsScreen::InViewport(int px, int py) const {
  return px >= viewLeft_ && px <= viewRight_ && py >= viewTop_ && py <= viewBottom_;
}

// Leaves version_ alone; the public drawing methods raise it once per operation.
void GraphicsScreen::Plot(int px, int py, int attribute) {
  if (!InViewport(px, py)) return;
  Memory()[py * width_ + px] = static_cast<std::uint8_t>(attribute & 15);
  dirty_.Include(px, py);
}

void GraphicsScreen::SetColour(int foreground, int background) {
  foreground_ = foreground & 15;
  background_ = background & 15;
}

void GraphicsScreen::SetForeground(int foreground) {
  foreground_ = foreground & 15;
}

void GraphicsScreen::Locate(int row, int column) {
  cursorRow_ = std::clamp(row, 1, rows_);
  cursorColumn_ = std::clamp(column, 1, 80);
}

void GraphicsScreen::Print(std::string_view text) {
  // The cast keeps codes above 127 from turning negative where char is signed. Control codes are
  // drawn as glyphs too, so a line feed does not move to a new row.
  for (char character : text) PutCharacter(static_cast<std::uint8_t>(character));
  ++version_;
}

void GraphicsScreen::PrintBlanks(int count) {
  // The count is taken modulo the 80 columns: 85 writes 5 blanks, while 80 or a negative count
  // writes none.
  for (int i = 0; i < count % 80; ++i) PutCharacter(' ');
  ++version_;
}

int GraphicsScreen::CharAt(int row, int column) const {
  if (row < 1 || row > rows_ || column < 1 || column > 80) {
    throw std::out_of_range("text cell outside the screen");
  }
  return cellCharacters_[(row - 1) * 80 + column - 1];
}

// Draws the glyph at the cursor's cell, whatever the viewport, and advances
// the cursor; the last cell of the screen keeps it (nothing scrolls).
void GraphicsScreen::PutCharacter(std::uint8_t code) {
  cellCharacters_[(cursorRow_ - 1) * 80 + cursorColumn_ - 1] = code;
  const std::uint8_t* glyph = mode_ == Mode::EGA ? Glyph8x14(code) : Glyph8x16(code);
  const int left = (cursorColumn_ - 1) * 8;
  const int top = (cursorRow_ - 1) * cellHeight_;
  dirty_.Include(ScreenRect::Of(left, top, 8, cellHeight_));
  for (int y = 0; y < cellHeight_; ++y) {
    // Needs no bounds check: the cursor stays within the rows and 80 columns, and 80 cells of 8
    // pixels fill the 640-pixel width.
    std::uint8_t* out = &Memory()[(top + y) * width_ + left];
    for (int x = 0; x < 8; ++x) {
      out[x] = static_cast<std::uint8_t>((glyph[y] & (0x80 >> x)) ? foreground_ : background_);
    }
  }
  if (cursorColumn_ < 80) {
    ++cursorColumn_;
  } else if (cursorRow_ < rows_) {
    cursorColumn_ = 1;
    ++cursorRow_;
  }
}
