#pragma once

#include <functional>
#include <string>

#include "online/game_link.h"

struct Game;

namespace online {

class Inbox;
class LockstepHost;

// What this run was asked to do online: open a room on a server (and show
// its link), or take the seat of a room another player opened.
struct OnlineRequest {
  enum class Kind { CREATE, JOIN };
  Kind kind = Kind::CREATE;
  // The server the link names: where the other player finds it.
  ServerAddress server;
  std::string code;  // the room to join
};

// The first set of an online run, between start-up and the main loop: the
// player chooses themselves on the scoresheet, the room is opened (its link
// handed to `announceLink` and shown) or joined, and the set is played on
// the battlefield. Its outcome is shown in a window until a key; then the
// program goes on as ever. Esc while waiting gives up.
void PlayOnlineFirst(Game& game, LockstepHost& host, Inbox& inbox, const OnlineRequest& request,
                     const std::function<void(const std::string&)>& announceLink);

}  // namespace online
