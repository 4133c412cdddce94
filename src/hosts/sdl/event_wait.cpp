#include "hosts/sdl/event_wait.h"

#include <SDL_syswm.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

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

EventWait::~EventWait() {
  CloseGamepads();
}

void EventWait::CloseGamepads() {
  for (const int handle : gamepads_) ::close(handle);
  gamepads_.clear();
  unwatchedGamepad_ = false;
}

// Every open handle on an input device gets its own copy of the device's
// events, so reading ours takes nothing from SDL's.
void EventWait::WatchGamepads(const std::vector<std::string>& devices) {
  CloseGamepads();
  for (const std::string& device : devices) {
    const int handle =
        device.empty() ? -1 : ::open(device.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0) {
      unwatchedGamepad_ = true;
    } else {
      gamepads_.push_back(handle);
    }
  }
}

void EventWait::Wait(double seconds) {
  seconds = std::max(0.0, seconds);
  if (descriptor_ < 0) {
    // SDL's own wait looks at the gamepads every millisecond while any is open.
    SDL_WaitEventTimeout(nullptr, std::max(1, static_cast<int>(seconds * 1000.0)));
    return;
  }
  if (unwatchedGamepad_) seconds = std::min(seconds, PAD_LOOK_SECONDS);
  // Events already read from the connection are handled by the caller's pump first.
  std::vector<pollfd> watched{{descriptor_, POLLIN, 0}};
  for (const int handle : gamepads_) watched.push_back({handle, POLLIN, 0});
  const double whole = std::floor(seconds);
  const timespec timeout{static_cast<std::time_t>(whole),
                         static_cast<long>((seconds - whole) * 1e9)};
  if (ppoll(watched.data(), watched.size(), &timeout, nullptr) <= 0) return;
  // Our copies of the pads' events only woke the wait; SDL reads its own. A
  // device that went away is looked at instead until SDL reports the pad gone.
  char discard[512];
  for (std::size_t i = 1; i < watched.size(); ++i) {
    if (watched[i].revents & (POLLERR | POLLHUP | POLLNVAL)) {
      ::close(watched[i].fd);
      std::erase(gamepads_, watched[i].fd);
      unwatchedGamepad_ = true;
    } else if (watched[i].revents & POLLIN) {
      while (::read(watched[i].fd, discard, sizeof discard) > 0) {
      }
    }
  }
}
