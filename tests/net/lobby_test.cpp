/*
 * These tests run a Lobby without a network or a real clock: they hand it connections, message
 * texts and times, and check the texts it sends, the connections it closes and the lines it logs.
 * The base fixture collects the lobby's actions after a call and sorts the texts by connection.
 * Most tests begin with StartSet, which seats two players, and then move the set on with agreed
 * hashes, inputs and claims of the end. Derived fixtures add helpers for the room's log, turn on
 * the referee or make the limits small enough to reach.
 */
#include "net/lobby.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace net;
using Texts = std::vector<std::string>;

// The creator's settings in every room here: not the defaults, so that a
// room that dropped them would show.
const std::string SETTINGS = "9-2-2-75-0";
// The 1 is the protocol version, which the lobby checks. The text ends in a space so that a test
// can append the player's name.
const std::string CREATE = "create 1 " + SETTINGS + " ";

// A lobby over a predictable random source, with what it sent to each
// connection and which connections it closed.
class LobbyTest : public ::testing::Test {
 protected:
  explicit LobbyTest(LobbyLimits limits = {}) : lobby_(limits, CountingBytes()) {}

  // Counts 0 to 241 and starts again. The counter lives in the closure, so codes, tokens and seeds
  // come out the same on each run.
  static RandomBytes CountingBytes() {
    return [counter = 0u](std::span<unsigned char> bytes) mutable {
      for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(counter++ % 242);
    };
  }

  // For connections that must be accepted; a test that expects a refusal calls the lobby itself. A
  // refusal here is recorded as a failure and gives id 0.
  ConnectionId Connect(const std::string& address = "10.0.0.1") {
    const auto id = lobby_.Connect(address, now_);
    EXPECT_TRUE(id.has_value()) << address;
    return id.value_or(0);
  }
  // The lobby only queues what it wants done, so the actions are collected at once and Got and
  // Closed are up to date when this returns.
  void Send(ConnectionId id, const std::string& text) {
    lobby_.Receive(id, text, now_);
    Collect();
  }
  void Drop(ConnectionId id) {
    lobby_.Disconnect(id, now_);
    Collect();
  }
  // Moves the clock and runs the timeouts. A test that sets now_ directly moves the clock without
  // a Tick, so nothing expires until a later call.
  void At(double seconds) {
    now_ = seconds;
    lobby_.Tick(now_);
    Collect();
  }
  // What `id` was sent since the last look.
  Texts Got(ConnectionId id) { return std::exchange(sent_[id], {}); }
  // Closed ids are kept for the whole test, so this relies on the lobby giving new connections new
  // ids.
  bool Closed(ConnectionId id) const { return closed_.contains(id); }

  // Actions are taken in the order the lobby queued them, which lets this catch a text sent to a
  // connection after its close.
  void Collect() {
    for (const Action& action : lobby_.TakeActions()) {
      if (action.kind == Action::Kind::Send) {
        EXPECT_FALSE(closed_.contains(action.connection)) << "sent after close: " << action.text;
        sent_[action.connection].push_back(action.text);
      } else {
        closed_.insert(action.connection);
      }
    }
    for (std::string& line : lobby_.TakeLog()) log_.push_back(std::move(line));
  }

  // Two players seated in a started set; returns the room's code.
  std::string StartSet() {
    // Both seats are replaced on each call, so a test can start one set after another; tokens and
    // ids of the earlier set are lost.
    left_ = Connect("10.0.0.1");
    Send(left_, CREATE + "Ann");
    const Texts created = Got(left_);
    EXPECT_EQ(created.size(), 1u);
    // The answer is "room CODE SIDE TOKEN": the six-character code starts at 5, the side stands at
    // 12 and the token starts at 14.
    const std::string code = created.at(0).substr(5, 6);
    leftToken_ = created.at(0).substr(14);
    right_ = Connect("10.0.0.2");
    Send(right_, "join 1 " + code + " Bob");
    rightToken_ = Got(right_).at(0).substr(14);
    // Drops the news of Bob and the start, so a test sees only what follows its own messages.
    Got(left_);
    return code;
  }
  // Both seats send the same hash, which settles the shot and gives the turn to side `next`. Shot
  // 0 stands for the starting state and must be agreed before the first input. The last digit
  // follows the shot number, so neighbouring shots have different hashes.
  void AgreeOnShot(int shot, int next) {
    const std::string hash = "hash " + std::to_string(shot) + " 00000000000000a" +
                             std::to_string(shot % 10) + " " + std::to_string(next);
    Send(left_, hash);
    Send(right_, hash);
  }

  Lobby lobby_;
  double now_ = 0;
  std::map<ConnectionId, Texts> sent_;
  std::set<ConnectionId> closed_;
  Texts log_;
  ConnectionId left_ = 0;
  ConnectionId right_ = 0;
  std::string leftToken_;
  std::string rightToken_;
};

