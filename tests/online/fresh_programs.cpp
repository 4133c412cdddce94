/*
 * Plays an online set between three programs, two players and a watcher, each on its own thread
 * with a player that reads its screen. A wait with no input queued makes the player choose keys or
 * clicks from the text shown, or from a fixed list when the screen is graphics. Ann's thread
 * passes the room's code to the other two, and Bob holds back for the watcher, since his joining
 * starts the set. The outcomes are then checked along with the replays in the current folder,
 * which must hold no others.
 */
#include "fresh_programs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <future>
#include <stdexcept>
#include <thread>

#include "input/key_codes.h"
#include "online/run_online_program.h"
#include "pc/pc.h"
#include "replay/replay_fixture.h"

namespace {

// However the programs go, a run ends by itself.
constexpr long MOST_ANSWERS = 200'000;
// Bounds Bob's wait for the watcher. An unanswered wait sleeps at least a millisecond, so Ann
// spends at most some 120,000 of her MOST_ANSWERS during it.
constexpr auto LONGEST_WAIT = std::chrono::minutes(2);

// What the player does at its waits on the battlefield, in turn: aims and
// fires with keys and clicks, and uses the battlefield's own keys, which act
// on both games on its own turn and on neither on the other's. Any of them
// answers a "Press any key".
enum class Act { RIGHT, LEFT, DOWN, FIRE, CLICK_RAISE, CLICK_FIRE, PATH, SPEED_UP, GROUND, SOUND };
constexpr Act ACTS[] = {Act::RIGHT,      Act::FIRE,  Act::CLICK_RAISE, Act::DOWN,     Act::LEFT,
                        Act::CLICK_FIRE, Act::PATH,  Act::FIRE,        Act::SPEED_UP, Act::FIRE,
                        Act::GROUND,     Act::RIGHT, Act::FIRE,        Act::SOUND,    Act::FIRE};

}  // namespace

ScreenPlayer::ScreenPlayer(std::string name) : name_(std::move(name)) {}

void ScreenPlayer::Attach(Pc& pc) {
  pc_ = &pc;
  HeadlessHost::Attach(pc);
}

// With nothing to answer (a notice while the server is awaited), the game
// waits for the network in real time.
void ScreenPlayer::Idle(double maxSeconds) {
  // The screen is read again only when the queued input has been used up; otherwise each wait
  // would add another reply to a screen already answered.
  if (ScriptEmpty()) Respond();
  if (ScriptEmpty()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return;
  }
  HeadlessHost::Idle(maxSeconds);
}

std::string ScreenPlayer::Shown() const {
  Console& screen = pc_->Screen();
  std::string text;
  for (int row = 1; row <= screen.Rows(); ++row) {
    for (int column = 1; column <= 80; ++column)
      text += static_cast<char>(screen.CharAt(row, column));
    text += '\n';
  }
  return text;
}

void ScreenPlayer::ClickCell(int row, int column) {
  const int cell = pc_->graphics.CellHeight();
  // Aims at the middle of the cell: column 40 gives x = 39 * 8 + 4 = 316, and row 3 with a cell
  // height of 14 would give y = 28 + 7 = 35.
  Click((column - 1) * 8 + 4, (row - 1) * cell + cell / 2, 1, 0.1);
}

void ScreenPlayer::Respond() {
  // Waits that find nothing to answer count too, as Idle() calls this for them as well.
  if (++answers_ > MOST_ANSWERS) throw std::runtime_error("the run went on past its answer limit");
  if (pc_->Mode() != ScreenMode::TEXT) {
    // The count runs on from the text screens, so the first act on the battlefield depends on the
    // waits before it. The 15 acts come round again: answer 16 gives 16 % 15 = 1, FIRE.
    switch (ACTS[answers_ % std::size(ACTS)]) {
      case Act::RIGHT:
        ExtendedKey(KEY_RIGHT, 0.05);
        break;
      case Act::LEFT:
        ExtendedKey(KEY_LEFT, 0.05);
        break;
      case Act::DOWN:
        ExtendedKey(KEY_DOWN, 0.05);
        break;
      case Act::FIRE:
        Key(KEY_ENTER, 0.3);
        break;
      case Act::CLICK_RAISE:  // the angle's raising cells of either side
        ClickCell(1, 17);
        ClickCell(1, 80);
        break;
      case Act::CLICK_FIRE:
        ClickCell(3, 40);
        break;
      case Act::PATH:
        ExtendedKey(KEY_F6, 0.05);
        break;
      case Act::SPEED_UP:
        Key(KEY_PLUS, 0.05);
        break;
      case Act::GROUND:
        ExtendedKey(KEY_F5, 0.05);
        break;
      case Act::SOUND:
        ExtendedKey(KEY_F4, 0.05);
        break;
    }
    return;
  }
  const std::string shown = Shown();
  const auto shows = [&shown](const char* text) { return shown.find(text) != std::string::npos; };
  // Looked for first, so that a scoresheet title on the same screen does not bring another Insert.
  // A text screen that matches none of these gets no answer, and Idle() sleeps.
  if (shows("Enter the new name below")) {
    Keys(name_);
    Key(KEY_ENTER);
  } else if (shows("ScoreSheet")) {
    // The spaces keep Ann from matching a longer name such as Anna. A name not yet listed takes
    // Insert first, then the prompt above, then this Enter.
    if (shown.find(" " + name_ + " ") != std::string::npos) {
      Key(KEY_ENTER);
    } else {
      ExtendedKey(KEY_INSERT);
    }
  } else if (shows("Game Configuration")) {
    Key(KEY_ESC);
  } else if (shows("Press any key")) {
    Key(' ', 0.2);
  }
}

