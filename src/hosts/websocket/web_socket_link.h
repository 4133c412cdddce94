#pragma once

#include <memory>
#include <string>
#include <vector>

#include "online/link.h"

// The desktop's link to a Ballista server: a WebSocket on its own thread
// (Asio's), so the game sends without waiting for the network and receives
// what has arrived whenever it looks.
class WebSocketLink : public online::Link {
 public:
  // A link to ws://HOST:PORT/play, made by Connect or at the first message:
  // a server closes a connection that has not entered a room within a few
  // seconds, and a player may take longer to choose a name.
  WebSocketLink(const std::string& host, const std::string& port);
  // Connects now, if not yet; throws online::LinkLost naming the address
  // and the reason when it cannot within a few seconds.
  void Connect();
  ~WebSocketLink() override;
  WebSocketLink(const WebSocketLink&) = delete;
  WebSocketLink& operator=(const WebSocketLink&) = delete;

  void Send(const net::ClientMessage& message) override;
  std::vector<net::ServerMessage> Receive(double seconds) override;

 private:
  struct Connection;
  std::unique_ptr<Connection> connection_;
};
