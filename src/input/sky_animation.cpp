#include "input/sky_animation.h"

#include "core/game.h"
#include "input/mouse_services.h"

namespace {

constexpr int TWINKLE_COLOUR = 11;
constexpr int MOON_CLEARANCE = 70;
constexpr int FLASH_YELLOW = 62;  // drawn as 14: the drawing layer keeps the low four bits
constexpr int SKY_FLASH_COLOUR = 40;
// Each sight of the shooting star and its strike is held for a moment, as the
// battle holds its flashes and sparks: the screen is shown only while the
// program sleeps, so a point lit and put back at once would never be seen.
// A star step is short, so the star crosses the sky in about a second and
// the wait still sees input at every step; the strike holds for 0.08 s.
constexpr double STAR_STEP_SECONDS = 0.003;
constexpr double SPARK_SECONDS = 0.003;
constexpr double FLASH_SECONDS = 0.02;

// The moments of an effect's sights, counted from its start, so that it takes
// as long on a busy machine, where every sleep oversleeps, as on an idle one:
// a sight whose moment has passed is held for no time. Every sight is still
// drawn and handed to the host, so that the screens at the host's pauses are
// the same however busy the machine was, and a replay shows what was played.
class Timeline {
 public:
  explicit Timeline(Clock& clock) : clock_(clock), due_(clock.Seconds()) {}
  // Holds the sight shown for `seconds` after the previous one's moment.
  void Hold(double seconds) {
    due_ += seconds;
    clock_.PauseUntil(due_);
  }

 private:
  Clock& clock_;
  double due_;
};

bool InputSeen(Game& game) {
  const GameState& state = game.state;
  return (state.mousePresent && state.mouseButtons != 0) || game.pc.KeyWaiting();
}

bool ReadInputSeen(Game& game) {
  if (game.state.mousePresent) ReadMouse(game);
  return InputSeen(game);
}

// The ground heights exist for columns 1 to 1000; a star that strikes at the
// very edge raises and flashes only the columns that exist.
bool IsColumn(int x) {
  return x >= 1 && x <= GROUND_COLUMNS;
}

// A star (any lit point of the sky) flashes for one clock tick.
bool Twinkle(Game& game) {
  GameState& state = game.state;
  GraphicsScreen& screen = game.pc.graphics;
  int x;
  do {
    x = RandomInt(game, 2, 999);
  } while (state.moonX - MOON_CLEARANCE < x && x < state.moonX + MOON_CLEARANCE);
  const int y = RandomInt(game, 30 + state.groundHeight[x], 999);
  const int colour = screen.Point(x, y);
  if (colour <= 0) return false;  // black sky, or off the viewport (-1)
  screen.SetPoint(x, y, TWINKLE_COLOUR);
  if (ReadInputSeen(game)) {
    screen.SetPoint(x, y, colour);
    return true;
  }
  game.pc.clock.Wait(0.054);
  screen.SetPoint(x, y, colour);
  return false;
}

// Raises the ground where a shooting star struck and flashes the spot and the sky.
void StrikeGround(Game& game, int sx) {
  GameState& state = game.state;
  GraphicsScreen& screen = game.pc.graphics;
  static constexpr int RAISE[] = {1, 3, 5, 3, 1};
  for (int i = -2; i <= 2; ++i) {
    if (IsColumn(sx + i)) state.groundHeight[sx + i] += RAISE[i + 2];
  }
  Timeline timeline(game.pc.clock);
  for (int x = sx - 2; x <= sx + 2; ++x) {
    if (!IsColumn(x)) continue;
    for (int r = 2; r >= 1; --r) {
      for (const int colour : {FLASH_YELLOW, TWINKLE_COLOUR}) {
        screen.Circle(x, state.groundHeight[x], r, colour);
        timeline.Hold(SPARK_SECONDS);
      }
      screen.Circle(x, state.groundHeight[x], r, 0);
    }
  }
  // The sky's flash is always shown: it is what marks the strike.
  screen.SetPalette(0, SKY_FLASH_COLOUR);
  game.pc.clock.Pause(FLASH_SECONDS);
  screen.SetPalette(0, 0);
}

// Returns true when input arrived while the star was falling.
bool ShootingStar(Game& game) {
  GameState& state = game.state;
  GraphicsScreen& screen = game.pc.graphics;
  int sx = RandomInt(game, 50, 950);
  int dx;
  do {
    dx = RandomInt(game, -2, 2);
  } while (dx == 0);
  const int yEnd = RandomInt(game, 1, 650);
  const int ys = RandomInt(game, -3, -2);
  const int y0 = RandomInt(game, 400 + state.groundHeight[sx], 1400);
  Timeline timeline(game.pc.clock);
  for (int y = y0; y >= yEnd; y += ys) {
    sx += dx;
    if (sx < 2 || sx > 998) return false;
    if (y <= state.groundHeight[sx]) {
      StrikeGround(game, sx);
      return false;
    }
    if (ReadInputSeen(game)) return true;
    // Above the top edge (colour -1) the star is not drawn, so not held.
    const int colour = screen.Point(sx, y);
    if (colour < 0) continue;
    screen.SetPoint(sx, y, TWINKLE_COLOUR);
    timeline.Hold(STAR_STEP_SECONDS);
    screen.SetPoint(sx, y, colour);
  }
  return false;
}

// One point of the ground, at least 15 units below its surface, turns black.
void GroundSpeck(Game& game) {
  const int x = RandomInt(game, 5, 995);
  const int y = RandomInt(game, 1, game.state.groundHeight[x] - 15);
  game.pc.graphics.SetPoint(x, y, 0);
}

}  // namespace

bool SkyAnimationStep(Game& game) {
  if (Twinkle(game)) return true;
  if (RandomInt(game, 1, 2000) == 1 && ShootingStar(game)) return true;
  if (InputSeen(game)) return true;
  GroundSpeck(game);
  return false;
}
