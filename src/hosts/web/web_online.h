#pragma once

#include <functional>
#include <optional>
#include <string>

#include "online/first_online_set.h"

class WebHost;

// Online play from the page: a link's #CODE at start-up, or the page's
// "Play online" panel (ballista_play_online), always with the server that
// served the page.
class PageOnline {
 public:
  struct Request {
    online::OnlineRequest request;
    std::string play;        // the server's game, ws(s)://HOST[:PORT]/play
    std::string kind, link;  // as the page asked, to hand on
  };

  // Checks a request as the page asks it: the request, or nothing with
  // `problem` set.
  using Reader = std::optional<Request> (*)(const std::string& kind, const std::string& link,
                                            std::string& problem);

  // The page's requests reach this object until it goes, each checked by `read`.
  PageOnline(WebHost& host, Reader read);
  ~PageOnline();
  PageOnline(const PageOnline&) = delete;
  PageOnline& operator=(const PageOnline&) = delete;

  // Reads what the page asks: `kind` "--create" with the page's address,
  // or "--join" or "--watch" with the page's address and #CODE after it
  // (#CODE-watch watches either way). Nothing, with `problem` set, for
  // anything else. In online_main.cpp, with Run: only the program with
  // online play has them.
  static std::optional<Request> Read(const std::string& kind, const std::string& link,
                                     std::string& problem);
  // Takes any request as it is, for the program that plays online to read.
  static std::optional<Request> Unread(const std::string& kind, const std::string& link,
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
  Reader read_;
  std::optional<Request> requested_;
};

// The page's side (web_online.js): that the program without online play
// hands a set asked for back to the page, which starts the program with it;
// that an online run has begun, watching or not, with the code of the room
// it joins or watches ("" for one it opens), and that it has ended; the
// links of a room opened here (to play, with its code; to watch), the set's
// waits ("Waiting for Bob: 85 s", "" when there is none), and how the set
// ended.
extern "C" {
void ballista_online_hand_over(const char* kind, const char* link);
void ballista_online_started(bool watching, const char* code);
void ballista_online_ended();
void ballista_online_link(const char* link, const char* code);
void ballista_online_watch_link(const char* link);
void ballista_online_status(const char* status);
void ballista_online_outcome(const char* outcome);
}
