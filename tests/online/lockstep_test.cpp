// Two games on two "machines" (threads) play one set through the real lobby
// in memory: the same set on both, step for step, recorded by both only when
// it is complete and the server's referee agrees.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <variant>

#include "core/game.h"
#include "memory_server.h"
#include "online/enter_room.h"
#include "online/online_set.h"
#include "online/referee.h"
#include "pc/clock.h"
#include "pc/files.h"
#include "play_pair.h"
#include "players/player_file.h"
#include "program/set_recording.h"
#include "replay/replay_fixture.h"
#include "replay/set_state.h"
#include "support/temp_directory.h"
#include "support/whole_sets.h"
#include "two_machines.h"

namespace {

using online::OnlineOutcome;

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
  explicit LockstepTest(double reconnectSeconds = 90)
      : server(MemoryServer::Limits(reconnectSeconds)) {}

  void SetUp() override {
    // One folder stands for both machines'.
    ann.Prepare("Ann");
    bob.Prepare("Bob");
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

// How many shots the server has agreed on so far (each is sent to both seats
// and every watcher).
long ShotsSent(const MemoryServer& server) {
  const std::vector<std::string> sent = server.Sent();
  return std::count_if(sent.begin(), sent.end(),
                       [](const std::string& text) { return text.starts_with("shot "); });
}

// Watches the room `code` and its set to the end, on the calling thread.
void WatchSet(Machine& m, const std::string& code, online::WatchedStart& start) {
  try {
    start = online::WatchRoom(m.inbox, code, {});
    m.result = online::WatchOnlineSet(m.game, m.lockstep, start);
  } catch (const online::SetBroken& broken) {
    m.failure = broken.message;
  } catch (const std::exception& error) {
    m.failure = error.what();
  }
}

TEST_F(LockstepTest, BothGamesPlayTheSameWholeSetAndBothRecordIt) {
  BALLISTA_SKIP_WHOLE_SETS_UNDER_SANITIZERS();
  MemoryServer::Connection& watcher = server.Connect("10.0.0.3");
  // A watching game comes in late, after several shots: it catches up, and
  // its scripted player's keys and clicks (which it goes on making) reach
  // neither its game nor the server.
  Machine late(server, "10.0.0.4");
  late.Prepare("Cy");
  Watchers watchers;
  online::WatchedStart lateStart;
  watchers.Add([&](const std::string& code) { WatchSet(late, code, lateStart); },
               [&] { return ShotsSent(server) >= 2 * 8; });
  PlayOneSet(ann, bob, [&](const std::string& code) {
    watcher.Send(net::Watch{.code = code});
    watchers.Opened(code);
  });
  watchers.Join();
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
  // The late watcher saw the same set to its end, and the server's result.
  ASSERT_EQ(late.failure, "");
  EXPECT_FALSE(lateStart.live);
  EXPECT_EQ(late.result.outcome, OnlineOutcome::WATCHED) << late.result.message;
  ASSERT_TRUE(late.result.rounds.has_value());
  EXPECT_EQ((*late.result.rounds)[0], static_cast<std::uint32_t>(ann.game.state.roundsWon[1]));
  EXPECT_EQ((*late.result.rounds)[1], static_cast<std::uint32_t>(ann.game.state.roundsWon[2]));
  for (int side = 1; side <= 2; ++side) {
    EXPECT_EQ(late.game.state.roundsWon[side], ann.game.state.roundsWon[side]);
    EXPECT_EQ(late.game.state.setRating[side], ann.game.state.setRating[side]);
  }
  EXPECT_EQ(StateHash(late.game), StateHash(ann.game));
  EXPECT_EQ(RecordOf(ann.game, "Cy").setsPlayed, 0);
  // Its replay tells the same set, shot for shot.
  ASSERT_NE(late.result.replay, "");
  const ReplayedRun lateReplay = Replay(late.result.replay);
  EXPECT_EQ(lateReplay.status, 0) << lateReplay.err;
  EXPECT_EQ(lateReplay.out, annReplay.out);
  // The server's referee played the set again from the room's log (each idle
  // run merged) and found the same result.
  const std::string over = ": set over, rounds " + std::to_string(ann.game.state.roundsWon[1]) +
                           ":" + std::to_string(ann.game.state.roundsWon[2]) + ", room closed";
  const std::vector<std::string> log = server.Log();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&over](const std::string& line) {
    return line.ends_with(over);
  })) << over;
  EXPECT_FALSE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
    return line.find("watcher may not play") != std::string::npos;
  }));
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
  BALLISTA_SKIP_WHOLE_SETS_UNDER_SANITIZERS();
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
  BALLISTA_SKIP_WHOLE_SETS_UNDER_SANITIZERS();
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
  // Two watchers from the start: one sees the set ended, the other presses
  // Esc at the second shot and stops watching, which the players never notice.
  Machine stays(server, "10.0.0.3");
  Machine stops(server, "10.0.0.4");
  stays.Prepare("Cy");
  stops.Prepare("Di");
  int shotsSeen = 0;
  stops.link.change = [&](net::ServerMessage& message) {
    if (std::holds_alternative<net::ShotAgreed>(message) && ++shotsSeen == 2) {
      stops.game.pc.Receive(HostInput::Character(27));
    }
  };
  Watchers watchers;
  online::WatchedStart staysStart;
  online::WatchedStart stopsStart;
  watchers.Add([&](const std::string& code) { WatchSet(stays, code, staysStart); });
  watchers.Add([&](const std::string& code) { WatchSet(stops, code, stopsStart); });
  PlayOneSet(ann, bob, [&](const std::string& room) { watchers.Opened(room); });
  watchers.Join();
  ASSERT_EQ(stays.failure, "");
  ASSERT_EQ(stops.failure, "");
  EXPECT_EQ(stays.result.outcome, OnlineOutcome::ENDED) << stays.result.message;
  EXPECT_EQ(stays.game.state.roundNumber, ann.game.state.roundNumber);
  EXPECT_EQ(stays.game.state.roundsWon[1], ann.game.state.roundsWon[1]);
  EXPECT_EQ(stops.result.outcome, OnlineOutcome::BROKEN);
  EXPECT_EQ(stops.result.message, online::STOPPED_WATCHING);
  // It stopped before Ann's Esc reached its game, and kept what it saw.
  EXPECT_EQ(stops.game.state.quitRequested, 0);
  ASSERT_NE(stops.result.replay, "");
  const ReplayedRun stopsReplay = Replay(stops.result.replay);
  EXPECT_EQ(stopsReplay.status, 0) << stopsReplay.err;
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

