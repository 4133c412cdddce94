// A newcomer late in a long set is sent the room's whole log at once, far
// more than a reader who falls behind the live set may have waiting; the
// server must not take the catch-up for a reader that does not read.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "server_process.h"
#include "web_socket_client.h"

namespace {

using test_client::Clock;
using test_client::WebSocket;
using namespace std::chrono_literals;

// The longest input there is, so that the log passes the slow reader's
// 256 KiB in as few messages as the rate limit lets through.
std::string LongInput(long step) {
  return "input " + std::to_string(step) + " mouse 639 479 7";
}

// The relayed inputs, and the other player's arrival and the start before
// the first shot: what a player hears on the way to a shot's agreement.
bool OnTheWay(const std::string& text) {
  for (const char* kind : {"input ", "peer ", "start "}) {
    if (text.starts_with(kind)) return true;
  }
  return false;
}

// The next message that is not on the way, which must be of `kind`.
std::string ReceiveAfterInputs(WebSocket& socket, const std::string& kind) {
  for (;;) {
    const auto text = socket.Receive(Clock::now() + 10s);
    if (!text) return "";
    if (!OnTheWay(*text)) return text->starts_with(kind) ? *text : "unexpected " + *text;
  }
}

TEST(CatchUp, ANewcomerLateInALongSetIsSentTheWholeLog) {
  ServerProcess server({"--idle-timeout", "600"});
  WebSocket ann(server.Port());
  ann.SendText("create 1 12-1-1-50-1 Ann");
  const std::string code = ann.Receive().value_or("").substr(5, 6);
  WebSocket bob(server.Port());
  bob.SendText("join 1 " + code + " Bob");
  ASSERT_EQ(bob.ReceiveSkipping("room"), "peer 1 Ann");
  // The sides take turns, each within its own connection's rate, until the
  // log holds some 290 KiB of inputs.
  constexpr int TURNS = 90;
  constexpr int INPUTS_PER_TURN = 100;
  long step = 4000000000;
  for (int shot = 0; shot <= TURNS; ++shot) {
    const int next = shot % 2 + 1;
    const std::string hash =
        "hash " + std::to_string(shot) + " 0000000000000001 " + std::to_string(next);
    ann.SendText(hash);
    bob.SendText(hash);
    const std::string agreed = "shot " + std::to_string(shot) + " " + std::to_string(next);
    ASSERT_EQ(ReceiveAfterInputs(ann, "shot"), agreed);
    ASSERT_EQ(ReceiveAfterInputs(bob, "shot"), agreed);
    if (shot == TURNS) break;
    WebSocket& shooter = next == 1 ? ann : bob;
    for (int i = 0; i < INPUTS_PER_TURN; ++i) ASSERT_TRUE(shooter.SendText(LongInput(step++)));
    std::this_thread::sleep_for(500ms);
  }
  WebSocket watcher(server.Port());
  watcher.SendText("watch 1 " + code);
  EXPECT_EQ(watcher.Receive(), "watching " + code);
  int inputs = 0;
  std::string last;
  while (const auto text = watcher.Receive()) {
    inputs += text->starts_with("input ");
    last = *text;
    if (last == "live") break;
  }
  EXPECT_EQ(inputs, TURNS * INPUTS_PER_TURN);
  EXPECT_EQ(last, "live");
  EXPECT_FALSE(watcher.Closed());
  EXPECT_FALSE(server.LogShows("that does not read", 0ms));
}

}  // namespace
