// Gamepads in the real desktop host: a virtual controller of SDL's is plugged
// in while the host runs, its buttons and stick are worked, and the keys the
// game reads are checked. Runs on SDL's dummy video driver.
#include "hosts/sdl/gamepad.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "hosts/sdl/sdl_host.h"
#include "pc/pc.h"

namespace {

const std::string UP("\0H", 2);
const std::string DOWN("\0P", 2);
const std::string LEFT("\0K", 2);
const std::string RIGHT("\0M", 2);
const std::string F1("\0;", 2);

class GamepadInHost : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The dummy driver's window never has the keyboard focus.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    host_.Open();
    pc_ = std::make_unique<Pc>(host_);
    // The host starts its gamepads after the first frame.
    Settle();
    device_ = Plug();
  }

  void TearDown() override {
    if (joystick_ != nullptr) SDL_JoystickClose(joystick_);
    if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
  }

  // A virtual controller with every button and axis of the standard layout;
  // returns its device index.
  int Plug() {
    const int device = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    EXPECT_GE(device, 0) << SDL_GetError();
    joystick_ = SDL_JoystickOpen(device);
    EXPECT_NE(joystick_, nullptr) << SDL_GetError();
    Settle();
    return device;
  }

  void Unplug() {
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    SDL_JoystickDetachVirtual(device_);
    device_ = -1;
    Settle();
  }

  // Lets the host handle what happened, for a little real time.
  void Settle(double seconds = 0.05) { host_.SleepUntil(host_.Now() + seconds); }

  void Button(SDL_GameControllerButton button, bool down) {
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0), 0) << SDL_GetError();
    Settle();
  }

  void Press(SDL_GameControllerButton button) {
    Button(button, true);
    Button(button, false);
  }

  void Stick(SDL_GameControllerAxis axis, Sint16 value) {
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick_, axis, value), 0) << SDL_GetError();
    Settle();
  }

  std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    while (pc_->KeyWaiting()) keys.push_back(pc_->ReadKey());
    return keys;
  }

  SdlHost host_;
  std::unique_ptr<Pc> pc_;
  int device_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

TEST_F(GamepadInHost, ButtonsAreTheGamesKeys) {
  struct Case {
    SDL_GameControllerButton button;
    std::string key;
  };
  const std::vector<Case> cases{
      {SDL_CONTROLLER_BUTTON_A, "\r"},
      {SDL_CONTROLLER_BUTTON_START, "\r"},
      {SDL_CONTROLLER_BUTTON_B, "\x1b"},
      {SDL_CONTROLLER_BUTTON_BACK, "\x1b"},
      {SDL_CONTROLLER_BUTTON_X, " "},
      {SDL_CONTROLLER_BUTTON_Y, F1},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "-"},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "+"},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, UP},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, DOWN},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, LEFT},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, RIGHT},
  };
  for (const Case& c : cases) {
    Press(c.button);
    EXPECT_EQ(Keys(), std::vector<std::string>{c.key})
        << SDL_GameControllerGetStringForButton(c.button);
  }
  // The stick and the guide button stand for nothing.
  Press(SDL_CONTROLLER_BUTTON_GUIDE);
  Press(SDL_CONTROLLER_BUTTON_LEFTSTICK);
  EXPECT_TRUE(Keys().empty());
}

TEST_F(GamepadInHost, TheLeftStickIsTheArrowKeys) {
  Stick(SDL_CONTROLLER_AXIS_LEFTX, -32768);
  Stick(SDL_CONTROLLER_AXIS_LEFTX, 0);
  Stick(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  Stick(SDL_CONTROLLER_AXIS_LEFTX, 0);
  Stick(SDL_CONTROLLER_AXIS_LEFTY, -32768);
  Stick(SDL_CONTROLLER_AXIS_LEFTY, 0);
  Stick(SDL_CONTROLLER_AXIS_LEFTY, 32767);
  Stick(SDL_CONTROLLER_AXIS_LEFTY, 0);
  EXPECT_EQ(Keys(), (std::vector<std::string>{LEFT, RIGHT, UP, DOWN}));
  // A small push, and wobbling past half way without letting go, give one key.
  Stick(SDL_CONTROLLER_AXIS_LEFTX, 6000);
  EXPECT_TRUE(Keys().empty());
  Stick(SDL_CONTROLLER_AXIS_LEFTX, 20000);
  Stick(SDL_CONTROLLER_AXIS_LEFTX, 12000);
  Stick(SDL_CONTROLLER_AXIS_LEFTX, 20000);
  Stick(SDL_CONTROLLER_AXIS_LEFTX, 0);
  EXPECT_EQ(Keys(), std::vector<std::string>{RIGHT});
}

TEST_F(GamepadInHost, TheTriggersAreInsAndDel) {
  const std::string INSERT("\0R", 2);
  const std::string DELETE("\0S", 2);
  Stick(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  Stick(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 20000);  // still pulled: no second key
  Stick(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
  Stick(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
  Stick(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
  Stick(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 6000);  // a light touch is nothing
  Stick(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
  EXPECT_EQ(Keys(), (std::vector<std::string>{INSERT, DELETE}));
}

TEST_F(GamepadInHost, AHeldDirectionRepeatsUntilLetGo) {
  Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  EXPECT_EQ(Keys(), std::vector<std::string>{RIGHT});
  // Well past the delay and a few repeats.
  Settle(Gamepads::REPEAT_DELAY + 4 / Gamepads::REPEAT_RATE);
  const std::vector<std::string> repeats = Keys();
  EXPECT_GE(repeats.size(), 2u);
  EXPECT_EQ(repeats, std::vector<std::string>(repeats.size(), RIGHT));
  Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  Keys();
  Settle(Gamepads::REPEAT_DELAY + 2 / Gamepads::REPEAT_RATE);
  EXPECT_TRUE(Keys().empty()) << "a released direction repeats";

  // The stick repeats too; the D-pad pressed while it is held takes over.
  Stick(SDL_CONTROLLER_AXIS_LEFTY, 32767);
  Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  EXPECT_EQ(Keys(), (std::vector<std::string>{DOWN, LEFT}));
  Settle(Gamepads::REPEAT_DELAY + 2 / Gamepads::REPEAT_RATE);
  const std::vector<std::string> taken = Keys();
  EXPECT_FALSE(taken.empty());
  EXPECT_EQ(taken, std::vector<std::string>(taken.size(), LEFT));
  Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  Stick(SDL_CONTROLLER_AXIS_LEFTY, 0);
}

TEST_F(GamepadInHost, ControllersComeAndGo) {
  Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  EXPECT_EQ(Keys(), std::vector<std::string>{UP});
  // Pulled out while a direction is held: the direction is let go with it.
  Unplug();
  Settle(Gamepads::REPEAT_DELAY + 2 / Gamepads::REPEAT_RATE);
  EXPECT_TRUE(Keys().empty());
  // Another one plugged in later works at once.
  device_ = Plug();
  Press(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(Keys(), std::vector<std::string>{"\r"});
}

}  // namespace