namespace {

FreshRun RunOne(const std::string& name, online::Link& link, const online::OnlineRequest& request,
                const std::function<void(const std::string&)>& opened) {
  FreshRun run;
  // An exception leaving a thread's function would end the whole test program, so it is turned
  // into `failure`, and `status` stays -1.
  try {
    ScreenPlayer player(name);
    online::OnlineNotes notes;
    notes.outcome = [&run](const std::string& outcome) { run.outcomes.push_back(outcome); };
    notes.report = [&run](const std::string& message) { run.failure += message; };
    notes.announceLink = [&opened](const std::string&, const std::string& code) { opened(code); };
    run.status = online::RunOnlineProgram(player, link, request, notes);
  } catch (const std::exception& error) {
    run.failure += error.what();
  }
  return run;
}

}  // namespace

FreshRuns PlayFreshPrograms(const std::function<online::Link&()>& connect,
                            const std::function<bool()>& watching) {
  // The links are made one after the other before the threads start, so `connect` is not called
  // from two threads at once.
  online::Link& annLink = connect();
  online::Link& bobLink = connect();
  online::Link& watcherLink = connect();
  std::promise<std::string> opened;
  std::shared_future<std::string> code = opened.get_future().share();
  std::atomic<bool> told = false;
  const auto tell = [&](const std::string& room) {
    // A promise takes one value, and a second set_value would throw. Ann's thread calls this again
    // after her run, so a code announced earlier wins over the empty string.
    if (!told.exchange(true)) opened.set_value(room);
  };
  FreshRuns runs;
  // The server the links name; the programs reach it through `connect`'s links.
  const auto asked = [](online::OnlineRequest::Kind kind, const std::string& room) {
    online::OnlineRequest request;
    request.kind = kind;
    request.server = {"127.0.0.1", "8765"};
    request.code = room;
    return request;
  };
  std::thread ann([&] {
    runs.ann = RunOne("Ann", annLink, asked(online::OnlineRequest::Kind::CREATE, ""), tell);
    tell("");  // a room never opened: the others give up
  });
  std::thread watcher([&] {
    // Blocks until Ann's thread has told. An empty code leaves this run at status -1, which the
    // checks report as a failure.
    if (code.get().empty()) return;
    runs.watcher =
        RunOne("", watcherLink, asked(online::OnlineRequest::Kind::WATCH, code.get()), {});
  });
  std::thread bob([&] {
    if (code.get().empty()) return;
    const auto giveUp = std::chrono::steady_clock::now() + LONGEST_WAIT;
    // After LONGEST_WAIT Bob joins even without the watcher, so that Ann is not left waiting for
    // him.
    while (!watching() && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    runs.bob = RunOne("Bob", bobLink, asked(online::OnlineRequest::Kind::JOIN, code.get()), {});
  });
  // The threads use this function's locals and each writes its own member of `runs`, so all three
  // must finish before it is returned.
  ann.join();
  watcher.join();
  bob.join();
  return runs;
}

void ExpectEachRunKeptTheSet(const FreshRuns& runs) {
  for (const FreshRun* run : {&runs.ann, &runs.bob, &runs.watcher}) {
    EXPECT_EQ(run->failure, "");
    EXPECT_EQ(run->status, 0);
  }
  const std::vector<std::string> agreed = {
      "The set is over: Both games and the server agree: it is on the scoresheet."};
  EXPECT_EQ(runs.ann.outcomes, agreed);
  EXPECT_EQ(runs.bob.outcomes, agreed);
  ASSERT_EQ(runs.watcher.outcomes.size(), 1u);
  EXPECT_TRUE(
      runs.watcher.outcomes[0].starts_with("The set is over: The server's referee found: Ann "))
      << runs.watcher.outcomes[0];
  std::vector<std::string> kept;
  for (const auto& entry : std::filesystem::directory_iterator("replays")) {
    if (entry.path().extension() == ".replay") kept.push_back(entry.path().string());
  }
  // The order of a directory listing is unspecified; sorting fixes which replay serves as the
  // reference for the other two.
  std::sort(kept.begin(), kept.end());
  ASSERT_EQ(kept.size(), 3u);
  const ReplayedRun first = Replay(kept[0]);
  EXPECT_EQ(first.status, 0) << kept[0] << ": " << first.err;
  EXPECT_NE(first.out.find("Round 10: "), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("Final rating: Ann "), std::string::npos) << first.out;
  for (std::size_t i = 1; i < kept.size(); ++i) {
    const ReplayedRun other = Replay(kept[i]);
    EXPECT_EQ(other.status, 0) << kept[i] << ": " << other.err;
    EXPECT_EQ(other.out, first.out) << kept[i];
  }
}
