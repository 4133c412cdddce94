#include "online/enter_room.h"

#include <optional>
#include <string>
#include <variant>

#include "online/lockstep_host.h"

namespace online {

namespace {

constexpr double WAIT_STEP_SECONDS = 0.05;

// The server's refusal: nothing more is needed there.
struct Refusal : SetBroken {};

[[noreturn]] void Refused(const net::Error& error) {
  throw Refusal{{"The server refused: " + std::string(net::ReasonWord(error.reason)) + "."}};
}

// The next message that is not a note on the way (a peer's arrival, say).
// `live` hears whether the server's catch-up ended on the way.
template <class Wanted>
Wanted AwaitMessage(Inbox& inbox, const KeepWaiting& keepWaiting, bool* live = nullptr) {
  for (;;) {
    if (keepWaiting && !keepWaiting()) throw SetBroken{"Given up waiting."};
    std::optional<net::ServerMessage> message;
    try {
      message = inbox.Next(WAIT_STEP_SECONDS);
    } catch (const LinkLost& lost) {
      throw SetBroken{"The connection to the server was lost (" + lost.reason + ")."};
    }
    if (!message) continue;
    if (const auto* wanted = std::get_if<Wanted>(&*message)) return *wanted;
    if (live != nullptr && std::holds_alternative<net::Live>(*message)) *live = true;
    if (const auto* error = std::get_if<net::Error>(&*message)) Refused(*error);
    if (std::holds_alternative<net::ShuttingDown>(*message)) {
      throw SetBroken{"The server is stopping."};
    }
    if (std::holds_alternative<net::PeerLeft>(*message)) {
      throw SetBroken{live != nullptr ? "A player left before the set began."
                                      : "The other player left before the set began."};
    }
  }
}

// A link may connect at its first message, and fail there.
void SendOrBreak(Inbox& inbox, const net::ClientMessage& message) {
  try {
    inbox.Send(message);
  } catch (const LinkLost& lost) {
    throw SetBroken{"The server cannot be reached (" + lost.reason + ")."};
  }
}

Seat Seated(Inbox& inbox, const KeepWaiting& keepWaiting) {
  const net::Seated seated = AwaitMessage<net::Seated>(inbox, keepWaiting);
  return {seated.code, seated.side, seated.token};
}

}  // namespace

Seat OpenRoom(Inbox& inbox, const std::string& name, const net::SetSettings& settings,
              const KeepWaiting& keepWaiting) {
  SendOrBreak(inbox, net::Create{.settings = settings, .name = name});
  return Seated(inbox, keepWaiting);
}

Seat JoinRoom(Inbox& inbox, const net::RoomCode& code, const std::string& name,
              const KeepWaiting& keepWaiting) {
  SendOrBreak(inbox, net::Join{.code = code, .name = name});
  return Seated(inbox, keepWaiting);
}

net::SetStart AwaitStart(Inbox& inbox, const KeepWaiting& keepWaiting) {
  return AwaitMessage<net::SetStart>(inbox, keepWaiting);
}

WatchedStart WatchRoom(Inbox& inbox, const net::RoomCode& code, const KeepWaiting& keepWaiting) {
  SendOrBreak(inbox, net::Watch{.code = code});
  bool live = false;
  WatchedStart watched;
  try {
    AwaitMessage<net::Watching>(inbox, keepWaiting, &live);
    watched.start = AwaitMessage<net::SetStart>(inbox, keepWaiting, &live);
  } catch (const Refusal&) {
    throw;
  } catch (const SetBroken&) {
    // Given up, or the room went: it is left at once, not when the
    // connection ends.
    try {
      inbox.Send(net::Leave{});
    } catch (const LinkLost&) {
    }
    throw;
  }
  watched.live = live;
  return watched;
}

}  // namespace online
