#pragma once

// Two machines, each on a thread of its own, play one set through a server:
// Ann opens a room, Bob joins it, and both play the set the server starts.
// A Machine has an inbox, a lockstep host and a game, and keeps its result
// or why it failed.

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "online/enter_room.h"
#include "online/lockstep_host.h"
#include "online/online_set.h"
#include "online/set_start.h"

// `opened` hears the room's code first.
template <class Machine>
void PlayPair(Machine& ann, Machine& bob, const std::function<void(const std::string&)>& opened) {
  std::promise<std::string> code;
  // A machine that fails before the set ends the other's wait for it.
  std::atomic<bool> failed = false;
  const online::KeepWaiting keepWaiting = [&failed] { return !failed; };
  const auto run = [&](Machine& m, const std::function<online::Seat()>& seat) {
    try {
      const online::Seat taken = seat();
      const net::SetStart start = online::AwaitStart(m.inbox, keepWaiting);
      m.result = online::PlayOnlineSet(m.game, m.lockstep, taken, start);
    } catch (const online::SetBroken& broken) {
      m.failure = "broken before the set: " + broken.message;
    } catch (const std::exception& error) {
      m.failure = error.what();
    }
    if (!m.failure.empty()) failed = true;
  };
  std::thread left(run, std::ref(ann), [&] {
    online::Seat seat;
    try {
      seat = online::OpenRoom(ann.inbox, "Ann", online::SettingsOf(ann.game), keepWaiting);
    } catch (...) {
      code.set_value("");  // Bob hears of it too, or he would wait for ever
      throw;
    }
    if (opened) opened(seat.code);
    code.set_value(seat.code);
    return seat;
  });
  std::thread right(run, std::ref(bob), [&] {
    return online::JoinRoom(bob.inbox, code.get_future().get(), "Bob", keepWaiting);
  });
  left.join();
  right.join();
}

// Watchers on threads of their own, each starting once the room's code is
// known and its `ready` says so (asked for a minute at the most); a room
// that was never opened starts none. Every thread is joined by Join, or
// when the watchers go.
class Watchers {
 public:
  using Watch = std::function<void(const std::string& code)>;
  Watchers() = default;
  Watchers(const Watchers&) = delete;
  Watchers& operator=(const Watchers&) = delete;
  ~Watchers() { Join(); }

  void Add(Watch watch, std::function<bool()> ready = {}) {
    threads_.emplace_back([this, watch = std::move(watch), ready = std::move(ready)] {
      const std::string code = code_.get();
      if (code.empty()) return;
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
      while (ready && !ready() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      watch(code);
    });
  }
  // The room's code, as PlayPair's `opened` hears it.
  void Opened(const std::string& code) { Tell(code); }
  void Join() {
    Tell("");
    for (std::thread& thread : threads_) {
      if (thread.joinable()) thread.join();
    }
  }

 private:
  void Tell(const std::string& code) {
    std::call_once(told_, [&] { promise_.set_value(code); });
  }
  std::promise<std::string> promise_;
  std::shared_future<std::string> code_ = promise_.get_future().share();
  std::once_flag told_;
  std::vector<std::thread> threads_;
};
