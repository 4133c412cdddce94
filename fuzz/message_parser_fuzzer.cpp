// Arbitrary bytes as one online message, in both directions: the parser must
// refuse or accept without fault, and whatever it accepts must be within the
// size cap and written back byte for byte. The same bytes are then played
// into a lobby as the messages of three connections, which must neither fail
// nor hold more rooms or connections than it was given.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "net/lobby.h"
#include "net/message_format.h"

namespace {

template <class Parsed>
void CheckParsed(const Parsed& parsed, std::string_view text) {
  if (!parsed.message) {
    FUZZ_REQUIRE(!parsed.problem.empty());
    return;
  }
  FUZZ_REQUIRE(text.size() <= net::MAX_MESSAGE_SIZE);
  FUZZ_REQUIRE(net::Serialize(*parsed.message) == text);
}

// Splits the input at newlines into messages for three connections (the
// first byte of each line picks one, and the time that passes); "CODE" in a
// line stands for the room's code, so watching and rejoining are reached.
void PlayIntoALobby(std::string_view input) {
  net::LobbyLimits limits;
  limits.room.maxLogEntries = 64;
  unsigned counter = 0;
  net::Lobby lobby(limits, [&counter](std::span<unsigned char> bytes) {
    for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(counter++ * 7 % 242);
  });
  const net::ConnectionId ids[3] = {*lobby.Connect("a", 0), *lobby.Connect("b", 0),
                                    *lobby.Connect("b", 0)};
  // A room whose code the other lines can use: the first create's.
  lobby.Receive(ids[0], "create 1 12-1-1-50-1 Ann", 0);
  const std::string code = lobby.TakeActions().at(0).text.substr(5, 6);
  lobby.Receive(ids[1], "join 1 " + code + " Bob", 0);
  double now = 0;
  while (!input.empty()) {
    const std::size_t end = std::min(input.find('\n'), input.size());
    std::string line(input.substr(0, end));
    if (const std::size_t at = line.find("CODE"); at != std::string::npos) {
      line.replace(at, 4, code);
    }
    input.remove_prefix(std::min(end + 1, input.size()));
    if (line.empty()) continue;
    const unsigned char pick = static_cast<unsigned char>(line[0]);
    now += (pick >> 4) * 0.5;
    if ((pick & 15) == 15) {
      lobby.Disconnect(ids[pick % 3], now);
    } else {
      lobby.Receive(ids[pick % 3], std::string_view(line).substr(1), now);
    }
    lobby.Tick(now);
    // Each connection enters at most one room in its life, and the third
    // may open one of its own.
    FUZZ_REQUIRE(lobby.RoomCount() <= 3);
    FUZZ_REQUIRE(lobby.ConnectionCount() <= 3);
    for (const net::Action& action : lobby.TakeActions()) {
      FUZZ_REQUIRE(action.text.size() <= net::MAX_MESSAGE_SIZE);
      if (action.kind == net::Action::Kind::Send) {
        FUZZ_REQUIRE(net::ParseServerMessage(action.text).message.has_value());
      }
    }
    lobby.TakeLog();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckParsed(net::ParseClientMessage(text), text);
  CheckParsed(net::ParseServerMessage(text), text);
  PlayIntoALobby(text);
  return 0;
}
