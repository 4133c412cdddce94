// A hostile client against the real server: malformed and oversized
// messages, inputs out of turn, floods, connections that never speak or
// trickle, and more connections than an address may have. The server must
// refuse, close and carry on, serving an honest client at once and holding
// no more memory than before.

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "online/referee.h"
#include "server_process.h"
#include "web_socket_client.h"

namespace {

using test_client::Clock;
using test_client::Socket;
using test_client::WebSocket;
using namespace std::chrono_literals;

// Short timeouts keep the test short; the limits are the server's own.
const std::vector<std::string> QUICK = {"--handshake-timeout", "1", "--idle-timeout", "2"};

// AddressSanitizer keeps freed memory in quarantine, so a server built with
// it grows with every message however well it frees: no memory bound holds.
#ifdef __SANITIZE_ADDRESS__
constexpr bool MEMORY_BOUNDS_HOLD = false;
#else
constexpr bool MEMORY_BOUNDS_HOLD = true;
#endif

// An honest client can still open a room at once.
void ExpectServing(ServerProcess& server) {
  WebSocket honest(server.Port());
  ASSERT_EQ(honest.HandshakeStatus(), 101);
  ASSERT_TRUE(honest.SendText("create 1 12-1-1-50-1 Honest"));
  const auto reply = honest.Receive(Clock::now() + 2s);
  ASSERT_TRUE(reply.has_value());
  EXPECT_TRUE(reply->starts_with("room ")) << *reply;
  ASSERT_TRUE(server.Running());
}

TEST(HostileClient, MalformedMessagesAreRefusedThenTheConnectionClosed) {
  ServerProcess server(QUICK);
  WebSocket hostile(server.Port());
  const std::vector<std::string> junk = {
      "",
      "create",
      "create 1 12-1-1-50-1 Ann Bob",
      "create 1 12-1-1-50-1 A\x01",
      std::string(10, '\0'),
      "leave now",
      "input 1 char 32",
      "hash 0 x 1",
  };
  for (const std::string& text : junk) hostile.SendText(text);
  std::vector<std::string> replies;
  while (auto reply = hostile.Receive(Clock::now() + 2s)) replies.push_back(*reply);
  ASSERT_EQ(replies.size(), 9u);
  EXPECT_EQ(replies[0], "error malformed");
  EXPECT_EQ(replies[6], "error not-in-room");
  EXPECT_EQ(replies[8], "error too-many-errors");
  EXPECT_TRUE(hostile.Closed());
  EXPECT_TRUE(server.LogShows("after 8 refusals"));
  ExpectServing(server);
}

TEST(HostileClient, OversizedAndOddFramesEndTheConnection) {
  ServerProcess server(QUICK);
  struct Case {
    const char* what;
    int opcode;
    std::string payload;
    bool fin;
  };
  const std::vector<Case> cases = {
      {"a message over the cap", 1, std::string(300, 'a'), true},
      {"a huge frame", 2, std::string(70000, 'a'), true},
      {"an unknown opcode", 3, "x", true},
      {"a text frame that is not UTF-8", 1, "create 1 12-1-1-50-1 \xff", true},
      // The protocol is text: a well-formed message in a binary frame is a
      // client that does not speak it.
      {"a binary frame", 2, "create 1 12-1-1-50-1 Ann", true},
      {"a message left unfinished past the cap", 1, std::string(200, 'a'), false},
  };
  for (const Case& c : cases) {
    WebSocket hostile(server.Port());
    hostile.SendFrame(c.opcode, c.payload, c.fin);
    if (!c.fin) hostile.SendFrame(0, c.payload, false);
    while (hostile.Receive(Clock::now() + 3s)) {
    }
    EXPECT_TRUE(hostile.Closed()) << c.what;
  }
  ExpectServing(server);
}

TEST(HostileClient, InputsOutOfTurnAreRefused) {
  ServerProcess server(QUICK);
  WebSocket ann(server.Port());
  ann.SendText("create 1 12-1-1-50-1 Ann");
  const std::string code = ann.Receive().value_or("").substr(5, 6);
  WebSocket mallory(server.Port());
  mallory.SendText("join 1 " + code + " Mallory");
  mallory.ReceiveSkipping("room");
  mallory.ReceiveSkipping("peer");
  ann.SendText("hash 0 0000000000000001 1");
  mallory.SendText("hash 0 0000000000000001 1");
  EXPECT_EQ(mallory.ReceiveSkipping("start"), "shot 0 1");
  for (const char* text : {"input 1 char 32", "hash 5 0000000000000001 1", "input 1 mouse 700 0 0",
                           "watch 1 ABCDEF"}) {
    mallory.SendText(text);
  }
  EXPECT_EQ(mallory.Receive(), "error not-your-turn");
  EXPECT_EQ(mallory.Receive(), "error not-due");
  EXPECT_EQ(mallory.Receive(), "error malformed");
  EXPECT_EQ(mallory.Receive(), "error already-in-room");
  // Nothing of it reached the other side.
  for (const char* expected : {"peer 2 Mallory", "start ", "shot 0 1"}) {
    EXPECT_TRUE(ann.Receive().value_or("").starts_with(expected)) << expected;
  }
  EXPECT_FALSE(ann.Receive(Clock::now() + 500ms).has_value());
}

// Two clients in league cannot make the server confirm a result: they
// agree on a short log whose one idle report stands for four billion steps.
// The referee stops at its bound, the set ends unconfirmed, and the server
// keeps serving.
TEST(HostileClient, ClientsInLeagueGetNoResultForAnEndlessSet) {
  ServerProcess server;
  WebSocket ann(server.Port());
  ann.SendText("create 1 12-1-1-50-1 Ann");
  const std::string code = ann.Receive().value_or("").substr(5, 6);
  WebSocket mallory(server.Port());
  mallory.SendText("join 1 " + code + " Mallory");
  EXPECT_EQ(mallory.ReceiveSkipping("room"), "peer 1 Ann");
  ann.SendText("hash 0 0000000000000001 1");
  mallory.SendText("hash 0 0000000000000001 1");
  EXPECT_EQ(mallory.ReceiveSkipping("start"), "shot 0 1");
  ann.SendText("input 4000000000 idle 1");
  ann.SendText("over 9 0");
  mallory.SendText("over 9 0");
  EXPECT_EQ(mallory.Receive(), "input 4000000000 idle 1");
  ExpectServing(server);
  EXPECT_EQ(mallory.Receive(Clock::now() + 30s), "desync 1");
  std::string last;
  while (const auto text = ann.Receive()) last = *text;
  EXPECT_EQ(last, "desync 1");
  EXPECT_TRUE(server.LogShows(
      "room " + code + ": the referee could not play the set to its end (the set runs past " +
      std::to_string(online::MAX_REFEREE_STEPS) + " steps), room closed"));
}

TEST(HostileClient, FloodsAreCutOffAndTheServerKeepsServing) {
  ServerProcess server(QUICK);
  const long before = server.ResidentKiB();
  WebSocket ann(server.Port());
  ann.SendText("create 1 12-1-1-50-1 Ann");
  const std::string code = ann.Receive().value_or("").substr(5, 6);
  WebSocket bob(server.Port());
  bob.SendText("join 1 " + code + " Bob");
  ann.SendText("hash 0 0000000000000001 1");
  bob.SendText("hash 0 0000000000000001 1");
  // Bob reads nothing while Ann floods in her own turn.
  for (int i = 0; i < 5000 && ann.SendText("input 1 idle 1"); ++i) {
  }
  while (ann.Receive(Clock::now() + 3s)) {
  }
  EXPECT_TRUE(ann.Closed());
  EXPECT_TRUE(server.LogShows("refusals"));
  ExpectServing(server);
  if (MEMORY_BOUNDS_HOLD) {
    EXPECT_LT(server.ResidentKiB() - before, 8 * 1024);
  }
}

TEST(HostileClient, SilentAndTricklingConnectionsAreClosedInTime) {
  ServerProcess server(QUICK);
  Socket silent(server.Port());
  Socket halfRequest(server.Port());
  halfRequest.SendBytes("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");
  WebSocket neverJoins(server.Port());
  // Slowloris: a header byte every 200 ms never finishes within the second
  // a request has.
  Socket trickle(server.Port());
  const std::string request =
      "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Padding: aaaaaaaaaaaa\r\n\r\n";
  bool cut = false;
  for (std::size_t i = 0; i < request.size() && !cut; ++i) {
    cut = !trickle.SendBytes(request.substr(i, 1)) || trickle.ClosedBy(Clock::now() + 200ms);
  }
  EXPECT_TRUE(cut || trickle.ClosedBy(Clock::now() + 1s));
  const auto deadline = Clock::now() + 4s;
  EXPECT_TRUE(silent.ClosedBy(deadline));
  EXPECT_TRUE(halfRequest.ClosedBy(deadline));
  EXPECT_EQ(neverJoins.Receive(deadline), "error timeout");
  EXPECT_FALSE(neverJoins.Receive(deadline).has_value());
  EXPECT_TRUE(neverJoins.Closed());
  ExpectServing(server);
}

TEST(HostileClient, APeerThatStopsAnsweringPingsIsDropped) {
  ServerProcess server(QUICK);
  WebSocket ann(server.Port());
  ann.SendText("create 1 12-1-1-50-1 Ann");
  ASSERT_TRUE(ann.Receive().has_value());
  // Half-open: the client neither reads nor answers pings; the idle timeout
  // of two seconds ends it, and its seat waits for it to come back.
  EXPECT_TRUE(ann.Raw().ClosedBy(Clock::now() + 6s));
  EXPECT_TRUE(server.LogShows("lost the connection, waiting 90 s")) << server.Log();
}

TEST(HostileClient, OneAddressGetsOnlyItsShareOfConnections) {
  ServerProcess server({"--max-per-address", "4", "--handshake-timeout", "1"});
  std::vector<std::unique_ptr<WebSocket>> held;
  for (int i = 0; i < 4; ++i) {
    held.push_back(std::make_unique<WebSocket>(server.Port()));
    EXPECT_EQ(held.back()->HandshakeStatus(), 101);
  }
  Socket fifth(server.Port());
  EXPECT_TRUE(fifth.ClosedBy(Clock::now() + 2s));
  held.clear();
  // Once they are gone the address may connect again.
  bool served = false;
  for (int attempt = 0; attempt < 20 && !served; ++attempt) {
    served = WebSocket(server.Port()).HandshakeStatus() == 101;
    if (!served) std::this_thread::sleep_for(100ms);
  }
  EXPECT_TRUE(served);
}

TEST(HostileClient, ManyHostileConnectionsDoNotGrowTheServer) {
  if (!MEMORY_BOUNDS_HOLD) GTEST_SKIP() << "no memory bound holds under AddressSanitizer";
  std::vector<std::string> arguments = QUICK;
  arguments.insert(arguments.end(), {"--max-per-address", "100"});
  ServerProcess server(arguments);
  // Warm up the allocator with one round first.
  const auto round = [&] {
    std::vector<std::unique_ptr<WebSocket>> sockets;
    for (int i = 0; i < 12; ++i) {
      sockets.push_back(std::make_unique<WebSocket>(server.Port()));
      sockets.back()->SendText(i % 2 ? "join 1 ABCDEF X" : std::string(200, '%'));
      sockets.back()->SendFrame(1, std::string(250, 'y'));
    }
  };
  round();
  const long before = server.ResidentKiB();
  for (int i = 0; i < 30; ++i) round();
  ExpectServing(server);
  EXPECT_LT(server.ResidentKiB() - before, 4 * 1024) << "KiB before: " << before;
}

}  // namespace
