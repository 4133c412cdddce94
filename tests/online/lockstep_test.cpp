// Two games on two "machines" (threads) play one set through the real lobby
// in memory: the same set on both, step for step, recorded by both only when
// it is complete and the server's referee agrees.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include "config/settings.h"
#include "core/game.h"
#include "memory_server.h"
#include "net/message_format.h"
#include "online/lockstep_host.h"
#include "online/online_set.h"
#include "online/referee.h"
#include "online/set_start.h"
#include "players/add_delete_players.h"
#include "players/player_file.h"
#include "program/start_up.h"
#include "replay/replay_fixture.h"
#include "support/temp_directory.h"

namespace {

using online::OnlineOutcome;

// Passes a link's messages on, letting a test change them on the way.
class TamperedLink : public online::Link {
 public:
  explicit TamperedLink(online::Link& inner) : inner_(inner) {}
  void Send(const net::ClientMessage& message) override { inner_.Send(message); }
  std::vector<net::ServerMessage> Receive(double seconds) override {
    std::vector<net::ServerMessage> messages = inner_.Receive(seconds);
    if (change) {
      for (net::ServerMessage& message : messages) change(message);
    }
    return messages;
  }
  std::function<void(net::ServerMessage&)> change;

 private:
  online::Link& inner_;
};

// One machine: its scripted player, the lockstep host, the PC and the game.
struct Machine {
  Machine(MemoryServer& server, const std::string& address)
      : connection(server.Connect(address)), link(connection), inbox(link) {
    player.game = &game;
    lockstep.sendsPerSecond = 1e6;
    lockstep.onStatus = [this](const std::string& status) { statuses.push_back(status); };
    lockstep.addPlayer = [](Game& g, const std::string& name) { AddPlayerIfNew(g, name); };
  }

  MemoryServer::Connection& connection;
  TamperedLink link;
  online::Inbox inbox;
  PlayerHost player;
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
                const std::function<void(const std::string&)>& opened = {}) {
  std::promise<std::string> code;
  const auto run = [](Machine& m, const std::function<online::Seat()>& seat) {
    try {
      const online::Seat taken = seat();
      const net::SetStart start = online::AwaitStart(m.inbox, {});
      m.result = online::PlayOnlineSet(m.game, m.lockstep, taken.side, start);
    } catch (const online::SetBroken& broken) {
      m.failure = "broken before the set: " + broken.message;
    } catch (const std::exception& error) {
      m.failure = error.what();
    }
  };
  std::thread left(run, std::ref(ann), [&] {
    online::Seat seat;
    try {
      seat = online::OpenRoom(ann.inbox, "Ann", online::SettingsOf(ann.game), {});
    } catch (...) {
      code.set_value("");  // Bob hears of it too, or he would wait for ever
      throw;
    }
    if (opened) opened(seat.code);
    code.set_value(seat.code);
    return seat;
  });
  std::thread right(run, std::ref(bob), [&] {
    return online::JoinRoom(bob.inbox, code.get_future().get(), "Bob", {});
  });
  left.join();
  right.join();
}

struct OnlineRecord {
  int setsPlayed = -1;  // -1: not on file
};

OnlineRecord RecordOf(Game& game, const std::string& name) {
  OnlineRecord found;
  OpenPlayerFile(game);
  ForEachPlayer(game, [&](long, const PlayerRecord& record) {
    if (record.TrimmedName() == name) found.setsPlayed = record.setsPlayed;
  });
  ClosePlayerFile(game);
  return found;
}

class LockstepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartUp(ann.game);
    StartUp(bob.game);
    LoadSettings(ann.game);
    LoadSettings(bob.game);
    ann.game.state.skyAnimation = TRUE_FLAG;
    bob.game.state.skyAnimation = TRUE_FLAG;
    // Each chose themselves on the scoresheet (here one folder stands for
    // both machines').
    AddPlayerIfNew(ann.game, "Ann");
    AddPlayerIfNew(bob.game, "Bob");
  }

  TempDirectory folder;
  MemoryServer server;
  Machine ann{server, "10.0.0.1"};
  Machine bob{server, "10.0.0.2"};
};

