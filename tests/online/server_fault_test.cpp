// The real ballista-server process fails under two desktop games in the
// middle of a set: it is stopped, it is killed without a word, or one
// game's connection to it is cut. A set the server cannot finish is
// abandoned on both sides, with nothing recorded, each side's replay kept
// as far as it went; a cut connection is made again and the set goes on.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <variant>

#include "desktop_machine.h"
#include "loopback_proxy.h"
#include "online/first_online_set.h"
#include "program/start_up.h"
#include "replay/replay_fixture.h"
#include "replay/replay_store.h"
#include "server/server_process.h"
#include "support/temp_directory.h"

namespace {

using namespace std::chrono_literals;
using online::OnlineOutcome;

// However the server fails, a set ends within this of it (the machines'
// seats are held for RECONNECT_SECONDS).
constexpr auto LONGEST_END = 60s;
constexpr double RECONNECT_SECONDS = 4;

bool IsShot(const net::ServerMessage& message) {
  return std::holds_alternative<net::ShotAgreed>(message);
}

// A key, a click: an input that is not a report of progress.
bool IsKeyOrMouse(const net::InputEvent& input) {
  return input.kind != net::InputKind::Idle && input.kind != net::InputKind::StreamEnd;
}

class ServerFaultTest : public ::testing::Test {
 protected:
  // Ann reaches the server directly, Bob at `bobPort` (the server's, or a
  // proxy's in front of it). Both start in one folder, whose files are
  // kept as they are before the set; Ann's game is started unless she is
  // to choose herself on the scoresheet.
  void Seat(int bobPort, bool startAnn = true) {
    ann = std::make_unique<DesktopMachine>("127.0.0.1", std::to_string(server.Port()));
    bob = std::make_unique<DesktopMachine>("127.0.0.1", std::to_string(bobPort));
    for (DesktopMachine* m : {ann.get(), bob.get()}) {
      m->lockstep.reconnectSeconds = RECONNECT_SECONDS;
    }
    if (startAnn) ann->Prepare("Ann");
    bob->Prepare("Bob");
    before = FilesIn(folder.Path());
    ann->listeners.heard = [this](const net::ServerMessage& message) {
      if (IsShot(message)) ++annShots;
    };
  }

  // A set that did not end when it should is ended by the server's death,
  // within the reconnect window, rather than hold the test for ever.
  void TearDown() override { EndTheSet(); }
  void EndTheSet() {
    if (!playing.valid()) return;
    if (playing.wait_for(0s) != std::future_status::ready) server.Kill();
    playing.wait();
  }
  // Declared after a test's own locals that the set's threads use: a test
  // that returns early ends the set before they go.
  struct EndsTheSetFirst {
    ServerFaultTest& test;
    ~EndsTheSetFirst() { test.EndTheSet(); }
  };

  // Plays the set on threads of its own.
  void Start() {
    playing = std::async(std::launch::async, [this] { PlayThroughServer(*ann, *bob); });
  }

  // Waits until Ann's game has seen `shots` shots agreed, while the set goes on.
  bool AfterShots(int shots) {
    const auto deadline = std::chrono::steady_clock::now() + LONGEST_END;
    while (annShots < shots) {
      if (std::chrono::steady_clock::now() > deadline ||
          playing.wait_for(10ms) == std::future_status::ready) {
        return false;
      }
    }
    return true;
  }

  // Whether both games have ended the set within LONGEST_END.
  bool Ended() { return playing.wait_for(LONGEST_END) == std::future_status::ready; }

  // Each side's replay, and no other, is saved and plays back as far as
  // the set went.
  void ExpectReplaysKept() {
    int replays = 0;
    for (const auto& entry : std::filesystem::directory_iterator(REPLAY_FOLDER)) {
      if (entry.path().extension() != REPLAY_EXTENSION) continue;
      ++replays;
      const ReplayedRun run = Replay(entry.path().string());
      EXPECT_EQ(run.status, 0) << entry.path() << ": " << run.err;
      EXPECT_FALSE(run.trace.empty());
    }
    EXPECT_EQ(replays, 2);
  }

