#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

// The messages of online play, as the clients and the server hold them. Each
// travels as one WebSocket text message in the form message_format.h reads
// and writes. Only inputs travel: both sides run the same game from the seed
// the server issues, and the side whose turn it is owns the input stream.

namespace net {

// Raised whenever a message's meaning changes; a client and a server of
// different versions refuse each other at once.
constexpr int PROTOCOL_VERSION = 1;
// No message is longer; longer ones are refused unread.
constexpr std::size_t MAX_MESSAGE_SIZE = 256;
// Player names are at most as long as the scoresheet's name field.
constexpr std::size_t MAX_NAME_LENGTH = 10;
constexpr std::size_t ROOM_CODE_LENGTH = 6;
constexpr std::size_t TOKEN_LENGTH = 32;  // hex digits: 128 secret bits
constexpr std::uint32_t MAX_SHOT = 65535;
// The most idle steps one idle report carries.
constexpr std::uint32_t MAX_IDLE_STEPS = 65535;
constexpr std::uint32_t MAX_ROUNDS = 99;
constexpr std::uint32_t MAX_WAIT_SECONDS = 3600;

// The two seats, as the game numbers its sides.
constexpr int LEFT_SIDE = 1;
constexpr int RIGHT_SIDE = 2;
// Neither seat: a watcher of the room, to whom both sides' input comes.
constexpr int WATCHING_SIDE = 3;

// One thing the host handed the game, and the game step at which the game
// read it: what a recorded replay holds for one event, so that a set played
// online is a replay whose events arrive over the network.
enum class InputKind : std::uint8_t {
  Character,  // a typed character: code page 437 code 1..255
  Extended,   // an extended key: scan code 1..255
  Mouse,      // the mouse as read: x 0..639, y 0..479, buttons 0..7
  Idle,       // idle steps that passed while the game waited: 1..MAX_IDLE_STEPS
  // The sender's stream ends after this step: its shot, or its part of the
  // set, is over. Its value means nothing (sent as 0, relayed as it came).
  // Its word on the wire is "clock" (message_words.h).
  StreamEnd,
};

struct InputEvent {
  std::uint32_t step = 0;
  InputKind kind = InputKind::Character;
  // The character's code, the scan code, the mouse's x, or the idle steps.
  std::uint32_t value = 0;
  std::uint16_t y = 0;       // the mouse's
  std::uint8_t buttons = 0;  // the mouse's
  bool operator==(const InputEvent&) const = default;
};

// A player's name in the game's own code page: 1..10 bytes, no control codes.
using Name = std::string;
// Six letters of ROOM_CODE_ALPHABET (room_code.h).
using RoomCode = std::string;
// The secret a seated player comes back with after a dropped connection.
using Token = std::string;
// A state hash as 16 lowercase hex digits is a 64-bit number.
using StateHash = std::uint64_t;

// The creator's settings that both games play the set with.
struct SetSettings {
  int video = 12;  // the video mode: 9 (EGA) or 12 (VGA)
  int wind = 1;    // 1 steady, 2 variable, 3 none
  int path = 1;    // the flight path: 1 shown, 2 hidden
  int speed = 50;  // the game speed, 0..99
  int sound = 1;   // 0 off, 1 on
  bool operator==(const SetSettings&) const = default;
};

// What a client sends.
struct Create {  // opens a room and takes the left seat
  int version = PROTOCOL_VERSION;
  SetSettings settings;
  Name name;
  bool operator==(const Create&) const = default;
};
struct Join {  // takes the free seat of a room
  int version = PROTOCOL_VERSION;
  RoomCode code;
  Name name;
  bool operator==(const Join&) const = default;
};
struct Watch {  // watches a room; watchers send nothing more
  int version = PROTOCOL_VERSION;
  RoomCode code;
  bool operator==(const Watch&) const = default;
};
struct Rejoin {  // comes back to one's seat after a dropped connection
  int version = PROTOCOL_VERSION;
  RoomCode code;
  Token token;
  bool operator==(const Rejoin&) const = default;
};
// The game's state when a shot has ended (shot 0: before the first shot),
// and the side whose turn comes next. Both sides send it; the server compares.
struct ShotHash {
  std::uint32_t shot = 0;
  StateHash hash = 0;
  int next = LEFT_SIDE;
  bool operator==(const ShotHash&) const = default;
};
// The rounds each side won, as the sender's game ended the set.
struct SetOver {
  std::array<std::uint32_t, 2> rounds{};
  bool operator==(const SetOver&) const = default;
};
struct Leave {  // gives up the set at once
  bool operator==(const Leave&) const = default;
};

// What the server sends.
struct Seated {  // the room and seat the sender now holds
  RoomCode code;
  int side = LEFT_SIDE;
  Token token;
  bool operator==(const Seated&) const = default;
};
struct Watching {
  RoomCode code;
  bool operator==(const Watching&) const = default;
};
struct PeerJoined {
  int side = LEFT_SIDE;
  Name name;
  bool operator==(const PeerJoined&) const = default;
};
// A seated side lost its connection; it may come back within `seconds`.
struct PeerWaiting {
  int side = LEFT_SIDE;
  std::uint32_t seconds = 0;
  bool operator==(const PeerWaiting&) const = default;
};
struct PeerBack {
  int side = LEFT_SIDE;
  bool operator==(const PeerBack&) const = default;
};
// A side left for good; the set is abandoned.
struct PeerLeft {
  int side = LEFT_SIDE;
  bool operator==(const PeerLeft&) const = default;
};
// Both seats are taken: the set starts from this seed, with the creator's
// settings.
struct SetStart {
  std::uint32_t seed = 0;
  SetSettings settings;
  std::array<Name, 2> names;
  bool operator==(const SetStart&) const = default;
};
// Both sides agreed on the state after `shot`; `next` owns the stream now.
struct ShotAgreed {
  std::uint32_t shot = 0;
  int next = LEFT_SIDE;
  bool operator==(const ShotAgreed&) const = default;
};
// Everything logged so far has been sent: from here on the set is live.
struct Live {
  bool operator==(const Live&) const = default;
};
// The two sides' games differ after `shot`: the set stops on both.
struct Desync {
  std::uint32_t shot = 0;
  bool operator==(const Desync&) const = default;
};
struct SetResult {
  std::array<std::uint32_t, 2> rounds{};
  bool operator==(const SetResult&) const = default;
};
struct ShuttingDown {
  bool operator==(const ShuttingDown&) const = default;
};

enum class ErrorReason : std::uint8_t {
  Malformed,        // not a message of this protocol
  Version,          // another protocol version
  NoSuchRoom,       // no room has this code (or it has ended)
  RoomFull,         // both seats are taken
  BadToken,         // no seat of this room has this token, or it is not free
  TooManyRooms,     // this address opened rooms too fast, or the server is full
  TooManyAttempts,  // this address tried codes too fast
  NotInRoom,        // a set message before joining a room
  AlreadyInRoom,    // a second create, join or watch on one connection
  NotYourTurn,      // input from a side that does not own the stream
  NotDue,           // a hash or result that is not expected now
  TooFast,          // more messages than a person's game sends
  SetTooLong,       // the room's log is full
  TooManyErrors,    // the connection is closed
  Timeout,          // the connection did nothing in time
};

struct Error {
  ErrorReason reason = ErrorReason::Malformed;
  bool operator==(const Error&) const = default;
};

using ClientMessage =
    std::variant<Create, Join, Watch, Rejoin, InputEvent, ShotHash, SetOver, Leave>;
using ServerMessage =
    std::variant<Seated, Watching, PeerJoined, PeerWaiting, PeerBack, PeerLeft, SetStart,
                 InputEvent, ShotAgreed, Live, Desync, SetResult, ShuttingDown, Error>;

// The word a reason travels as ("not-your-turn").
std::string_view ReasonWord(ErrorReason reason);

}  // namespace net
