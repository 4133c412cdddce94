#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "net/message_format.h"

namespace net {

using ConnectionId = std::uint64_t;

// What the room logic asks of the transport, in order: send a message on a
// connection, or close it once everything sent before has gone out.
struct Action {
  enum class Kind { Send, Close };
  Kind kind = Kind::Send;
  ConnectionId connection = 0;
  std::string text;
  // Part of a newcomer's catch-up: sent all at once, however long the set
  // has run, so a transport that cuts off readers who fall behind does not
  // count it (the room's capped log bounds it).
  bool catchUp = false;
  bool operator==(const Action&) const = default;
};

class Outbox {
 public:
  void Send(ConnectionId connection, const ServerMessage& message) {
    actions_.push_back({Action::Kind::Send, connection, Serialize(message)});
  }
  void SendCatchUp(ConnectionId connection, const ServerMessage& message) {
    actions_.push_back({Action::Kind::Send, connection, Serialize(message), true});
  }
  void Close(ConnectionId connection) { actions_.push_back({Action::Kind::Close, connection, ""}); }
  // One line for the server's log.
  void Log(std::string line) { log_.push_back(std::move(line)); }

  std::vector<Action> TakeActions() { return std::exchange(actions_, {}); }
  std::vector<std::string> TakeLog() { return std::exchange(log_, {}); }

 private:
  std::vector<Action> actions_;
  std::vector<std::string> log_;
};

}  // namespace net
