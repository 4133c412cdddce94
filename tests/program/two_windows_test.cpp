// Two whole programs at once on one data folder, each in a process of its
// own, the way two windows (or two logins on one home folder) run: each
// changes the scoresheet while the other shows it, and no change of either is
// lost. The programs take turns through marker files in the folder, each
// written or awaited where the program waits for a key.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "players/player_file.h"
#include "program/scenario.h"
#include "support/child_process.h"
#include "support/menu_test_game.h"
#include "support/temp_directory.h"

namespace {

constexpr int SCAN_DOWN = 80;
constexpr int SCAN_INSERT = 82;
constexpr int SCAN_DELETE = 83;
const std::string DEFAULT_SETTINGS = "EGA\r\nSOUND\r\nNONE\r\n50\r\nSHOW\r\nHUMAN\r\n";

std::string Record(const char* name, short played) {
  PlayerRecord record;
  record.SetName(name);
  record.setsPlayed = played;
  const auto bytes = record.ToBytes();
  return std::string(bytes.begin(), bytes.end());
}

// Carl, who never played, stays last whatever a set does to Ann and Bob.
const std::string ANN_BOB_CARL = Record("Ann", 1) + Record("Bob", 2) + Record("Carl", 0);

std::vector<PlayerRecord> PlayersOnFile() {
  const std::string bytes = FileBytes("Ballista.Dat");
  std::vector<PlayerRecord> players;
  for (std::size_t at = 0; at + PLAYER_RECORD_SIZE <= bytes.size(); at += PLAYER_RECORD_SIZE) {
    players.push_back(
        PlayerRecord::FromBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at));
  }
  return players;
}

std::vector<std::string> NamesOnFile() {
  std::vector<std::string> names;
  for (const PlayerRecord& record : PlayersOnFile()) names.push_back(record.TrimmedName());
  return names;
}

short PlayedBy(const std::string& name) {
  for (const PlayerRecord& record : PlayersOnFile()) {
    if (record.TrimmedName() == name) return record.setsPlayed;
  }
  return -1;
}

void Announce(const std::string& marker) {
  std::ofstream(marker + ".marker") << "";
}