// The creator gets its seat alone; the second player's arrival completes the room and starts the
// set. The start carries the creator's settings and both names.
TEST_F(LobbyTest, CreatingAndJoiningStartsASetFromTheServersSeed) {
  const ConnectionId ann = Connect();
  Send(ann, CREATE + "Ann");
  const Texts created = Got(ann);
  ASSERT_EQ(created.size(), 1u);
  const auto seated = ParseServerMessage(created[0]).message;
  ASSERT_TRUE(seated.has_value()) << created[0];
  const Seated room = std::get<Seated>(*seated);
  EXPECT_EQ(room.side, LEFT_SIDE);
  EXPECT_EQ(lobby_.RoomCount(), 1u);

  const ConnectionId bob = Connect("10.0.0.2");
  Send(bob, "join 1 " + room.code + " Bob");
  const Texts joined = Got(bob);
  ASSERT_EQ(joined.size(), 3u);
  EXPECT_TRUE(joined[0].starts_with("room " + room.code + " 2 ")) << joined[0];
  // Each seat has its own token, since the token is what lets a player take that seat again.
  EXPECT_NE(joined[0].substr(14), room.token);
  EXPECT_EQ(joined[1], "peer 1 Ann");
  const auto start = ParseServerMessage(joined[2]).message;
  ASSERT_TRUE(start.has_value()) << joined[2];
  const SetStart& set = std::get<SetStart>(*start);
  EXPECT_EQ(set.settings, (SetSettings{9, 2, 2, 75, 0}));
  EXPECT_EQ(set.names, (std::array<Name, 2>{"Ann", "Bob"}));
  // Both players get the identical start text, so their games begin from the same seed.
  EXPECT_EQ(Got(ann), (Texts{"peer 2 Bob", joined[2]}));

  const ConnectionId carl = Connect("10.0.0.3");
  Send(carl, "join 1 " + room.code + " Carl");
  EXPECT_EQ(Got(carl), Texts{"error room-full"});
}

TEST_F(LobbyTest, OnlyTheSideWhoseTurnItIsPlaysAndItsInputsReachTheOthers) {
  const std::string code = StartSet();
  const ConnectionId watcher = Connect("10.0.0.3");
  Send(watcher, "watch 1 " + code);
  Got(watcher);

  // Nobody owns the stream before both sides agree on the starting state.
  Send(left_, "input 1 char 32");
  EXPECT_EQ(Got(left_), Texts{"error not-your-turn"});
  AgreeOnShot(0, 2);
  EXPECT_EQ(Got(left_), Texts{"shot 0 2"});
  EXPECT_EQ(Got(right_), Texts{"shot 0 2"});
  EXPECT_EQ(Got(watcher), Texts{"shot 0 2"});

  // Side 2 has the turn. Two inputs may share step 5, and they go to the other player and the
  // watcher but not back to the sender.
  Send(right_, "input 5 ext 72");
  Send(right_, "input 5 idle 3");
  Send(left_, "input 6 char 13");
  EXPECT_EQ(Got(right_), Texts{});
  EXPECT_EQ(Got(left_), (Texts{"input 5 ext 72", "input 5 idle 3", "error not-your-turn"}));
  EXPECT_EQ(Got(watcher), (Texts{"input 5 ext 72", "input 5 idle 3"}));

  // The game reads its stream in order.
  Send(right_, "input 4 char 13");
  EXPECT_EQ(Got(right_), Texts{"error malformed"});

  // Once the shooter's game has ended the shot it sends nothing but its hash
  // until both agree; a hash for another shot, or a second one, is not due.
  Send(right_, "hash 1 00000000000000a1 1");
  Send(right_, "input 9 char 13");
  Send(right_, "hash 1 00000000000000a1 1");
  Send(left_, "hash 2 00000000000000a1 1");
  EXPECT_EQ(Got(right_), (Texts{"error not-due", "error not-due"}));
  EXPECT_EQ(Got(left_), Texts{"error not-due"});
  // The second matching hash closes the shot and passes the turn to the left side, whose input is
  // then relayed.
  Send(left_, "hash 1 00000000000000a1 1");
  EXPECT_EQ(Got(right_), Texts{"shot 1 1"});
  Send(left_, "input 9 char 32");
  EXPECT_EQ(Got(right_), Texts{"input 9 char 32"});

  // A watcher only watches.
  Send(watcher, "input 10 char 32");
  EXPECT_EQ(Got(watcher), (Texts{"shot 1 1", "input 9 char 32", "error not-your-turn"}));
}

TEST_F(LobbyTest, DifferingHashesOrResultsStopTheSetOnBothSides) {
  struct Case {
    std::string left;
    std::string right;
    std::string told;
  };
  // The first case differs in the hash, the second only in the side that plays next.
  const std::vector<Case> cases = {
      {"hash 0 00000000000000a0 1", "hash 0 00000000000000b0 1", "desync 0"},
      // The next side is part of the state both must agree on.
      {"hash 0 00000000000000a0 1", "hash 0 00000000000000a0 2", "desync 0"},
  };
  for (const Case& c : cases) {
    StartSet();
    Send(left_, c.left);
    Send(right_, c.right);
    EXPECT_EQ(Got(left_), Texts{c.told});
    EXPECT_EQ(Got(right_), Texts{c.told});
    EXPECT_TRUE(Closed(left_) && Closed(right_));
    // The server reports a disconnect even for connections the lobby closed itself, so the next
    // case starts with these gone.
    Drop(left_);
    Drop(right_);
  }
  EXPECT_EQ(lobby_.RoomCount(), 0u);

  // Claims of the end are compared as well. Shot 0 is already agreed, so the desync names shot 1,
  // the one that would come next.
  StartSet();
  AgreeOnShot(0, 1);
  Got(left_);
  Got(right_);
  Send(left_, "over 6 4");
  Send(right_, "over 4 6");
  EXPECT_EQ(Got(left_), Texts{"desync 1"});
  EXPECT_TRUE(Closed(right_));
}

