/*
 * Draws on a headless text screen and compares single cells, each a character with its foreground
 * and background. The fill is checked over the whole 80 by 25 screen, the hint box at its edges,
 * its caption and its shadow. Both tests also check the colours left set afterwards.
 */
#include "ui/background.h"

#include <gtest/gtest.h>

#include <string>

#include "core/game.h"
#include "headless/headless_host.h"
#include "program/start_up.h"

namespace {

constexpr std::uint8_t SHADE = 176;

// Members are built in declaration order, so `host` must stay before `pc`, and `pc` before `game`.
struct TextGame {
  TextGame() : pc(host), game(pc) {
    SetStartUpValues(game.state);
    pc.SetTextMode();
  }
  HeadlessHost host;
  Pc pc;
  Game game;
};

}  // namespace

TEST(FillBackground, CoversAllCellsWithoutScrollingAndSetsTheBorder) {
  // The second case has a border unlike its background, so mixing up the two arguments would show.
  const struct { int foreground, background, border; } cases[] = {{3, 1, 1}, {13, 0, 5}};
  for (const auto& c : cases) {
    TextGame g;
    // Leaves text in other colours behind, which the fill must replace.
    g.pc.text.SetColour(14, 4);
    g.pc.text.Print("stale");
    FillBackground(g.game, c.foreground, c.background, c.border);
    const TextCell expected{SHADE, static_cast<std::uint8_t>(c.foreground),
                            static_cast<std::uint8_t>(c.background)};
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        ASSERT_EQ(g.pc.text.Cell(row, column), expected) << row << "," << column;
      }
    }
    EXPECT_EQ(g.pc.text.Border(), c.border);
    EXPECT_EQ(g.pc.text.Foreground(), c.foreground);
    EXPECT_EQ(g.pc.text.Background(), c.background);
  }
}

TEST(DrawHelpHint, BoxCaptionAndShadow) {
  TextGame g;
  FillBackground(g.game, 3, 1, 1);
  DrawHelpHint(g.game);
  const TextCell blankFill{' ', 4, 0};
  EXPECT_EQ(g.pc.text.Cell(3, 3), blankFill);
  // The captions follow each other: columns 4 to 7, then 8 to 12. Blanks at 3 and 13 and the sides
  // at 2 and 14 close the row.
  const std::string caption = " F1 ";
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(g.pc.text.Cell(3, 4 + i), (TextCell{static_cast<std::uint8_t>(caption[i]), 0, 7}));
  }
  const std::string help = " Help";
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(g.pc.text.Cell(3, 8 + i), (TextCell{static_cast<std::uint8_t>(help[i]), 6, 0}));
  }
  EXPECT_EQ(g.pc.text.Cell(3, 13), blankFill);
  EXPECT_EQ(g.pc.text.Cell(3, 2), (TextCell{186, 4, 0}));
  EXPECT_EQ(g.pc.text.Cell(3, 14), (TextCell{186, 4, 0}));
  EXPECT_EQ(g.pc.text.Cell(2, 2), (TextCell{201, 4, 0}));
  EXPECT_EQ(g.pc.text.Cell(4, 14), (TextCell{188, 4, 0}));

  // The shadow shows the background's pattern, dimmed.
  const TextCell shadow{SHADE, 8, 0};
  // The box covers columns 2 to 14 of rows 2 to 4. Its shadow lies one cell right and down, so (2,
  // 15) and (5, 2) keep the background.
  const TextCell background{SHADE, 3, 1};
  for (int column = 3; column <= 15; ++column) EXPECT_EQ(g.pc.text.Cell(5, column), shadow);
  EXPECT_EQ(g.pc.text.Cell(3, 15), shadow);
  EXPECT_EQ(g.pc.text.Cell(4, 15), shadow);
  EXPECT_EQ(g.pc.text.Cell(2, 15), background);
  EXPECT_EQ(g.pc.text.Cell(5, 2), background);
  EXPECT_EQ(g.pc.text.Cell(5, 16), background);

  EXPECT_EQ(g.pc.text.Foreground(), 6);
  EXPECT_EQ(g.pc.text.Background(), 0);
}
