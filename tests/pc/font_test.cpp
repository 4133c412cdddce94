/*
 * Compares the glyph bitmaps from Glyph8x16 and Glyph8x14 with console fonts installed on the
 * machine, one byte per pixel row. ReadPsf1Glyphs unpacks a font through a gzip pipe and strips
 * its header, and the two Rows overloads cut the same character out of either source so that whole
 * glyphs can be compared. The parameterised tests then check shapes that need no reference font,
 * once for each face.
 */
#include "pc/font.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The glyph bitmaps of a PSF1 console font, decompressed by gzip.
std::vector<std::uint8_t> ReadPsf1Glyphs(const std::string& name, int height) {
  const std::string command = "gzip -dc /usr/share/consolefonts/" + name;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::vector<std::uint8_t> data;
  int byte;
  while ((byte = std::fgetc(pipe)) != EOF) data.push_back(static_cast<std::uint8_t>(byte));
  pclose(pipe);
  // A PSF1 file has 4 header bytes and then one byte per row for each glyph, so a 16-row font
  // needs at least 4 + 256 * 16 = 4100 bytes. Anything after the glyphs is allowed and cut off
  // below.
  EXPECT_GE(data.size(), 4u + 256u * height) << name;
  EXPECT_EQ(data[0], 0x36);
  EXPECT_EQ(data[1], 0x04);
  EXPECT_EQ(data[3], height);
  return std::vector<std::uint8_t>(data.begin() + 4, data.begin() + 4 + 256 * height);
}

std::vector<std::uint8_t> Rows(const std::uint8_t* glyph, int height) {
  return std::vector<std::uint8_t>(glyph, glyph + height);
}

// Glyphs lie one after another in code order: code 65 at height 16 takes bytes 1040 to 1055.
std::vector<std::uint8_t> Rows(const std::vector<std::uint8_t>& font, int code, int height) {
  return std::vector<std::uint8_t>(font.begin() + code * height,
                                   font.begin() + (code + 1) * height);
}

TEST(Font, Glyphs8x16AreThoseOfTheConsoleFont) {
  const std::vector<std::uint8_t> font = ReadPsf1Glyphs("default8x16.psf.gz", 16);
  ASSERT_FALSE(font.empty());
  for (int code : {0, 1, 16, 48, 65, 103, 155, 176, 178, 186, 201, 205, 251, 255}) {
    EXPECT_EQ(Rows(Glyph8x16(code), 16), Rows(font, code, 16)) << "code " << code;
  }
}

TEST(Font, Glyphs8x14AreTheEgaFaceWithTheCp437CodesMended) {
  const std::vector<std::uint8_t> cp865 = ReadPsf1Glyphs("cp865-8x14.psf.gz", 14);
  const std::vector<std::uint8_t> cp850 = ReadPsf1Glyphs("cp850-8x14.psf.gz", 14);
  ASSERT_FALSE(cp865.empty());
  ASSERT_FALSE(cp850.empty());
  for (int code : {16, 17, 24, 27, 48, 65, 130, 164, 176, 178, 185, 186, 201, 204, 205, 251}) {
    EXPECT_EQ(Rows(Glyph8x14(code), 14), Rows(cp865, code, 14)) << "code " << code;
  }
  // Cent, yen and the right guillemet, which cp865 puts elsewhere.
  EXPECT_EQ(Rows(Glyph8x14(155), 14), Rows(cp850, 189, 14));
  EXPECT_EQ(Rows(Glyph8x14(157), 14), Rows(cp850, 190, 14));
  EXPECT_EQ(Rows(Glyph8x14(175), 14), Rows(cp850, 175, 14));
}

struct Face {
  const char* name;
  const std::uint8_t* (*glyph)(std::uint8_t);
  int height;
};

// Test names show the case, not the bytes of the struct.
void PrintTo(const Face& c, std::ostream* out) {
  *out << c.name;
}

class FontFace : public ::testing::TestWithParam<Face> {};

TEST_P(FontFace, FrameLinesReachTheCellEdges) {
  const Face face = GetParam();
  const std::uint8_t* vertical = face.glyph(186);
  // Without this check two blank rows would pass the comparison that follows.
  EXPECT_NE(vertical[0], 0);
  EXPECT_EQ(vertical[0], vertical[face.height - 1]);
  const std::uint8_t* horizontal = face.glyph(205);
  bool reachesBothSides = false;
  for (int row = 0; row < face.height; ++row) {
    // The mask holds the leftmost and the rightmost pixel. Both must be set in the same row, so
    // two half lines at different heights do not count.
    if ((horizontal[row] & 0x81) == 0x81) reachesBothSides = true;
  }
  EXPECT_TRUE(reachesBothSides);
  // The corners join the vertical edge below or above them.
  EXPECT_EQ(face.glyph(201)[face.height - 1], vertical[face.height - 1]);
  EXPECT_EQ(face.glyph(200)[0], vertical[0]);
}

TEST_P(FontFace, ShadesTileVertically) {
  const Face face = GetParam();
  for (int code : {176, 178}) {
    const std::uint8_t* shade = face.glyph(code);
    // The pattern repeats every two rows. Both heights are even, so the last row has the opposite
    // parity to row 0.
    for (int row = 0; row + 2 < face.height; ++row) EXPECT_EQ(shade[row], shade[row + 2]);
    // The next cell starts with row 0 again, so the last row must be the other one.
    EXPECT_NE(shade[face.height - 1], shade[0]);
  }
}

INSTANTIATE_TEST_SUITE_P(BothFaces, FontFace,
                         ::testing::Values(Face{"VGA", Glyph8x16, 16}, Face{"EGA", Glyph8x14, 14}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
