#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A ballista-server started by a test on 127.0.0.1 (or the loopback address
// a "--bind" among the extra arguments gives) and a free port, with its
// log kept; stopped with SIGTERM (and killed if it does not stop in time)
// when the test ends.
class ServerProcess {
 public:
  explicit ServerProcess(const std::vector<std::string>& extraArguments = {});
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int Port() const { return port_; }
  bool Running();
  // Resident memory in KiB, from /proc.
  long ResidentKiB() const;
  // CPU time used so far, user and system, from /proc.
  double CpuSeconds() const;
  // The log so far (everything the server wrote to stderr).
  std::string Log();
  // Whether `text` shows in the log within `wait`.
  bool LogShows(const std::string& text,
                std::chrono::milliseconds wait = std::chrono::milliseconds(3000));
  // Sends SIGTERM and waits up to `wait` for the exit; returns the exit
  // status, or -1 when it had to be killed.
  int Stop(std::chrono::seconds wait = std::chrono::seconds(10));
  // Kills it with SIGKILL: it says nothing to anyone.
  void Kill();

 private:
  // Drains the server's log as it is written, so the server never waits on it.
  void ReadLog();
  pid_t pid_ = -1;
  int logFd_ = -1;
  int port_ = 0;
  int status_ = -1;
  std::mutex mutex_;
  std::string log_;
  std::thread reader_;
};

// Runs ballista-server with `arguments` to its end (it must end by itself
// within ten seconds); returns the exit status and what it printed.
struct Finished {
  int status = -1;
  std::string output;
};
Finished RunServerToEnd(const std::vector<std::string>& arguments);
