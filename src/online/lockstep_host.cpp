#include "online/lockstep_host.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>
#include <variant>

#include "core/game.h"
#include "core/scoped_flag.h"
#include "input/key_codes.h"
#include "online/set_start.h"
#include "pc/pc.h"
#include "replay/set_header.h"
#include "replay/set_state.h"

namespace online {

namespace {

// How often a side on its turn tells how far its game has gone: the other
// side shows the same screens this much later, plus the network's delay.
constexpr double REPORT_SECONDS = 0.03;
// An idle step at least this long is a wait for a person, not the sky's:
// the other side hears at once that the game has come to it.
constexpr double LONG_IDLE_SECONDS = 0.1;
// The waits for the server, short enough to keep the window alive.
constexpr double PUMP_SECONDS = 0.02;
constexpr double SEND_BURST = 150;
// A game gone its own way has sent its hash; the server's answer comes soon.
constexpr double DESYNC_PATIENCE_SECONDS = 10;
constexpr auto RECONNECT_PAUSE = std::chrono::seconds(1);
// A complete set's result comes from the server once both sides are done.
constexpr double RESULT_PATIENCE_SECONDS = 60;

double SecondsSince(std::chrono::steady_clock::time_point then) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - then).count();
}

}  // namespace

double InnerMoment(double when, double offset) {
  double inner = when - offset;
  // From half an ulp of `when`, the nudge doubles until it counts.
  double nudge = std::abs(when) * std::numeric_limits<double>::epsilon() / 2 +
                 std::numeric_limits<double>::denorm_min();
  for (; inner + offset < when; nudge *= 2) inner = when - offset + nudge;
  return inner;
}

void LockstepHost::Attach(Pc& pc) {
  pc_ = &pc;
  inner_.Attach(pc);
}

void LockstepHost::BeginSet(Game& game, int side, const net::SetStart& start) {
  const double clock = Now();
  game_ = &game;
  side_ = side;
  names_ = start.names;
  StartOnlineSet(game, start);

  writer_ = std::make_unique<ReplayWriter>(SetHeader(game, inner_.LocalTime()));

  // Until the sides agree on the start, the game waits on the other side's clock.
  offset_ = clock - inner_.Now();
  now_ = clock;
  Anchor();
  calls_ = 0;
  owner_ = 0;
  ended_ = false;
  shot_ = 0;
  agreed_.clear();
  result_.reset();
  awaitingResult_ = false;
  resultAgreed_ = false;
  updatingRanks_ = false;
  reported_ = 0;
  streamEnd_.reset();
  sendTokens_ = SEND_BURST;
  lastSend_ = lastReport_ = lastLook_ = Clock::now();
  remote_.clear();
  confirmed_ = 0;
  remoteButtons_ = 0;
  peerBackBy_.reset();
  peerLeft_ = 0;
  leaveSent_ = false;
  stopWatching_ = false;
  fast_ = false;
  liveStep_.reset();
  linkLost_.reset();
  catchingUp_ = false;
  lastRemoteStep_ = 0;
  remoteAtStep_ = 0;
  lastAgreedSeen_.reset();
  ownSent_.clear();
  notDueToIgnore_ = 0;
  keeper_.Reset();
  held_.clear();
  taken_.clear();
  game.setWatcher = this;
  game.pc.SetInputTap(this);
}

void LockstepHost::KeepSeat(const net::RoomCode& code, const net::Token& token) {
  code_ = code;
  token_ = token;
}

std::string LockstepHost::EndSet(Game& game, ReplayEnd end) {
  // Whatever stopped the set, the room is given up unless the set is done.
  if (writer_ != nullptr && !resultAgreed_ && !leaveSent_) {
    try {
      if (!ended_) EndLockstep(true);
      if (!leaveSent_) inbox_.Send(net::Leave{});
    } catch (const SetBroken&) {
      // The set is over here either way.
    } catch (const LinkLost&) {
    }
    leaveSent_ = true;
  }
  game.pc.SetInputTap(nullptr);
  if (game.setWatcher == this) game.setWatcher = nullptr;
  for (const HostInput& input : held_) pc_->Deliver(input);
  held_.clear();
  if (onStatus) onStatus("");
  if (writer_ == nullptr) return "";
  std::string bytes = writer_->Finish(end, calls_);
  writer_.reset();
  return bytes;
}

