#include "two_machines.h"

#include <atomic>
#include <future>
#include <thread>

#include "config/settings.h"
#include "online/set_start.h"
#include "players/add_delete_players.h"
#include "program/start_up.h"

std::vector<net::ServerMessage> TamperedLink::Receive(double seconds) {
  std::vector<net::ServerMessage> messages = inner_.Receive(seconds);
  if (change) {
    for (net::ServerMessage& message : messages) change(message);
  }
  return messages;
}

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
  std::promise<std::string> code;
  // A machine that fails before the set ends the other's wait for it.
  std::atomic<bool> failed = false;
  const online::KeepWaiting keepWaiting = [&failed] { return !failed; };
  const auto run = [&](Machine& m, const std::function<online::Seat()>& seat) {
    try {
      const online::Seat taken = seat();
      const net::SetStart start = online::AwaitStart(m.inbox, keepWaiting);
      m.result = online::PlayOnlineSet(m.game, m.lockstep, taken, start);
    } catch (const online::SetBroken& broken) {
      m.failure = "broken before the set: " + broken.message;
    } catch (const std::exception& error) {
      m.failure = error.what();
    }
    if (!m.failure.empty()) failed = true;
  };
  std::thread left(run, std::ref(ann), [&] {
    online::Seat seat;
    try {
      seat = online::OpenRoom(ann.inbox, "Ann", online::SettingsOf(ann.game), keepWaiting);
    } catch (...) {
      code.set_value("");  // Bob hears of it too, or he would wait for ever
      throw;
    }
    if (opened) opened(seat.code);
    code.set_value(seat.code);
    return seat;
  });
  std::thread right(run, std::ref(bob), [&] {
    return online::JoinRoom(bob.inbox, code.get_future().get(), "Bob", keepWaiting);
  });
  left.join();
  right.join();
}