// What a watcher received: the set's start, then the log to play it from.
struct Watched {
  std::optional<net::SetStart> start;
  std::vector<net::ServerMessage> log;
};

Watched TakeWatched(online::Link& watcher) {
  Watched watched;
  try {
    for (;;) {
      for (net::ServerMessage& message : watcher.Receive(0)) {
        if (const auto* start = std::get_if<net::SetStart>(&message)) {
          watched.start = *start;
        } else if (watched.start) {
          watched.log.push_back(std::move(message));
        }
      }
    }
  } catch (const online::LinkLost&) {
  }
  return watched;
}

TEST_F(LockstepTest, BothGamesPlayTheSameWholeSetAndBothRecordIt) {
  MemoryServer::Connection& watcher = server.Connect("10.0.0.3");
  PlayOneSet(ann, bob,
             [&watcher](const std::string& code) { watcher.Send(net::Watch{.code = code}); });
  ASSERT_EQ(ann.failure, "");
  ASSERT_EQ(bob.failure, "");
  EXPECT_EQ(ann.result.outcome, OnlineOutcome::RECORDED) << ann.result.message;
  EXPECT_EQ(bob.result.outcome, OnlineOutcome::RECORDED) << bob.result.message;
  EXPECT_EQ(ann.game.state.roundNumber, 10);
  for (int side = 1; side <= 2; ++side) {
    EXPECT_EQ(ann.game.state.roundsWon[side], bob.game.state.roundsWon[side]);
    EXPECT_EQ(ann.game.state.setRating[side], bob.game.state.setRating[side]);
  }
  // Each machine's replay plays back alone, and both tell the same set.
  ASSERT_NE(ann.result.replay, "");
  ASSERT_NE(bob.result.replay, "");
  const ReplayedRun annReplay = Replay(ann.result.replay);
  const ReplayedRun bobReplay = Replay(bob.result.replay);
  EXPECT_EQ(annReplay.status, 0) << annReplay.err;
  EXPECT_EQ(bobReplay.status, 0) << bobReplay.err;
  EXPECT_NE(annReplay.out.find("Round 10:"), std::string::npos) << annReplay.out;
  EXPECT_EQ(annReplay.out, bobReplay.out);
  // Both machines recorded it, so each player has the set twice here.
  EXPECT_EQ(RecordOf(ann.game, "Ann").setsPlayed, 2);
  EXPECT_EQ(RecordOf(ann.game, "Bob").setsPlayed, 2);
  // The server's referee played the set again from the room's log (each idle
  // run merged) and found the same result.
  const std::string over = ": set over, rounds " + std::to_string(ann.game.state.roundsWon[1]) +
                           ":" + std::to_string(ann.game.state.roundsWon[2]) + ", room closed";
  const std::vector<std::string> log = server.Log();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&over](const std::string& line) {
    return line.ends_with(over);
  })) << over;
  // The watcher saw the whole set live, and the referee finds the same in it.
  const Watched watched = TakeWatched(watcher);
  ASSERT_TRUE(watched.start.has_value());
  const online::Verdict verdict = online::Referee(*watched.start, watched.log);
  ASSERT_TRUE(verdict.rounds.has_value()) << verdict.problem;
  EXPECT_EQ((*verdict.rounds)[0], static_cast<std::uint32_t>(ann.game.state.roundsWon[1]));
  EXPECT_EQ((*verdict.rounds)[1], static_cast<std::uint32_t>(ann.game.state.roundsWon[2]));
}

