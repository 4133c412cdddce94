/*
 * Runs SetUpBattlefieldScreen on a headless machine and reads the result back from character
 * cells, pixels, the palette and the game state. A case builds its own TestGame, puts its settings
 * into the state and only then calls the set-up, because the panel is drawn from what the state
 * holds at that moment. ExpectPanelText carries most of the panel checks, comparing characters
 * through TextAt and colours through InkAt. The last test needs no game: it checks the map from
 * game speed to slider column on its own.
 */
#include "battle/battlefield_drawing.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "battle/battlefield_test_game.h"

namespace {

using battlefield_test::TestGame;

// Row and column count from 1, as text cells do. The colour is a palette attribute, not the value
// the palette gives it.
struct PanelText {
  int row;
  int column;
  std::string text;
  int colour;
};

// Every character of the text in its cells, and every non-blank one in the colour.
void ExpectPanelText(const TestGame& t, const PanelText& expected) {
  // Many texts pass through this one helper, so a failure has to name its cell and text to be
  // found.
  SCOPED_TRACE("row " + std::to_string(expected.row) + ", column " +
               std::to_string(expected.column) + ": \"" + expected.text + "\"");
  EXPECT_EQ(t.TextAt(expected.row, expected.column, static_cast<int>(expected.text.size())),
            expected.text);
  // A blank has no ink, so InkAt would give an empty set and never match the colour. For the other
  // characters the set must hold exactly one attribute, so a cell with a second colour fails too.
  for (std::size_t i = 0; i < expected.text.size(); ++i) {
    if (expected.text[i] == ' ') continue;
    EXPECT_EQ(t.InkAt(expected.row, expected.column + static_cast<int>(i)),
              std::set<int>{expected.colour})
        << "cell " << expected.column + static_cast<int>(i);
  }
}

// Cast to char just as TextAt casts its cells, so that the comparison holds whether char is signed
// or not.
const std::string SLIDER_CELL(1, static_cast<char>(176));

// One run of the panel test: videoText is both put into the settings and expected on the panel,
// and a mousePresent of zero means no mouse.
struct ModeCase {
  int videoMode;
  const char* videoText;
  int mousePresent;
};

// Test names show the case, not the bytes of the struct.
void PrintTo(const ModeCase& c, std::ostream* out) {
  *out << c.videoText << (c.mousePresent ? " with mouse" : " without mouse");
}

// GoogleTest takes only letters, digits and underscores in these names and wants them unique, so
// there are no spaces here as in PrintTo: "EGAWithMouse".
std::string ModeName(const testing::TestParamInfo<ModeCase>& info) {
  return std::string(info.param.videoText) +
         (info.param.mousePresent ? "WithMouse" : "WithoutMouse");
}

class BattlefieldPanel : public testing::TestWithParam<ModeCase> {};

TEST_P(BattlefieldPanel, LabelsAndSettingsStandInTheirCellsAndColours) {
  const ModeCase mode = GetParam();
  TestGame t(mode.videoMode);
  t.state().settingTexts[1] = mode.videoText;
  t.state().mousePresent = mode.mousePresent;
  SetUpBattlefieldScreen(t.game);

  // Each entry is row, column, text, attribute. The values follow from TestGame: speed 50 gives
  // "(50) " and puts the marker, character 178, in column 40. Blanks inside a text are checked as
  // characters but not for colour.
  const std::vector<PanelText> panel = {
      {1, 3, "   Angle:", 6},
      {2, 3, "   Speed:", 6},
      {3, 3, "Men Left:", 6},
      {1, 66, "   Angle:", 6},
      {2, 66, "   Speed:", 6},
      {3, 66, "Men Left:", 6},
      {1, 38, "Wind", 6},
      {2, 39, "mph", 6},
      {4, 3, "Game Speed: ", 6},
      {4, 15, "(50) ", 9},
      {4, 20, "-", 3},
      {4, 60, "+", 3},
      {4, 40, std::string(1, static_cast<char>(178)), 3},
      {4, 63, "Mouse ", 6},
      {5, 3, "Set    Round", 6},
      {5, 28, "\x18\x19\x1a\x1b", 3},
      {5, 32, " Adjust angle & speed", 6},
      {5, 67, "Display: ", 6},
      {5, 76, mode.videoText, 9},
      {6, 3, "Opponent ", 6},
      {6, 12, "Human", 9},
      {6, 24, "<F4>", 3},
      {6, 28, " Sound", 6},
      {6, 41, "<F6>", 3},
      {6, 45, " Flight Path", 6},
      {6, 69, "<Esc>", 3},
      {6, 74, " Quit", 6},
      {1, 22, "Alice", 4},
      {1, 55, "Bob", 5},
  };
  for (const PanelText& text : panel) ExpectPanelText(t, text);

  // The slider fills columns 21 to 59. Column 40 holds the marker and was checked with the panel.
  for (int column = 21; column <= 59; ++column) {
    if (column == 40) continue;
    ExpectPanelText(t, {4, column, SLIDER_CELL, 9});
  }
  if (mode.mousePresent) {
    ExpectPanelText(t, {4, 69, "is  Active", 9});
    ExpectPanelText(t, {3, 33, "[Shoot Weapon]", 12});
  } else {
    // Without a mouse the status turns grey and the place of the shoot button must stay empty, in
    // characters as well as in pixels.
    ExpectPanelText(t, {4, 69, "not active", 8});
    EXPECT_EQ(t.TextAt(3, 33, 14), std::string(14, ' '));
    EXPECT_TRUE(t.InkAt(3, 38).empty());
  }
  // Values are left to the round and the turns.
  EXPECT_EQ(t.TextAt(1, 13, 3), "   ");
  // NewWind fills in the wind speed here, and SetUpRound the set number in row 5.
  EXPECT_EQ(t.TextAt(2, 36, 2), "  ");
  EXPECT_EQ(t.TextAt(5, 7, 2), "  ");
}

INSTANTIATE_TEST_SUITE_P(ModesWithAndWithoutMouse, BattlefieldPanel,
                         testing::Values(ModeCase{VIDEO_EGA, "EGA", 0},
                                         ModeCase{VIDEO_EGA, "EGA", TRUE_FLAG},
                                         ModeCase{VIDEO_VGA, "VGA", 0},
                                         ModeCase{VIDEO_VGA, "VGA", TRUE_FLAG}),
                         ModeName);

// TestGame starts with a human opponent, so both the opponent and the second name are changed
// before the set-up. Row 6 then holds a key and its label where "Opponent Human" stands otherwise.
TEST(BattlefieldScreen, AgainstTheComputerRowSixOffersTheSkillKey) {
  TestGame t;
  t.state().opponent = OPPONENT_COMPUTER;
  t.state().selectedNames[2] = "Computer";
  SetUpBattlefieldScreen(t.game);
  ExpectPanelText(t, {6, 3, "<F2>", 3});
  ExpectPanelText(t, {6, 7, " Computer", 6});
  EXPECT_EQ(t.TextAt(6, 16, 5), "     ");  // the skill name comes with the round
  ExpectPanelText(t, {1, 52, "Computer", 5});
}

// A name starts at its centre column less half its length, rounded down, with centres 24 and 56.
// "ABCDEFGHIJ" starts at 24 - 5 = 19, "Ann" at 24 - 1 = 23 and "Computer" at 56 - 4 = 52.
TEST(BattlefieldScreen, NamesAreCentredOnTheirColumns) {
  struct NameCase {
    std::string first;
    int firstColumn;
    std::string second;
    int secondColumn;
  };
  const std::vector<NameCase> cases = {
      {"A", 24, "Computer", 52},
      {"ABCDEFGHIJ", 19, "Bo", 55},
      {"Ann", 23, "Z", 56},
  };
  for (const NameCase& c : cases) {
    TestGame t;
    t.state().selectedNames[1] = c.first;
    t.state().selectedNames[2] = c.second;
    SetUpBattlefieldScreen(t.game);
    ExpectPanelText(t, {1, c.firstColumn, c.first, 4});
    ExpectPanelText(t, {1, c.secondColumn, c.second, 5});
    // The cell before each name must be blank, which catches a name that starts too far left.
    EXPECT_EQ(t.TextAt(1, c.firstColumn - 1, 1), " ");
    EXPECT_EQ(t.TextAt(1, c.secondColumn - 1, 1), " ");
  }
}

TEST(BattlefieldScreen, SliderMarkerSitsOnTheEndCellsAtTheExtremeSpeeds) {
  for (int speed : {1, 99}) {
    TestGame t;
    t.state().gameSpeed = speed;
    SetUpBattlefieldScreen(t.game);
    const int marker = speed == 1 ? 21 : 59;
    // The speed is padded to two digits, so the text takes the same five cells for 1 as for 99.
    ExpectPanelText(t, {4, 15, speed == 1 ? "( 1) " : "(99) ", 9});
    ExpectPanelText(t, {4, marker, std::string(1, static_cast<char>(178)), 3});
    // The end without the marker keeps its plain slider cell.
    ExpectPanelText(t, {4, speed == 1 ? 59 : 21, SLIDER_CELL, 9});
  }
}

TEST(BattlefieldScreen, ModeValuesPaletteViewportAndGroundColours) {
  // The viewport starts one pixel below the six panel rows and its frame takes the last line: for
  // EGA 6 * 14 + 1 = 85 and 350 - 2 = 348, for VGA 6 * 16 + 1 = 97 and 480 - 2 = 478.
  struct Expected {
    int videoMode;
    int height;
    int cellHeight;
    float moonPhaseStep;
    int viewTop;
    int viewBottom;
    std::array<int, 16> palette;
  };
  // The two palettes differ only in attributes 7 and 15.
  const std::vector<Expected> modes = {
      {VIDEO_EGA,
       350,
       14,
       4.1f,
       85,
       348,
       {0, 16, 2, 43, 4, 5, 20, 7, 24, 9, 28, 59, 60, 61, 62, 12}},
      {VIDEO_VGA,
       480,
       16,
       4.5f,
       97,
       478,
       {0, 16, 2, 43, 4, 5, 20, 33, 24, 9, 28, 59, 60, 61, 62, 52}},
  };
  for (const Expected& e : modes) {
    SCOPED_TRACE(e.videoMode);
    TestGame t(e.videoMode);
    // A pixel left over from before the set must go with the mode switch.
    t.graphics().SetPixel(320, 200, 12);
    SetUpBattlefieldScreen(t.game);
    GraphicsScreen& g = t.graphics();
    EXPECT_EQ(g.Height(), e.height);
    EXPECT_EQ(t.state().cellHeight, e.cellHeight);
    EXPECT_EQ(t.state().moonPhaseStep, e.moonPhaseStep);
    EXPECT_EQ(g.Palette(), e.palette);
    EXPECT_EQ(g.PixelAt(320, 200), 0);

    // Frame in attribute 8 just outside the viewport, black inside.
    for (int x : {4, 320, 636}) {
      EXPECT_EQ(g.PixelAt(x, e.viewTop - 1), 8) << x;
      EXPECT_EQ(g.PixelAt(x, e.viewBottom + 1), 8) << x;
    }
    // Frame columns 4 and 636 enclose the viewport's pixels 5 to 635.
    for (int y : {e.viewTop, e.viewBottom}) {
      EXPECT_EQ(g.PixelAt(4, y), 8);
      EXPECT_EQ(g.PixelAt(636, y), 8);
      EXPECT_EQ(g.PixelAt(5, y), 0);
      EXPECT_EQ(g.PixelAt(635, y), 0);
    }
    // Battlefield units span the viewport, y upwards.
    EXPECT_EQ(g.PixelX(0), 5);
    // 1000 units share 630 pixels across, so neighbouring units can fall on the same pixel.
    EXPECT_EQ(g.PixelX(1000), 635);
    EXPECT_EQ(g.PixelY(0), e.viewBottom);
    EXPECT_EQ(g.PixelY(1000), e.viewTop);

    // These are the candidates from which SetUpRound gives attribute 10 its colour for the round.
    const std::vector<int> ground(t.state().groundColours.begin(), t.state().groundColours.end());
    EXPECT_EQ(ground, (std::vector<int>{8, 16, 24, 28, 32, 40, 48, 49, 56}));
  }
}

// The 99 speeds share 39 columns, so neighbours often give the same one: 1 and 2 both give 21, and
// 3 is the first to give 22.
TEST(SpeedMarkerColumn, TruncatesTheSliderPosition) {
  const std::vector<std::array<int, 2>> cases = {
      {1, 21}, {2, 21}, {3, 22}, {27, 31}, {50, 40}, {98, 58}, {99, 59},
  };
  for (const auto& [speed, column] : cases) {
    EXPECT_EQ(SpeedMarkerColumn(speed), column) << "speed " << speed;
  }
}

}  // namespace
