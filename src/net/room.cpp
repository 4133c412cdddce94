/*
 * Referees the message flow of one set between two seats and relays it to the watchers. Inputs
 * from the side whose turn it is go into log_ and out to the others; when both sides' hashes for a
 * shot match, the agreed shot is logged too and the turn moves. The log is what brings newcomers
 * up to date and what a referee replays. Messages are queued in the Outbox, while a refusal goes
 * back to the caller as an ErrorReason. End closes the set, but Input, Hash and Over do not look
 * at ended_, so the caller has to stop feeding an ended room.
 */
#include "net/room.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace net {

namespace {

// The wire encoding keeps control bytes in a name from breaking up the log line.
std::string Quoted(const Name& name) {
  return "\"" + EncodeName(name) + "\"";
}

std::string RoundsText(const Rounds& rounds) {
  return std::to_string(rounds[0]) + ":" + std::to_string(rounds[1]);
}

}  // namespace

Room::Room(RoomCode code, const RoomLimits& limits, ConnectionId creator, SetSettings settings,
           Name name, Token token, Outbox& out)
    : code_(std::move(code)), limits_(limits), settings_(settings) {
  Seat& seat = SeatOf(LEFT_SIDE);
  seat.taken = true;
  seat.name = std::move(name);
  seat.token = std::move(token);
  seat.connection = creator;
  out.Send(creator, Seated{code_, LEFT_SIDE, seat.token});
  out.Log("room " + code_ + ": created by " + Quoted(seat.name));
}

// Seated connections come first, then the watchers; a free seat or a dropped player has no
// connection and is left out.
std::vector<ConnectionId> Room::Members() const {
  std::vector<ConnectionId> members;
  for (const Seat& seat : seats_) {
    if (seat.connection) members.push_back(*seat.connection);
  }
  members.insert(members.end(), watchers_.begin(), watchers_.end());
  return members;
}

// Only the right seat can be joined, since the creator holds the left. A right player who dropped
// still counts as seated, so a newcomer gets RoomFull and the player has to use Rejoin.
std::optional<ErrorReason> Room::Join(ConnectionId connection, Name name, Token token,
                                      std::uint32_t seed, double now, Outbox& out) {
  Seat& seat = SeatOf(RIGHT_SIDE);
  if (seat.taken) return ErrorReason::RoomFull;
  seat.taken = true;
  seat.name = std::move(name);
  seat.token = std::move(token);
  seat.connection = connection;
  out.Send(connection, Seated{code_, RIGHT_SIDE, seat.token});
  out.Log("room " + code_ + ": " + Quoted(seat.name) + " joined");
  Broadcast(PeerJoined{RIGHT_SIDE, seat.name}, out, connection);
  const Seat& left = SeatOf(LEFT_SIDE);
  out.Send(connection, PeerJoined{LEFT_SIDE, left.name});
  // The creator may have dropped while waiting. The set starts all the same, and Rejoin later
  // brings the creator the start message through CatchUp.
  if (!left.connection) out.Send(connection, PeerWaiting{LEFT_SIDE, SecondsLeft(left, now)});
  Start(seed, out);
  return std::nullopt;
}

void Room::Start(std::uint32_t seed, Outbox& out) {
  started_ = true;
  seed_ = seed;
  Broadcast(StartMessage(), out);
  out.Log("room " + code_ + ": set started, seed " + std::to_string(seed_));
}

SetStart Room::StartMessage() const {
  return SetStart{seed_, settings_, {seats_[0].name, seats_[1].name}};
}

// A shot entry reuses the input fields: step holds the shot number and value the side that plays
// next.
ServerMessage Room::MessageOf(const LogEntry& entry) {
  if (entry.kind == SHOT_ENTRY) return ShotAgreed{entry.step, static_cast<int>(entry.value)};
  return InputEvent{entry.step, static_cast<InputKind>(entry.kind), entry.value, entry.y,
                    entry.buttons};
}

std::optional<ErrorReason> Room::Watch(ConnectionId connection, double now, Outbox& out) {
  if (watchers_.size() >= limits_.maxWatchers) return ErrorReason::RoomFull;
  watchers_.push_back(connection);
  out.Send(connection, Watching{code_});
  CatchUp(connection, now, out);
  out.Log("room " + code_ + ": a watcher joined (" + std::to_string(watchers_.size()) + ")");
  return std::nullopt;
}

std::optional<int> Room::Rejoin(ConnectionId connection, const Token& token, double now,
                                Outbox& out) {
  for (int side : {LEFT_SIDE, RIGHT_SIDE}) {
    Seat& seat = SeatOf(side);
    // A seat that still has a connection is passed over, so a token cannot displace a player who
    // is connected.
    if (!seat.taken || seat.token != token || seat.connection) continue;
    // Set before CatchUp, which would otherwise tell the player that their own side is away.
    seat.connection = connection;
    out.Send(connection, Seated{code_, side, seat.token});
    CatchUp(connection, now, out);
    Broadcast(PeerBack{side}, out, connection);
    out.Log("room " + code_ + ": " + Quoted(seat.name) + " came back");
    return side;
  }
  return std::nullopt;
}

