/*
 * Turns each event the transport reports into changes to connections, addresses and rooms, with
 * the replies and log lines queued in out_. A text goes through Receive, Handle and then Enter or
 * Play, which pass it to the room; the room answers through the same out_. A connection refers to
 * its room by code and role, so every use looks the room up again. CloseConnection only marks an
 * entry and queues the close: the entry and its address's count stay until Disconnect.
 */
#include "net/lobby.h"

#include <array>

namespace net {

namespace {

// Joins several lambdas into one callable for std::visit. The using line puts all their call
// operators into one overload set; without it a call would be ambiguous between the bases.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// A message without a version field falls to the last lambda and reports the current version, so
// it can never look like a mismatch.
int VersionOf(const ClientMessage& message) {
  return std::visit(
      Overloaded{[](const Create& m) { return m.version; }, [](const Join& m) { return m.version; },
                 [](const Watch& m) { return m.version; },
                 [](const Rejoin& m) { return m.version; },
                 [](const auto&) { return PROTOCOL_VERSION; }},
      message);
}

bool EntersARoom(const ClientMessage& message) {
  return std::holds_alternative<Create>(message) || std::holds_alternative<Join>(message) ||
         std::holds_alternative<Watch>(message) || std::holds_alternative<Rejoin>(message);
}

}  // namespace

Lobby::Lobby(const LobbyLimits& limits, RandomBytes random)
    : limits_(limits), random_(std::move(random)) {}

// Each limit is tested before the count goes up, so a refusal takes nothing from the address: with
// a limit of 16, the 17th connection open at once is turned away. Ids are not reused, so a late
// event for an old one finds no entry.
std::optional<ConnectionId> Lobby::Connect(const std::string& address, double now) {
  if (connections_.size() >= limits_.maxConnections) return std::nullopt;
  auto known = addresses_.find(address);
  if (known == addresses_.end()) {
    if (addresses_.size() >= limits_.maxAddresses) return std::nullopt;
    known = addresses_.emplace(address, Address(limits_, now)).first;
  }
  if (known->second.connections >= limits_.maxConnectionsPerAddress) return std::nullopt;
  ++known->second.connections;
  const ConnectionId id = nextId_++;
  connections_.emplace(id, Connection(address, limits_, now));
  return id;
}

void Lobby::Receive(ConnectionId id, std::string_view text, double now) {
  const auto found = connections_.find(id);
  // Texts can still arrive between the queued close and Disconnect; they are dropped here.
  if (found == connections_.end() || found->second.closing) return;
  Connection& connection = found->second;
  // The token is spent before parsing, so malformed texts count against the rate too.
  if (!connection.messages.Take(limits_.messagesPerConnection, now)) {
    Refuse(id, connection, ErrorReason::TooFast, "messages too fast");
    return;
  }
  const Parsed<ClientMessage> parsed = ParseClientMessage(text);
  if (!parsed.message) {
    Refuse(id, connection, ErrorReason::Malformed, parsed.problem);
    return;
  }
  Handle(id, connection, *parsed.message, now);
}

void Lobby::Handle(ConnectionId id, Connection& connection, const ClientMessage& message,
                   double now) {
  if (EntersARoom(message)) {
    if (connection.role != NO_SEAT) {
      Refuse(id, connection, ErrorReason::AlreadyInRoom, "a second room on one connection");
    } else if (VersionOf(message) != PROTOCOL_VERSION) {
      // A version mismatch closes at once instead of adding to the refusals.
      out_.Send(id, Error{ErrorReason::Version});
      CloseConnection(id, connection);
    } else {
      Enter(id, connection, message, now);
    }
    return;
  }
  Room* room = connection.role == NO_SEAT ? nullptr : FindRoom(connection.room);
  if (room == nullptr) {
    Refuse(id, connection, ErrorReason::NotInRoom, "a set message outside a room");
    return;
  }
  Play(id, connection, *room, message);
  // This comes last because it may destroy the room. The connection outlives it, as its entry is
  // only marked.
  CloseRoomIfEnded(*room);
}

void Lobby::Enter(ConnectionId id, Connection& connection, const ClientMessage& message,
                  double now) {
  Address& address = addresses_.at(connection.address);
  if (const auto* create = std::get_if<Create>(&message)) {
    // The room count is tested first, so a full server costs the address none of its creates.
    if (rooms_.size() >= limits_.maxRooms ||
        !address.creates.Take(limits_.createsPerAddress, now)) {
      Refuse(id, connection, ErrorReason::TooManyRooms, "rooms opened too fast");
      return;
    }
    RoomCode code = NewRoomCode(random_);
    while (rooms_.contains(code)) code = NewRoomCode(random_);
    auto room = std::make_unique<Room>(code, limits_.room, id, create->settings, create->name,
                                       NewToken(random_), out_);
    connection.room = code;
    connection.role = LEFT_SIDE;
    rooms_.emplace(code, std::move(room));
    return;
  }
  // Spent before the lookup, so a wrong code costs as much as a right one.
  if (!address.joins.Take(limits_.joinsPerAddress, now)) {
    Refuse(id, connection, ErrorReason::TooManyAttempts, "codes tried too fast");
    return;
  }
  // The lambdas return by value, and binding the result to a const reference keeps that copy alive
  // to the end of the function. Create has returned above, so the last lambda only completes the
  // visit.
  const RoomCode& code = std::visit(
      Overloaded{[](const Join& m) { return m.code; }, [](const Watch& m) { return m.code; },
                 [](const Rejoin& m) { return m.code; }, [](const auto&) { return RoomCode(); }},
      message);
  Room* room = FindRoom(code);
  if (room == nullptr) {
    Refuse(id, connection, ErrorReason::NoSuchRoom, "no room " + code);
    return;
  }
  std::optional<ErrorReason> refusal;
  int role = NO_SEAT;
  if (const auto* join = std::get_if<Join>(&message)) {
    refusal = room->Join(id, join->name, NewToken(random_), NewSeed(), now, out_);
    role = RIGHT_SIDE;
  } else if (std::holds_alternative<Watch>(message)) {
    refusal = room->Watch(id, now, out_);
    role = WATCHING_SIDE;
  } else {
    const auto side = room->Rejoin(id, std::get<Rejoin>(message).token, now, out_);
    if (!side) refusal = ErrorReason::BadToken;
    role = side.value_or(NO_SEAT);
  }
  if (refusal) {
    Refuse(id, connection, *refusal, "room " + code + " refused entry");
    return;
  }
  // Set only once the room has accepted: a refused connection keeps NO_SEAT and may try another
  // code until its refusals or its time run out.
  connection.room = code;
  connection.role = role;
}

void Lobby::Play(ConnectionId id, Connection& connection, Room& room,
                 const ClientMessage& message) {
  const int side = connection.role;
  if (side == WATCHING_SIDE) {
    if (std::holds_alternative<Leave>(message)) {
      room.DropWatcher(id);
      CloseConnection(id, connection);
    } else {
      Refuse(id, connection, ErrorReason::NotYourTurn, "a watcher may not play");
    }
    return;
  }
  const std::optional<ErrorReason> refusal =
      std::visit(Overloaded{[&](const InputEvent& m) { return room.Input(side, m, out_); },
                            [&](const ShotHash& m) { return room.Hash(side, m, out_); },
                            [&](const SetOver& m) {
                              const auto refusal = room.Over(side, m, out_);
                              // A job is queued only when the room took the message and now waits
                              // for a referee. The number comes back through Refereed along with
                              // the answer.
                              if (!refusal && room.AwaitingReferee()) {
                                refereeJobs_.push_back(room.MakeRefereeJob(nextRefereeJob_++));
                              }
                              return refusal;
                            },
                            [&](const Leave&) {
                              room.Leave(side, out_);
                              // Leaving is not refused. The type is spelled out because std::visit
                              // needs the same return type from every lambda.
                              return std::optional<ErrorReason>();
                            },
                            [](const auto&) { return std::optional(ErrorReason::Malformed); }},
                 message);
  if (refusal) Refuse(id, connection, *refusal, "room " + room.Code() + " refused a message");
}

void Lobby::Disconnect(ConnectionId id, double now) {
  const auto found = connections_.find(id);
  if (found == connections_.end()) return;
  // Moved out before the erase, since the address, room and role are needed below.
  const Connection connection = std::move(found->second);
  connections_.erase(found);
  // The address is still there: Tick forgets one only when its count is 0.
  --addresses_.at(connection.address).connections;
  Room* room = connection.role == NO_SEAT ? nullptr : FindRoom(connection.room);
  if (room == nullptr) return;
  if (connection.role == WATCHING_SIDE) {
    room->DropWatcher(id);
  } else {
    room->Drop(connection.role, now, out_);
  }
}

void Lobby::Refereed(const RoomCode& code, std::uint64_t job, const std::optional<Rounds>& rounds,
                     const std::string& problem) {
  Room* room = FindRoom(code);
  if (room == nullptr || !room->Refereed(job, rounds, problem, out_)) {
    out_.Log("room " + code + ": the referee's answer came after the room closed, ignored");
    return;
  }
  CloseRoomIfEnded(*room);
}

void Lobby::Tick(double now) {
  // Collected first, because closing a room erases it from rooms_ and would break the loop above.
  // The pointers hold, as each room has its own allocation.
  std::vector<Room*> ended;
  for (auto& [code, room] : rooms_) {
    room->Expire(now, out_);
    if (room->Ended()) ended.push_back(room.get());
  }
  for (Room* room : ended) CloseRoomIfEnded(*room);
  // Members of the rooms just closed have NO_SEAT as well, but closing is set, so they get no
  // Timeout.
  for (auto& [id, connection] : connections_) {
    if (connection.role == NO_SEAT && !connection.closing &&
        now - connection.connectedAt >= limits_.secondsToEnterARoom) {
      out_.Send(id, Error{ErrorReason::Timeout});
      CloseConnection(id, connection);
    }
  }
  for (auto entry = addresses_.begin(); entry != addresses_.end();) {
    Address& address = entry->second;
    // An address whose buckets are not full again is kept; forgetting it early would hand it fresh
    // budgets on its next connection.
    const bool forgettable = address.connections == 0 &&
                             address.creates.Full(limits_.createsPerAddress, now) &&
                             address.joins.Full(limits_.joinsPerAddress, now);
    entry = forgettable ? addresses_.erase(entry) : std::next(entry);
  }
}

void Lobby::Shutdown() {
  for (auto& [id, connection] : connections_) {
    if (connection.closing) continue;
    out_.Send(id, ShuttingDown{});
    CloseConnection(id, connection);
  }
  // Logged before the clear, while the count still stands.
  out_.Log("server shutting down: " + std::to_string(rooms_.size()) + " rooms closed");
  rooms_.clear();
  refereeJobs_.clear();
}

void Lobby::Refuse(ConnectionId id, Connection& connection, ErrorReason reason,
                   const std::string& detail) {
  out_.Log("refused from " + connection.address + ": " + std::string(ReasonWord(reason)) + " (" +
           detail + ")");
  out_.Send(id, Error{reason});
  // With a limit of 8, the eighth refusal sends its own reason, then TooManyErrors, then closes.
  // The count does not go down again.
  if (++connection.refusals >= limits_.maxRefusals) {
    out_.Send(id, Error{ErrorReason::TooManyErrors});
    out_.Log("closed a connection from " + connection.address + " after " +
             std::to_string(connection.refusals) + " refusals");
    CloseConnection(id, connection);
  }
}

// Does not erase the entry, so callers may go on using their reference and loops over connections_
// stay valid.
void Lobby::CloseConnection(ConnectionId id, Connection& connection) {
  connection.closing = true;
  out_.Close(id);
}

// After this call `room` may be gone, so callers must not touch it again. The members' role and
// code are cleared so that their later Disconnect does not look for it.
void Lobby::CloseRoomIfEnded(Room& room) {
  if (!room.Ended()) return;
  for (ConnectionId member : room.Members()) {
    const auto found = connections_.find(member);
    if (found == connections_.end()) continue;
    found->second.role = NO_SEAT;
    found->second.room.clear();
    CloseConnection(member, found->second);
  }
  // A copy: the code lives in the room that the erase destroys.
  rooms_.erase(RoomCode(room.Code()));
}

Room* Lobby::FindRoom(const RoomCode& code) {
  const auto found = rooms_.find(code);
  return found == rooms_.end() ? nullptr : found->second.get();
}

std::uint32_t Lobby::NewSeed() {
  std::array<unsigned char, 4> bytes{};
  random_(bytes);
  // Lowest byte first whatever the host's byte order: bytes 1, 2, 0, 0 give 1 + 2 * 256 = 513. The
  // casts keep the shift by 24 out of signed int.
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

}  // namespace net