// The server's referee plays the set again and finds another result than
// the two games: both are told, and neither records the set.
TEST_F(LockstepTest, WhenTheRefereeFindsAnotherResultNeitherSideRecordsTheSet) {
  std::optional<net::Rounds> refereed;
  server.referee = [&refereed](const net::RefereeJob& job) {
    online::Verdict verdict = online::Referee(job.start, job.log);
    if (verdict.rounds) {
      ++(*verdict.rounds)[0];
      refereed = verdict.rounds;
    }
    return verdict;
  };
  PlayOneSet(ann, bob);
  ASSERT_TRUE(refereed.has_value());
  for (const Machine* m : {&ann, &bob}) {
    EXPECT_EQ(m->failure, "");
    EXPECT_EQ(m->result.outcome, OnlineOutcome::BROKEN);
    EXPECT_NE(m->result.message.find("result differs"), std::string::npos) << m->result.message;
  }
  EXPECT_EQ(ann.game.state.roundNumber, 10);
  EXPECT_EQ(RecordOf(ann.game, "Ann").setsPlayed, 0);
  EXPECT_EQ(RecordOf(ann.game, "Bob").setsPlayed, 0);
  const std::string result =
      "result " + std::to_string((*refereed)[0]) + " " + std::to_string((*refereed)[1]);
  const std::vector<std::string> sent = server.Sent();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), result), 2) << result;
  const std::vector<std::string> log = server.Log();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
    return line.find("as \"Ann\" claimed, not ") != std::string::npos;
  }));
}

// A referee that cannot play the set to its end stops it on both sides.
TEST_F(LockstepTest, WhenTheRefereeCannotPlayTheSetNeitherSideRecordsIt) {
  server.referee = [](const net::RefereeJob&) {
    return online::Verdict{std::nullopt, "the log ends before the set does"};
  };
  PlayOneSet(ann, bob);
  for (const Machine* m : {&ann, &bob}) {
    EXPECT_EQ(m->failure, "");
    EXPECT_EQ(m->result.outcome, OnlineOutcome::BROKEN);
    EXPECT_NE(m->result.message.find("differ"), std::string::npos) << m->result.message;
  }
  EXPECT_EQ(RecordOf(ann.game, "Ann").setsPlayed, 0);
}

TEST_F(LockstepTest, EscOnOneSideEndsTheSetOnBothAndNobodyRecordsIt) {
  ann.player.quitAfterShots = 5;
  bob.player.quitAfterShots = 5;
  PlayOneSet(ann, bob);
  ASSERT_EQ(ann.failure, "");
  ASSERT_EQ(bob.failure, "");
  EXPECT_EQ(ann.result.outcome, OnlineOutcome::ENDED) << ann.result.message;
  EXPECT_EQ(bob.result.outcome, OnlineOutcome::ENDED) << bob.result.message;
  EXPECT_NE(ann.game.state.quitRequested, 0);
  EXPECT_NE(bob.game.state.quitRequested, 0);
  EXPECT_EQ(ann.game.state.roundNumber, bob.game.state.roundNumber);
  EXPECT_EQ(RecordOf(ann.game, "Ann").setsPlayed, 0);
  EXPECT_EQ(RecordOf(ann.game, "Bob").setsPlayed, 0);
  EXPECT_EQ(Replay(ann.result.replay).status, 0);
  EXPECT_EQ(Replay(bob.result.replay).status, 0);
}

// One key of Ann's turn reaches Bob's game as another key: the hashes after
// the shot differ, the server says so, and the set stops on both sides.
TEST_F(LockstepTest, AnInputChangedOnTheWayStopsTheSetOnBothSides) {
  bool changed = false;
  bob.link.change = [&changed](net::ServerMessage& message) {
    auto* input = std::get_if<net::InputEvent>(&message);
    if (changed || input == nullptr || input->kind != net::InputKind::Extended) return;
    if (input->a == 77) {
      input->a = 75;
      changed = true;
    }
  };
  PlayOneSet(ann, bob);
  ASSERT_TRUE(changed);
  for (const Machine* m : {&ann, &bob}) {
    EXPECT_EQ(m->failure, "");
    EXPECT_EQ(m->result.outcome, OnlineOutcome::BROKEN);
    EXPECT_NE(m->result.message.find("differ"), std::string::npos) << m->result.message;
  }
  EXPECT_EQ(RecordOf(ann.game, "Ann").setsPlayed, 0);
}

}  // namespace
