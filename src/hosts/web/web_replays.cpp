#include "hosts/web/web_replays.h"

#include <emscripten/emscripten.h>

#include "hosts/web/web_host.h"
#include "program/replay_run.h"
#include "program/set_recording.h"
#include "replay/replay_store.h"

namespace {

// The program's object that takes the page's requests, while there is one.
PageReplays* taking = nullptr;

}  // namespace

PageReplays::PageReplays(WebHost& host) : host_(host) {
  taking = this;
}

PageReplays::~PageReplays() {
  if (taking == this) taking = nullptr;
}

std::string PageReplays::Request(const std::string& path) {
  // Held by pointer: the checked replay views the bytes where they lie.
  auto replay = std::make_unique<Requested>();
  replay->path = path;
  try {
    replay->bytes = ReadReplayFile(path);
    replay->checked = CheckReplay(replay->bytes);
  } catch (const ReplayError& error) {
    return "Ballista: " + path + ": " + error.what();
  }
  requested_ = std::move(replay);
  host_.Interrupt();
  return "";
}

std::unique_ptr<PageReplays::Requested> PageReplays::Take() {
  return std::move(requested_);
}

void PageReplays::Play(const Requested& replay) {
  const std::string& path = replay.path;
  std::string error;
  ballista_replay_state(path.c_str(), 1, 0, "");
  RunReplay(
      host_, path, *replay.checked, ReplayRun::WATCH, [](const std::string&) {},
      [&error](const std::string& lines) { error += lines; },
      [&path](int pace, bool paused) {
        ballista_replay_state(path.c_str(), pace, paused ? 1 : 0, "");
      });
  host_.TakeInterrupt();
  host_.Detach();
  while (!error.empty() && error.back() == '\n') error.pop_back();
  ballista_replay_state("", 1, 0, error.c_str());
}

// Called by the page while the program waits; the answer lasts until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* ballista_play_replay(const char* path) {
  static std::string answer;
  answer = taking != nullptr ? taking->Request(path)
                             : "Ballista is not running, so it cannot show the replay.";
  return answer.c_str();
}

// Called by the page as it is hidden or closed, while the program waits: the
// set in play is kept so far, cut short, and goes on should the page come
// back. The answer, the replay's name in the store ("" for none), lasts
// until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* ballista_keep_set() {
  static std::string kept;
  kept = KeepSetSoFar();
  return kept.c_str();
}