// Everything a newcomer needs to be where the others are: who sits where,
// the seed, every input and agreed shot so far, who is away, then "live".
void Room::CatchUp(ConnectionId connection, double now, Outbox& out) const {
  for (int side : {LEFT_SIDE, RIGHT_SIDE}) {
    const Seat& seat = seats_[side - 1];
    if (seat.taken) out.SendCatchUp(connection, PeerJoined{side, seat.name});
  }
  if (started_) out.SendCatchUp(connection, StartMessage());
  for (const LogEntry& entry : log_) out.SendCatchUp(connection, MessageOf(entry));
  for (int side : {LEFT_SIDE, RIGHT_SIDE}) {
    const Seat& seat = seats_[side - 1];
    if (seat.taken && !seat.connection) {
      out.SendCatchUp(connection, PeerWaiting{side, SecondsLeft(seat, now)});
    }
  }
  out.SendCatchUp(connection, Live{});
}

// An empty result means the event was accepted or that the log was full and the room has ended;
// the caller has to check for the end itself.
std::optional<ErrorReason> Room::Input(int side, const InputEvent& event, Outbox& out) {
  const Seat& seat = SeatOf(side);
  if (!started_ || turn_ != side) return ErrorReason::NotYourTurn;
  // The shooter's game has ended the shot: nothing more until both agree.
  if (seat.hash || seat.over) return ErrorReason::NotDue;
  // The game reads its stream in order; a step going back is no game's.
  if (event.step < lastStep_) return ErrorReason::Malformed;
  // A merged idle report needs no new entry, so it is still taken when the log is full.
  if (!MergeIdle(event)) {
    if (LogFull(out)) return std::nullopt;  // the room has ended and said why
    log_.push_back(
        {event.step, event.value, event.y, event.buttons, static_cast<std::uint8_t>(event.kind)});
  }
  // Equal steps pass: after 40, another 40 is accepted and 39 is refused. Hash does not reset
  // this, so steps keep rising across shots and sides.
  lastStep_ = event.step;
  Broadcast(event, out, seat.connection);
  return std::nullopt;
}

// The first hash of a shot is only stored; the second sets off the comparison. With shot_ at 0 and
// both sides naming side 1 as next, the shot is logged, turn_ becomes 1 and shot_ becomes 1.
std::optional<ErrorReason> Room::Hash(int side, const ShotHash& hash, Outbox& out) {
  Seat& seat = SeatOf(side);
  if (!started_ || hash.shot != shot_ || seat.hash || seat.over) return ErrorReason::NotDue;
  seat.hash = hash;
  // Sides are 1 and 2, so 3 - side is the opposite one.
  Seat& other = SeatOf(3 - side);
  if (!other.hash) return std::nullopt;
  // The whole report is compared, so equal hashes with a different next side also count as a
  // desync.
  if (*other.hash != *seat.hash) {
    End(Desync{shot_}, "the sides' games differ after shot " + std::to_string(shot_), out);
    return std::nullopt;
  }
  if (LogFull(out)) return std::nullopt;
  const ShotAgreed agreed{shot_, hash.next};
  log_.push_back({agreed.shot, static_cast<std::uint32_t>(agreed.next), 0, 0, SHOT_ENTRY});
  turn_ = agreed.next;
  ++shot_;
  // While a hash is held, Input and Over refuse that side, so both must be cleared for the next
  // shot to run.
  seat.hash.reset();
  other.hash.reset();
  Broadcast(agreed, out);
  return std::nullopt;
}

std::optional<ErrorReason> Room::Over(int side, const SetOver& over, Outbox& out) {
  Seat& seat = SeatOf(side);
  const Seat& other = SeatOf(3 - side);
  // A set ends between shots: not before the first, not while a shot's
  // hashes are still coming in.
  if (turn_ == 0 || seat.hash || other.hash || seat.over) return ErrorReason::NotDue;
  seat.over = over;
  if (!other.over) return std::nullopt;
  if (*other.over != *seat.over) {
    End(Desync{shot_}, "the sides' games end the set differently", out);
  } else if (limits_.referee) {
    // The room stays open until Refereed gets the answer to the job.
    awaitingReferee_ = true;
    out.Log("room " + code_ + ": both sides end the set " + RoundsText(over.rounds) +
            ", the referee plays it again");
  } else {
    End(SetResult{over.rounds}, "set over, rounds " + RoundsText(over.rounds), out);
  }
  return std::nullopt;
}

