#pragma once

// The words that name message types, input kinds and error reasons on the
// wire; shared by the writer and the parser so the two cannot drift.

#include <array>
#include <optional>
#include <string_view>

#include "net/messages.h"

namespace net {

// Client to server.
inline constexpr const char* CREATE = "create";
inline constexpr const char* JOIN = "join";
inline constexpr const char* WATCH = "watch";
inline constexpr const char* REJOIN = "rejoin";
inline constexpr const char* HASH = "hash";
inline constexpr const char* OVER = "over";
inline constexpr const char* LEAVE = "leave";
// Both ways.
inline constexpr const char* INPUT = "input";
// Server to client.
inline constexpr const char* ROOM = "room";
inline constexpr const char* WATCHING = "watching";
inline constexpr const char* PEER = "peer";
inline constexpr const char* WAITING = "waiting";
inline constexpr const char* BACK = "back";
inline constexpr const char* LEFT = "left";
inline constexpr const char* START = "start";
inline constexpr const char* SHOT = "shot";
inline constexpr const char* LIVE = "live";
inline constexpr const char* DESYNC = "desync";
inline constexpr const char* RESULT = "result";
inline constexpr const char* SHUTDOWN = "shutdown";
inline constexpr const char* ERROR = "error";

// In the order of InputKind; a stream's end is "clock", as the protocol
// has it.
inline constexpr std::array<std::string_view, 5> KIND_WORDS = {"char", "ext", "mouse", "idle",
                                                               "clock"};
// In the order of ErrorReason.
inline constexpr std::array<std::string_view, 15> REASON_WORDS = {
    "malformed",      "version",        "no-such-room", "room-full",       "bad-token",
    "too-many-rooms", "too-many-tries", "not-in-room",  "already-in-room", "not-your-turn",
    "not-due",        "too-fast",       "set-too-long", "too-many-errors", "timeout"};

inline std::string_view KindWord(InputKind kind) {
  return KIND_WORDS[static_cast<std::size_t>(kind)];
}

template <class Enum, std::size_t N>
std::optional<Enum> FromWord(const std::array<std::string_view, N>& words, std::string_view word) {
  for (std::size_t i = 0; i < N; ++i) {
    if (words[i] == word) return static_cast<Enum>(i);
  }
  return std::nullopt;
}

}  // namespace net
