#pragma once

#include <atomic>
#include <thread>

// Passes TCP connections on 127.0.0.1 to a server's port on 127.0.0.1, so
// that a test can cut them as a network that fails would: both ends see the
// connection end, and new connections pass again at once.
class LoopbackProxy {
 public:
  explicit LoopbackProxy(int serverPort);
  ~LoopbackProxy();
  LoopbackProxy(const LoopbackProxy&) = delete;
  LoopbackProxy& operator=(const LoopbackProxy&) = delete;

  int Port() const { return port_; }
  // Cuts every connection passing now; takes effect within a few milliseconds.
  void Sever() { severs_.fetch_add(1); }
  // How many connections have been cut.
  int Severed() const { return severed_.load(); }

 private:
  void Run();

  int serverPort_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_ = false;
  std::atomic<int> severs_ = 0;
  std::atomic<int> severed_ = 0;
  std::thread thread_;
};
