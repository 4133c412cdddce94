/*
 * Turns SDL controller events into PC key presses, handed to the caller's sink. Handle keeps track
 * of the open controllers and of what is held; the D-pad and the left stick both go through Press
 * and Release, while other buttons send a key once when pushed. Handle does not send repeats
 * itself: the caller asks NextRepeat when one is due and calls Repeat by then, with times from the
 * same clock as it gives Handle.
 */
#include "hosts/sdl/gamepad.h"

#include <limits>
#include <utility>

namespace {

// The stick counts as pushed beyond half way and as let go below a quarter,
// so that a stick resting near the threshold does not chatter.
constexpr int STICK_PRESS = 16384;
constexpr int STICK_RELEASE = 8192;

// The key must be one for which PcKeyOf has a result, since the optional is dereferenced
// unchecked. Num Lock is passed as off.
PcKey Key(HostKey key) {
  return *PcKeyOf(key, false);
}

PcKey Character(char character) {
  return {PcKey::Kind::CHARACTER, static_cast<std::uint8_t>(character)};
}

// Indexed by Direction, so the order here must match that enumeration.
constexpr std::array<HostKey, 4> DIRECTION_KEYS{HostKey::UP, HostKey::DOWN, HostKey::LEFT,
                                                HostKey::RIGHT};

}  // namespace

std::optional<PcKey> PcKeyOfControllerButton(SDL_GameControllerButton button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return Key(HostKey::UP);
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return Key(HostKey::DOWN);
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return Key(HostKey::LEFT);
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return Key(HostKey::RIGHT);
    case SDL_CONTROLLER_BUTTON_A:
    case SDL_CONTROLLER_BUTTON_START:
      return Key(HostKey::ENTER);
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK:
      return Key(HostKey::ESCAPE);
    case SDL_CONTROLLER_BUTTON_X:
      return Character(' ');
    case SDL_CONTROLLER_BUTTON_Y:
      return Key(HostKey::F1);
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return Character('-');
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return Character('+');
    default:
      return std::nullopt;
  }
}

Gamepads::Gamepads() {
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

Gamepads::~Gamepads() {
  for (const auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
  // The controllers are closed before the subsystem they belong to is shut down, and a failed
  // start is not balanced by a quit.
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Gamepads::Handle(const SDL_Event& event, double now, const KeySink& sink) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // For an added device `which` is a device index, but for a removed one it is the instance
      // id. The map is therefore keyed by the instance id, which stays the same while the device
      // is plugged in.
      SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
      if (controller == nullptr) return true;
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
      if (controllers_.contains(id)) {
        SDL_GameControllerClose(controller);  // already open: only the reference is dropped
      } else {
        controllers_[id] = controller;
        changed_ = true;
      }
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      const auto found = controllers_.find(event.cdevice.which);
      if (found != controllers_.end()) {
        SDL_GameControllerClose(found->second);
        controllers_.erase(found);
        changed_ = true;
      }
      // What the controller held is let go with it.
      ReleaseAll();
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const auto button = static_cast<SDL_GameControllerButton>(event.cbutton.button);
      const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
      std::optional<Direction> direction;
      switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
          direction = UP;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
          direction = DOWN;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
          direction = LEFT;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
          direction = RIGHT;
          break;
        default:
          break;
      }
      // Directions need the release as well as the press, to end the repeat; the release of
      // another button is ignored.
      if (direction) {
        if (down) {
          Press(*direction, &Held::pad, now, sink);
        } else {
          Release(*direction, &Held::pad);
        }
      } else if (down) {
        if (const std::optional<PcKey> key = PcKeyOfControllerButton(button)) sink(*key);
      }
      return true;
    }
    case SDL_CONTROLLERAXISMOTION:
      StickMoved(static_cast<SDL_GameControllerAxis>(event.caxis.axis), event.caxis.value, now,
                 sink);
      return true;
    default:
      return false;
  }
}

