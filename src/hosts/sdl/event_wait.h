#pragma once

#include <SDL.h>

// Sleeping until the desktop has something for the window, or a timeout.
//
// On X11 this waits on the display connection itself. SDL's own event wait
// would do the same, but it wakes itself by sending an event to the window
// over a second connection whenever an event arrives during the wait; one
// sent just before the window closes can reach the server after the window
// is gone, and Xlib then ends the program with status 1.
class EventWait {
 public:
  explicit EventWait(SDL_Window* window);

  // Returns when an event may be waiting or `seconds` have passed.
  void Wait(double seconds) const;

 private:
  int descriptor_ = -1;  // the X connection, or -1 to use SDL's wait
};
