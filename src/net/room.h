#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/messages.h"
#include "net/outbox.h"

namespace net {

struct RoomLimits {
  // How long a dropped player's seat is held for them.
  double reconnectSeconds = 90;
  std::size_t maxWatchers = 16;
  // Inputs and agreed shots kept for late watchers, returning players and
  // the referee; twelve bytes each. Idle reports in a row merge into one
  // entry, so only real inputs and shots fill it: a key held to change the
  // speed sends one input per repeat, and a long ten-round set of people
  // typing every step reaches some 15,000. The default holds twice that,
  // at most 384 KiB.
  std::size_t maxLogEntries = 32768;
  // Whether a set that both sides end alike waits for the referee, whose
  // result is the one sent; otherwise the sides' agreement is the result.
  bool referee = false;
};

// What the referee needs to play a room's set again: the start the room
// issued, and its log as a late watcher receives it (every input and agreed
// shot, in order). `id` tells its answer from one to another job.
struct RefereeJob {
  std::uint64_t id = 0;
  RoomCode code;
  SetStart start;
  std::vector<ServerMessage> log;
};

// The rounds each side won, as the referee found them.
using Rounds = std::array<std::uint32_t, 2>;

// One online set: two seats, their watchers, the creator's settings, whose
// turn it is, the hashes due after the shot in play, and the log a late
// arrival catches up from.
// It knows nothing of sockets: connections are numbers, and everything it
// says goes through an Outbox. A refused message leaves it as it was.
class Room {
 public:
  Room(RoomCode code, const RoomLimits& limits, ConnectionId creator, SetSettings settings,
       Name name, Token token, Outbox& out);

  const RoomCode& Code() const { return code_; }
  bool Ended() const { return ended_; }
  // Everyone still connected to the room: the seated players and watchers.
  std::vector<ConnectionId> Members() const;

  // The right seat's player arrives: the set starts from `seed`.
  std::optional<ErrorReason> Join(ConnectionId connection, Name name, Token token,
                                  std::uint32_t seed, double now, Outbox& out);
  std::optional<ErrorReason> Watch(ConnectionId connection, double now, Outbox& out);
  // A dropped player comes back with its seat's token; returns the side.
  std::optional<int> Rejoin(ConnectionId connection, const Token& token, double now, Outbox& out);

  std::optional<ErrorReason> Input(int side, const InputEvent& event, Outbox& out);
  std::optional<ErrorReason> Hash(int side, const ShotHash& hash, Outbox& out);
  std::optional<ErrorReason> Over(int side, const SetOver& over, Outbox& out);
  void Leave(int side, Outbox& out);

  // Both sides ended the set alike and the room waits for the referee.
  bool AwaitingReferee() const { return awaitingReferee_; }
  // The referee's job for this room's set, known from now on as `id`.
  RefereeJob MakeRefereeJob(std::uint64_t id);
  // The referee's answer to job `id`: its rounds are the result, and
  // without them the set ends as a desync. False, changing nothing, when the
  // room does not wait for that job.
  bool Refereed(std::uint64_t id, const std::optional<Rounds>& rounds, const std::string& problem,
                Outbox& out);

  // A seated player's connection is gone; the seat is held for a while.
  void Drop(int side, double now, Outbox& out);
  void DropWatcher(ConnectionId connection);
  // Ends the set of a player whose time to come back has run out.
  void Expire(double now, Outbox& out);

 private:
  struct Seat {
    bool taken = false;
    Name name;
    Token token;
    std::optional<ConnectionId> connection;
    double droppedAt = 0;
    std::optional<ShotHash> hash;  // sent for the shot in play
    std::optional<SetOver> over;
  };
  // An input as InputEvent holds it, or (kind SHOT_ENTRY) an agreed shot:
  // step = shot, value = next side.
  struct LogEntry {
    std::uint32_t step;
    std::uint32_t value;
    std::uint16_t y;
    std::uint8_t buttons;
    std::uint8_t kind;
  };
  static constexpr std::uint8_t SHOT_ENTRY = 255;

  Seat& SeatOf(int side) { return seats_[side - 1]; }
  void Start(std::uint32_t seed, Outbox& out);
  SetStart StartMessage() const;
  static ServerMessage MessageOf(const LogEntry& entry);
  void CatchUp(ConnectionId connection, double now, Outbox& out) const;
  // A dropped seat's seconds left to come back.
  std::uint32_t SecondsLeft(const Seat& seat, double now) const;
  // To both seats (those connected) and every watcher, `except` left out.
  void Broadcast(const ServerMessage& message, Outbox& out,
                 std::optional<ConnectionId> except = std::nullopt) const;
  void End(const ServerMessage& last, const std::string& why, Outbox& out);
  bool LogFull(Outbox& out);
  // Adds an idle report to the log's last entry when that is an idle report
  // too; false when it has to be an entry of its own.
  bool MergeIdle(const InputEvent& event);

  RoomCode code_;
  RoomLimits limits_;
  SetSettings settings_;
  std::array<Seat, 2> seats_;
  std::vector<ConnectionId> watchers_;
  bool started_ = false;
  bool ended_ = false;
  bool awaitingReferee_ = false;
  std::optional<std::uint64_t> refereeJob_;
  std::uint32_t seed_ = 0;
  std::uint32_t shot_ = 0;  // the shot whose hashes are due next
  int turn_ = 0;            // the side that owns the stream; 0 until shot 0 is agreed
  std::uint32_t lastStep_ = 0;
  std::vector<LogEntry> log_;
};

}  // namespace net