// Gives up after a while, so that a program that never gets there fails the
// test instead of holding it.
void AwaitMarker(const std::string& marker) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!std::filesystem::exists(marker + ".marker")) {
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("no " + marker);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// One window: the menu inputs, with markers among them, of a program that
// starts in the current folder.
using Window = std::function<void(Scenario&)>;

// Runs both windows at once in the current folder; each must end by its Esc.
void RunTwoWindows(const Window& a, const Window& b) {
  const std::filesystem::path folder = std::filesystem::current_path();
  const auto run = [&folder](const Window& window) {
    return [&folder, &window] {
      Scenario scenario(5);
      std::filesystem::current_path(folder);
      window(scenario);
      return scenario.Run();
    };
  };
  ChildOutcome outcomeA;
  std::thread first([&] { outcomeA = RunInChild(run(a)); });
  const ChildOutcome outcomeB = RunInChild(run(b));
  first.join();
  for (const ChildOutcome* outcome : {&std::as_const(outcomeA), &outcomeB}) {
    EXPECT_TRUE(outcome->exited) << "signal " << outcome->status << ": " << outcome->errorOutput;
    EXPECT_EQ(outcome->status, 0) << outcome->errorOutput;
  }
}

class TwoWindows : public testing::Test {
 protected:
  void SetUp() override {
    WriteFileBytes("Ballista.Dat", ANN_BOB_CARL);
    WriteFileBytes("Ballista.CFG", DEFAULT_SETTINGS);
  }
  TempDirectory directory;
};

void Accept(Scenario& s) {
  s.Type("\r");
}

void Add(Scenario& s, const std::string& name) {
  s.Extended(SCAN_INSERT);
  s.Type(name + "\r");
}

void Quit(Scenario& s) {
  s.Type("\x1b");
}

void Mark(Scenario& s, const std::string& marker) {
  s.Meanwhile([marker] { Announce(marker); });
}

void Await(Scenario& s, const std::string& marker) {
  s.Meanwhile([marker] { AwaitMarker(marker); });
}

// Ann and Bob play a whole set; the program then stands on the configuration
// screen again.
void PlayAnnAgainstBob(Scenario& s) {
  Accept(s);
  s.Type("\r");
  s.Extended(SCAN_DOWN);
  s.Type("\r");
}

TEST_F(TwoWindows, AddAndAddKeepBothNewPlayers) {
  RunTwoWindows(
      [](Scenario& a) {
        Accept(a);
        Mark(a, "a-shows-three");
        Await(a, "b-added");
        Add(a, "Al");
        Quit(a);
      },
      [](Scenario& b) {
        Await(b, "a-shows-three");
        Accept(b);
        Add(b, "Bea");
        Mark(b, "b-added");
        Quit(b);
      });
  EXPECT_EQ(NamesOnFile(), (std::vector<std::string>{"Ann", "Bob", "Carl", "Bea", "Al"}));
}

TEST_F(TwoWindows, AnAddAfterAnotherWindowsDeleteReachesTheNewFile) {
  RunTwoWindows(
      [](Scenario& a) {
        Accept(a);
        Mark(a, "a-shows-three");
        Await(a, "b-deleted");
        Add(a, "Al");
        Quit(a);
      },
      [](Scenario& b) {
        Await(b, "a-shows-three");
        Accept(b);
        b.Extended(SCAN_DOWN, 2);
        b.Extended(SCAN_DELETE);
        b.Type("y");
        Mark(b, "b-deleted");
        Quit(b);
      });
  EXPECT_EQ(NamesOnFile(), (std::vector<std::string>{"Ann", "Bob", "Al"}));
}

TEST_F(TwoWindows, ADeleteAfterAnotherWindowsAddKeepsTheNewPlayer) {
  RunTwoWindows(
      [](Scenario& a) {
        Accept(a);
        a.Extended(SCAN_DOWN);  // the bar on Bob
        Mark(a, "a-shows-three");
        Await(a, "b-added");
        a.Extended(SCAN_DELETE);
        a.Type("y");
        Quit(a);
      },
      [](Scenario& b) {
        Await(b, "a-shows-three");
        Accept(b);
        Add(b, "Bea");
        Mark(b, "b-added");
        Quit(b);
      });
  EXPECT_EQ(NamesOnFile(), (std::vector<std::string>{"Ann", "Carl", "Bea"}));
}

TEST_F(TwoWindows, AnAddAfterAnotherWindowsSetKeepsTheSet) {
  RunTwoWindows(
      [](Scenario& a) {
        Await(a, "b-shows-three");
        PlayAnnAgainstBob(a);
        Mark(a, "a-recorded-the-set");
        Quit(a);
      },
      [](Scenario& b) {
        Accept(b);
        Mark(b, "b-shows-three");
        Await(b, "a-recorded-the-set");
        Add(b, "Bea");
        Quit(b);
      });
  const std::vector<std::string> names = NamesOnFile();
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names.back(), "Bea");
  EXPECT_EQ(PlayedBy("Ann"), 2);
  EXPECT_EQ(PlayedBy("Bob"), 3);
}

TEST_F(TwoWindows, ADeleteFromAStaleListAfterAnotherWindowsSetKeepsTheSet) {
  RunTwoWindows(
      [](Scenario& a) {
        Await(a, "b-shows-three");
        PlayAnnAgainstBob(a);
        Mark(a, "a-recorded-the-set");
        Quit(a);
      },
      [](Scenario& b) {
        Accept(b);
        b.Extended(SCAN_DOWN, 2);  // the bar on Carl, on the list before the set
        Mark(b, "b-shows-three");
        Await(b, "a-recorded-the-set");
        b.Extended(SCAN_DELETE);
        b.Type("y");
        Quit(b);
      });
  const std::vector<std::string> names = NamesOnFile();
  EXPECT_EQ(names.size(), 2u);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Carl"), 0);
  EXPECT_EQ(PlayedBy("Ann"), 2);
  EXPECT_EQ(PlayedBy("Bob"), 3);
}

}  // namespace