TEST_F(LobbyTest, AnAgreedEndGivesTheResultAndClosesTheRoom) {
  StartSet();
  // Not before the set has begun.
  Send(left_, "over 6 4");
  EXPECT_EQ(Got(left_), Texts{"error not-due"});
  AgreeOnShot(0, 1);
  Got(left_);
  Got(right_);
  // Nor while a shot's hashes are coming in.
  Send(left_, "hash 1 00000000000000a1 1");
  Send(right_, "over 6 4");
  EXPECT_EQ(Got(right_), Texts{"error not-due"});
  // Completes shot 1 and leaves the turn with the left side, so that ending the set is allowed
  // again.
  Send(right_, "hash 1 00000000000000a1 1");
  Got(left_);
  Got(right_);
  Send(left_, "over 6 4");
  // It is still the left side's turn, but its claim has ended its part of the set, so the input is
  // refused.
  Send(left_, "input 3 char 32");
  EXPECT_EQ(Got(left_), Texts{"error not-due"});
  Send(right_, "over 6 4");
  EXPECT_EQ(Got(left_), Texts{"result 6 4"});
  EXPECT_EQ(Got(right_), Texts{"result 6 4"});
  EXPECT_TRUE(Closed(left_) && Closed(right_));
  EXPECT_EQ(lobby_.RoomCount(), 0u);
  // Without refereeing the sides' agreement is the result.
  EXPECT_TRUE(lobby_.TakeRefereeJobs().empty());
}

TEST_F(LobbyTest, ADroppedPlayerComesBackWithItsTokenAndCatchesUp) {
  const std::string code = StartSet();
  AgreeOnShot(0, 1);
  Send(left_, "input 3 char 32");
  Send(left_, "input 4 mouse 10 20 1");
  Got(left_);
  Got(right_);

  // The clock is set by hand, so the seat is held from 100 until 190 and the Tick at 189.5 falls
  // just inside that time.
  now_ = 100;
  Drop(right_);
  EXPECT_EQ(Got(left_), Texts{"waiting 2 90"});
  // The set goes on for the side still there; the log keeps it, a run of
  // idle reports as one.
  Send(left_, "input 5 idle 3");
  Send(left_, "input 6 idle 2");
  Send(left_, "input 7 char 13");
  At(189.5);
  EXPECT_FALSE(Closed(left_));

  const ConnectionId thief = Connect("10.0.0.9");
  // The token is genuine, but Ann is still connected. The answer is the same as for a wrong token,
  // so it does not tell the two apart.
  Send(thief, "rejoin 1 " + code + " " + leftToken_);  // that seat is not free
  Send(thief, "rejoin 1 " + code + " 0123456789abcdef0123456789abcdef");
  EXPECT_EQ(Got(thief), (Texts{"error bad-token", "error bad-token"}));

  const ConnectionId back = Connect("10.0.0.2");
  Send(back, "rejoin 1 " + code + " " + rightToken_);
  const Texts caughtUp = Got(back);
  // The seat, two names, the start, five log entries and "live" make ten. The idle reports of 3
  // and 2 steps arrive as one entry with the later step, "input 6 idle 5".
  ASSERT_EQ(caughtUp.size(), 10u);
  EXPECT_EQ(caughtUp[0], "room " + code + " 2 " + rightToken_);
  EXPECT_EQ(Texts(caughtUp.begin() + 1, caughtUp.end()),
            (Texts{"peer 1 Ann", "peer 2 Bob", caughtUp[3], "shot 0 1", "input 3 char 32",
                   "input 4 mouse 10 20 1", "input 6 idle 5", "input 7 char 13", "live"}));
  EXPECT_TRUE(caughtUp[3].starts_with("start ") &&
              caughtUp[3].ends_with(" " + SETTINGS + " Ann Bob"))
      << caughtUp[3];
  EXPECT_EQ(Got(left_), Texts{"back 2"});
  // After "live" the returned player is served like before, with inputs relayed as they come.
  Send(left_, "input 8 char 32");
  EXPECT_EQ(Got(back), Texts{"input 8 char 32"});
}

