#pragma once

#include <string>
#include <vector>

// What ballista-server was asked on its command line.
struct ServerOptions {
  bool help = false;
  bool version = false;
  int port = 8765;
  // The address to listen on; "::" takes IPv6 and IPv4 alike.
  std::string bind = "::";
  // The browser build's site, served as static files beside the game.
  std::string site;
  // Origins whose pages may open the game's WebSocket; empty: only pages
  // served by this server itself.
  std::vector<std::string> allowedOrigins;
  // Seconds a new connection has to send its request, to finish the
  // WebSocket handshake, and to enter a room.
  double handshakeSeconds = 10;
  // Seconds of silence, pings unanswered included, before a connection is closed.
  double idleSeconds = 60;
  // Connections from one address (an IPv4 address or an IPv6 /64).
  int maxPerAddress = 16;
  // PEM files of the certificate chain and its private key: both set, the
  // port speaks only https and wss; both empty, only http and ws.
  std::string tlsCertificate;
  std::string tlsKey;
  // A known option used wrongly, or an unknown argument; "" when all is well.
  std::string error;
};

// Reads `arguments` (without the program's name). `defaultSite` is where the
// installed site lives.
ServerOptions ParseServerOptions(const std::vector<std::string>& arguments,
                                 const std::string& defaultSite);

std::string ServerUsage();