std::string LockstepHost::SoFar() const {
  return writer_ != nullptr ? writer_->SoFar(calls_) : "";
}

double LockstepHost::Now() {
  return RemoteInput() ? now_ : inner_.Now() + offset_;
}

std::tm LockstepHost::LocalTime() {
  const std::tm t = inner_.LocalTime();
  if (writer_ != nullptr) writer_->Add(LocalTimeEvent(t));
  return t;
}

double LockstepHost::SecondsSinceMidnight() {
  const double seconds = inner_.SecondsSinceMidnight();
  if (writer_ == nullptr) return seconds;
  const ReplayEvent event = SinceMidnightEvent(seconds);
  writer_->Add(event);
  // The game sees what a replay will give back.
  return SinceMidnightSeconds(event);
}

// The game's clock runs on from where it was whichever side's input it takes.
void LockstepHost::SwitchOwner(int next) {
  const double clock = Now();
  owner_ = next;
  if (!RemoteInput()) {
    offset_ = clock - inner_.Now();
  } else {
    now_ = clock;
    Anchor();
  }
}

void LockstepHost::Anchor() {
  anchorVirtual_ = now_;
  anchorInner_ = inner_.Now();
}

void LockstepHost::Pace() {
  if (fast_ && liveStep_ && calls_ >= *liveStep_) fast_ = false;
  if (fast_) {
    // The window stays alive, and its Esc is heard, while the set so far flies by.
    inner_.Poll();
    Anchor();
    return;
  }
  inner_.SleepUntil(anchorInner_ + (now_ - anchorVirtual_));
}

void LockstepHost::Step() {
  if (writer_ == nullptr) return;
  if (stopWatching_ && !ended_) Broken(STOPPED_WATCHING);
  // Esc ended the set on both sides at the step that read it.
  if (!ended_ && game_->state.quitRequested != 0) EndLockstep(true);
  ++calls_;
  if (ended_) return;
  if (calls_ == 1) AgreeOnShot();
  if (owner_ == side_) {
    if (SecondsSince(lastReport_) >= REPORT_SECONDS) Report(calls_ - 1);
    // The server's word (it stops, the games differ) ends the set now, not
    // when the player gets round to firing; a lost connection is made again
    // now too, its catch-up taken in before this side sends more.
    if (SecondsSince(lastLook_) >= REPORT_SECONDS) {
      lastLook_ = Clock::now();
      Pump(0);
      while (linkLost_ || catchingUp_) {
        if (linkLost_) Reconnect();
        Pump(PUMP_SECONDS);
      }
    }
    return;
  }
  AwaitStep(calls_);
}

void LockstepHost::Poll() {
  if (updatingRanks_) {
    inner_.Poll();
    return;
  }
  Step();
  if (!RemoteInput()) {
    OwnPoll();
    return;
  }
  DeliverRemote(calls_);
  inner_.Poll();
}

void LockstepHost::Idle(double maxSeconds) {
  if (updatingRanks_) {
    inner_.Idle(maxSeconds);
    return;
  }
  Step();
  if (!RemoteInput()) {
    OwnIdle(maxSeconds);
    return;
  }
  RemoteIdle(maxSeconds, DeliverRemote(calls_));
}

void LockstepHost::OwnPoll() {
  {
    const ScopedFlag step(inStep_);
    inner_.Poll();
  }
  SendTaken();
  DeliverHeld();
}

// Input held from a sleep is there already: the host need not wait for more.
void LockstepHost::OwnIdle(double maxSeconds) {
  if (Sending() && maxSeconds >= LONG_IDLE_SECONDS) Report(calls_ - 1);
  {
    const ScopedFlag step(inStep_);
    if (held_.empty()) {
      inner_.Idle(maxSeconds);
    } else {
      inner_.Poll();
    }
  }
  SendTaken();
  DeliverHeld();
}

// The other side's idle step lasted as long as the game asked, unless input
// ended it; the pace follows the game's clock from the last wait.
void LockstepHost::RemoteIdle(double maxSeconds, bool delivered) {
  if (delivered) {
    inner_.Poll();
    return;
  }
  now_ += maxSeconds;
  Pace();
}

void LockstepHost::SleepUntil(double when) {
  if (!RemoteInput()) {
    inner_.SleepUntil(InnerMoment(when, offset_));
    return;
  }
  now_ = std::max(now_, when);
  Pace();
}

