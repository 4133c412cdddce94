#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "net/room.h"
#include "online/referee.h"

// The server's referee on a thread of its own: it plays the sets the lobby
// hands over one at a time, in the order they came, so that the relay never
// waits for one.
class RefereeWorker {
 public:
  struct Answer {
    net::RoomCode code;
    std::uint64_t job = 0;
    online::Verdict verdict;
    double cpuSeconds = 0;  // the referee's own, for the log
  };
  // `answered` hears each answer, on the worker's thread.
  explicit RefereeWorker(std::function<void(Answer)> answered);
  // Stops, as Stop does.
  ~RefereeWorker();
  RefereeWorker(const RefereeWorker&) = delete;
  RefereeWorker& operator=(const RefereeWorker&) = delete;

  void Add(net::RefereeJob job);
  // Drops the jobs not begun, lets the one in hand finish, and ends the
  // thread; jobs added afterwards are dropped.
  void Stop();

 private:
  void Run();

  std::function<void(Answer)> answered_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<net::RefereeJob> jobs_;
  bool stopping_ = false;
  std::thread thread_;  // last: it starts once the rest is ready
};
