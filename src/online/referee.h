#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/messages.h"

namespace online {

// The server's word on a set: the rounds each side won when it plays the
// set again from its own log, or why it could not.
struct Verdict {
  std::optional<std::array<std::uint32_t, 2>> rounds;
  std::string problem;
};

// The most steps (the game's calls to its host, waits included) the
// referee plays of one set. Hostile clients could agree on a short log whose
// idle reports stand for billions of steps; a set people play takes some
// 260 a second, so this is a day of play.
constexpr long MAX_REFEREE_STEPS = 20'000'000;

// Plays the set that started as `start` again on the headless engine, fed
// with `log`: every input and agreed shot the server relayed, in order, as
// a watcher receives them. Reads no file and writes none. Whatever the log
// holds, it answers: a log that does not play to the set's final rating, or
// runs past MAX_REFEREE_STEPS, gives the reason instead of rounds.
Verdict Referee(const net::SetStart& start, const std::vector<net::ServerMessage>& log);

}  // namespace online
