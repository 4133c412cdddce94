// Reads pictures taken in the end-to-end tests.
//
//   e2e_screen text SHOT.png
//     The screen's characters, one line per text row: printable ASCII as
//     itself, shades as ':', line drawing as '+', other glyphs as '#', and
//     '?' for a cell that shows no glyph in two colours.
//   e2e_screen expect SHOT.png ROW COLUMN INK PAPER TEXT
//     Each character of TEXT must appear from (ROW, COLUMN) on, pixel for
//     pixel, in the two colours: a text colour number 0-15 or #RRGGBB.
//   e2e_screen ink SHOT.png ROW COLUMN [ROW COLUMN...]
//     The colour of each cell's glyph as #RRGGBB, one line per cell ('-' for
//     a blank cell or one that shows no glyph).
//   e2e_screen aspect SHOT.png ROOT.png
//     ROOT.png (the X screen) must show SHOT.png (the emulated screen at its
//     native size) scaled to 4:3; prints where the picture lies.
//   e2e_screen point SHOT.png ROOT.png ROW COLUMN
//     Where the centre of the text cell lies on the X screen: "X Y".
//   e2e_screen rectangle SHOT.png ROOT.png ROW1 COLUMN1 ROW2 COLUMN2
//     The X screen's rectangle that shows those cells: "X Y WIDTH HEIGHT".
//
// Text rows are 16 pixels high on 640 x 400 and 640 x 480 screens and 14 on
// 640 x 350, as on the PC.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pc/font.h"
#include "png_picture.h"

namespace {

const std::uint8_t* Glyph(int cellHeight, int code) {
  const auto byte = static_cast<std::uint8_t>(code);
  return cellHeight == 14 ? Glyph8x14(byte) : Glyph8x16(byte);
}

using Bitmap = std::vector<std::uint8_t>;

// Glyph bitmaps to character codes; the lowest code wins where glyphs coincide.
const std::map<Bitmap, int>& GlyphCodes(int cellHeight) {
  static std::map<int, std::map<Bitmap, int>> tables;
  std::map<Bitmap, int>& table = tables[cellHeight];
  if (table.empty()) {
    for (int code = 255; code >= 0; --code) {
      const std::uint8_t* glyph = Glyph(cellHeight, code);
      table[Bitmap(glyph, glyph + cellHeight)] = code;
    }
  }
  return table;
}

// The cell's pixels of colour `ink` as a glyph bitmap.
Bitmap CellBitmap(const Picture& shot, int row, int column, std::uint32_t ink) {
  const int h = shot.CellHeight();
  Bitmap bits(h, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < CELL_WIDTH; ++x) {
      if (shot.At((column - 1) * CELL_WIDTH + x, (row - 1) * h + y) == ink) bits[y] |= 0x80 >> x;
    }
  }
  return bits;
}

struct CellReading {
  int code = -1;  // -1: no glyph in two colours
  std::optional<std::uint32_t> ink;
};

// A cell holds one glyph in at most two colours; the ink is the colour the
// glyph is drawn in, preferring the reading whose character is printable.
CellReading ReadCell(const Picture& shot, int row, int column) {
  const int h = shot.CellHeight();
  std::vector<std::uint32_t> colours;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < CELL_WIDTH; ++x) {
      const std::uint32_t c = shot.At((column - 1) * CELL_WIDTH + x, (row - 1) * h + y);
      if (std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
    }
  }
  if (colours.size() == 1) return {32, std::nullopt};
  if (colours.size() > 2) return {};
  const std::map<Bitmap, int>& codes = GlyphCodes(h);
  CellReading best;
  for (const std::uint32_t ink : colours) {
    const auto found = codes.find(CellBitmap(shot, row, column, ink));
    if (found == codes.end()) continue;
    const bool printable = found->second > 32 && found->second < 127;
    if (best.code < 0 || printable) best = {found->second, ink};
  }
  return best;
}

char Shown(int code) {
  if (code < 0) return '?';
  if (code >= 32 && code < 127) return static_cast<char>(code);
  if (code >= 176 && code <= 178) return ':';
  if (code >= 179 && code <= 218) return '+';
  return '#';
}

