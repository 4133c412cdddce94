#pragma once

// A server in memory for the online tests: the real lobby, behind a lock,
// with a link per connection that the game's threads send and wait on. Its
// referee plays each set again at once, on the thread whose message ended it.

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/lobby.h"
#include "online/link.h"
#include "online/referee.h"

class MemoryServer {
 public:
  // Refereeing on, and no message limit: scripted players play much faster
  // than people. A dropped player's seat is held for `reconnectSeconds`.
  static net::LobbyLimits Limits(double reconnectSeconds);
  explicit MemoryServer(const net::LobbyLimits& limits = Limits(90));

  // The referee's answer to a job: the game's own referee unless a test
  // changes it before the set starts.
  std::function<online::Verdict(const net::RefereeJob&)> referee = [](const net::RefereeJob& job) {
    return online::Referee(job.start, job.log);
  };

  class Connection : public online::Link {
   public:
    void Send(const net::ClientMessage& message) override;
    std::vector<net::ServerMessage> Receive(double seconds) override;
    // Cuts the connection as a network would: the server hears of it.
    void Cut();

   private:
    friend class MemoryServer;
    Connection(MemoryServer& server, net::ConnectionId id) : server_(server), id_(id) {}
    MemoryServer& server_;
    net::ConnectionId id_;
    std::deque<std::string> inbound_;  // guarded by the server's lock
    bool closed_ = false;
  };

  // A new connection from `address`.
  Connection& Connect(const std::string& address);
  // Every message the server sent so far, as text, in order.
  std::vector<std::string> Sent() const;
  // Every line of the server's log so far.
  std::vector<std::string> Log() const;

 private:
  double Now() const;
  // Carries out the lobby's actions and referees the sets it hands over;
  // the lock is held.
  void Dispatch();

  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  net::Lobby lobby_;
  std::map<net::ConnectionId, std::unique_ptr<Connection>> connections_;
  std::vector<std::string> sent_;
  std::vector<std::string> log_;
};
