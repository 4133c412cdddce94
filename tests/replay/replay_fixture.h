#pragma once

// Sets played and recorded on the headless host by a small scripted player,
// for the replay tests.

#include <string>
#include <vector>

#include "core/game.h"
#include "headless/headless_host.h"
#include "pc/pc.h"
#include "replay/recording_host.h"
#include "replay/wait_trace.h"

// A headless host whose player answers every wait from what the game shows:
// on the battlefield it aims, taking its time so that the sky moves in
// between; at a prompt it presses a key or clicks. While the game sleeps it
// now and then moves the mouse and types, as a restless person does.
class PlayerHost : public HeadlessHost {
 public:
  PlayerHost();
  void Attach(Pc& pc) override;
  void Idle(double maxSeconds) override;
  void SleepUntil(double when) override;

  Game* game = nullptr;
  int quitAfterShots = -1;  // Esc at the aiming wait after this many shots; -1 never

 private:
  void Respond();
  void Aim();

  Pc* pc_ = nullptr;
  int turns_ = 0;
  long sleeps_ = 0;
};

// One program run as far as sets go: the player host, the trace of what the
// battlefield shows, the recorder, the PC and the game, with settings and two
// players (or one against the computer) chosen.
struct RecordedRun {
  explicit RecordedRun(bool againstComputer, unsigned seed);
  // Plays one set, keeping its replay; returns the replay's bytes.
  std::string PlaySet();

  PlayerHost player;
  WaitTraceHost trace{player};
  RecordingHost recorder{trace};
  Pc pc{recorder};
  Game game{pc};
  std::vector<std::string> traceBefore;  // the trace up to the last set
};

// The trace of a replay played on a fresh headless host, and its output.
struct ReplayedRun {
  int status = 0;
  std::string out;
  std::string err;
  std::vector<std::string> trace;
};
ReplayedRun Replay(const std::string& path);

// The lines of `all` after the first `from`.
std::vector<std::string> Since(const std::vector<std::string>& all, std::size_t from);