// The id is kept so that Refereed can tell the answer to this job from any other.
RefereeJob Room::MakeRefereeJob(std::uint64_t id) {
  refereeJob_ = id;
  RefereeJob job{id, code_, StartMessage(), {}};
  job.log.reserve(log_.size());
  for (const LogEntry& entry : log_) job.log.push_back(MessageOf(entry));
  return job;
}

// Returns whether the answer was used. One that comes after the room ended, say because a player
// left meanwhile, or that carries another id changes nothing.
bool Room::Refereed(std::uint64_t id, const std::optional<Rounds>& rounds,
                    const std::string& problem, Outbox& out) {
  if (ended_ || !awaitingReferee_ || refereeJob_ != id) return false;
  awaitingReferee_ = false;
  if (!rounds) {
    End(Desync{shot_}, "the referee could not play the set to its end (" + problem + ")", out);
    return true;
  }
  // Only the referee's rounds count; a side that claimed others is named.
  std::string why = "set over, rounds " + RoundsText(*rounds);
  for (int side : {LEFT_SIDE, RIGHT_SIDE}) {
    const Seat& seat = SeatOf(side);
    // Over asks for a referee only when both claims are equal, so if the referee finds 3:2 against
    // 2:3, both players are named.
    if (seat.over && seat.over->rounds != *rounds) {
      why += ", not " + RoundsText(seat.over->rounds) + " as " + Quoted(seat.name) + " claimed";
    }
  }
  End(SetResult{*rounds}, why, out);
  return true;
}

void Room::Leave(int side, Outbox& out) {
  End(PeerLeft{side}, Quoted(SeatOf(side).name) + " left", out);
}

// The seat keeps its name, token and any hash or result already reported, so the player can come
// back in the middle of an agreement. Clearing the connection first keeps the broadcast from going
// to it.
void Room::Drop(int side, double now, Outbox& out) {
  Seat& seat = SeatOf(side);
  seat.connection.reset();
  seat.droppedAt = now;
  const std::uint32_t seconds = SecondsLeft(seat, now);
  Broadcast(PeerWaiting{side, seconds}, out);
  out.Log("room " + code_ + ": " + Quoted(seat.name) + " lost the connection, waiting " +
          std::to_string(seconds) + " s");
}

void Room::DropWatcher(ConnectionId connection) {
  std::erase(watchers_, connection);
}

void Room::Expire(double now, Outbox& out) {
  for (int side : {LEFT_SIDE, RIGHT_SIDE}) {
    const Seat& seat = SeatOf(side);
    // End sets ended_, so if both sides run out of time in the same call, only the left one is
    // reported.
    if (ended_ || !seat.taken || seat.connection) continue;
    if (now - seat.droppedAt >= limits_.reconnectSeconds) {
      End(PeerLeft{side}, Quoted(seat.name) + " did not come back, set abandoned", out);
    }
  }
}

std::uint32_t Room::SecondsLeft(const Seat& seat, double now) const {
  const double left = limits_.reconnectSeconds - (now - seat.droppedAt);
  // Rounded up so that a wait not yet over is never told as 0: with a limit of 60 and 12.5 seconds
  // gone, 47.5 becomes 48. The clamp also keeps a negative rest out of the unsigned cast.
  return static_cast<std::uint32_t>(std::clamp(std::ceil(left), 0.0, double{MAX_WAIT_SECONDS}));
}

// Games report idle progress many times a second, so a long set would
// outgrow its log on them alone. A run of idle reports with nothing between
// says no more than its last step and its total. A run never crosses a
// shot, so it is always one side's: the stream changes hands only at an
// agreed shot, which is logged.
bool Room::MergeIdle(const InputEvent& event) {
  if (event.kind != InputKind::Idle || log_.empty()) return false;
  LogEntry& last = log_.back();
  if (last.kind != static_cast<std::uint8_t>(InputKind::Idle)) return false;
  // The sum must still travel as one idle report.
  if (last.value + event.value > MAX_IDLE_STEPS) return false;
  // An entry at step 40 with 5 idle steps and a report at step 47 with 7 become one entry at step
  // 47 with 12.
  last.step = event.step;
  last.value += event.value;
  return true;
}

// More than a test: a full log ends the room here, so a caller that gets true must return without
// adding its entry.
bool Room::LogFull(Outbox& out) {
  if (log_.size() < limits_.maxLogEntries) return false;
  End(Error{ErrorReason::SetTooLong}, "the set outgrew its log, set abandoned", out);
  return true;
}

void Room::Broadcast(const ServerMessage& message, Outbox& out,
                     std::optional<ConnectionId> except) const {
  for (ConnectionId member : Members()) {
    // An empty except equals no connection, so by default the message goes to everyone.
    if (member != except) out.Send(member, message);
  }
}

void Room::End(const ServerMessage& last, const std::string& why, Outbox& out) {
  Broadcast(last, out);
  ended_ = true;
  out.Log("room " + code_ + ": " + why + ", room closed");
}

}  // namespace net
