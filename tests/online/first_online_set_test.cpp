// The start of an online run as the player sees it: choosing oneself on the
// scoresheet, the room's link and code on the screen while the other player
// is awaited, Esc giving up the wait, and the outcome in a window.

#include "online/first_online_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game.h"
#include "headless/headless_host.h"
#include "memory_server.h"
#include "online/enter_room.h"
#include "online/lockstep_host.h"
#include "program/start_up.h"
#include "support/temp_directory.h"

namespace {

// Keeps each new picture of the text screen that the program leaves at a
// poll or a wait.
class ScreenKeeper : public HeadlessHost {
 public:
  void Attach(Pc& pc) override {
    pc_ = &pc;
    HeadlessHost::Attach(pc);
  }
  void Poll() override { Keep(); }
  void Idle(double maxSeconds) override {
    Keep();
    HeadlessHost::Idle(maxSeconds);
  }
  bool Showed(const std::string& text) const {
    for (const std::string& screen : screens_) {
      if (screen.find(text) != std::string::npos) return true;
    }
    return false;
  }

 private:
  void Keep() {
    if (pc_ == nullptr || pc_->Mode() != ScreenMode::TEXT || pc_->ScreenVersion() == version_) {
      return;
    }
    version_ = pc_->ScreenVersion();
    std::string screen;
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        screen += static_cast<char>(pc_->Screen().CharAt(row, column));
      }
      screen += '\n';
    }
    screens_.push_back(std::move(screen));
  }
  Pc* pc_ = nullptr;
  std::uint64_t version_ = 0;
  std::vector<std::string> screens_;
};

TEST(OnlineSession, TheRoomsLinkAndCodeShowWhileWaitingAndEscGivesUp) {
  const TempDirectory folder;
  MemoryServer server;
  online::Inbox inbox(server.Connect("10.0.0.1"));
  ScreenKeeper player;
  online::LockstepHost lockstep(player, inbox);
  Pc pc(lockstep);
  Game game(pc);
  StartUp(game);
  // A new name on the scoresheet, chosen.
  player.ExtendedKey(82);
  player.Keys("Ann");
  player.Key(13);
  player.Key(13);

  online::OnlineRequest request;
  request.server = {"192.168.1.20", "8765"};
  online::OnlineNotes notes;
  std::string link;
  std::string announcedCode;
  std::string watchLink;
  std::vector<std::string> outcomes;
  notes.announceWatchLink = [&](const std::string& announced) { watchLink = announced; };
  notes.announceLink = [&](const std::string& announced, const std::string& roomCode) {
    link = announced;
    announcedCode = roomCode;
    game.pc.Receive(HostInput::Character(27));  // gives up the wait that follows
  };
  notes.outcome = [&](const std::string& outcome) {
    outcomes.push_back(outcome);
    player.Key(' ');  // closes the outcome's window
  };
  online::PlayOnlineFirst(game, lockstep, inbox, request, notes);

  const std::string linked = "http://192.168.1.20:8765/#";
  ASSERT_EQ(link.size(), linked.size() + 6) << link;
  EXPECT_EQ(link.substr(0, linked.size()), linked);
  const std::string code = link.substr(linked.size());
  EXPECT_EQ(announcedCode, code);
  // The link for watchers is handed out too.
  EXPECT_EQ(watchLink, link + "-watch");
  for (const std::string& shown :
       {std::string("Waiting for the other player"), link, "Game code: " + code,
        "To watch: " + watchLink, std::string("Given up waiting."), std::string("Press any key")}) {
    EXPECT_TRUE(player.Showed(shown)) << shown;
  }
  EXPECT_EQ(outcomes, std::vector<std::string>{"No online set: Given up waiting."});
}

// A watcher chooses no name: it asks at once, and the server's refusal of a
// room that does not exist is its outcome.
TEST(OnlineSession, WatchingARoomThatDoesNotExistShowsTheRefusal) {
  const TempDirectory folder;
  MemoryServer server;
  online::Inbox inbox(server.Connect("10.0.0.1"));
  ScreenKeeper player;
  online::LockstepHost lockstep(player, inbox);
  Pc pc(lockstep);
  Game game(pc);
  StartUp(game);

  online::OnlineRequest request;
  request.kind = online::OnlineRequest::Kind::WATCH;
  request.server = {"192.168.1.20", "8765"};
  request.code = "ABCDEF";
  online::OnlineNotes notes;
  std::vector<std::string> outcomes;
  notes.outcome = [&](const std::string& outcome) {
    outcomes.push_back(outcome);
    player.Key(' ');
  };
  online::PlayOnlineFirst(game, lockstep, inbox, request, notes);

  EXPECT_TRUE(player.Showed("Watching game ABCDEF")) << "no waiting notice";
  EXPECT_TRUE(player.Showed("Esc stops watching"));
  EXPECT_FALSE(player.Showed("Ins")) << "the scoresheet was shown";
  EXPECT_EQ(outcomes,
            std::vector<std::string>{"Nothing to watch: The server refused: no-such-room."});
  EXPECT_EQ(server.Sent().front(), "error no-such-room");
}

// Esc while the set is awaited stops watching there: the room loses its
// watcher at once.
TEST(OnlineSession, EscWhileWaitingForTheSetStopsWatching) {
  const TempDirectory folder;
  MemoryServer server;
  online::Inbox annInbox(server.Connect("10.0.0.1"));
  const online::Seat seat = online::OpenRoom(annInbox, "Ann", net::SetSettings{}, {});
  online::Inbox inbox(server.Connect("10.0.0.2"));
  ScreenKeeper player;
  online::LockstepHost lockstep(player, inbox);
  Pc pc(lockstep);
  Game game(pc);
  StartUp(game);
  game.pc.Receive(HostInput::Character(27));

  online::OnlineRequest request;
  request.kind = online::OnlineRequest::Kind::WATCH;
  request.code = seat.code;
  online::OnlineNotes notes;
  std::vector<std::string> outcomes;
  notes.outcome = [&](const std::string& outcome) {
    outcomes.push_back(outcome);
    player.Key(' ');
  };
  online::PlayOnlineFirst(game, lockstep, inbox, request, notes);
  EXPECT_EQ(outcomes, std::vector<std::string>{"Nothing to watch: Given up waiting."});
  // Another watcher is the room's only one.
  server.Connect("10.0.0.3").Send(net::Watch{.code = seat.code});
  const std::vector<std::string> log = server.Log();
  EXPECT_TRUE(log.back().ends_with(": a watcher joined (1)")) << log.back();
}

}  // namespace
