#pragma once

#include <functional>
#include <string>

#include "net/messages.h"
#include "online/link.h"

// Entering a room on the server, before its set is played: opening one,
// taking the free seat of one, or watching one, and waiting for the set to
// start.

namespace online {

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

}  // namespace online