TEST_F(LobbyTest, APlayerWhoDoesNotComeBackInTimeEndsTheSet) {
  const std::string code = StartSet();
  now_ = 10;
  // The seat is held for 90 seconds from 10, so the deadline is 100.
  Drop(left_);
  EXPECT_EQ(Got(right_), Texts{"waiting 1 90"});
  // A watcher arriving later sees the time that is left.
  now_ = 40;
  const ConnectionId watcher = Connect("10.0.0.3");
  Send(watcher, "watch 1 " + code);
  const Texts watched = Got(watcher);
  ASSERT_GE(watched.size(), 2u);
  // At 40 there are 100 - 40 = 60 seconds left. The notice comes just before the closing "live",
  // after the log.
  EXPECT_EQ(watched[watched.size() - 2], "waiting 1 60");
  At(60);
  At(99.9);
  EXPECT_EQ(Got(right_), Texts{});
  // The deadline itself counts as too late: 99.9 is still quiet, and 100 ends the set for the
  // player and the watcher.
  At(100);
  EXPECT_EQ(Got(right_), Texts{"left 1"});
  EXPECT_EQ(Got(watcher), Texts{"left 1"});
  EXPECT_TRUE(Closed(right_) && Closed(watcher));
  EXPECT_EQ(lobby_.RoomCount(), 0u);
  const ConnectionId late = Connect("10.0.0.1");
  // The room is gone together with its tokens, so even the right one finds nothing.
  Send(late, "rejoin 1 " + code + " " + leftToken_);
  EXPECT_EQ(Got(late), Texts{"error no-such-room"});
}

TEST_F(LobbyTest, ALateWatcherSeesEverythingSoFarThenLive) {
  const std::string code = StartSet();
  AgreeOnShot(0, 2);
  // The log must keep the turns in order: shot 0 hands the turn to side 2, its input follows, and
  // shot 1 ends it.
  Send(right_, "input 1 char 49");
  AgreeOnShot(1, 1);
  const ConnectionId watcher = Connect("10.0.0.3");
  Send(watcher, "watch 1 " + code);
  const Texts watched = Got(watcher);
  ASSERT_EQ(watched.size(), 8u);
  EXPECT_EQ(watched[0], "watching " + code);
  EXPECT_EQ(watched[1], "peer 1 Ann");
  EXPECT_EQ(watched[2], "peer 2 Bob");
  EXPECT_TRUE(watched[3].starts_with("start ") && watched[3].ends_with(" " + SETTINGS + " Ann Bob"))
      << watched[3];
  EXPECT_EQ(Texts(watched.begin() + 4, watched.end()),
            (Texts{"shot 0 2", "input 1 char 49", "shot 1 1", "live"}));
  // A watcher leaving ends its own connection and nothing else, unlike a player leaving.
  Send(watcher, "leave");
  EXPECT_TRUE(Closed(watcher));
  EXPECT_FALSE(Closed(left_));
}

// A started set with a watcher from the start, played by a list of
// messages, and what a watcher arriving afterwards catches up on.
class LobbyLogTest : public LobbyTest {
 protected:
  // One message of a scripted set, written so that a case reads as a list of who sends what.
  struct Play {
    int side;  // the sender; 0: both seats send it (a hash)
    std::string text;
  };

  // Sends each play in turn; returns the inputs among them, which everyone
  // else must be sent live.
  Texts PlayAll(const std::vector<Play>& plays) {
    Texts inputs;
    for (const Play& play : plays) {
      // Side 0 passes both conditions, so the left seat sends first and then the right one. Such
      // plays are hashes and are left out of the returned inputs.
      if (play.side != RIGHT_SIDE) Send(left_, play.text);
      if (play.side != LEFT_SIDE) Send(right_, play.text);
      if (play.side != 0) inputs.push_back(play.text);
    }
    return inputs;
  }
  // The inputs among what `id` was sent since the last look.
  Texts InputsGot(ConnectionId id) {
    // Got empties the list, so shots and other messages read here are gone for later checks.
    Texts inputs;
    for (std::string& text : Got(id)) {
      if (text.starts_with("input ")) inputs.push_back(std::move(text));
    }
    return inputs;
  }
  // Whether either seat was refused anything since the last look.
  bool SeatsRefused() {
    // Reads and empties both seats' messages. A refused play would otherwise show only as a
    // missing log entry.
    Texts got = Got(left_);
    const Texts right = Got(right_);
    got.insert(got.end(), right.begin(), right.end());
    return std::any_of(got.begin(), got.end(),
                       [](const std::string& text) { return text.starts_with("error "); });
  }
  // What a watcher arriving now is sent after the seats and the start.
  Texts LateWatcherCatchUp(const std::string& code) {
    const ConnectionId late = Connect("10.0.0.3");
    Send(late, "watch 1 " + code);
    Texts watched = Got(late);
    // Gives the watcher's place back, so the room is as it was before the look.
    Drop(late);
    // The first four are "watching", the two names and the start. A shorter answer is returned
    // whole, so that a refusal shows up in the failed comparison.
    if (watched.size() < 4) return watched;
    return Texts(watched.begin() + 4, watched.end());
  }
};

