#pragma once

#include <SDL.h>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host_common/pc_keys.h"

// The PC key a game controller button stands for, or nothing: D-pad →
// arrows, A and Start → Enter, B and Back → Esc, X → Space, Y → F1, left
// shoulder → "-", right shoulder → "+".
std::optional<PcKey> PcKeyOfControllerButton(SDL_GameControllerButton button);

// Game controllers as a second keyboard: buttons, the left stick and the
// triggers (right Ins, left Del) become PC keys, and a held direction repeats like a held key.
// Controllers may be plugged in and out while the game runs.
class Gamepads {
 public:
  using KeySink = std::function<void(const PcKey&)>;

  // A held direction repeats after this long, then this many times a second.
  static constexpr double REPEAT_DELAY = 0.4;
  static constexpr double REPEAT_RATE = 20.0;

  // Starts SDL's game controller subsystem; without it there are no gamepads.
  Gamepads();
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // Takes a controller event; returns whether it was one. A key it stands
  // for goes to `sink`.
  bool Handle(const SDL_Event& event, double now, const KeySink& sink);
  // Sends the repeats due by `now`.
  void Repeat(double now, const KeySink& sink);
  // When the next repeat is due, or infinity.
  double NextRepeat() const;
  // Whether controllers came or went since the last call.
  bool TakeChanged();
  // The device of each controller plugged in, "" where SDL names none.
  std::vector<std::string> Devices() const;

 private:
  enum Direction { UP, DOWN, LEFT, RIGHT, DIRECTIONS };
  // Each direction is held by the D-pad, the stick, or both.
  struct Held {
    bool pad = false;
    bool stick = false;
    bool Any() const { return pad || stick; }
  };

  void Press(Direction direction, bool Held::*source, double now, const KeySink& sink);
  void Release(Direction direction, bool Held::*source);
  void StickMoved(SDL_GameControllerAxis axis, int value, double now, const KeySink& sink);
  void TriggerMoved(SDL_GameControllerAxis axis, int value, const KeySink& sink);
  void ReleaseAll();

  bool started_ = false;
  bool changed_ = false;
  std::map<SDL_JoystickID, SDL_GameController*> controllers_;
  std::array<Held, DIRECTIONS> held_{};
  std::array<bool, 2> triggerPulled_{};  // left, right
  std::optional<Direction> repeating_;
  double nextRepeat_ = 0;
};