bool LockstepHost::Take(const HostInput& input) {
  if (writer_ == nullptr) return false;
  // On the other side's turn this machine's keys and clicks are not the
  // game's; a watcher's are never, but its Esc stops watching.
  if (RemoteInput()) {
    if (side_ == net::WATCHING_SIDE && input.kind == HostInput::Kind::CHARACTER &&
        input.code == KEY_ESC) {
      stopWatching_ = true;
    }
    return true;
  }
  if (inStep_) {
    pc_->Deliver(input);
    keeper_.Kept(pc_->mouse, input);
  } else {
    held_.push_back(input);
  }
  return true;
}

void LockstepHost::SendTaken() {
  const std::vector<net::InputEvent> taken = std::move(taken_);
  taken_.clear();
  for (const net::InputEvent& event : taken) Send(event);
}

void LockstepHost::DeliverHeld() {
  for (const HostInput& input : held_) {
    pc_->Deliver(input);
    if (writer_ != nullptr) keeper_.Kept(pc_->mouse, input);
  }
  held_.clear();
}

void LockstepHost::Record(const HostInput& input) {
  ReplayEvent event;
  event.call = calls_;
  event.input = input;
  writer_->Add(event);
  if (!Sending()) return;
  net::InputEvent sent{.step = static_cast<std::uint32_t>(calls_)};
  switch (input.kind) {
    case HostInput::Kind::CHARACTER:
    case HostInput::Kind::EXTENDED:
      if (input.code < 1 || input.code > 255) return;
      sent.kind = input.kind == HostInput::Kind::CHARACTER ? net::InputKind::Character
                                                           : net::InputKind::Extended;
      sent.value = static_cast<std::uint32_t>(input.code);
      break;
    default:
      sent.kind = net::InputKind::Mouse;
      sent.value = static_cast<std::uint32_t>(std::clamp(pc_->mouse.X(), 0, 639));
      sent.y = static_cast<std::uint16_t>(std::clamp(pc_->mouse.Y(), 0, 479));
      sent.buttons = static_cast<std::uint8_t>(pc_->mouse.Buttons() & 7);
      break;
  }
  // Inside the host's step the input came in the host's own delivery of it
  // (the browser's key event), where nothing may wait, and the pace may
  // have to: it goes once the step is over.
  if (inStep_) {
    taken_.push_back(sent);
    return;
  }
  Send(sent);
}

// Sends at a person's pace at most, whatever this machine's speed.
void LockstepHost::Send(const net::ClientMessage& message) {
  const auto refill = [this] {
    sendTokens_ = std::min(SEND_BURST, sendTokens_ + SecondsSince(lastSend_) * sendsPerSecond);
    lastSend_ = Clock::now();
  };
  refill();
  while (sendTokens_ < 1) {
    Pump(PUMP_SECONDS);
    refill();
  }
  sendTokens_ -= 1;
  // What the other side needs of this turn is sent again should the
  // connection drop before the server has it.
  if (std::holds_alternative<net::InputEvent>(message) ||
      std::holds_alternative<net::ShotHash>(message) ||
      std::holds_alternative<net::SetOver>(message)) {
    ownSent_.push_back(message);
  }
  inbox_.Send(message);
}

void LockstepHost::Report(std::uint64_t upTo) {
  lastReport_ = Clock::now();
  while (upTo > reported_) {
    const std::uint64_t steps = std::min<std::uint64_t>(upTo - reported_, 65535);
    reported_ += steps;
    Send(net::InputEvent{.step = static_cast<std::uint32_t>(reported_),
                         .kind = net::InputKind::Idle,
                         .value = static_cast<std::uint32_t>(steps)});
  }
}

void LockstepHost::MarkStreamEnd() {
  Send(net::InputEvent{.step = static_cast<std::uint32_t>(calls_),
                       .kind = net::InputKind::StreamEnd});
}

void LockstepHost::AwaitStep(std::uint64_t step) {
  if (confirmed_ >= step) return;
  while (confirmed_ < step) {
    if (streamEnd_ && step > *streamEnd_) Diverged();
    NeedPeer();
    Pump(PUMP_SECONDS);
  }
  Anchor();
}

