#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/set_watcher.h"
#include "pc/host.h"
#include "pc/host_input.h"
#include "replay/replay_format.h"

struct Game;

// A set's replay departs from its recording: the state after a shot differs,
// or the game asks for something the recording does not hold next.
struct ReplayMismatch {
  int round = 0;
  int shot = 0;
  std::string reason;
};

// The recording ends here: the set was cut short when it was played (its
// window closed), or the viewer ended the replay (Esc).
struct ReplayStopped {};

// One more source of the host's stream: plays a recorded set into the
// virtual PC in place of the live input, on the virtual clock of the
// recording, and shows and sounds it through `inner` (a window, or the
// headless host, which takes no time). In the window the live keys steer the
// replay instead: Space pauses, Right skips to the next shot, PgDn to the
// next round, + and - change the pace, Esc ends.
class ReplayHost : public Host, private HostInputTap, private SetWatcher {
 public:
  // The replay's bytes must outlive the host.
  ReplayHost(Host& inner, const CheckedReplay& replay);

  const ReplayHeader& Header() const { return reader_.Header(); }
  // Puts the set's starting state into `game` (fresh from start-up): the
  // settings, the players, the random stream's position, the mouse and the
  // keys typed ahead. Throws ReplayError for a state this program cannot use.
  void Prepare(Game& game);
  // After the set: throws ReplayMismatch unless the recording ends here too.
  void Finish(Game& game);
  // Called at the end of every round, and when the pace changes (x1, x4, x16).
  std::function<void(const Game&)> onRound;
  std::function<void(int pace, bool paused)> onPace;
  int Pace() const { return pace_; }

  void Attach(Pc& pc) override;
  double Now() override { return now_; }
  std::tm LocalTime() override;
  double SecondsSinceMidnight() override;
  void Poll() override;
  void Idle(double maxSeconds) override;
  void SleepUntil(double when) override;
  void QueueTone(const Tone& tone) override;

 private:
  enum class Skip { NONE, SHOT, ROUND };

  bool Take(const HostInput& input) override;
  void ShotEnded(Game& game) override;
  void RoundEnded(Game& game) override;
  bool ReplayedRanks(HistoryRanks& ranks) override;
  void RanksShown(const HistoryRanks&) override {}

  // One poll or idle step: hands over the input recorded for it.
  void Step();
  void Advance();
  // The next event, which must be of `kind`.
  const ReplayEvent& Expect(ReplayEvent::Kind kind, const char* what);
  [[noreturn]] void Mismatch(const std::string& reason) const;
  // Keeps the inner host's clock with the virtual one at the pace.
  void Keep();
  void Anchor();

  Host& inner_;
  Pc* pc_ = nullptr;
  Game* game_ = nullptr;
  ReplayReader reader_;
  ReplayEvent next_;
  bool hasNext_ = false;
  std::uint64_t calls_ = 0;
  std::uint64_t lastStep_ = 0;  // the recording's last step
  double now_ = 0;
  int round_ = 0;  // the round of the last shot, and its number in the round
  int shot_ = 0;
  bool atShot_ = false;
  int pace_ = 1;
  bool paused_ = false;
  bool stop_ = false;
  Skip skip_ = Skip::NONE;
  double anchorVirtual_ = 0;
  double anchorInner_ = 0;
};
