#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/set_watcher.h"
#include "net/messages.h"
#include "online/link.h"
#include "pc/host.h"
#include "pc/host_input.h"
#include "replay/input_keeper.h"
#include "replay/replay_format.h"

struct Game;

namespace online {

// An online set that cannot go on: the other player left or did not come
// back, the two games differ, the server refused or went away. `message`
// tells the player.
struct SetBroken {
  std::string message;
};
// Why a watching game's set stopped when its watcher pressed Esc.
inline constexpr const char* STOPPED_WATCHING = "You stopped watching.";

// The moment of an inner clock at which a clock `offset` ahead of it reads
// `when`: never a hair before, as plain subtraction may round, or a host
// whose clock goes only as far as asked (the headless one) would be asked
// to sleep to the same moment for ever.
double InnerMoment(double when, double offset);

// Stands between the virtual PC and its host for one online set, played in
// lockstep: both machines run the same game, and the side whose turn it is
// owns the input stream. On its own turn it hands the game the host's input
// and sends each event with the poll or idle step at which the game read it,
// and now and then how far its game has gone; on the other's turn it hands
// the game the events that arrive, each at its step, waiting at a step the
// other game has not yet passed, and keeps the local input out of the game.
// After every shot both sides send the state's hash and wait until the
// server has both. It keeps the set as a replay, as the recorder does
// offline, so that either side's file plays back on its own.
class LockstepHost : public Host, private HostInputTap, private SetWatcher {
 public:
  LockstepHost(Host& inner, Inbox& inbox) : inner_(inner), inbox_(inbox) {}

  // Plays the set the server started, as `side` (or net::WATCHING_SIDE:
  // both sides' input comes from the server, and nothing is sent but a
  // final leave): puts `game` at its start.
  void BeginSet(Game& game, int side, const net::SetStart& start);
  // On a watching game that came in after the set began, so that the
  // server's "live" is still to come: what comes before it is the set so
  // far, played at once without pacing.
  void CatchUpToLive() { fast_ = true; }
  // On a watching game once the set is over: the server's result, waited
  // for up to `seconds`; nothing when it did not come.
  std::optional<net::SetResult> AwaitResult(double seconds);
  // The seat to come back to when the connection is lost during the set.
  void KeepSeat(const net::RoomCode& code, const net::Token& token);
  // After the set, however it ended: gives up the room unless the set was
  // complete, and returns the replay's bytes ("" when it ran too long).
  std::string EndSet(Game& game, ReplayEnd end);
  // The replay of the set so far, cut short here as if the window closed
  // now, while the set goes on; "" outside a set.
  std::string SoFar() const;
  // Whether the server confirmed this game's result of a complete set, so
  // that the scoresheet took it.
  bool ResultAgreed() const { return resultAgreed_; }

  // Hears "Waiting for NAME: 85 s" while the other side is away, and ""
  // when it is back: for the window's title or the page.
  std::function<void(const std::string&)> onStatus;
  // Makes a new connection to the server after this one was lost, or gives
  // nothing; the set waits (trying again every second) for as long as the
  // server keeps the seat, then is abandoned.
  std::function<Link*()> reconnect;
  double reconnectSeconds = 90;  // as long as the server keeps the seat
  // Hears, on a watching game, that the set has reached its final rating.
  std::function<void()> onSetOver;
  // Adds the other player to this machine's scoresheet when the name is
  // new there, just before a complete set is recorded.
  std::function<void(Game&, const std::string&)> addPlayer;
  // The most messages a second this side sends: the server refuses a client
  // faster than a person's game (100 a second after a burst), so a machine
  // that plays faster is held below it.
  double sendsPerSecond = 80;

  void Attach(Pc& pc) override;
  double Now() override;
  std::tm LocalTime() override;
  double SecondsSinceMidnight() override;
  void Poll() override;
  void Idle(double maxSeconds) override;
  void SleepUntil(double when) override;
  void QueueTone(const Tone& tone) override { inner_.QueueTone(tone); }

 private:
  using Clock = std::chrono::steady_clock;

  bool Take(const HostInput& input) override;
  void ShotEnded(Game& game) override;
  void RoundEnded(Game&) override {}
  bool ReplayedRanks(HistoryRanks& ranks) override;
  void RanksShown(const HistoryRanks& ranks) override;

  // Whether the game takes the other side's input now: during the set, on
  // its turn (and before the sides agree on the start). Outside a set, and
  // once its outcome is settled, the input is this machine's.
  bool RemoteInput() const { return writer_ != nullptr && !ended_ && owner_ != side_; }
  bool Sending() const { return writer_ != nullptr && !ended_ && owner_ == side_; }

  // One poll or idle step begins.
  void Step();
  void OwnPoll();
  void OwnIdle(double maxSeconds);
  void RemoteIdle(double maxSeconds, bool delivered);
  // Both sides agree on the state after the shot in play, and on who owns
  // the stream next.
  void AgreeOnShot();
  // After Esc or at the set's end: the rest is each side's own.
  void EndLockstep(bool leave);

