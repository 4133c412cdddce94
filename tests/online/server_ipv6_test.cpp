// The real ballista-server listening on the IPv6 loopback (--bind ::1), and
// desktop games that reach it there through the desktop's link, following
// the bracketed link http://[::1]:PORT/#CODE. Skipped on a machine without
// an IPv6 loopback.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "desktop_machine.h"
#include "online/game_link.h"
#include "server/server_process.h"
#include "support/temp_directory.h"

namespace {

using online::OnlineOutcome;

// Whether a socket can listen on ::1 here.
bool HasIpv6Loopback() {
  const int fd = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in6 address{};
  address.sin6_family = AF_INET6;
  address.sin6_addr = in6addr_loopback;
  const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return bound;
}

#define SKIP_WITHOUT_IPV6_LOOPBACK() \
  if (!HasIpv6Loopback()) GTEST_SKIP() << "this machine has no IPv6 loopback (::1)"

TEST(ServerIpv6, TwoGamesPlayAWholeSetOverTheIpv6LoopbackFromTheRoomsLink) {
  SKIP_WITHOUT_IPV6_LOOPBACK();
  const TempDirectory folder;
  ServerProcess server({"--bind", "::1"});
  EXPECT_TRUE(server.LogShows("listening on [::1]:" + std::to_string(server.Port())));
  const std::string port = std::to_string(server.Port());
  // Bob reaches the server where the link Ann would pass on says.
  std::string problem;
  const auto address = online::ParseServerAddress("http://[::1]:" + port + "/", problem);
  ASSERT_TRUE(address) << problem;
  DesktopMachine ann("::1", port);
  DesktopMachine bob(address->host, address->port);
  ann.Prepare("Ann");
  bob.Prepare("Bob");
  std::optional<online::GameLink> link;
  PlayThroughServer(ann, bob, [&](const std::string& text) {
    EXPECT_EQ(text.rfind("http://[::1]:" + port + "/#", 0), 0U) << text;
    link = online::ParseGameLink(text, problem);
  });
  ASSERT_TRUE(link) << problem;
  EXPECT_EQ(link->server.host, "::1");
  EXPECT_EQ(link->server.port, port);
  ASSERT_EQ(ann.failure, "");
  ASSERT_EQ(bob.failure, "");
  EXPECT_EQ(ann.result.outcome, OnlineOutcome::RECORDED) << ann.result.message;
  EXPECT_EQ(bob.result.outcome, OnlineOutcome::RECORDED) << bob.result.message;
  EXPECT_EQ(ann.game.state.roundsWon[1], bob.game.state.roundsWon[1]);
  EXPECT_EQ(ann.game.state.roundsWon[2], bob.game.state.roundsWon[2]);
  EXPECT_TRUE(server.LogShows("room " + link->code + ": \"Bob\" joined"));
  EXPECT_TRUE(server.LogShows("room " + link->code + ": set over, rounds "));
}

// Every connection from ::1 counts against one address (its /64): with
// room for two, a third is refused until one of the two has gone.
TEST(ServerIpv6, ConnectionsFromTheIpv6LoopbackCountAgainstOneAddress) {
  SKIP_WITHOUT_IPV6_LOOPBACK();
  ServerProcess server({"--bind", "::1", "--max-per-address", "2"});
  const std::string port = std::to_string(server.Port());
  std::vector<std::unique_ptr<WebSocketLink>> held;
  for (int i = 0; i < 2; ++i) {
    held.push_back(std::make_unique<WebSocketLink>("::1", port));
    ASSERT_NO_THROW(held.back()->Connect());
  }
  try {
    WebSocketLink("::1", port).Connect();
    ADD_FAILURE() << "a third connection from ::1 was let in";
  } catch (const online::LinkLost& lost) {
    EXPECT_EQ(lost.reason.rfind("cannot reach [::1]:" + port + ": ", 0), 0U) << lost.reason;
  }
  EXPECT_TRUE(server.LogShows("refused 1 connections over the per-address limit"));
  held.pop_back();
  // The server sees the close soon after; until then the slot is still taken.
  bool admitted = false;
  for (int tries = 0; tries < 50 && !admitted; ++tries) {
    try {
      held.push_back(std::make_unique<WebSocketLink>("::1", port));
      held.back()->Connect();
      admitted = true;
    } catch (const online::LinkLost&) {
      held.pop_back();
      usleep(100000);
    }
  }
  EXPECT_TRUE(admitted);
}

}  // namespace
