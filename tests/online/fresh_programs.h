#pragma once

// Whole online runs of fresh programs on the headless host, each started as
// `ballista --host`, `--join` or `--watch` (or a page opened at a link)
// starts it: RunOnlineProgram from start-up, in the current folder, on a
// thread of its own. Each program's player answers from what its screen
// shows: chooses itself on the scoresheet, aims and fires with keys, clicks
// and the battlefield's own keys, answers every prompt, and ends the
// program on the configuration screen after the online set.

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "headless/headless_host.h"
#include "online/link.h"

class ScreenPlayer : public HeadlessHost {
 public:
  // `name` "" for a watcher, which chooses nobody.
  explicit ScreenPlayer(std::string name);
  void Attach(Pc& pc) override;
  void Idle(double maxSeconds) override;

 private:
  void Respond();
  // The text of the screen shown now, rows joined.
  std::string Shown() const;
  void ClickCell(int row, int column);

  std::string name_;
  Pc* pc_ = nullptr;
  long answers_ = 0;
};

// One program's online run.
struct FreshRun {
  int status = -1;
  std::vector<std::string> outcomes;  // as the page's panel hears them
  std::string failure;
};

struct FreshRuns {
  FreshRun ann;  // opens the room
  FreshRun bob;  // takes its free seat
  FreshRun watcher;
};

// Ann opens a room on the server that `connect` reaches (a new link for
// each program, owned by the caller), a watcher comes, and once `watching`
// says that the server has it, Bob takes the free seat and the set starts.
FreshRuns PlayFreshPrograms(const std::function<online::Link&()>& connect,
                            const std::function<bool()>& watching);

// Each run's outcome, as the page's panel hears it, says the set was played
// and agreed, and each program kept its replay in the current folder: the
// two players' and the watcher's play back alone to the same end.
void ExpectEachRunKeptTheSet(const FreshRuns& runs);
