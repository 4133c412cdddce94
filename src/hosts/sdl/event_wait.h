#pragma once

#include <SDL.h>

#include <string>
#include <vector>

// Sleeping until the desktop has something for the window, or a timeout.
//
// On X11 this waits on the display connection itself. SDL's own event wait
// would do the same, but it wakes itself by sending an event to the window
// over a second connection whenever an event arrives during the wait; one
// sent just before the window closes can reach the server after the window
// is gone, and Xlib then ends the program with status 1.
//
// Gamepads do not speak through the display connection: the wait also
// watches each pad's own device, so a press wakes it at once. A pad with no
// device to watch (SDL's virtual controllers) can only be looked at, so
// while one is plugged in the wait looks every PAD_LOOK_SECONDS, often
// enough that no press, however short, is missed between two looks.
class EventWait {
 public:
  static constexpr double PAD_LOOK_SECONDS = 0.004;

  explicit EventWait(SDL_Window* window);
  ~EventWait();
  EventWait(const EventWait&) = delete;
  EventWait& operator=(const EventWait&) = delete;

  // The devices of the gamepads now plugged in ("" for one without a device).
  void WatchGamepads(const std::vector<std::string>& devices);

  // Returns when an event may be waiting or `seconds` have passed.
  void Wait(double seconds);

 private:
  void CloseGamepads();

  int descriptor_ = -1;            // the X connection, or -1 to use SDL's wait
  std::vector<int> gamepads_;      // our own handles on the pads' devices
  bool unwatchedGamepad_ = false;  // a pad whose device could not be watched
};
