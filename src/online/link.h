#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "net/messages.h"

namespace online {

// The connection to the server as the game sees it: whole messages out and
// in. The desktop speaks WebSocket through Asio, the browser through its own
// WebSocket, the tests through a lobby in memory.
class Link {
 public:
  virtual ~Link() = default;
  virtual void Send(const net::ClientMessage& message) = 0;
  // What arrived, waiting at most `seconds` for the first message (0: only
  // what is here already). Throws LinkLost once the connection is gone and
  // everything that came before has been handed over.
  virtual std::vector<net::ServerMessage> Receive(double seconds) = 0;
};

struct LinkLost {
  std::string reason;
};

// Hands a link's messages over one at a time, so that whoever reads up to
// a message (the set's start, say) leaves those after it for the next reader.
class Inbox {
 public:
  explicit Inbox(Link& link) : link_(&link) {}
  void Send(const net::ClientMessage& message) { link_->Send(message); }
  // The next message, waiting at most `seconds` when none is here yet.
  std::optional<net::ServerMessage> Next(double seconds);
  // Goes on with a new connection after the old one was lost.
  void Use(Link& link) { link_ = &link; }

 private:
  Link* link_;
  std::deque<net::ServerMessage> waiting_;
};

}  // namespace online
