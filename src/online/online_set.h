#pragma once

#include <functional>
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

enum class OnlineOutcome { RECORDED, ENDED, BROKEN };

struct OnlineResult {
  OnlineOutcome outcome = OnlineOutcome::ENDED;
  std::string message;  // why a broken set stopped
  std::string replay;   // the saved replay's name, "" when none was saved
};

// Plays the set the server started on the battlefield, through `host`, in
// `seat`, and saves its replay. A complete set the server confirmed is on
// this machine's scoresheet; an abandoned or broken one on nobody's.
OnlineResult PlayOnlineSet(Game& game, LockstepHost& host, const Seat& seat,
                           const net::SetStart& start);

}  // namespace online
