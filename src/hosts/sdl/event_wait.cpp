#include "hosts/sdl/event_wait.h"

#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <cmath>
#include <ctime>

EventWait::EventWait(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    descriptor_ = ConnectionNumber(info.info.x11.display);
  }
}

void EventWait::Wait(double seconds) const {
  seconds = std::max(0.0, seconds);
  if (descriptor_ < 0) {
    SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(seconds * 1000.0)));
    return;
  }
  // Events already read from the connection are handled by the caller's pump first.
  pollfd connection{descriptor_, POLLIN, 0};
  const double whole = std::floor(seconds);
  const timespec timeout{static_cast<std::time_t>(whole),
                         static_cast<long>((seconds - whole) * 1e9)};
  ppoll(&connection, 1, &timeout, nullptr);
}
