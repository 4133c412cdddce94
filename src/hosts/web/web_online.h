#pragma once

#include <functional>
#include <optional>
#include <string>

#include "online/online_session.h"

class WebHost;

// Online play from the page: a link's #CODE at start-up, or the page's
// "Play online" panel (ballista_play_online), always with the server that
// served the page.
class PageOnline {
 public:
  struct Request {
    online::OnlineRequest request;
    std::string play;  // the server's game, ws(s)://HOST[:PORT]/play
  };

  // The page's requests reach this object until it goes.
  explicit PageOnline(WebHost& host);
  ~PageOnline();
  PageOnline(const PageOnline&) = delete;
  PageOnline& operator=(const PageOnline&) = delete;

  // Reads what the page asks: `kind` "--create" with the page's address,
  // or "--join" or "--watch" with the page's address and #CODE after it
  // (#CODE-watch watches either way). Nothing, with `problem` set, for
  // anything else.
  static std::optional<Request> Read(const std::string& kind, const std::string& link,
                                     std::string& problem);
  // Takes a request while the program runs: returns the problem, or "" and
  // ends the run on the host so that the online run comes next.
  std::string Ask(const std::string& kind, const std::string& link);
  // The request asked for since the last call, if any.
  std::optional<Request> Take();
  // The program with its first set online, as `request` asks.
  int Run(const Request& request, const std::function<void(const std::string&)>& report);

 private:
  WebHost& host_;
  std::optional<Request> requested_;
};

// The page's side (web_online.js): that an online run (watching or not)
// has begun, the links of a room opened here (to play, to watch), the set's
// waits ("Waiting for Bob: 85 s", "" when there is none), and how the set
// ended.
extern "C" {
void ballista_online_started(bool watching);
void ballista_online_link(const char* link);
void ballista_online_watch_link(const char* link);
void ballista_online_status(const char* status);
void ballista_online_outcome(const char* outcome);
}