// Idle reports in a row share one log entry, so a long set's log holds only
// its real inputs and shots; every report is still relayed as it was sent.
TEST_F(LobbyLogTest, IdleReportsInARowMergeInTheLog) {
  struct Case {
    std::string what;
    std::vector<Play> plays;
    Texts logged;  // what a late watcher catches up on after "shot 0 1"
  };
  // Both settle shot 1; they differ in who plays next, which separates a shot within one side's
  // turn from a change of sides.
  const std::string agreeNext1 = "hash 1 00000000000000a1 1";
  const std::string agreeNext2 = "hash 1 00000000000000a1 2";
  // An idle entry holds at most 65535. 65000 + 535 fills it exactly, so the next report starts a
  // new entry. 65534 + 2 would go one over, so the 2 is not split but stands alone and then grows
  // to 2 + 7 = 9.
  const std::vector<Case> cases = {
      {"a run merges into its last step and its total",
       {{1, "input 3 idle 2"}, {1, "input 3 idle 1"}, {1, "input 9 idle 4"}},
       {"input 9 idle 7"}},
      {"no merge across a shot",
       {{1, "input 3 idle 2"}, {0, agreeNext1}, {1, "input 5 idle 2"}},
       {"input 3 idle 2", "shot 1 1", "input 5 idle 2"}},
      {"no merge across the other side's turn",
       {{1, "input 3 idle 2"}, {0, agreeNext2}, {2, "input 5 idle 2"}, {2, "input 6 idle 1"}},
       {"input 3 idle 2", "shot 1 2", "input 6 idle 3"}},
      {"no merge across another input",
       {{1, "input 3 idle 2"},
        {1, "input 4 char 32"},
        {1, "input 5 idle 2"},
        {1, "input 6 mouse 1 2 0"},
        {1, "input 7 idle 1"},
        {1, "input 8 clock 99"},
        {1, "input 9 idle 1"},
        {1, "input 9 ext 72"},
        {1, "input 10 idle 1"},
        {1, "input 11 idle 1"}},
       {"input 3 idle 2", "input 4 char 32", "input 5 idle 2", "input 6 mouse 1 2 0",
        "input 7 idle 1", "input 8 clock 99", "input 9 idle 1", "input 9 ext 72",
        "input 11 idle 2"}},
      {"a run fills up to the cap, then starts a new entry",
       {{1, "input 1 idle 65000"},
        {1, "input 2 idle 535"},
        {1, "input 3 idle 1"},
        {1, "input 4 idle 65535"},
        {1, "input 5 idle 1"}},
       {"input 2 idle 65535", "input 3 idle 1", "input 4 idle 65535", "input 5 idle 1"}},
      {"one step over the cap is an entry of its own",
       {{1, "input 1 idle 65534"}, {1, "input 2 idle 2"}, {1, "input 3 idle 7"}},
       {"input 1 idle 65534", "input 3 idle 9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string code = StartSet();
    // This watcher is there from the start and must see the reports unmerged, while the late one
    // gets the merged log.
    const ConnectionId early = Connect("10.0.0.3");
    Send(early, "watch 1 " + code);
    AgreeOnShot(0, 1);
    Got(early);
    const Texts relayed = PlayAll(c.plays);
    EXPECT_FALSE(SeatsRefused());
    EXPECT_EQ(InputsGot(early), relayed);
    Texts expected = {"shot 0 1"};
    expected.insert(expected.end(), c.logged.begin(), c.logged.end());
    expected.push_back("live");
    EXPECT_EQ(LateWatcherCatchUp(code), expected);
    // Ends the room at once; merely dropping the seats would keep it waiting for the players to
    // return.
    Send(left_, "leave");
    for (ConnectionId id : {left_, right_, early}) Drop(id);
  }
}

TEST_F(LobbyTest, LeavingAbandonsTheSetAtOnce) {
  StartSet();
  // Unlike a lost connection, "leave" gives no time to come back: the other player is told and the
  // room closes in the same call.
  Send(right_, "leave");
  EXPECT_EQ(Got(left_), Texts{"left 2"});
  EXPECT_TRUE(Closed(left_) && Closed(right_));
  EXPECT_EQ(lobby_.RoomCount(), 0u);
}

TEST_F(LobbyTest, OneConnectionEntersOneRoomOfItsOwnVersion) {
  const ConnectionId ann = Connect();
  Send(ann, "input 1 char 32");
  EXPECT_EQ(Got(ann), Texts{"error not-in-room"});
  Send(ann, CREATE + "Ann");
  Got(ann);
  Send(ann, CREATE + "Ann");
  EXPECT_EQ(Got(ann), Texts{"error already-in-room"});
  const ConnectionId old = Connect();
  // A wrong version closes the connection, and what it sends afterwards gets no answer at all.
  Send(old, "create 2 " + SETTINGS + " Ann");
  EXPECT_EQ(Got(old), Texts{"error version"});
  EXPECT_TRUE(Closed(old));
  Send(old, CREATE + "Ann");
  EXPECT_EQ(Got(old), Texts{});
}

TEST_F(LobbyTest, RepeatedRefusalsCloseTheConnection) {
  const ConnectionId hostile = Connect();
  // Seven refusals and the accepted create give eight answers. The good message does not reset the
  // count, so the next nonsense is the eighth refusal and the last one allowed.
  for (int i = 0; i < 7; ++i) Send(hostile, "nonsense");
  Send(hostile, CREATE + "Mal");
  const Texts got = Got(hostile);
  ASSERT_EQ(got.size(), 8u);
  EXPECT_TRUE(got.back().starts_with("room ")) << got.back();
  EXPECT_FALSE(Closed(hostile));
  Send(hostile, "nonsense");
  EXPECT_TRUE(Closed(hostile));
  EXPECT_EQ(Got(hostile), (Texts{"error malformed", "error too-many-errors"}));
}

TEST_F(LobbyTest, FloodsAreRefusedThenClosed) {
  StartSet();
  AgreeOnShot(0, 1);
  Got(right_);
  // The clock stands still, so no budget comes back: 200 - 2 = 198 reports reach the right side.
  // The ninety-ninth and later ones past that are not needed to close the connection; eight
  // refusals do it.
  for (int i = 0; i < 300; ++i) Send(left_, "input 1 idle 1");
  // Two hundred at once (the create and the hash were two), then a hundred a
  // second; the flood beyond ends the connection after as many refusals as
  // it may have.
  EXPECT_EQ(Got(right_).size(), 198u);
  const Texts refused = Got(left_);
  // "shot 0 1" was still unread, then come eight refusals and the closing error.
  EXPECT_EQ(refused.size(), 1u + 8u + 1u);
  EXPECT_EQ(refused[1], "error too-fast");
  EXPECT_EQ(refused.back(), "error too-many-errors");
  EXPECT_TRUE(Closed(left_));
}

TEST_F(LobbyTest, ConnectionsThatNeverEnterARoomAreClosed) {
  const ConnectionId idle = Connect();
  const ConnectionId player = Connect();
  Send(player, CREATE + "Ann");
  At(9.9);
  EXPECT_FALSE(Closed(idle));
  At(10);
  EXPECT_EQ(Got(idle), Texts{"error timeout"});
  EXPECT_TRUE(Closed(idle));
  // Sitting alone in a room is enough to be kept; the ten seconds apply to connections outside
  // one.
  EXPECT_FALSE(Closed(player));
}

TEST_F(LobbyTest, ShuttingDownTellsEveryoneAndClosesEverything) {
  StartSet();
  // Connected but in no room, to show that the shutdown reaches such connections too.
  const ConnectionId idle = Connect("10.0.0.3");
  lobby_.Shutdown();
  // Shutdown is called on the lobby directly, so its actions have to be collected here.
  Collect();
  for (ConnectionId id : {left_, right_, idle}) {
    EXPECT_EQ(Got(id), Texts{"shutdown"});
    EXPECT_TRUE(Closed(id));
  }
  EXPECT_EQ(lobby_.RoomCount(), 0u);
}

// A lobby whose rooms wait for the referee once both sides end a set alike.
class RefereeTest : public LobbyTest {
 protected:
  // Static, because it is called to build the base class's argument before this object exists.
  static LobbyLimits Refereeing() {
    LobbyLimits limits;
    limits.room.referee = true;
    return limits;
  }
  RefereeTest() : LobbyTest(Refereeing()) {}

  // A set with a watcher, played through three shots to both sides' claim
  // of 6:4; returns the referee's job for it.
  RefereeJob PlayToTheClaims() {
    code_ = StartSet();
    watcher_ = Connect("10.0.0.3");
    Send(watcher_, "watch 1 " + code_);
    AgreeOnShot(0, 1);
    Send(left_, "input 3 char 32");
    Send(left_, "input 4 idle 2");
    Send(left_, "input 5 idle 1");
    AgreeOnShot(1, 2);
    Send(right_, "input 9 ext 72");
    AgreeOnShot(2, 1);
    Send(left_, "over 6 4");
    Send(right_, "over 6 4");
    // Empties the three lists, so that a test sees only what happens after the claims.
    for (ConnectionId id : {left_, right_, watcher_}) Got(id);
    std::vector<RefereeJob> jobs = lobby_.TakeRefereeJobs();
    EXPECT_EQ(jobs.size(), 1u);
    // An empty job stands in when none came, so the failed expectation above is reported instead
    // of reading past the end of the list.
    return jobs.empty() ? RefereeJob{} : std::move(jobs[0]);
  }
  // The log is not emptied between cases; the room's code in the line ties the match to the
  // current room.
  bool Logged(const std::string& line) const {
    return std::find(log_.begin(), log_.end(), "room " + code_ + ": " + line) != log_.end();
  }

  std::string code_;
  ConnectionId watcher_ = 0;
};

TEST_F(RefereeTest, AgreeingClaimsWaitForTheRefereeWhoGetsTheRoomsLog) {
  const RefereeJob job = PlayToTheClaims();
  EXPECT_EQ(job.code, code_);
  const ConnectionId late = Connect("10.0.0.4");
  Send(late, "watch 1 " + code_);
  const Texts caughtUp = Got(late);
  // Four messages before the log, six log entries and "live" make eleven. The comparisons below
  // cut off the first four and the last.
  ASSERT_EQ(caughtUp.size(), 11u);
  EXPECT_EQ(Serialize(job.start), caughtUp[3]);
  // The log as a late watcher has it: the idle run merged.
  Texts logged;
  for (const ServerMessage& message : job.log) logged.push_back(Serialize(message));
  EXPECT_EQ(logged, Texts(caughtUp.begin() + 4, caughtUp.end() - 1));
  EXPECT_EQ(logged, (Texts{"shot 0 1", "input 3 char 32", "input 5 idle 3", "shot 1 2",
                           "input 9 ext 72", "shot 2 1"}));
  // Nothing is decided yet, and the set is over for both sides.
  EXPECT_FALSE(Closed(left_) || Closed(right_) || Closed(watcher_));
  EXPECT_TRUE(Logged("both sides end the set 6:4, the referee plays it again"));
  // The last shot gave the left side the turn, so these are refused because the claims are in, not
  // because of whose turn it is.
  Send(left_, "input 10 char 32");
  Send(left_, "over 6 4");
  EXPECT_EQ(Got(left_), (Texts{"error not-due", "error not-due"}));
  EXPECT_EQ(Got(right_), Texts{});
  // A job is handed out once: it was taken in PlayToTheClaims, and the repeated claim makes no
  // second one.
  EXPECT_TRUE(lobby_.TakeRefereeJobs().empty());
  EXPECT_EQ(lobby_.RoomCount(), 1u);
}

TEST_F(RefereeTest, TheRefereesAnswerIsTheResult) {
  struct Case {
    std::string what;
    // With no value the referee could not finish the set, and `problem` says why. The players are
    // told "desync 3" because shots 0, 1 and 2 were agreed.
    std::optional<Rounds> rounds;
    std::string problem;
    std::string told;
    std::string logged;
  };
  const std::vector<Case> cases = {
      {"the referee agrees", Rounds{6, 4}, "", "result 6 4", "set over, rounds 6:4, room closed"},
      {"the referee's rounds go out even when both claims differ from them", Rounds{5, 5}, "",
       "result 5 5",
       "set over, rounds 5:5, not 6:4 as \"Ann\" claimed, not 6:4 as \"Bob\" claimed, "
       "room closed"},
      {"a set the referee cannot play to its end is a desync", std::nullopt,
       "the log ends before the set does", "desync 3",
       "the referee could not play the set to its end (the log ends before the set does), "
       "room closed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RefereeJob job = PlayToTheClaims();
    // The answer names the room by code and job id, the pair the lobby checks before it acts on
    // it.
    lobby_.Refereed(job.code, job.id, c.rounds, c.problem);
    Collect();
    for (ConnectionId id : {left_, right_, watcher_}) {
      EXPECT_EQ(Got(id), Texts{c.told});
      EXPECT_TRUE(Closed(id));
    }
    EXPECT_TRUE(Logged(c.logged)) << c.logged;
    EXPECT_EQ(lobby_.RoomCount(), 0u);
    for (ConnectionId id : {left_, right_, watcher_}) Drop(id);
  }
}

TEST_F(RefereeTest, AnAnswerForARoomThatHasEndedIsIgnored) {
  struct Case {
    std::string what;
    // Runs after the set has been played. It captures the fixture, not the ids, so it acts on the
    // seats of the current case.
    std::function<void()> meanwhile;
  };
  const std::vector<Case> cases = {
      {"a player left", [this] { Send(left_, "leave"); }},
      {"both players dropped and did not come back",
       [this] {
         Drop(left_);
         Drop(right_);
         // A room waiting for the referee still holds dropped seats for 90 seconds, and this Tick
         // lands exactly on the deadline.
         At(now_ + 90);
       }},
      {"the server shut down",
       [this] {
         lobby_.Shutdown();
         Collect();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RefereeJob job = PlayToTheClaims();
    c.meanwhile();
    EXPECT_EQ(lobby_.RoomCount(), 0u);
    // Throws away what the room's end told them, so the check after the late answer must find
    // nothing.
    for (ConnectionId id : {left_, right_, watcher_}) Got(id);
    lobby_.Refereed(job.code, job.id, Rounds{6, 4}, "");
    Collect();
    for (ConnectionId id : {left_, right_, watcher_}) EXPECT_EQ(Got(id), Texts{});
    EXPECT_TRUE(Logged("the referee's answer came after the room closed, ignored"));
    for (ConnectionId id : {left_, right_, watcher_}) Drop(id);
  }
  // A room waits for its own job: another's answer changes nothing.
  const RefereeJob job = PlayToTheClaims();
  // The code matches but the id does not. The room stays open and still accepts the answer to its
  // own job afterwards.
  lobby_.Refereed(job.code, job.id + 1, Rounds{9, 1}, "");
  Collect();
  EXPECT_EQ(Got(left_), Texts{});
  EXPECT_EQ(lobby_.RoomCount(), 1u);
  lobby_.Refereed(job.code, job.id, Rounds{6, 4}, "");
  Collect();
  EXPECT_EQ(Got(left_), Texts{"result 6 4"});
}

TEST_F(RefereeTest, ClaimsThatDifferAreADesyncWithoutTheReferee) {
  StartSet();
  AgreeOnShot(0, 1);
  Got(left_);
  Got(right_);
  // With the referee turned on, differing claims still end the set at once and no job is made.
  Send(left_, "over 6 4");
  Send(right_, "over 4 6");
  EXPECT_EQ(Got(left_), Texts{"desync 1"});
  EXPECT_EQ(Got(right_), Texts{"desync 1"});
  EXPECT_TRUE(lobby_.TakeRefereeJobs().empty());
  EXPECT_EQ(lobby_.RoomCount(), 0u);
}

class LimitsTest : public LobbyTest {
 protected:
  static LobbyLimits Small() {
    LobbyLimits limits;
    limits.maxConnectionsPerAddress = 3;
    limits.maxAddresses = 4;
    // The budgets are pairs of refill per second and most at once: two rooms at once and then one
    // every ten seconds, three tries and then one every two.
    limits.createsPerAddress = {0.1, 2};
    limits.joinsPerAddress = {0.5, 3};
    limits.messagesPerConnection = {10, 20};
    // Small enough to fill with a few messages, while the message budget of 20 leaves room to do
    // so without being refused as too fast.
    limits.room.maxLogEntries = 5;
    limits.room.maxWatchers = 1;
    return limits;
  }
  LimitsTest() : LobbyTest(Small()) {}
};

TEST_F(LimitsTest, EachAddressHasItsShareOfConnections) {
  std::vector<ConnectionId> first;
  for (int i = 0; i < 3; ++i) first.push_back(Connect("10.0.0.1"));
  EXPECT_FALSE(lobby_.Connect("10.0.0.1", now_).has_value());
  // A disconnect frees a place, so the same address can connect again.
  Drop(first[0]);
  Connect("10.0.0.1");
  Connect("10.0.0.2");
  Connect("10.0.0.3");
  const ConnectionId fourth = Connect("10.0.0.4");
  // The table of addresses is bounded too, until one is forgotten.
  EXPECT_FALSE(lobby_.Connect("10.0.0.5", now_).has_value());
  Drop(fourth);
  // The Tick lets the lobby forget the fourth address, which has no connections and no spent
  // budget left, and the fifth takes its place.
  At(1);
  Connect("10.0.0.5");
  // Three from the first address and one each from the second, third and fifth.
  EXPECT_EQ(lobby_.ConnectionCount(), 6u);
}

TEST_F(LimitsTest, RoomsAndCodeGuessesAreRateLimitedPerAddress) {
  std::vector<ConnectionId> creators;
  for (int i = 0; i < 3; ++i) {
    creators.push_back(Connect("10.0.0.1"));
    Send(creators.back(), CREATE + "Ann");
  }
  EXPECT_EQ(Got(creators[2]), Texts{"error too-many-rooms"});
  EXPECT_EQ(lobby_.RoomCount(), 2u);

  // A guesser gets three tries at once, then one every two seconds, whatever
  // its connections.
  const ConnectionId guesser = Connect("10.0.0.2");
  const ConnectionId other = Connect("10.0.0.2");
  Send(guesser, "join 1 AAAAAA Mal");
  Send(guesser, "watch 1 AAAAAB");
  // The budget belongs to the address: two tries on the first connection and one here use up all
  // three, and watching counts the same as joining.
  Send(other, "join 1 AAAAAC Mal");
  Send(other, "join 1 AAAAAD Mal");
  EXPECT_EQ(Got(guesser), (Texts{"error no-such-room", "error no-such-room"}));
  EXPECT_EQ(Got(other), (Texts{"error no-such-room", "error too-many-tries"}));
  // Two seconds at 0.5 a second give back exactly one try.
  now_ = 2;
  Send(other, "join 1 AAAAAE Mal");
  EXPECT_EQ(Got(other), Texts{"error no-such-room"});
  // Ten seconds later another room may be opened from the first address.
  now_ = 10;
  // The first address already has its three connections, so one must go before another can be
  // accepted.
  Drop(creators[2]);
  const ConnectionId later = Connect("10.0.0.1");
  Send(later, CREATE + "Ann");
  EXPECT_TRUE(Got(later).at(0).starts_with("room "));
}

TEST_F(LimitsTest, ARoomsLogAndWatchersAreBounded) {
  const std::string code = StartSet();
  const ConnectionId first = Connect("10.0.0.3");
  const ConnectionId second = Connect("10.0.0.3");
  Send(first, "watch 1 " + code);
  Send(second, "watch 1 " + code);
  EXPECT_EQ(Got(second), Texts{"error room-full"});
  AgreeOnShot(0, 1);
  // The shot and three inputs, then a run of idle reports that takes the
  // last entry: the log is full, but more idle reports still merge.
  for (int step = 1; step <= 3; ++step) Send(left_, "input " + std::to_string(step) + " char 32");
  // Ten reports merge into the fifth entry. With the create, the hash and the three characters the
  // left side has sent 15 of its 20 messages, so the next one fails because of the log and not the
  // rate.
  for (int step = 4; step <= 13; ++step) Send(left_, "input " + std::to_string(step) + " idle 1");
  EXPECT_FALSE(Closed(left_));
  // A character cannot merge, so it would need a sixth entry. The set ends for players and watcher
  // alike.
  Send(left_, "input 14 char 32");
  EXPECT_EQ(Got(right_).back(), "error set-too-long");
  EXPECT_TRUE(Closed(left_) && Closed(right_) && Closed(first));
  EXPECT_EQ(lobby_.RoomCount(), 0u);
}

TEST_F(LimitsTest, AddressesWithNothingToLimitAreForgotten) {
  const ConnectionId a = Connect("10.0.0.1");
  Send(a, CREATE + "Ann");
  Drop(a);
  At(1);
  // The address has no connection left, but forgetting it now would hand back its spent room
  // budget early.
  EXPECT_EQ(lobby_.AddressCount(), 1u);  // its room budget is still spent
  // One creation comes back after ten seconds at 0.1 a second, so by 30 the budget is full and
  // nothing is left to remember.
  At(30);
  EXPECT_EQ(lobby_.AddressCount(), 0u);
}

}  // namespace