  TempDirectory folder;
  ServerProcess server;
  std::unique_ptr<DesktopMachine> ann;
  std::unique_ptr<DesktopMachine> bob;
  std::map<std::string, std::string> before;
  std::atomic<int> annShots = 0;
  // Last, so that the set's threads have ended before the machines go.
  std::future<void> playing;
};

// Ann plays as the desktop's first online set does, choosing herself on
// the scoresheet and seeing the outcome in a window; Bob as in the others.
// The server stops while one of them takes their time to aim.
TEST_F(ServerFaultTest, AServerStoppedMidSetTellsBothSidesWhichAbandonItAndRecordNothing) {
  Seat(server.Port(), false);
  std::promise<std::string> code;
  bool announced = false;
  std::string annSaw;
  const EndsTheSetFirst ending{*this};
  const auto desktopRun = [&] {
    StartUp(ann->game);
    // A new name on the scoresheet, chosen; Enter at every wait after.
    ann->player.ExtendedKey(82);
    ann->player.Keys("Ann");
    ann->player.Key(13);
    ann->player.Key(13);
    online::OnlineRequest request;
    request.server = {ann->host, ann->port};
    online::OnlineNotes notes;
    notes.announceLink = [&](const std::string& link, const std::string&) {
      // The scoresheet as the set begins: it must stay so.
      before = FilesIn(folder.Path());
      announced = true;
      code.set_value(link.substr(link.size() - 6));
    };
    notes.outcome = [&](const std::string& outcome) {
      annSaw = outcome;
      ann->player.thinking = false;  // a key closes the outcome's window
    };
    online::PlayOnlineFirst(ann->game, ann->lockstep, ann->inbox, request, notes);
    // No room was opened: Bob gives up rather than wait for ever.
    if (!announced) code.set_value("");
  };
  playing = std::async(std::launch::async, [&] {
    std::thread left(desktopRun);
    try {
      const std::string room = code.get_future().get();
      if (room.empty()) throw online::SetBroken{"Ann opened no room"};
      const online::Seat seat = online::JoinRoom(bob->inbox, room, "Bob", {});
      bob->result =
          online::PlayOnlineSet(bob->game, bob->lockstep, seat, online::AwaitStart(bob->inbox, {}));
    } catch (const online::SetBroken& broken) {
      bob->failure = broken.message;
    }
    left.join();
  });
  ASSERT_TRUE(AfterShots(4)) << annSaw << bob->failure;
  // Both stop pressing keys: whoever's turn it is sits aiming when the
  // server goes, and must hear of it without firing.
  ann->player.thinking = true;
  bob->player.thinking = true;
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(server.Stop(), 0);
  ASSERT_TRUE(Ended());
  EXPECT_TRUE(server.LogShows("stopping on SIGTERM"));
  EXPECT_EQ(annSaw, "The set stopped: The server is stopping: the set is abandoned.");
  EXPECT_EQ(bob->failure, "");
  EXPECT_EQ(bob->result.outcome, OnlineOutcome::BROKEN);
  EXPECT_EQ(bob->result.message, "The server is stopping: the set is abandoned.");
  for (const DesktopMachine* m : {ann.get(), bob.get()}) {
    // The server's word came first: nobody tried to come back.
    EXPECT_EQ(m->Connections(), 1U);
  }
  EXPECT_EQ(FilesIn(folder.Path()), before) << "a scoresheet changed";
  ExpectReplaysKept();
}

TEST_F(ServerFaultTest, AServerKilledMidSetIsTriedAgainThenTheSetIsAbandonedUnrecorded) {
  Seat(server.Port());
  Start();
  ASSERT_TRUE(AfterShots(4)) << ann->failure << bob->failure;
  // As when it stops: whoever's turn it is sits aiming when the server goes.
  ann->player.thinking = true;
  bob->player.thinking = true;
  std::this_thread::sleep_for(1500ms);
  server.Kill();
  ASSERT_TRUE(Ended());
  for (const DesktopMachine* m : {ann.get(), bob.get()}) {
    EXPECT_EQ(m->failure, "");
    EXPECT_EQ(m->result.outcome, OnlineOutcome::BROKEN);
    EXPECT_NE(m->result.message.find("The connection to the server was lost"), std::string::npos)
        << m->result.message;
    EXPECT_NE(m->result.message.find("could not be made again: the set is abandoned."),
              std::string::npos)
        << m->result.message;
    // It tried again, about every second, for as long as the seat is held.
    EXPECT_GE(m->Connections(), 3U);
    EXPECT_TRUE(std::any_of(m->statuses.begin(), m->statuses.end(), [](const std::string& s) {
      return s.starts_with("Connection lost: trying again");
    }));
  }
  EXPECT_EQ(FilesIn(folder.Path()), before) << "a scoresheet changed";
  ExpectReplaysKept();
}

// Bob's connection is cut in the middle of a turn after a few shots; his
// game connects again with its token, catches up, and the set goes on to
// its end, confirmed alike on both sides.
class CutConnectionTest : public ServerFaultTest,
                          public ::testing::WithParamInterface<bool /* Bob's turn */> {
 protected:
  LoopbackProxy proxy{server.Port()};
};

TEST_P(CutConnectionTest, IsMadeAgainAndTheSetCompletesOnBothSides) {
  const bool onBobsTurn = GetParam();
  Seat(proxy.Port());
  int shots = 0;
  bool bobsTurn = false;
  bool cut = false;
  const EndsTheSetFirst ending{*this};
  const auto cutNow = [&] {
    cut = true;
    proxy.Sever();
  };
  bob->listeners.heard = [&](const net::ServerMessage& message) {
    if (const auto* agreed = std::get_if<net::ShotAgreed>(&message)) {
      ++shots;
      bobsTurn = agreed->next == net::RIGHT_SIDE;
    }
    // Ann's key on her turn has reached Bob: the cut falls while her shot is played.
    const auto* input = std::get_if<net::InputEvent>(&message);
    if (!onBobsTurn && !cut && shots >= 3 && !bobsTurn && input && IsKeyOrMouse(*input)) cutNow();
  };
  bob->listeners.sent = [&](const net::ClientMessage& message) {
    // Bob's key has gone to the link: the cut falls as his shot is sent.
    const auto* input = std::get_if<net::InputEvent>(&message);
    if (onBobsTurn && !cut && shots >= 3 && bobsTurn && input && IsKeyOrMouse(*input)) cutNow();
  };
  Start();
  ASSERT_TRUE(Ended());
  EXPECT_TRUE(cut);
  EXPECT_GE(proxy.Severed(), 1);
  ASSERT_EQ(ann->failure, "");
  ASSERT_EQ(bob->failure, "");
  EXPECT_EQ(ann->result.outcome, OnlineOutcome::RECORDED) << ann->result.message;
  EXPECT_EQ(bob->result.outcome, OnlineOutcome::RECORDED) << bob->result.message;
  EXPECT_EQ(ann->game.state.roundNumber, 10);
  EXPECT_EQ(ann->game.state.roundsWon[1], bob->game.state.roundsWon[1]);
  EXPECT_EQ(ann->game.state.roundsWon[2], bob->game.state.roundsWon[2]);
  EXPECT_GE(bob->Connections(), 2U);
  EXPECT_TRUE(server.LogShows(": \"Bob\" lost the connection"));
  EXPECT_TRUE(server.LogShows(": \"Bob\" came back"));
  EXPECT_TRUE(server.LogShows(": set over, rounds " + std::to_string(ann->game.state.roundsWon[1]) +
                              ":" + std::to_string(ann->game.state.roundsWon[2]) +
                              ", room closed"));
  ExpectReplaysKept();
}

INSTANTIATE_TEST_SUITE_P(MidTurn, CutConnectionTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "WhileBobShoots" : "WhileAnnShoots";
                         });

}  // namespace
