#pragma once

// Games on the headless host that reach a real ballista-server through the
// desktop's WebSocket link, each on a thread of its own, pressing Enter at
// every wait: every shot is fired at once, so that rounds end when a gun
// runs out of men.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/game.h"
#include "headless/headless_host.h"
#include "hosts/websocket/web_socket_link.h"
#include "online/lockstep_host.h"
#include "online/online_set.h"

// Presses Enter at every wait: it fires on the battlefield and answers
// every prompt. While `thinking` it presses nothing, as a person aiming.
class EnterPlayer : public HeadlessHost {
 public:
  void Idle(double maxSeconds) override {
    if (thinking && ScriptEmpty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return;
    }
    if (ScriptEmpty()) {
      Key(13, 0.4);
      ++presses;
    }
    HeadlessHost::Idle(maxSeconds);
  }
  std::atomic<bool> thinking = false;
  // How far this player has got, for a watcher that comes in late.
  std::atomic<int> presses = 0;
};

// What a test hears of a machine's messages, on the game's thread: each
// one sent (after it went to the link) and each one received.
struct Listeners {
  std::function<void(const net::ClientMessage&)> sent;
  std::function<void(const net::ServerMessage&)> heard;
};

// Passes a link's messages on, letting a test hear them.
class HeardLink : public online::Link {
 public:
  HeardLink(online::Link& inner, const Listeners& listeners)
      : inner_(inner), listeners_(listeners) {}
  void Send(const net::ClientMessage& message) override;
  std::vector<net::ServerMessage> Receive(double seconds) override;

 private:
  online::Link& inner_;
  const Listeners& listeners_;
};

// One machine: its connections to HOST:PORT (the first, and each one made
// after a loss), its player, the lockstep host, the PC and the game.
struct DesktopMachine {
  DesktopMachine(const std::string& host, const std::string& port);
  // Starts the program in the current folder and chooses `name` on the scoresheet.
  void Prepare(const std::string& name);
  // How many connections the machine has opened.
  std::size_t Connections() const { return sockets.size(); }

  std::string host;
  std::string port;
  Listeners listeners;
  std::vector<std::unique_ptr<WebSocketLink>> sockets;
  std::vector<std::unique_ptr<HeardLink>> links;
  online::Inbox inbox;
  EnterPlayer player;
  online::LockstepHost lockstep{player, inbox};
  Pc pc{lockstep};
  Game game{pc};
  online::OnlineResult result;
  std::vector<std::string> statuses;
  std::string failure;

 private:
  HeardLink& Open();
};

// Ann opens a room, Bob joins it, and both play the set the server starts.
// `opened` hears the room's link (at Ann's address) first.
void PlayThroughServer(DesktopMachine& ann, DesktopMachine& bob,
                       const std::function<void(const std::string&)>& opened = {});

// Every file in `folder` itself (the scoresheet, the settings; not the
// replays' folder), by name, with its bytes.
std::map<std::string, std::string> FilesIn(const std::filesystem::path& folder);
