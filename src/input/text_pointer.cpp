#include "input/text_pointer.h"

#include <utility>

#include "core/game.h"

namespace {

constexpr int CELL_PIXELS = 8;
constexpr int LEFT_BUTTON = 1;

}  // namespace

PointerSpotsScope::PointerSpotsScope(Game& game, std::vector<PointerSpot> spots)
    : game_(game), saved_(std::exchange(game.pointer.spots, std::move(spots))) {}

PointerSpotsScope::~PointerSpotsScope() {
  game_.pointer.spots = std::move(saved_);
}

std::vector<PointerSpot> LegendSpots(int row, int column, const std::vector<LegendSpot>& pairs) {
  std::vector<PointerSpot> spots;
  for (const LegendSpot& pair : pairs) {
    const int width = pair.captionWidth + pair.descriptionWidth;
    spots.push_back({row, column, row, column + width - 1, pair.code});
    column += width;
  }
  return spots;
}

int TakeSpotClick(Game& game) {
  PointerSpots& pointer = game.pointer;
  if (pointer.spots.empty() || !game.pc.mouse.Installed() || game.pc.Mode() != ScreenMode::TEXT) {
    return 0;
  }
  int buttons = 0;
  int x = 0;
  int y = 0;
  game.pc.ReadMouse(buttons, x, y);
  // The reading holds presses released since the last one too, so a quick
  // click counts; a button still down counts once, and a press off every
  // spot is spent as well: sliding onto a spot does nothing.
  const bool newPress = (buttons & LEFT_BUTTON) != 0 && !pointer.held;
  pointer.held = (game.pc.mouse.Buttons() & LEFT_BUTTON) != 0;
  if (!newPress) return 0;
  const int row = y / CELL_PIXELS + 1;
  const int column = x / CELL_PIXELS + 1;
  // Spots listed later lie over those before them.
  for (auto spot = pointer.spots.rbegin(); spot != pointer.spots.rend(); ++spot) {
    if (row >= spot->top && row <= spot->bottom && column >= spot->left && column <= spot->right) {
      return spot->code;
    }
  }
  return 0;
}

void TakeSpotKey(Game& game, int code) {
  GameState& state = game.state;
  state.clickButtons = 0;
  state.keyCode = code;
  state.keyText = code < 256 ? std::string(1, static_cast<char>(code)) : std::string();
}
