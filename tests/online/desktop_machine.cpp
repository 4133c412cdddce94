/*
 * Builds a test machine whose game talks to a server through a real socket, wrapped in a link that
 * reports the traffic to listeners. The inbox gets its first wrapped socket at construction, and
 * the lockstep host asks for a further one through its reconnect hook. Earlier sockets and links
 * are kept, so references to them hold for the machine's life.
 */
#include "desktop_machine.h"

#include <fstream>
#include <sstream>

#include "config/settings.h"
#include "online/game_link.h"
#include "online/set_start.h"
#include "play_pair.h"
#include "players/add_delete_players.h"
#include "program/start_up.h"

void HeardLink::Send(const net::ClientMessage& message) {
  // If the link throws, the listener is not called, so it hears only of messages the link took.
  inner_.Send(message);
  if (listeners_.sent) listeners_.sent(message);
}

std::vector<net::ServerMessage> HeardLink::Receive(double seconds) {
  std::vector<net::ServerMessage> messages = inner_.Receive(seconds);
  if (listeners_.heard) {
    for (const net::ServerMessage& message : messages) listeners_.heard(message);
  }
  return messages;
}

// Open() runs while the members are still being built, so `host`, `port`, `listeners`, `sockets`
// and `links` must stay declared before `inbox`.
DesktopMachine::DesktopMachine(const std::string& host, const std::string& port)
    : host(host), port(port), inbox(Open()) {
  // As the desktop does: a new connection to the same server, or none when
  // it cannot be made now.
  lockstep.reconnect = [this]() -> online::Link* {
    HeardLink& link = Open();
    try {
      // A failed attempt stays in `sockets`, so Connections() counts tries and not only successes.
      sockets.back()->Connect();
    } catch (const online::LinkLost&) {
      return nullptr;
    }
    return &link;
  };
  lockstep.onStatus = [this](const std::string& status) { statuses.push_back(status); };
  lockstep.addPlayer = [](Game& g, const std::string& name) { AddPlayerIfNew(g, name); };
}

HeardLink& DesktopMachine::Open() {
  sockets.push_back(std::make_unique<WebSocketLink>(host, port));
  // `listeners` goes in by reference, so a test can set its functions after the machine is built
  // and the links already made will call them.
  links.push_back(std::make_unique<HeardLink>(*sockets.back(), listeners));
  return *links.back();
}

void DesktopMachine::Prepare(const std::string& name) {
  StartUp(game);
  LoadSettings(game);
  AddPlayerIfNew(game, name);
}

void PlayThroughServer(DesktopMachine& ann, DesktopMachine& bob,
                       const std::function<void(const std::string&)>& opened) {
  PlayPair(ann, bob, [&](const std::string& code) {
    if (opened) opened(online::LinkText({ann.host, ann.port}, code));
  });
}

std::map<std::string, std::string> FilesIn(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    // Binary mode keeps line ends as they are on disk, so the contents compare byte for byte.
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files[entry.path().filename().string()] = bytes.str();
  }
  return files;
}
