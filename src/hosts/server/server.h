#pragma once

#include <memory>
#include <string>

#include "hosts/server/server_options.h"

// Serves the site and the game's WebSocket on one port until SIGTERM or
// SIGINT, logging to stderr; returns the exit status (1 when it cannot use
// its certificate and key, or cannot listen). Its first line naming a port
// is the one it listens on. With a certificate the port speaks https and
// wss, and nothing else.
int RunServer(const ServerOptions& options);

// The server inside the desktop game that hosts a game (--host): it serves
// on a thread of its own from construction, and when destroyed tells its
// clients and stops. Throws std::runtime_error when it cannot listen.
class EmbeddedServer {
 public:
  explicit EmbeddedServer(const ServerOptions& options);
  ~EmbeddedServer();
  EmbeddedServer(const EmbeddedServer&) = delete;
  EmbeddedServer& operator=(const EmbeddedServer&) = delete;

 private:
  struct Running;
  std::unique_ptr<Running> running_;
};

// This machine's address on its network, for a link another machine can
// follow: the first IPv4 address of an interface that is up and not the
// loopback; "127.0.0.1" when there is none.
std::string LocalNetworkAddress();
