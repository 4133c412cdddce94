#pragma once

#include <deque>
#include <string>
#include <vector>

#include "online/link.h"

class WebHost;

// The browser's link to a Ballista server: the page's WebSocket. It opens
// with the first message sent (the room asked for), so that the time the
// player takes to choose a name is not the server's time to enter a room;
// what is sent before it is open waits for it. Receiving waits as the
// host's pauses do: the browser runs and the picture is shown meanwhile.
class WebLink : public online::Link {
 public:
  // `url` is the server's game, ws(s)://HOST[:PORT]/play.
  WebLink(WebHost& host, std::string url);
  ~WebLink() override;
  WebLink(const WebLink&) = delete;
  WebLink& operator=(const WebLink&) = delete;

  void Send(const net::ClientMessage& message) override;
  std::vector<net::ServerMessage> Receive(double seconds) override;

  // The socket's events, from the page while the program waits.
  void Opened();
  void Arrived(std::string text, bool isText);
  void Failed(const std::string& reason);

 private:
  void Open();
  void Close();

  WebHost& host_;
  std::string url_;
  int socket_ = 0;  // 0 before it is opened and once it is gone
  bool open_ = false;
  bool closed_ = false;
  std::string reason_;
  std::deque<std::string> outgoing_;  // until the socket is open
  std::deque<std::string> incoming_;
};