void LockstepHost::Diverged() {
  if (side_ == net::WATCHING_SIDE) {
    Broken("The recorded set goes on past its end: it is not complete.");
  }
  Send(net::ShotHash{.shot = shot_, .hash = StateHash(*game_), .next = game_->state.currentSide});
  const Clock::time_point sent = Clock::now();
  while (SecondsSince(sent) < DESYNC_PATIENCE_SECONDS) {
    NeedPeer();
    Pump(PUMP_SECONDS);
  }
  Broken("The two games went apart in shot " + std::to_string(shot_) +
         ": the set is stopped and not recorded.");
}

bool LockstepHost::DeliverRemote(std::uint64_t step) {
  bool delivered = false;
  while (!remote_.empty() && remote_.front().step <= step) {
    if (remote_.front().step < step) Broken("The other game's input came out of order.");
    Deliver(remote_.front());
    remote_.pop_front();
    delivered = true;
  }
  return delivered;
}

// A mouse event is the driver's state after one change: a button pressed or
// released, or else a move.
void LockstepHost::Deliver(const net::InputEvent& event) {
  HostInput input;
  switch (event.kind) {
    case net::InputKind::Character:
      input = {HostInput::Kind::CHARACTER, static_cast<int>(event.value)};
      break;
    case net::InputKind::Extended:
      input = {HostInput::Kind::EXTENDED, static_cast<int>(event.value)};
      break;
    case net::InputKind::Mouse: {
      const int changed = event.buttons ^ remoteButtons_;
      const int bit = changed & 1 ? 1 : changed & 2 ? 2 : changed & 4 ? 4 : 0;
      if (bit == 0) {
        input = {HostInput::Kind::MOVE, 0, static_cast<int>(event.value), event.y};
      } else {
        input = {(event.buttons & bit) != 0 ? HostInput::Kind::PRESS : HostInput::Kind::RELEASE,
                 bit};
        remoteButtons_ ^= bit;
      }
      break;
    }
    case net::InputKind::Idle:
    case net::InputKind::StreamEnd:
      return;
  }
  pc_->Deliver(input);
  ReplayEvent kept;
  kept.call = calls_;
  kept.input = input;
  writer_->Add(kept);
}

void LockstepHost::ShotEnded(Game& game) {
  if (writer_ == nullptr || ended_) return;
  ReplayEvent event;
  event.kind = ReplayEvent::Kind::SHOT;
  event.hash = StateHash(game);
  writer_->Add(event);
  AgreeOnShot();
}

void LockstepHost::AgreeOnShot() {
  // The steps of the shot are all done: the other side may catch up fully.
  if (owner_ == side_) {
    Report(calls_);
    MarkStreamEnd();
  }
  if (side_ != net::WATCHING_SIDE) {
    Send(net::ShotHash{.shot = shot_, .hash = StateHash(*game_), .next = game_->state.currentSide});
  }
  // A catch-up brings many agreed shots at once: each in its turn.
  while (agreed_.empty() || agreed_.front().shot != shot_) {
    if (!agreed_.empty()) {
      Broken("The server agreed on shot " + std::to_string(agreed_.front().shot) +
             " where this game is at shot " + std::to_string(shot_) + ".");
    }
    NeedPeer();
    Pump(PUMP_SECONDS);
  }
  const int next = agreed_.front().next;
  agreed_.pop_front();
  ++shot_;
  streamEnd_.reset();
  ownSent_.clear();
  SwitchOwner(next);
}

void LockstepHost::EndLockstep(bool leave) {
  if (owner_ == side_) {
    Report(calls_);
    MarkStreamEnd();
  }
  const double clock = Now();
  ended_ = true;
  offset_ = clock - inner_.Now();
  if (!leave) return;
  leaveSent_ = true;
  inbox_.Send(net::Leave{});
}

