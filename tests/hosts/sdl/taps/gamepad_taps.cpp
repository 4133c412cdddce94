// Gamepad taps in a real X window: a virtual controller of SDL's is tapped
// from a second thread, each button held for 30 ms, while the program waits
// for keys as the text screens do (long idles that only input ends). Every
// tap must reach the program as its key. Prints the time from a tap to its
// key (the aim is under one frame, 1/60 s; bench figures, not this test,
// judge that); exits 1 when a tap was lost, came out as the wrong key, or
// waited for the host's idle timeout instead of waking it.
//
// A real pad's presses queue up in the system until they are read; SDL's
// virtual controller holds only its present state, so on a busy machine a
// tap could come and go while the program is not running at all. The
// controller here queues its changes as a real pad does and hands SDL one
// each time SDL looks.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "hosts/sdl/sdl_host.h"
#include "pc/pc.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int TAPS = 24;
constexpr auto HOLD = std::chrono::milliseconds(30);
// A wait that reads the pad only when its idle timeout ends takes this long
// or more; a wait the pad wakes takes a small part of it on any machine.
constexpr double TIMEOUT_SECONDS = 0.25;

struct Tap {
  SDL_GameControllerButton button;
  std::string key;
};

const std::array<Tap, 4> CYCLE{{{SDL_CONTROLLER_BUTTON_A, "\r"},
                                {SDL_CONTROLLER_BUTTON_X, " "},
                                {SDL_CONTROLLER_BUTTON_DPAD_DOWN, std::string("\0P", 2)},
                                {SDL_CONTROLLER_BUTTON_Y, std::string("\0;", 2)}}};

double Seconds(SteadyClock::time_point from) {
  return std::chrono::duration<double>(SteadyClock::now() - from).count();
}

// The button changes waiting to be read, as a device's event queue.
struct PadQueue {
  std::mutex mutex;
  std::deque<std::pair<SDL_GameControllerButton, Uint8>> changes;
  SDL_Joystick* joystick = nullptr;

  void Push(SDL_GameControllerButton button, Uint8 down) {
    const std::lock_guard lock(mutex);
    changes.emplace_back(button, down);
  }
  // Called by SDL, with its joysticks locked, each time it reads the pad.
  static void SDLCALL Update(void* userdata) {
    PadQueue& queue = *static_cast<PadQueue*>(userdata);
    const std::lock_guard lock(queue.mutex);
    if (queue.joystick == nullptr || queue.changes.empty()) return;
    const auto [button, down] = queue.changes.front();
    queue.changes.pop_front();
    SDL_JoystickSetVirtualButton(queue.joystick, button, down);
  }
};

}  // namespace

int main() {
  // Under Xvfb without a window manager the window never has the focus.
  setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
  SdlHost host;
  try {
    host.Open();
    Pc pc(host);
    pc.SetTextMode();
    pc.text.Print("Gamepad taps");
    // The host takes on gamepads after its first frame.
    host.SleepUntil(host.Now() + 0.3);
    PadQueue queue;
    SDL_VirtualJoystickDesc description{};
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    description.naxes = SDL_CONTROLLER_AXIS_MAX;
    description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    description.userdata = &queue;
    description.Update = PadQueue::Update;
    const int device = SDL_JoystickAttachVirtualEx(&description);
    SDL_Joystick* joystick = device < 0 ? nullptr : SDL_JoystickOpen(device);
    if (joystick == nullptr) {
      std::fprintf(stderr, "gamepad_taps: no virtual controller: %s\n", SDL_GetError());
      return 1;
    }
    {
      const std::lock_guard lock(queue.mutex);
      queue.joystick = joystick;
    }
    host.SleepUntil(host.Now() + 0.3);
    while (pc.KeyWaiting()) pc.ReadKey();

    const SteadyClock::time_point start = SteadyClock::now();
    std::array<double, TAPS> pressedAt{};
    std::thread tapper([&] {
      for (int i = 0; i < TAPS; ++i) {
        // Uneven gaps, so the taps fall at every point of the host's waits.
        std::this_thread::sleep_for(std::chrono::milliseconds(70 + 37 * i % 90));
        const SDL_GameControllerButton button = CYCLE[i % CYCLE.size()].button;
        pressedAt[i] = Seconds(start);
        queue.Push(button, 1);
        std::this_thread::sleep_for(HOLD);
        queue.Push(button, 0);
      }
    });
    std::vector<std::string> keys;
    std::vector<double> arrivedAt;
    const double giveUp = Seconds(start) + TAPS * 0.3 + 2.0;
    while (keys.size() < TAPS && Seconds(start) < giveUp) {
      if (!pc.KeyWaiting()) {
        pc.Idle(0.5);
        continue;
      }
      arrivedAt.push_back(Seconds(start));
      keys.push_back(pc.ReadKey());
      pc.text.Locate(3, 1);
      pc.text.Print("Taps seen: " + std::to_string(keys.size()));
    }
    tapper.join();
    {
      const std::lock_guard lock(queue.mutex);
      queue.joystick = nullptr;
    }
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(device);

    int failures = 0;
    std::vector<double> latencies;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] != CYCLE[i % CYCLE.size()].key) {
        std::fprintf(stderr, "FAIL: tap %zu gave the wrong key\n", i + 1);
        ++failures;
      }
      latencies.push_back(arrivedAt[i] - pressedAt[i]);
    }
    if (keys.size() != TAPS) {
      std::fprintf(stderr, "FAIL: %zu of %d taps of 30 ms seen\n", keys.size(), TAPS);
      ++failures;
    }
    if (!latencies.empty()) {
      std::sort(latencies.begin(), latencies.end());
      const double median = latencies[latencies.size() / 2];
      std::printf("gamepad taps: %zu of %d seen; tap to key: median %.1f ms, max %.1f ms\n",
                  keys.size(), TAPS, median * 1e3, latencies.back() * 1e3);
      if (median > TIMEOUT_SECONDS) {
        std::fprintf(stderr, "FAIL: taps wait for a timeout: %.1f ms to reach the program\n",
                     median * 1e3);
        ++failures;
      }
    }
    return failures == 0 ? 0 : 1;
  } catch (const std::exception& error) {
    host.ReportError(std::string("gamepad_taps: ") + error.what());
    return 1;
  }
}
