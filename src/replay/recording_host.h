#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/set_watcher.h"
#include "pc/host.h"
#include "pc/host_input.h"
#include "replay/input_keeper.h"
#include "replay/replay_format.h"

struct Game;

// Stands between the virtual PC and its host and, while a set is played,
// keeps everything the host hands the game: its input with the poll or idle
// step it reaches the game at, the readings of the wall clock, and a state
// hash after every shot. Input that arrives while the game sleeps (in a wait)
// reaches it at the next poll, where the game would first look for it; a
// replay delivers it at that same step. Outside a set it only passes calls on.
class RecordingHost : public Host, private HostInputTap, private SetWatcher {
 public:
  explicit RecordingHost(Host& inner) : inner_(inner) {}

  // Starts keeping the set that `game` is about to play.
  void BeginSet(Game& game);
  // Stops and returns the replay file's bytes, or "" with `problem` saying
  // why the set could not be kept.
  std::string EndSet(Game& game, ReplayEnd end, std::string& problem);
  // The replay of the set so far, cut short here as if the window closed
  // now, while the set goes on; "" when none is kept.
  std::string SoFar() const;
  bool Recording() const { return writer_ != nullptr; }

  void Attach(Pc& pc) override;
  double Now() override { return inner_.Now(); }
  std::tm LocalTime() override;
  double SecondsSinceMidnight() override;
  void Poll() override;
  void Idle(double maxSeconds) override;
  void SleepUntil(double when) override { inner_.SleepUntil(when); }
  void QueueTone(const Tone& tone) override { inner_.QueueTone(tone); }

 private:
  bool Take(const HostInput& input) override;
  void ShotEnded(Game& game) override;
  void RoundEnded(Game&) override {}
  bool ReplayedRanks(HistoryRanks&) override;
  void RanksShown(const HistoryRanks& ranks) override;

  // One poll or idle step begins; false when the set has run too long to keep.
  bool Step();
  // Hands the game what arrived while it slept, keeping it.
  void DeliverHeld();
  void Keep(const HostInput& input, bool placed);
  std::uint64_t Millis();

  Host& inner_;
  Pc* pc_ = nullptr;
  std::unique_ptr<ReplayWriter> writer_;
  std::string tooLong_;
  double start_ = 0;
  std::uint64_t calls_ = 0;
  bool inStep_ = false;     // inside a poll or idle step of the host
  double idleSeconds_ = 0;  // the longest the current idle step may last
  InputKeeper keeper_{[this](const HostInput& input, bool placed) { Keep(input, placed); }};
  std::vector<HostInput> held_;
  // While the player file takes the set: a replay skips that update, so the
  // steps of a wait for another window's lock are not the set's, and input
  // is held until it is done.
  bool updatingScoresheet_ = false;
};