// The set is complete: the scoresheet takes it only with the server's word
// that both games, and its own, ended it alike.
bool LockstepHost::ReplayedRanks(HistoryRanks& ranks) {
  if (writer_ == nullptr || ended_) return false;
  EndLockstep(false);
  // A watcher's game records nothing: the ranks are the players' business.
  if (side_ == net::WATCHING_SIDE) {
    if (onSetOver) onSetOver();
    ranks = {0, 0, game_->state.playerCount};
    // Its replay plays back to the end, with the same ranks.
    RanksShown(ranks);
    return true;
  }
  const GameState& state = game_->state;
  const std::array<std::uint32_t, 2> rounds = {static_cast<std::uint32_t>(state.roundsWon[1]),
                                               static_cast<std::uint32_t>(state.roundsWon[2])};
  ownSent_.clear();
  Send(net::SetOver{rounds});
  awaitingResult_ = true;
  const Clock::time_point asked = Clock::now();
  while (!result_) {
    if (SecondsSince(asked) > RESULT_PATIENCE_SECONDS) {
      Broken("The server did not confirm the set's result: it is not recorded.");
    }
    NeedPeer();
    Pump(PUMP_SECONDS);
  }
  awaitingResult_ = false;
  if (result_->rounds != rounds) {
    Broken("The server's result differs from this game's: the set is not recorded.");
  }
  resultAgreed_ = true;
  updatingRanks_ = true;
  if (addPlayer) addPlayer(*game_, NameOf(3 - side_));
  return false;
}

void LockstepHost::RanksShown(const HistoryRanks& ranks) {
  updatingRanks_ = false;
  if (writer_ == nullptr) return;
  ReplayEvent event;
  event.kind = ReplayEvent::Kind::RANKS;
  event.ranks = ranks;
  writer_->Add(event);
}

std::optional<net::SetResult> LockstepHost::AwaitResult(double seconds) {
  awaitingResult_ = true;
  const Clock::time_point asked = Clock::now();
  while (!result_ && !linkLost_ && SecondsSince(asked) < seconds) Pump(PUMP_SECONDS);
  awaitingResult_ = false;
  return result_;
}

void LockstepHost::Pump(double seconds) {
  inner_.Poll();
  ShowWaiting();
  if (linkLost_) return;
  try {
    std::optional<net::ServerMessage> message = inbox_.Next(seconds);
    while (message) {
      Handle(*message);
      message = inbox_.Next(0);
    }
  } catch (const LinkLost& lost) {
    // What came before the end still counts; the loss matters only to a
    // wait for more.
    linkLost_ = lost.reason;
  }
}

void LockstepHost::Handle(const net::ServerMessage& message) {
  if (catchingUp_ && CatchingUp(message)) return;
  if (fast_ && !liveStep_ && std::holds_alternative<net::Live>(message)) {
    liveStep_ = confirmed_;
    return;
  }
  if (const auto* input = std::get_if<net::InputEvent>(&message)) {
    TakeRemote(*input);
  } else if (const auto* agreed = std::get_if<net::ShotAgreed>(&message)) {
    agreed_.push_back(*agreed);
    lastAgreedSeen_ = agreed->shot;
  } else if (const auto* result = std::get_if<net::SetResult>(&message)) {
    result_ = *result;
  } else {
    HandleNotice(message);
  }
}

void LockstepHost::TakeRemote(const net::InputEvent& input) {
  if (input.kind == net::InputKind::Idle) {
    confirmed_ = std::max<std::uint64_t>(confirmed_, input.step);
  } else if (input.kind == net::InputKind::StreamEnd) {
    streamEnd_ = input.step;
  } else {
    remote_.push_back(input);
    if (input.step > 0) confirmed_ = std::max<std::uint64_t>(confirmed_, input.step - 1);
    remoteAtStep_ = input.step == lastRemoteStep_ ? remoteAtStep_ + 1 : 1;
    lastRemoteStep_ = input.step;
  }
}

// What the server says of the room rather than of the set's stream.
void LockstepHost::HandleNotice(const net::ServerMessage& message) {
  const bool playing = !ended_ || awaitingResult_;
  if (const auto* desync = std::get_if<net::Desync>(&message)) {
    Broken("The two games differ after shot " + std::to_string(desync->shot) +
           ": the set is stopped and not recorded.");
  } else if (const auto* waiting = std::get_if<net::PeerWaiting>(&message)) {
    peerAway_ = waiting->side;
    peerBackBy_ = Clock::now() + std::chrono::seconds(waiting->seconds);
    shownSeconds_ = -1;
  } else if (std::holds_alternative<net::PeerBack>(message)) {
    peerBackBy_.reset();
    if (onStatus) onStatus("");
  } else if (const auto* left = std::get_if<net::PeerLeft>(&message)) {
    // What the other side sent before it left is still played out.
    peerLeft_ = left->side;
  } else if (std::holds_alternative<net::ShuttingDown>(message)) {
    if (playing) Broken("The server is stopping: the set is abandoned.");
  } else if (const auto* error = std::get_if<net::Error>(&message)) {
    if (error->reason == net::ErrorReason::NotDue && notDueToIgnore_ > 0) {
      --notDueToIgnore_;
    } else if (playing) {
      Broken("The server refused this game (" + std::string(net::ReasonWord(error->reason)) +
             "): the set is abandoned.");
    }
  }
}

