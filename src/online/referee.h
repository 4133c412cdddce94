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

// Plays the set that started as `start` again on the headless engine, fed
// with `log`: every input and agreed shot the server relayed, in order, as
// a watcher receives them. Reads no file and writes none.
Verdict Referee(const net::SetStart& start, const std::vector<net::ServerMessage>& log);

}  // namespace online
