#pragma once

#include <functional>
#include <string>

#include "online/game_link.h"

struct Game;

namespace online {

class Link;

class Inbox;
class LockstepHost;

// What this run was asked to do online: open a room on a server (and show
// its link), take the seat of a room another player opened, or watch one.
struct OnlineRequest {
  enum class Kind { CREATE, JOIN, WATCH };
  Kind kind = Kind::CREATE;
  // The server the link names: where the other player finds it.
  ServerAddress server;
  // A browser's page, whose address with "#CODE" after it is the link in
  // place of the server's own http://HOST:PORT/#CODE; "" on the desktop.
  std::string page;
  std::string code;  // the room to join or watch
};

// What an online run tells the player outside the game's screen.
struct OnlineNotes {
  // "Waiting for Bob: 85 s" while the other player is away, "" once back:
  // for the window's title or the page.
  std::function<void(const std::string&)> status;
  // The link of a room opened here, to pass on, and the room's code.
  std::function<void(const std::string& link, const std::string& code)> announceLink;
  // Its link for watchers, to hand out as well.
  std::function<void(const std::string&)> announceWatchLink;
  // How the online set ended, in the words of its window ("The set is
  // over: ..."), for the page or a script.
  std::function<void(const std::string&)> outcome;
  // What keeps the program from going on ("Ballista: <file>: <reason>").
  std::function<void(const std::string&)> report;
  // A new connection after the first was lost, or nothing (LockstepHost).
  std::function<Link*()> reconnect;
};

// The first set of an online run, between start-up and the main loop: the
// player chooses themselves on the scoresheet, the room is opened (its link
// announced and shown) or joined, and the set is played on the battlefield;
// or, to watch, the room's set is shown as it is played.
// Its outcome is noted and shown in a window until a key; then the program
// goes on as ever. Esc while waiting gives up.
void PlayOnlineFirst(Game& game, LockstepHost& host, Inbox& inbox, const OnlineRequest& request,
                     const OnlineNotes& notes);

}  // namespace online