  // Keeps one event of this side's input in the replay and sends it on its turn.
  void Record(const HostInput& input);
  // Sends what the host's step took, in the order it came.
  void SendTaken();
  void DeliverHeld();
  void Send(const net::ClientMessage& message);
  // Tells the other side that this game has gone through step `upTo`.
  void Report(std::uint64_t upTo);
  // Tells it that this side's stream stops after the steps reported (a shot
  // ended, or the set): a game that asks for more has gone its own way.
  void MarkStreamEnd();
  // This game needs a step past the end of the other's stream: it sends its
  // hash for the shot in play, so that the server finds the games apart.
  [[noreturn]] void Diverged();

  // The other side's events: waits until its game has gone through `step`,
  // then hands the game what it read there. Returns whether anything came.
  void AwaitStep(std::uint64_t step);
  bool DeliverRemote(std::uint64_t step);
  void Deliver(const net::InputEvent& event);

  // Takes in what the server sent, waiting at most `seconds` for it.
  void Pump(double seconds);
  void Handle(const net::ServerMessage& message);
  void TakeRemote(const net::InputEvent& input);
  void HandleNotice(const net::ServerMessage& message);
  [[noreturn]] void Broken(const std::string& message);
  // Comes back to the seat on a new connection; the server then sends the
  // whole set so far, of which only what this game has not seen counts.
  void Reconnect();
  bool CatchingUp(const net::ServerMessage& message);
  void ResendAfterCatchUp();
  // The other side is needed now: the set cannot go on if it has left, or
  // if the connection to the server is gone.
  void NeedPeer();
  void ShowWaiting();
  const std::string& NameOf(int side) const { return names_[side == net::LEFT_SIDE ? 0 : 1]; }

  // The other side's pace: the clock of its game, kept with the inner one.
  void SwitchOwner(int next);
  void Anchor();
  void Pace();

  Host& inner_;
  Inbox& inbox_;
  Pc* pc_ = nullptr;
  Game* game_ = nullptr;
  int side_ = net::LEFT_SIDE;
  int owner_ = 0;  // 0 until the sides agree on the start
  bool ended_ = false;
  std::array<std::string, 2> names_;

  std::unique_ptr<ReplayWriter> writer_;
  std::uint64_t calls_ = 0;
  bool inStep_ = false;
  InputKeeper keeper_{[this](const HostInput& input, bool) { Record(input); }};
  std::vector<HostInput> held_;
  std::vector<net::InputEvent> taken_;  // sent once the host's step is over

  std::uint32_t shot_ = 0;              // the shot in play: 0 before the first
  std::deque<net::ShotAgreed> agreed_;  // not yet reached by this game
  std::optional<net::SetResult> result_;
  bool awaitingResult_ = false;
  bool resultAgreed_ = false;
  // From the result's agreement until the ranks are kept, the scoresheet is
  // updated: a replay skips that, so its polls (a wait for another window's
  // lock on the player file) are no steps of the set, and input waits.
  bool updatingRanks_ = false;

  std::uint64_t reported_ = 0;
  Clock::time_point lastReport_{};
  Clock::time_point lastLook_{};  // at the server's messages, on this side's turn
  double sendTokens_ = 0;
  Clock::time_point lastSend_{};

  std::deque<net::InputEvent> remote_;
  std::uint64_t confirmed_ = 0;  // the other game has gone through this step
  std::optional<std::uint64_t> streamEnd_;
  int remoteButtons_ = 0;
  std::optional<Clock::time_point> peerBackBy_;
  int peerAway_ = 0;
  int peerLeft_ = 0;  // the side that left the set, once it has
  bool leaveSent_ = false;
  bool stopWatching_ = false;            // Esc on a watching game
  std::optional<std::string> linkLost_;  // why the connection ended, once it has

  // Coming back after a lost connection.
  net::RoomCode code_;
  net::Token token_;
  bool catchingUp_ = false;
  int catchOwner_ = 0;                // whose turn the entries being caught up are of
  std::uint64_t lastRemoteStep_ = 0;  // the other side's last input this game took in
  int remoteAtStep_ = 0;              // and how many it took in at that step
  int skippedAtStep_ = 0;
  std::optional<std::uint32_t> lastAgreedSeen_;
  std::vector<net::ClientMessage> ownSent_;  // this turn's, to send again if lost
  std::uint64_t ownLogged_ = 0;              // the server has this side's turn up to this step
  bool ownInputLogged_ = false;
  int notDueToIgnore_ = 0;
  long shownSeconds_ = -1;

  double offset_ = 0;  // this machine's clock to the game's, on local input
  double now_ = 0;     // the game's clock, on the other side's input
  double anchorVirtual_ = 0;
  double anchorInner_ = 0;
  // A watcher's catch-up: unpaced until its game reaches the step the
  // stream was at when "live" came.
  bool fast_ = false;
  std::optional<std::uint64_t> liveStep_;
};

}  // namespace online