std::optional<std::uint32_t> ParseColour(const std::string& text) {
  char* end = nullptr;
  if (!text.empty() && text[0] == '#') {
    const unsigned long rgb = std::strtoul(text.c_str() + 1, &end, 16);
    if (text.size() != 7 || *end != '\0') return std::nullopt;
    return static_cast<std::uint32_t>(rgb);
  }
  const long index = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || index < 0 || index > 15) return std::nullopt;
  return TEXT_COLOURS[index];
}

int PrintText(const Picture& shot) {
  for (int row = 1; row <= shot.Rows(); ++row) {
    std::string line;
    for (int column = 1; column <= shot.Columns(); ++column) {
      line += Shown(ReadCell(shot, row, column).code);
    }
    std::printf("%s\n", line.c_str());
  }
  return 0;
}

int Expect(const Picture& shot, int row, int column, std::uint32_t ink, std::uint32_t paper,
           const std::string& text) {
  const int h = shot.CellHeight();
  int failures = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int c = column + static_cast<int>(i);
    if (row < 1 || row > shot.Rows() || c < 1 || c > shot.Columns()) {
      std::fprintf(stderr, "cell %d,%d is off the screen\n", row, c);
      return 1;
    }
    const std::uint8_t* glyph = Glyph(h, static_cast<std::uint8_t>(text[i]));
    int wrong = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < CELL_WIDTH; ++x) {
        const std::uint32_t want = (glyph[y] & (0x80 >> x)) ? ink : paper;
        if (shot.At((c - 1) * CELL_WIDTH + x, (row - 1) * h + y) != want) ++wrong;
      }
    }
    if (wrong > 0) {
      const CellReading seen = ReadCell(shot, row, c);
      std::fprintf(stderr,
                   "cell %d,%d: expected '%c' in #%06X on #%06X, %d pixels differ; "
                   "it shows '%c' in #%06X\n",
                   row, c, text[i], ink, paper, wrong, Shown(seen.code), seen.ink.value_or(paper));
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}

struct Box {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  int Width() const { return x2 - x1 + 1; }
  int Height() const { return y2 - y1 + 1; }
};

// The bounding box of everything that is not (nearly) black.
Box Content(const Picture& picture) {
  Box box{picture.width, picture.height, -1, -1};
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t c = picture.At(x, y);
      if (((c >> 16) & 0xFF) < 24 && ((c >> 8) & 0xFF) < 24 && (c & 0xFF) < 24) continue;
      box.x1 = std::min(box.x1, x), box.x2 = std::max(box.x2, x);
      box.y1 = std::min(box.y1, y), box.y2 = std::max(box.y2, y);
    }
  }
  return box;
}

// How the emulated screen maps onto the X screen, from the two pictures'
// content boxes: X-screen pixel = offset + scale * emulated pixel.
struct Mapping {
  double scaleX = 0, scaleY = 0, offsetX = 0, offsetY = 0;
};

std::optional<Mapping> Map(const Picture& shot, const Picture& root) {
  const Box inShot = Content(shot);
  const Box onRoot = Content(root);
  if (inShot.Width() < 100 || onRoot.Width() < 100) {
    std::fprintf(stderr, "no picture to compare (content %dx%d and %dx%d)\n", inShot.Width(),
                 inShot.Height(), onRoot.Width(), onRoot.Height());
    return std::nullopt;
  }
  Mapping m;
  m.scaleX = static_cast<double>(onRoot.Width()) / inShot.Width();
  m.scaleY = static_cast<double>(onRoot.Height()) / inShot.Height();
  m.offsetX = onRoot.x1 - m.scaleX * inShot.x1;
  m.offsetY = onRoot.y1 - m.scaleY * inShot.y1;
  return m;
}

