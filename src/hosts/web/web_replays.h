#pragma once

#include <memory>
#include <optional>
#include <string>

#include "replay/replay_format.h"

class WebHost;

// Replays shown on the page's canvas in place of the game: the page's panel
// asks for one by its path among the program's files (a saved replay, or a
// file dropped on the page), ballista_play_replay.
class PageReplays {
 public:
  // The page's requests reach this object until it goes.
  explicit PageReplays(WebHost& host);
  ~PageReplays();
  PageReplays(const PageReplays&) = delete;
  PageReplays& operator=(const PageReplays&) = delete;

  // Checks the file at once: one that cannot be read or is no whole replay
  // is refused with the reason, returned for the page to show, and what runs
  // goes on. Otherwise returns "" and ends the run on the host, so that the
  // replay comes next.
  std::string Request(const std::string& path);

  // A replay asked for: its file's path, its bytes and what checking them
  // found, which its play reads on from.
  struct Requested {
    std::string path;
    std::string bytes;
    std::optional<CheckedReplay> checked;
  };
  // The replay asked for since the last call, if any.
  std::unique_ptr<Requested> Take();
  // Watches the replay on the host with the desktop's keys until it ends, Esc
  // ends it, or the page asks for another; tells the page how it goes.
  void Play(const Requested& replay);

 private:
  WebHost& host_;
  std::unique_ptr<Requested> requested_;
};

// The page's side (web_replays.js): what plays now (`file`, "" for none),
// its pace (1, 4, 16) and pause, and why the last one stopped ("" for a
// good end).
extern "C" void ballista_replay_state(const char* file, int pace, int paused, const char* error);