// Keys faster than the pace at which a side may send: in the browser each
// reaches the game inside the page's key event, where nothing may wait for
// the pace or the server (the page's program would lose its place and stop
// for good). Each is sent once the host's step is over, and the set goes on
// alike on both sides.
TEST_F(LockstepTest, KeysFasterThanTheSendingPaceWaitOutsideTheHostsDelivery) {
  // Some 200 messages a side in four shots: past the pace's burst of 150,
  // the rest go at 40 a second.
  for (Machine* m : {&ann, &bob}) {
    m->lockstep.sendsPerSecond = 40;
    m->player.quitAfterShots = 4;
  }
  PlayOneSet(ann, bob);
  for (Machine* m : {&ann, &bob}) {
    EXPECT_EQ(m->failure, "");
    EXPECT_EQ(m->result.outcome, OnlineOutcome::ENDED) << m->result.message;
    EXPECT_EQ(m->player.callsInDelivery, 0);
  }
  EXPECT_EQ(StateHash(ann.game), StateHash(bob.game));
}

// One key of Ann's turn reaches Bob's game as another key: the hashes after
// the shot differ, the server says so, and the set stops on both sides.
TEST_F(LockstepTest, AnInputChangedOnTheWayStopsTheSetOnBothSides) {
  bool changed = false;
  bob.link.change = [&changed](net::ServerMessage& message) {
    auto* input = std::get_if<net::InputEvent>(&message);
    if (changed || input == nullptr || input->kind != net::InputKind::Extended) return;
    if (input->value == 77) {
      input->value = 75;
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

// Bob's connection is cut in the middle of the set; his game makes a new
// one, takes its seat back, passes over what it had already seen, sends again
// what the server missed, and the set goes on to its end on both sides.
TEST_F(LockstepTest, AConnectionCutMidSetIsMadeAgainAndTheSetGoesOn) {
  BALLISTA_SKIP_WHOLE_SETS_UNDER_SANITIZERS();
  int seen = 0;
  bob.link.change = [&](net::ServerMessage&) {
    if (++seen == 3000) bob.connection.Cut();
  };
  PlayOneSet(ann, bob);
  ASSERT_GE(seen, 3000);
  ASSERT_EQ(ann.failure, "");
  ASSERT_EQ(bob.failure, "");
  EXPECT_EQ(ann.result.outcome, OnlineOutcome::RECORDED) << ann.result.message;
  EXPECT_EQ(bob.result.outcome, OnlineOutcome::RECORDED) << bob.result.message;
  EXPECT_NE(std::find_if(bob.statuses.begin(), bob.statuses.end(),
                         [](const std::string& s) { return s.starts_with("Connection lost"); }),
            bob.statuses.end());
  EXPECT_EQ(Replay(ann.result.replay).status, 0);
  EXPECT_EQ(Replay(bob.result.replay).status, 0);
}

// The server's word that it stops reaches Bob's game as it waits for the
// third shot's agreement, the shot already in its replay: the set is given
// up between two steps, and the replay plays back to there.
TEST_F(LockstepTest, ASetBrokenAsAShotEndsLeavesAReplayThatPlaysBackToIt) {
  bob.link.change = [](net::ServerMessage& message) {
    const auto* agreed = std::get_if<net::ShotAgreed>(&message);
    if (agreed != nullptr && agreed->shot == 3) message = net::ShuttingDown{};
  };
  PlayOneSet(ann, bob);
  ASSERT_EQ(bob.failure, "");
  EXPECT_EQ(bob.result.outcome, OnlineOutcome::BROKEN);
  EXPECT_EQ(bob.result.message, "The server is stopping: the set is abandoned.");
  const ReplayedRun replay = Replay(bob.result.replay);
  EXPECT_EQ(replay.status, 0) << replay.err;
  EXPECT_EQ(ann.result.outcome, OnlineOutcome::BROKEN);
  EXPECT_EQ(RecordOf(ann.game, "Ann").setsPlayed, 0);
}

// Ann's player file fails as her game takes the set the server confirmed
// (a full disk, say), which ends her program: her game keeps the set as far
// as it went, and its replay plays back to there, cut short.
TEST_F(LockstepTest, ASetThePlayerFileCouldNotTakeIsKeptAsFarAsItWent) {
  BALLISTA_SKIP_WHOLE_SETS_UNDER_SANITIZERS();
  ann.lockstep.addPlayer = [](Game&, const std::string&) {
    throw FileError("Ballista.Dat", "No space left on device");
  };
  PlayOneSet(ann, bob);
  EXPECT_EQ(ann.failure, "Ballista.Dat: No space left on device");
  ASSERT_EQ(bob.failure, "");
  EXPECT_EQ(bob.result.outcome, OnlineOutcome::RECORDED) << bob.result.message;
  std::vector<std::string> kept;
  for (const auto& entry : std::filesystem::directory_iterator("replays")) {
    const std::string name = entry.path().string();
    if (entry.path().extension() == ".replay" && name != bob.result.replay) kept.push_back(name);
  }
  ASSERT_EQ(kept.size(), 1u) << "Ann's game kept no replay of its own";
  const ReplayedRun annReplay = Replay(kept[0]);
  EXPECT_EQ(annReplay.status, 0) << annReplay.err;
  EXPECT_NE(annReplay.out.find("Round 10: "), std::string::npos) << annReplay.out;
  EXPECT_TRUE(annReplay.out.ends_with("The set was cut short when it was played.\n"))
      << annReplay.out;
}

// Ann's page is hidden as her game waits for the fifth shot's agreement:
// the online set so far is kept, cut short, and plays back to there; the
// set goes on, and its end takes that replay's place.
TEST_F(LockstepTest, AnOnlineSetKeptSoFarPlaysBackCutShortAndItsEndTakesItsPlace) {
  BALLISTA_SKIP_WHOLE_SETS_UNDER_SANITIZERS();
  std::string keptAs;
  ReplayedRun soFar;
  ann.link.change = [&](net::ServerMessage& message) {
    const auto* agreed = std::get_if<net::ShotAgreed>(&message);
    if (agreed == nullptr || agreed->shot != 5 || !keptAs.empty()) return;
    keptAs = KeepSetSoFar();
    soFar = Replay(keptAs);
  };
  PlayOneSet(ann, bob);
  ASSERT_EQ(ann.failure, "");
  ASSERT_NE(keptAs, "");
  EXPECT_EQ(soFar.status, 0) << soFar.err;
  EXPECT_EQ(soFar.out, "The set was cut short when it was played.\n");
  EXPECT_EQ(ann.result.outcome, OnlineOutcome::RECORDED) << ann.result.message;
  EXPECT_EQ(ann.result.replay, keptAs);
  const ReplayedRun whole = Replay(keptAs);
  EXPECT_EQ(whole.status, 0) << whole.err;
  EXPECT_NE(whole.out.find("Round 10: "), std::string::npos) << whole.out;
  EXPECT_EQ(whole.out, Replay(bob.result.replay).out);
  long replays = 0;
  for (const auto& entry : std::filesystem::directory_iterator("replays")) {
    replays += entry.path().extension() == ".replay" ? 1 : 0;
  }
  EXPECT_EQ(replays, 2) << "one replay for each side";
}

class ShortSeatTest : public LockstepTest {
 protected:
  ShortSeatTest() : LockstepTest(1) {}
};

// A connection that cannot be made again: once the seat's time is out the
// set is abandoned on both sides, and nobody's record changes.
TEST_F(ShortSeatTest, AConnectionLostForGoodAbandonsTheSetOnBothSides) {
  int seen = 0;
  bob.link.change = [&](net::ServerMessage&) {
    if (++seen == 3000) bob.connection.Cut();
  };
  bob.lockstep.reconnect = [] { return nullptr; };
  bob.lockstep.reconnectSeconds = 2;
  // A watcher hears that Bob is away, then that the set is abandoned.
  Machine viewer(server, "10.0.0.3");
  viewer.Prepare("Cy");
  Watchers watchers;
  online::WatchedStart viewerStart;
  watchers.Add([&](const std::string& code) { WatchSet(viewer, code, viewerStart); });
  PlayOneSet(ann, bob, [&](const std::string& room) { watchers.Opened(room); });
  watchers.Join();
  ASSERT_EQ(ann.failure, "");
  ASSERT_EQ(bob.failure, "");
  ASSERT_EQ(viewer.failure, "");
  EXPECT_EQ(viewer.result.outcome, OnlineOutcome::BROKEN);
  EXPECT_NE(viewer.result.message.find("Bob left the set"), std::string::npos)
      << viewer.result.message;
  EXPECT_TRUE(std::any_of(
      viewer.statuses.begin(), viewer.statuses.end(),
      [](const std::string& status) { return status.starts_with("Waiting for Bob: "); }));
  EXPECT_EQ(ann.result.outcome, OnlineOutcome::BROKEN);
  EXPECT_NE(ann.result.message.find("Bob left the set"), std::string::npos) << ann.result.message;
  EXPECT_EQ(bob.result.outcome, OnlineOutcome::BROKEN);
  EXPECT_NE(bob.result.message.find("could not be made again"), std::string::npos)
      << bob.result.message;
  EXPECT_EQ(RecordOf(ann.game, "Ann").setsPlayed, 0);
  EXPECT_EQ(RecordOf(ann.game, "Bob").setsPlayed, 0);
}

// Bob's connection is timed out before he joins: his game is refused, and
// Ann's, waiting for the set to start, gives up rather than wait for ever.
// On its own turn a game's clock is the machine's plus an offset. Its sleep
// must bring it to the moment asked for, not a hair short of it as plain
// subtraction may: on the headless host, whose clock goes only as far as
// asked, the game's wait for the next tick would ask for the same moment
// for ever (it did, now and then, in a whole set).
TEST(LockstepClock, ASleepOnOwnTurnReachesTheMomentWhateverTheOffset) {
  long plainFallsShort = 0;
  long wrong = 0;
  std::string first;
  for (const double offset : {-0.1, -0.37, 12.345, -1234.5678, 86399.9, 3e-7}) {
    for (long tick = 1; tick <= 20000; ++tick) {
      const double when = tick / TICKS_PER_SECOND;
      if ((when - offset) + offset < when) ++plainFallsShort;
      const double inner = online::InnerMoment(when, offset);
      // Reached, and by the least that reaches it give or take a few ulps.
      const double slack = 4 * std::numeric_limits<double>::epsilon() *
                           std::max({1.0, std::abs(when), std::abs(offset)});
      if (inner + offset < when || inner - (when - offset) > slack) {
        if (wrong++ == 0) first = std::to_string(tick) + " at offset " + std::to_string(offset);
      }
    }
  }
  EXPECT_GT(plainFallsShort, 0);
  EXPECT_EQ(wrong, 0) << "first: tick " << first;
}

TEST(LockstepStartTest, AMachineRefusedBeforeTheSetEndsTheOthersWait) {
  TempDirectory folder;
  net::LobbyLimits limits = MemoryServer::Limits(90);
  limits.secondsToEnterARoom = 0;
  MemoryServer server(limits);
  Machine ann{server, "10.0.0.1"};
  Machine bob{server, "10.0.0.2"};
  ann.Prepare("Ann");
  bob.Prepare("Bob");
  PlayOneSet(ann, bob);
  EXPECT_NE(bob.failure.find("refused"), std::string::npos) << bob.failure;
  EXPECT_NE(ann.failure.find("Given up waiting"), std::string::npos) << ann.failure;
}

}  // namespace
