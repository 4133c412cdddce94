#include "input/wait_for_input.h"

#include <cstdint>
#include <string>

#include "core/game.h"
#include "core/sound_effects.h"
#include "input/mouse_services.h"
#include "input/sky_animation.h"
#include "input/text_pointer.h"

namespace {

constexpr int CLICK_TONE_HZ = 4000;

// How long a poll step that found nothing sleeps in the host. Without the sky
// there is nothing to do until input arrives, and the host wakes at once on
// input, so the sleep can be long. With the sky, every step is one frame of
// the animation: 0.02 s gives about 50 steps a second, so a shooting star
// crosses the sky about once in 40 seconds of aiming and the ground darkens
// by a few dozen specks a second, a quiet background effect.
constexpr double IDLE_SECONDS = 0.5;
constexpr double SKY_STEP_SECONDS = 0.02;

// A-Z and the seven accented capitals of code page 437 to their small letters.
int FoldToLowerCase(int code) {
  if (code >= 'A' && code <= 'Z') return code + ('a' - 'A');
  switch (code) {
    case 128:
      return 135;  // C cedilla
    case 142:
      return 132;  // A diaeresis
    case 143:
      return 134;  // A ring
    case 144:
      return 130;  // E acute
    case 153:
      return 148;  // O diaeresis
    case 154:
      return 129;  // U diaeresis
    case 165:
      return 164;  // N tilde
    default:
      return code;
  }
}

// The mouse counts only while it is in use (never on the text-mode menus).
int ButtonsDown(const GameState& state) {
  return state.mousePresent ? state.mouseButtons : 0;
}

void TakeKey(Game& game) {
  GameState& state = game.state;
  state.clickButtons = 0;
  const std::string key = game.pc.ReadKey();
  if (key.size() == 2 && key[0] == '\0') {
    state.keyText = key.substr(1);
    state.keyCode = static_cast<std::uint8_t>(key[1]);
    return;
  }
  const int code = key.empty() ? 0 : FoldToLowerCase(static_cast<std::uint8_t>(key[0]));
  state.keyText = std::string(1, static_cast<char>(code));
  state.keyCode = code;
}

// The keyboard is not read: a key waiting as well is dropped by the next
// wait's flush. The pauses make a held button repeat at a steady rate.
void TakeClick(Game& game) {
  GameState& state = game.state;
  state.clickButtons = state.mouseButtons;
  state.clickRow = state.mouseRow;
  state.clickColumn = state.mouseColumn;
  if (state.clickButtons == 1) {
    game.pc.clock.Wait(0.2);
  } else if (state.clickButtons == 4) {
    game.pc.clock.Wait(0.1);
  }
}

}  // namespace

// The host's pending key events are taken in first, so that keys already
// pressed are dropped too, not delivered just after the flush.
void FlushKeyboard(Game& game) {
  game.pc.host.Poll();
  game.pc.FlushKeyboard();
}

// On a text screen a click on one of its spots answers as the spot's key.
// A click made while nothing read the mouse (on a menu, during a shell's
// flight or the computer's turn) is dropped with the keys typed meanwhile;
// otherwise it would act in this wait, on whatever the pointer was placed
// over (the angle's raise spot at every turn).
void WaitForInput(Game& game) {
  GameState& state = game.state;
  if (state.mousePresent) ShowMousePointer(game);
  FlushKeyboard(game);
  game.pc.mouse.DropReleasedPresses();
  int spotCode = 0;
  for (;;) {
    if (state.mousePresent) ReadMouse(game);
    if (state.skyAnimation && SkyAnimationStep(game)) break;
    if (game.pc.KeyWaiting() || ButtonsDown(state) != 0) break;
    spotCode = TakeSpotClick(game);
    if (spotCode != 0) break;
    game.pc.Idle(state.skyAnimation ? SKY_STEP_SECONDS : IDLE_SECONDS);
  }
  if (spotCode != 0) {
    TakeSpotKey(game, spotCode);
  } else if (ButtonsDown(state) == 0) {
    TakeKey(game);
  } else {
    TakeClick(game);
  }
  if (state.mousePresent) HideMousePointer(game);
  if (state.soundOn) Tone(game, CLICK_TONE_HZ, 0.01);
}
