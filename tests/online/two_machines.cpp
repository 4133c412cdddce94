/*
 * Builds machines that play a set over links handed out by a MemoryServer. What the server sends
 * passes through a TamperedLink, which may alter it, before it reaches the inbox. The player's
 * waits run Check first, then the PlayerHost's own wait.
 */
#include "two_machines.h"

#include "config/settings.h"
#include "core/scoped_flag.h"
#include "online/set_start.h"
#include "play_pair.h"
#include "players/add_delete_players.h"
#include "program/start_up.h"

std::vector<net::ServerMessage> TamperedLink::Receive(double seconds) {
  std::vector<net::ServerMessage> messages = inner_.Receive(seconds);
  // With no change set, the batch passes through as received; otherwise each message is edited in
  // place.
  if (change) {
    for (net::ServerMessage& message : messages) change(message);
  }
  return messages;
}

void CallbackPlayer::Poll() {
  Check();
  PlayerHost::Poll();
}

// The scripted input reaches the PC in the player's idle steps and sleeps.
void CallbackPlayer::Idle(double maxSeconds) {
  Check();
  const ScopedFlag delivering(delivering_);
  PlayerHost::Idle(maxSeconds);
}

void CallbackPlayer::SleepUntil(double when) {
  Check();
  const ScopedFlag delivering(delivering_);
  PlayerHost::SleepUntil(when);
}

// Link wraps connection and inbox reads from link, so the members must be declared in that order.
// The reconnect callback keeps a reference to the server, which must outlive its use.
Machine::Machine(MemoryServer& server, const std::string& address)
    : connection(server.Connect(address)), link(connection), inbox(link) {
  // A new connection from the same address, as a game that lost its own makes.
  lockstep.reconnect = [&server, address]() -> online::Link* { return &server.Connect(address); };
  player.game = &game;
  lockstep.sendsPerSecond = 1e6;
  lockstep.onStatus = [this](const std::string& status) { statuses.push_back(status); };
  lockstep.addPlayer = [](Game& g, const std::string& name) { AddPlayerIfNew(g, name); };
}

void Machine::Prepare(const std::string& name) {
  StartUp(game);
  LoadSettings(game);
  game.state.skyAnimation = TRUE_FLAG;
  AddPlayerIfNew(game, name);
}

void PlayOneSet(Machine& ann, Machine& bob, const std::function<void(const std::string&)>& opened) {
  PlayPair(ann, bob, opened);
}