// The triggers are Ins (right) and Del (left), for the keys many keyboards
// lack: a trigger pulled past half way sends its key once.
void Gamepads::TriggerMoved(SDL_GameControllerAxis axis, int value, const KeySink& sink) {
  const bool right = axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
  // A reference, so that the two triggers keep separate states. Pulling to 17000 sends the key,
  // easing to 12000 and pulling again sends nothing, and falling below 8192 arms the trigger for
  // another press.
  bool& pulled = triggerPulled_[right ? 1 : 0];
  if (value > STICK_PRESS && !pulled) {
    pulled = true;
    sink(Key(right ? HostKey::INSERT : HostKey::DELETE));
  } else if (value < STICK_RELEASE) {
    pulled = false;
  }
}

void Gamepads::StickMoved(SDL_GameControllerAxis axis, int value, double now, const KeySink& sink) {
  if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
    TriggerMoved(axis, value, sink);
    return;
  }
  Direction negative;
  Direction positive;
  if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
    negative = LEFT;
    positive = RIGHT;
  } else if (axis == SDL_CONTROLLER_AXIS_LEFTY) {
    negative = UP;
    positive = DOWN;
  } else {
    // Axes other than the left stick and the triggers send no keys.
    return;
  }
  // Both directions are tested on each movement: at -20000 on the X axis, LEFT sees a push of
  // 20000 and is pressed, while RIGHT sees -20000 and is released. A stick flung from one side to
  // the other thus lets go of the first without an event at the centre. Between the two thresholds
  // nothing changes.
  for (const auto& [direction, push] : {std::pair{negative, -value}, std::pair{positive, value}}) {
    if (push > STICK_PRESS) {
      Press(direction, &Held::stick, now, sink);
    } else if (push < STICK_RELEASE) {
      Release(direction, &Held::stick);
    }
  }
}

// A direction sends its key when a source starts holding it, and from then
// on it is the one that repeats, as the last key pressed on a keyboard is.
void Gamepads::Press(Direction direction, bool Held::*source, double now, const KeySink& sink) {
  Held& held = held_[direction];
  // The stick reports many values while it is pushed, and this lets only the first of them send a
  // key. The check is per source: pushing the stick while the D-pad already holds the same
  // direction sends the key again and restarts the delay.
  if (held.*source) return;
  held.*source = true;
  sink(Key(DIRECTION_KEYS[direction]));
  repeating_ = direction;
  nextRepeat_ = now + REPEAT_DELAY;
}

void Gamepads::Release(Direction direction, bool Held::*source) {
  Held& held = held_[direction];
  held.*source = false;
  // The repeat ends when neither source holds the direction any more. Letting go of a direction
  // that is not repeating leaves the repeat alone, and one still held does not take over from the
  // one released.
  if (!held.Any() && repeating_ == direction) repeating_.reset();
}

// Clears the state without sending anything, so a trigger or direction still held counts as a new
// press at its next event.
void Gamepads::ReleaseAll() {
  held_ = {};
  triggerPulled_ = {};
  repeating_.reset();
}

void Gamepads::Repeat(double now, const KeySink& sink) {
  if (!repeating_ || now < nextRepeat_) return;
  sink(Key(DIRECTION_KEYS[*repeating_]));
  const double interval = 1.0 / REPEAT_RATE;
  // Counted from the time the repeat was due, not from now, so that slightly late calls do not
  // slow the rate.
  nextRepeat_ += interval;
  // After a long stall one repeat is sent, not a burst.
  if (nextRepeat_ < now) nextRepeat_ = now + interval;
}

double Gamepads::NextRepeat() const {
  // Infinity lets the caller take the minimum with its other deadlines without a special case.
  return repeating_ ? nextRepeat_ : std::numeric_limits<double>::infinity();
}

bool Gamepads::TakeChanged() {
  // Reading the flag clears it, so one change of the controllers is reported once.
  return std::exchange(changed_, false);
}

std::vector<std::string> Gamepads::Devices() const {
  std::vector<std::string> devices;
  for (const auto& [id, controller] : controllers_) {
    const char* path = SDL_GameControllerPath(controller);
    // A controller without a path still gets an entry, so that EventWait::WatchGamepads learns
    // there is a pad it cannot watch.
    devices.emplace_back(path != nullptr ? path : "");
  }
  return devices;
}
