#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "net/outbox.h"
#include "net/room.h"
#include "net/room_code.h"
#include "net/token_bucket.h"

namespace net {

struct LobbyLimits {
  RoomLimits room;
  std::size_t maxConnections = 20000;
  std::size_t maxRooms = 10000;
  std::size_t maxConnectionsPerAddress = 16;
  // Addresses tracked at once; a new one beyond it is refused until some go.
  std::size_t maxAddresses = 65536;
  RateLimit createsPerAddress{0.1, 10};  // rooms opened
  RateLimit joinsPerAddress{0.5, 20};    // codes tried: join, watch and rejoin
  RateLimit messagesPerConnection{100, 200};
  int maxRefusals = 8;  // refused messages before the connection is closed
  double secondsToEnterARoom = 10;
};

// Every room of a server and every connection to it, with the limits that
// keep one address or one connection from taking more than its share. The
// transport reports connections, messages, disconnections and the passing
// of time, and carries out the actions it takes afterwards; nothing here
// knows about sockets or clocks.
class Lobby {
 public:
  Lobby(const LobbyLimits& limits, RandomBytes random);

  // A new connection from `address` (an IPv4 address, or an IPv6 /64), or
  // nothing when that address or the server is at its limit.
  std::optional<ConnectionId> Connect(const std::string& address, double now);
  void Receive(ConnectionId connection, std::string_view text, double now);
  void Disconnect(ConnectionId connection, double now);
  // Ends sets whose player did not come back, and connections that never
  // entered a room; forgets addresses with nothing left to limit.
  void Tick(double now);
  // Tells everyone the server is going away and closes every connection.
  void Shutdown();

  // Sets to referee (with limits.room.referee): each job's answer goes to
  // Refereed, and its room waits for it. The rooms go on meanwhile.
  std::vector<RefereeJob> TakeRefereeJobs() { return std::exchange(refereeJobs_, {}); }
  // The referee's answer to `job`: the rounds it found, or, when it could
  // not play the set to its end, why. An answer for a room that has ended
  // since is ignored.
  void Refereed(const RoomCode& code, std::uint64_t job, const std::optional<Rounds>& rounds,
                const std::string& problem);

  std::vector<Action> TakeActions() { return out_.TakeActions(); }
  std::vector<std::string> TakeLog() { return out_.TakeLog(); }

  std::size_t RoomCount() const { return rooms_.size(); }
  std::size_t ConnectionCount() const { return connections_.size(); }
  std::size_t AddressCount() const { return addresses_.size(); }

 private:
  static constexpr int NO_SEAT = 0;

  struct Address {
    Address(const LobbyLimits& limits, double now)
        : creates(limits.createsPerAddress, now), joins(limits.joinsPerAddress, now) {}
    std::size_t connections = 0;
    TokenBucket creates;
    TokenBucket joins;
  };
  struct Connection {
    Connection(const std::string& address, const LobbyLimits& limits, double now)
        : address(address), connectedAt(now), messages(limits.messagesPerConnection, now) {}
    std::string address;
    double connectedAt;
    TokenBucket messages;
    int refusals = 0;
    RoomCode room;       // "" until it enters one
    int role = NO_SEAT;  // a side, WATCHING_SIDE, or NO_SEAT
    bool closing = false;
  };

  void Handle(ConnectionId id, Connection& connection, const ClientMessage& message, double now);
  void Enter(ConnectionId id, Connection& connection, const ClientMessage& message, double now);
  void Play(ConnectionId id, Connection& connection, Room& room, const ClientMessage& message);
  void Refuse(ConnectionId id, Connection& connection, ErrorReason reason,
              const std::string& detail);
  void CloseConnection(ConnectionId id, Connection& connection);
  void CloseRoomIfEnded(Room& room);
  Room* FindRoom(const RoomCode& code);
  std::uint32_t NewSeed();

  LobbyLimits limits_;
  RandomBytes random_;
  Outbox out_;
  ConnectionId nextId_ = 1;
  std::unordered_map<ConnectionId, Connection> connections_;
  std::unordered_map<std::string, Address> addresses_;
  std::map<RoomCode, std::unique_ptr<Room>> rooms_;
  std::vector<RefereeJob> refereeJobs_;
  std::uint64_t nextRefereeJob_ = 1;
};

}  // namespace net
