/*
 * Prepares the screen for a set: graphics mode, colours, drawing area, then the fixed text of the
 * panel in the top rows. The mode comes first because the palette and viewport are set on top of
 * it. Text positions here are shared by hand with the hot spots and toggles of the aiming
 * controls, so moving a caption means moving its counterpart there.
 */
#include "battle/battlefield_drawing.h"

#include <array>
#include <string>

#include "core/game.h"
#include "core/panel_text.h"
#include "core/picture.h"

namespace {

// Attribute colours of each mode; -1 keeps the mode's standard colour.
constexpr std::array<int, 16> EGA_PALETTE = {-1, 16, -1, 43, -1, -1, -1, 7,
                                             24, 9,  28, -1, -1, -1, -1, 12};
// Differs from the EGA table at attributes 7 and 15 alone.
constexpr std::array<int, 16> VGA_PALETTE = {-1, 16, -1, 43, -1, -1, -1, 33,
                                             24, 9,  28, -1, -1, -1, -1, 52};

// Includes 28, the colour attribute 10 starts with in both palettes.
constexpr std::array<int, 9> GROUND_COLOURS = {8, 16, 24, 28, 32, 40, 48, 49, 56};

constexpr char SLIDER_CELL = static_cast<char>(176);
constexpr char SLIDER_MARKER = static_cast<char>(178);

// The labels are padded to nine cells so that their colons line up.
void WriteLabels(Game& game, int column) {
  WriteAt(game, 1, column, 6, "   Angle:");
  WriteAt(game, 2, column, 6, "   Speed:");
  WriteAt(game, 3, column, 6, "Men Left:");
}

void WriteRowFive(Game& game) {
  WriteAt(game, 5, 3, 6, "Set    Round");
  WriteAt(game, 5, 28, 3, "\x18\x19\x1a\x1b");
  WriteAt(game, 5, 32, 6, " Adjust angle & speed");
  WriteAt(game, 5, 67, 6, "Display: ");
  WriteAt(game, 5, 76, 9, game.state.settingTexts[1]);
}

// F2 is offered only against the computer, as NextSkillLevel ignores it otherwise. Columns 35 and
// 58 are left free for the words the sound and flight path toggles write.
void WriteRowSix(Game& game) {
  if (game.state.opponent == OPPONENT_COMPUTER) {
    WriteAt(game, 6, 3, 3, "<F2>");
    WriteAt(game, 6, 7, 6, " Computer");
  } else {
    WriteAt(game, 6, 3, 6, "Opponent ");
    WriteAt(game, 6, 12, 9, "Human");
  }
  WriteAt(game, 6, 24, 3, "<F4>");
  WriteAt(game, 6, 28, 6, " Sound");
  WriteAt(game, 6, 41, 3, "<F6>");
  WriteAt(game, 6, 45, 6, " Flight Path");
  WriteAt(game, 6, 69, 3, "<Esc>");
  WriteAt(game, 6, 74, 6, " Quit");
}

void WriteMouseState(Game& game) {
  WriteAt(game, 4, 63, 6, "Mouse ");
  if (game.state.mousePresent == TRUE_FLAG) {
    WriteAt(game, 4, 69, 9, "is  Active");
  } else {
    WriteAt(game, 4, 69, 8, "not active");
  }
}

void WriteGameSpeedLine(Game& game) {
  WriteAt(game, 4, 3, 6, "Game Speed: ");
  WriteAt(game, 4, 15, 9, FormatNumber("(##) ", game.state.gameSpeed));
  WriteAt(game, 4, 20, 3, "-");
  // Fills columns 21 to 59, between the two signs; the marker is drawn over it afterwards.
  WriteAt(game, 4, 21, 9, std::string(39, SLIDER_CELL));
  WriteAt(game, 4, 60, 3, "+");
  WriteAt(game, 4, SpeedMarkerColumn(game.state.gameSpeed), 3, std::string(1, SLIDER_MARKER));
}

// Names are centred on columns 24 and 56.
void WriteNames(Game& game) {
  const std::string& first = game.state.selectedNames[1];
  const std::string& second = game.state.selectedNames[2];
  // An eleven-letter name starts at 24 - 5 = 19, just past the cells kept for side 1's values.
  WriteAt(game, 1, 24 - static_cast<int>(first.size()) / 2, 4, first);
  WriteAt(game, 1, 56 - static_cast<int>(second.size()) / 2, 5, second);
}

}  // namespace

void SetUpBattlefieldScreen(Game& game) {
  GameState& state = game.state;
  GraphicsScreen& graphics = game.pc.graphics;

  game.pc.SetGraphicsMode(state.videoMode);
  const bool ega = state.videoMode == VIDEO_EGA;
  state.cellHeight = ega ? 14 : 16;
  state.moonPhaseStep = ega ? 4.1f : 4.5f;

  const std::array<int, 16>& palette = ega ? EGA_PALETTE : VGA_PALETTE;
  for (int attribute = 0; attribute < 16; ++attribute) {
    if (palette[attribute] >= 0) graphics.SetPalette(attribute, palette[attribute]);
  }

  // Shifts to indexes 1 to 9, the range F5 draws from.
  for (int i = 1; i <= 9; ++i) state.groundColours[i] = GROUND_COLOURS[i - 1];

  // The top edge clears six text rows: 6 x 14 = 84 or 6 x 16 = 96 pixels. The world window is the
  // same in both modes, so battlefield coordinates do not depend on the mode.
  graphics.SetViewport(5, ega ? 85 : 97, 635, ega ? 348 : 478, 0, 8);
  graphics.SetWorldWindow(0, 0, 1000, 1000);

  WriteLabels(game, 3);
  WriteLabels(game, 66);
  WriteAt(game, 1, 38, 6, "Wind");
  WriteAt(game, 2, 39, 6, "mph");
  WriteRowFive(game);
  WriteRowSix(game);
  WriteMouseState(game);
  WriteGameSpeedLine(game);
  WriteNames(game);
  // Fills columns 33 to 46, the cells of the Enter hot spot.
  if (state.mousePresent) WriteAt(game, 3, 33, 12, "[Shoot Weapon]");
}

int SpeedMarkerColumn(int speed) {
  // Multiplying first matters in whole numbers: 38 * 50 / 99 is 19, giving column 40, while 50 /
  // 99 would be 0. Speeds 1 and 99 give the bar's ends, 21 and 59.
  return 21 + 38 * speed / 99;
}