int CheckAspect(const Picture& shot, const Picture& root) {
  const std::optional<Mapping> m = Map(shot, root);
  if (!m) return 1;
  const double width = m->scaleX * shot.width;
  const double height = m->scaleY * shot.height;
  std::printf("picture %.1fx%.1f at %.1f,%.1f on a %dx%d screen: aspect %.4f\n", width, height,
              m->offsetX, m->offsetY, root.width, root.height, width / height);
  // Smooth scaling blurs the content's edges by up to a pixel or two.
  if (std::abs(width / height - 4.0 / 3.0) > 4.0 / 3.0 * (4.0 / std::min(width, height) + 0.005)) {
    std::fprintf(stderr, "the picture is not 4:3\n");
    return 1;
  }
  if (m->offsetX < -2 || m->offsetY < -2 || m->offsetX + width > root.width + 2 ||
      m->offsetY + height > root.height + 2) {
    std::fprintf(stderr, "the picture does not fit on the screen\n");
    return 1;
  }
  return 0;
}

int PrintPoint(const Picture& shot, const Picture& root, int row, int column) {
  const std::optional<Mapping> m = Map(shot, root);
  if (!m) return 1;
  const double x = (column - 0.5) * CELL_WIDTH;
  const double y = (row - 0.5) * shot.CellHeight();
  std::printf("%ld %ld\n", std::lround(m->offsetX + m->scaleX * x),
              std::lround(m->offsetY + m->scaleY * y));
  return 0;
}

std::string Hex(std::uint32_t colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", colour);
  return text;
}

// The rectangle that the cells from (row1, column1) to (row2, column2) cover
// on the X screen: "X Y WIDTH HEIGHT".
int PrintRectangle(const Picture& shot, const Picture& root, int row1, int column1, int row2,
                   int column2) {
  const std::optional<Mapping> m = Map(shot, root);
  if (!m) return 1;
  const long x1 = std::lround(m->offsetX + m->scaleX * (column1 - 1) * CELL_WIDTH);
  const long y1 = std::lround(m->offsetY + m->scaleY * (row1 - 1) * shot.CellHeight());
  const long x2 = std::lround(m->offsetX + m->scaleX * column2 * CELL_WIDTH);
  const long y2 = std::lround(m->offsetY + m->scaleY * row2 * shot.CellHeight());
  std::printf("%ld %ld %ld %ld\n", x1, y1, x2 - x1, y2 - y1);
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: e2e_screen text SHOT.png\n"
               "       e2e_screen expect SHOT.png ROW COLUMN INK PAPER TEXT\n"
               "       e2e_screen ink SHOT.png ROW COLUMN [ROW COLUMN...]\n"
               "       e2e_screen aspect SHOT.png ROOT.png\n"
               "       e2e_screen point SHOT.png ROOT.png ROW COLUMN\n"
               "       e2e_screen rectangle SHOT.png ROOT.png ROW1 COLUMN1 ROW2 COLUMN2\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  Picture shot;
  if (!LoadPicture(argv[2], shot)) return 1;
  if (command == "text" && argc == 3) return PrintText(shot);
  if (command == "expect" && argc == 8) {
    const std::optional<std::uint32_t> ink = ParseColour(argv[5]);
    const std::optional<std::uint32_t> paper = ParseColour(argv[6]);
    if (!ink || !paper) return Usage();
    return Expect(shot, std::atoi(argv[3]), std::atoi(argv[4]), *ink, *paper, argv[7]);
  }
  if (command == "ink" && argc >= 5 && argc % 2 == 1) {
    for (int i = 3; i + 1 < argc; i += 2) {
      const CellReading cell = ReadCell(shot, std::atoi(argv[i]), std::atoi(argv[i + 1]));
      std::printf("%s\n", cell.ink ? Hex(*cell.ink).c_str() : "-");
    }
    return 0;
  }
  if ((command == "aspect" && argc == 4) || (command == "point" && argc == 6) ||
      (command == "rectangle" && argc == 8)) {
    Picture root;
    if (!LoadPicture(argv[3], root)) return 1;
    if (command == "aspect") return CheckAspect(shot, root);
    if (command == "point") return PrintPoint(shot, root, std::atoi(argv[4]), std::atoi(argv[5]));
    return PrintRectangle(shot, root, std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]),
                          std::atoi(argv[7]));
  }
  return Usage();
}
