#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "net/messages.h"
#include "online/link.h"

struct Game;

namespace online {

class LockstepHost;

// This machine's seat in a room.
struct Seat {
  net::RoomCode code;
  int side = net::LEFT_SIDE;
  net::Token token;
};

// Called while the server or the other player is awaited; false gives up.
using KeepWaiting = std::function<bool()>;

// Opens a room with this machine's settings and takes its left seat.
// Throws SetBroken with the server's refusal, or when the wait is given up.
Seat OpenRoom(Inbox& inbox, const std::string& name, const net::SetSettings& settings,
              const KeepWaiting& keepWaiting);
// Takes the free seat of the room `code`.
Seat JoinRoom(Inbox& inbox, const net::RoomCode& code, const std::string& name,
              const KeepWaiting& keepWaiting);
// Waits for the other player and the server's start of the set.
net::SetStart AwaitStart(Inbox& inbox, const KeepWaiting& keepWaiting);

// Watches the room `code` and waits for its set's start (at once for a set
// under way). Throws SetBroken with the server's refusal, when the room's
// set is abandoned before it begins, or when the wait is given up.
struct WatchedStart {
  net::SetStart start;
  bool live = false;  // whether the server's catch-up came before the start
};
WatchedStart WatchRoom(Inbox& inbox, const net::RoomCode& code, const KeepWaiting& keepWaiting);

// WATCHED: a watched set ran to its end, its result in `rounds` when the
// server's referee gave one, and that is what this game showed (a watched
// set a player ended is ENDED; one the referee saw otherwise is BROKEN).
enum class OnlineOutcome { RECORDED, ENDED, BROKEN, WATCHED };

struct OnlineResult {
  OnlineOutcome outcome = OnlineOutcome::ENDED;
  std::string message;  // why a broken set stopped
  std::string replay;   // the saved replay's name, "" when none was saved
  std::optional<std::array<std::uint32_t, 2>> rounds;
};

// Plays the set the server started on the battlefield, through `host`, in
// `seat`, and saves its replay. A complete set the server confirmed is on
// this machine's scoresheet; an abandoned or broken one on nobody's.
OnlineResult PlayOnlineSet(Game& game, LockstepHost& host, const Seat& seat,
                           const net::SetStart& start);
// Shows the set of the room being watched, as it is played, through `host`,
// and saves its replay; nothing goes on the scoresheet. Esc stops watching.
OnlineResult WatchOnlineSet(Game& game, LockstepHost& host, const WatchedStart& watched);

}  // namespace online
