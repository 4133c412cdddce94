#pragma once

// Two games on two "machines" (threads) that play one set through a server
// in memory, each with the replay tests' scripted player.

#include <functional>
#include <string>
#include <vector>

#include "core/game.h"
#include "memory_server.h"
#include "online/lockstep_host.h"
#include "online/online_set.h"
#include "replay/replay_fixture.h"

// Passes a link's messages on, letting a test change them on the way.
class TamperedLink : public online::Link {
 public:
  explicit TamperedLink(online::Link& inner) : inner_(inner) {}
  void Send(const net::ClientMessage& message) override { inner_.Send(message); }
  std::vector<net::ServerMessage> Receive(double seconds) override;
  std::function<void(net::ServerMessage&)> change;

 private:
  online::Link& inner_;
};

// The scripted player, whose input reaches the PC from inside the host's
// own calls, as the browser's key events do there. The page cannot wait
// inside such an event: this counts the calls that the game made on the
// host while an input was being handed over.
class CallbackPlayer : public PlayerHost {
 public:
  void Poll() override;
  void Idle(double maxSeconds) override;
  void SleepUntil(double when) override;

  long callsInDelivery = 0;

 private:
  void Check() { callsInDelivery += delivering_ ? 1 : 0; }
  bool delivering_ = false;
};

// One machine: its scripted player, the lockstep host, the PC and the game.
struct Machine {
  Machine(MemoryServer& server, const std::string& address);
  // Starts the program in the current folder with the sky animated, and
  // chooses `name` on the scoresheet.
  void Prepare(const std::string& name);

  MemoryServer::Connection& connection;
  TamperedLink link;
  online::Inbox inbox;
  CallbackPlayer player;
  online::LockstepHost lockstep{player, inbox};
  Pc pc{lockstep};
  Game game{pc};
  online::OnlineResult result;
  std::vector<std::string> statuses;
  std::string failure;
};

// Ann opens a room, Bob joins it, and both play the set the server starts.
// `opened` hears the room's code first.
void PlayOneSet(Machine& ann, Machine& bob,
                const std::function<void(const std::string&)>& opened = {});