void LockstepHost::ShowWaiting() {
  if (!peerBackBy_ || !onStatus) return;
  const double left = std::chrono::duration<double>(*peerBackBy_ - Clock::now()).count();
  const long seconds = std::max(0L, std::lround(std::ceil(left)));
  if (seconds == shownSeconds_) return;
  shownSeconds_ = seconds;
  onStatus("Waiting for " + NameOf(peerAway_) + ": " + std::to_string(seconds) + " s");
}

void LockstepHost::NeedPeer() {
  if (stopWatching_ && !ended_) Broken(STOPPED_WATCHING);
  if (peerLeft_ != 0 && !result_) {
    Broken(NameOf(peerLeft_) + " left the set: it is abandoned and not recorded.");
  }
  if (linkLost_) Reconnect();
}

void LockstepHost::Reconnect() {
  const std::string lost = "The connection to the server was lost (" + linkLost_.value_or("") + ")";
  if (side_ == net::WATCHING_SIDE) Broken(lost + ": watching stopped.");
  if (!reconnect || code_.empty()) Broken(lost + ": the set is abandoned.");
  const Clock::time_point lostAt = Clock::now();
  for (;;) {
    const double left = reconnectSeconds - SecondsSince(lostAt);
    if (left <= 0) Broken(lost + " and could not be made again: the set is abandoned.");
    if (onStatus) {
      onStatus("Connection lost: trying again (" + std::to_string(std::lround(left)) + " s)");
    }
    if (Link* link = reconnect()) {
      inbox_.Use(*link);
      linkLost_.reset();
      catchingUp_ = true;
      catchOwner_ = 0;
      skippedAtStep_ = 0;
      ownLogged_ = 0;
      ownInputLogged_ = false;
      inbox_.Send(net::Rejoin{.code = code_, .token = token_});
      if (onStatus) onStatus("");
      return;
    }
    const Clock::time_point tried = Clock::now();
    while (Clock::now() - tried < RECONNECT_PAUSE) {
      inner_.Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
}

// The catch-up holds the whole set: this side's own entries, and the other
// side's that this game has already taken in, are passed over.
bool LockstepHost::CatchingUp(const net::ServerMessage& message) {
  if (std::holds_alternative<net::Live>(message)) {
    catchingUp_ = false;
    ResendAfterCatchUp();
    return true;
  }
  if (const auto* agreed = std::get_if<net::ShotAgreed>(&message)) {
    catchOwner_ = agreed->next;
    ownInputLogged_ = false;
    return lastAgreedSeen_ && agreed->shot <= *lastAgreedSeen_;
  }
  const auto* input = std::get_if<net::InputEvent>(&message);
  if (input == nullptr) return false;
  if (catchOwner_ == side_) {
    ownLogged_ = std::max<std::uint64_t>(ownLogged_, input->step);
    if (input->kind != net::InputKind::Idle) ownInputLogged_ = true;
    return true;
  }
  if (input->kind == net::InputKind::Idle || input->kind == net::InputKind::StreamEnd) return false;
  if (input->step < lastRemoteStep_) return true;
  if (input->step == lastRemoteStep_ && skippedAtStep_ < remoteAtStep_) {
    ++skippedAtStep_;
    return true;
  }
  return false;
}

// What this side sent of the turn in play and the server did not log goes
// again; a hash or an over it may already hold is answered "not due".
void LockstepHost::ResendAfterCatchUp() {
  const std::vector<net::ClientMessage> sent = std::move(ownSent_);
  ownSent_.clear();
  for (const net::ClientMessage& message : sent) {
    if (const auto* input = std::get_if<net::InputEvent>(&message)) {
      if (input->step < ownLogged_ || (input->step == ownLogged_ && ownInputLogged_)) continue;
    } else {
      ++notDueToIgnore_;
    }
    ownSent_.push_back(message);
    inbox_.Send(message);
  }
}

void LockstepHost::Broken(const std::string& message) {
  ended_ = true;
  awaitingResult_ = false;
  throw SetBroken{message};
}

}  // namespace online
