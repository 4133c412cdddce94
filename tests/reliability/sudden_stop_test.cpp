// Stops a child process that adds, deletes and updates players with SIGKILL at
// random moments: after every stop the player file must be one of the files
// the operations produce, complete, never missing, cut short or half updated.

#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "config/settings.h"
#include "core/game.h"
#include "headless/headless_host.h"
#include "pc/pc.h"
#include "players/add_delete_players.h"
#include "players/history_update.h"
#include "players/player_file.h"
#include "program/start_up.h"
#include "support/child_process.h"
#include "support/menu_test_game.h"
#include "support/temp_directory.h"

namespace {

constexpr int OPERATIONS = 40;
constexpr int STOPS = 300;
constexpr int LARGE_FILE_PLAYERS = 5000;
constexpr int UPDATE_STOPS = 100;

std::string InitialPlayerFile() {
  std::string bytes;
  for (int i = 1; i <= 12; ++i) {
    PlayerRecord record;
    record.SetName("Player" + std::to_string(i));
    record.setsPlayed = static_cast<std::int16_t>(i % 4);
    record.averageRating = static_cast<std::int16_t>(3 * i);
    record.highestRating = static_cast<std::int16_t>(4 * i);
    const auto raw = record.ToBytes();
    bytes.append(raw.begin(), raw.end());
  }
  return bytes;
}

// A fixed, seeded sequence of additions, deletions and history updates.
class PlayerChanges {
 public:
  explicit PlayerChanges(Game& game) : game_(game), random_(20261216) {}

  // Runs the next operation.
  void Run() {
    GameState& state = game_.state;
    OpenPlayerFile(game_);
    const long count = state.playerCount;
    const int choice = Pick(0, 3);
    if (choice == 0 && count < 20) {
      PlayerRecord record;
      record.SetName("New" + std::to_string(++added_));
      WritePlayer(game_, count + 1, record);
      ClosePlayerFile(game_);
      return;
    }
    if (choice == 1 && count > 4) {
      DeletePlayer(game_, Pick(1, static_cast<int>(count)));
      ClosePlayerFile(game_);
      return;
    }
    const long first = Pick(1, static_cast<int>(count));
    long second = Pick(1, static_cast<int>(count) - 1);
    if (second >= first) ++second;
    state.selectedNames[1] = ReadPlayer(game_, first).TrimmedName();
    state.selectedNames[2] = ReadPlayer(game_, second).TrimmedName();
    ClosePlayerFile(game_);
    state.opponent = OPPONENT_HUMAN;
    state.setRating[1] = Pick(0, 30);
    state.setRating[2] = Pick(0, 30);
    UpdateHistories(game_);
  }

 private:
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }

  Game& game_;
  std::mt19937 random_;
  int added_ = 0;
};

struct Table {
  HeadlessHost host;
  Pc pc{host};
  Game game{pc};
  Table() { SetStartUpValues(game.state); }
};

// Every file the operations may leave: the file before the first and after
// each operation, nothing in between. A history update in particular counts
// the set for both players and re-ranks them in one step.
std::set<std::string> PossibleFiles(double& seconds) {
  TempDirectory directory;
  WriteFileBytes("Ballista.Dat", InitialPlayerFile());
  Table table;
  PlayerChanges changes(table.game);
  std::set<std::string> files{InitialPlayerFile()};
  const auto start = std::chrono::steady_clock::now();
  for (int k = 0; k < OPERATIONS; ++k) {
    changes.Run();
    files.insert(FileBytes("Ballista.Dat"));
  }
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return files;
}

// Arms a timer that kills this process with SIGKILL after `nanoseconds`.
void KillSelfAfter(long nanoseconds) {
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = SIGKILL;
  timer_t timer;
  if (timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) ::_exit(97);
  itimerspec when{};
  when.it_value.tv_sec = nanoseconds / 1000000000;
  when.it_value.tv_nsec = nanoseconds % 1000000000;
  if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0) when.it_value.tv_nsec = 1;
  if (timer_settime(timer, 0, &when, nullptr) != 0) ::_exit(97);
}

// A kill, unlike a power cut, loses nothing that the kernel has accepted, so
// the scratch directories may live in memory, where forcing files to the disk
// costs nothing; on a busy disk the hundreds of runs would take minutes.
class MemoryScratch {
 public:
  MemoryScratch() {
    if (std::getenv("TMPDIR") == nullptr && ::access("/dev/shm", W_OK) == 0) {
      ::setenv("TMPDIR", "/dev/shm", 1);
      set_ = true;
    }
  }
  ~MemoryScratch() {
    if (set_) ::unsetenv("TMPDIR");
  }

 private:
  bool set_ = false;
};

TEST(SuddenStop, PlayerFileIsAlwaysACompleteOldOrNewFile) {
  const MemoryScratch memory;
  double referenceSeconds = 0;
  const std::set<std::string> possible = PossibleFiles(referenceSeconds);
  const std::string last = [] {
    // The file after the whole sequence, for runs that finish before the kill.
    TempDirectory directory;
    WriteFileBytes("Ballista.Dat", InitialPlayerFile());
    Table table;
    PlayerChanges changes(table.game);
    for (int k = 0; k < OPERATIONS; ++k) changes.Run();
    return FileBytes("Ballista.Dat");
  }();

  // A child may run slower than the reference run in this process (it starts
  // with cold caches and copies of pages), so one unstopped child is timed
  // too, from the fork to its end.
  const double childSeconds = [] {
    TempDirectory directory;
    WriteFileBytes("Ballista.Dat", InitialPlayerFile());
    const auto began = std::chrono::steady_clock::now();
    RunInChild([] {
      Table table;
      PlayerChanges changes(table.game);
      for (int k = 0; k < OPERATIONS; ++k) changes.Run();
      return 0;
    });
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  }();

  std::mt19937 random(7);
  // A little past the longer of the two runs, so that the last operations are
  // reached too; a child that finishes before its kill narrows the range to
  // its own length, since children may as well run faster.
  long longestDelay = static_cast<long>(std::max(referenceSeconds, childSeconds) * 1.3e9);
  int kills = 0;
  std::set<std::string> seen;
  for (int stop = 0; stop < STOPS; ++stop) {
    TempDirectory directory;
    WriteFileBytes("Ballista.Dat", InitialPlayerFile());
    const long nanoseconds = std::uniform_int_distribution<long>(0, longestDelay)(random);
    const auto began = std::chrono::steady_clock::now();
    const ChildOutcome outcome = RunInChild([nanoseconds] {
      Table table;
      PlayerChanges changes(table.game);
      KillSelfAfter(nanoseconds);
      for (int k = 0; k < OPERATIONS; ++k) changes.Run();
      return 0;
    });
    ASSERT_TRUE(std::filesystem::is_regular_file("Ballista.Dat")) << "stop " << stop;
    const std::string file = FileBytes("Ballista.Dat");
    if (outcome.exited) {
      ASSERT_EQ(outcome.status, 0) << outcome.errorOutput;
      EXPECT_EQ(file, last);
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
      longestDelay = std::min(longestDelay, static_cast<long>(took.count() * 1.1e9));
      continue;
    }
    ASSERT_EQ(outcome.status, SIGKILL) << outcome.errorOutput;
    ++kills;
    ASSERT_TRUE(possible.count(file) == 1)
        << "stop " << stop << " after " << nanoseconds << " ns left a file of " << file.size()
        << " bytes that no operation produces";
    seen.insert(file);
  }
  // Most runs must really be stopped part-way, between many different
  // operations.
  EXPECT_GT(kills, STOPS / 4);
  EXPECT_GT(seen.size(), static_cast<std::size_t>(OPERATIONS / 4));
  RecordProperty("kills", kills);
  RecordProperty("distinct_files_at_kill", static_cast<int>(seen.size()));
  std::printf("%d kills in %d runs, %zu distinct files seen, reference run %.3f s, child %.3f s\n",
              kills, STOPS, seen.size(), referenceSeconds, childSeconds);
}

// A large file with the set's players at its two ends, so that an update
// which touched the records one at a time would be caught between them.
std::string LargePlayerFile() {
  std::string bytes;
  for (int i = 1; i <= LARGE_FILE_PLAYERS; ++i) {
    PlayerRecord record;
    record.SetName("P" + std::to_string(i));
    record.setsPlayed = static_cast<std::int16_t>(i % 7);
    record.setsWon = static_cast<std::int16_t>(i % 3);
    record.averageRating = static_cast<std::int16_t>(i % 23);
    record.highestRating = static_cast<std::int16_t>(i % 29);
    const auto raw = record.ToBytes();
    bytes.append(raw.begin(), raw.end());
  }
  return bytes;
}

void UpdateFirstAndLast(Game& game) {
  GameState& state = game.state;
  state.opponent = OPPONENT_HUMAN;
  state.selectedNames[1] = "P1";
  state.selectedNames[2] = "P" + std::to_string(LARGE_FILE_PLAYERS);
  state.setRating[1] = 25;
  state.setRating[2] = 12;
  UpdateHistories(game);
}

TEST(SuddenStop, TheEndOfSetUpdateIsRecordedWholeOrNotAtAll) {
  const MemoryScratch memory;
  const std::string before = LargePlayerFile();
  std::string after;
  double seconds = 0;
  {
    TempDirectory directory;
    WriteFileBytes("Ballista.Dat", before);
    Table table;
    const auto start = std::chrono::steady_clock::now();
    UpdateFirstAndLast(table.game);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    after = FileBytes("Ballista.Dat");
  }
  ASSERT_NE(after, before);

  // As above, one unstopped child is timed as well.
  const double childSeconds = [&before] {
    TempDirectory directory;
    WriteFileBytes("Ballista.Dat", before);
    const auto began = std::chrono::steady_clock::now();
    RunInChild([] {
      Table table;
      UpdateFirstAndLast(table.game);
      return 0;
    });
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  }();

  std::mt19937 random(11);
  long longestDelay = static_cast<long>(std::max(seconds, childSeconds) * 1.2e9);
  int kills = 0;
  int stoppedBefore = 0;
  for (int stop = 0; stop < UPDATE_STOPS; ++stop) {
    TempDirectory directory;
    WriteFileBytes("Ballista.Dat", before);
    const long nanoseconds = std::uniform_int_distribution<long>(0, longestDelay)(random);
    const auto began = std::chrono::steady_clock::now();
    const ChildOutcome outcome = RunInChild([nanoseconds] {
      Table table;
      KillSelfAfter(nanoseconds);
      UpdateFirstAndLast(table.game);
      return 0;
    });
    ASSERT_TRUE(std::filesystem::is_regular_file("Ballista.Dat")) << "stop " << stop;
    const std::string file = FileBytes("Ballista.Dat");
    if (outcome.exited) {
      ASSERT_EQ(outcome.status, 0) << outcome.errorOutput;
      EXPECT_EQ(file, after);
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
      longestDelay = std::min(longestDelay, static_cast<long>(took.count() * 1.1e9));
      continue;
    }
    ASSERT_EQ(outcome.status, SIGKILL) << outcome.errorOutput;
    ++kills;
    if (file == before) ++stoppedBefore;
    ASSERT_TRUE(file == before || file == after)
        << "stop " << stop << " after " << nanoseconds
        << " ns left a file that is neither the one before the set nor the one after it";
  }
  EXPECT_GT(kills, UPDATE_STOPS / 4);
  std::printf("%d kills in %d runs, %d before the set, reference update %.4f s\n", kills,
              UPDATE_STOPS, stoppedBefore, seconds);
}

}  // namespace

namespace {

const std::string SETTINGS_A = "EGA\r\nSOUND\r\nNONE\r\n50\r\nSHOW\r\nHUMAN\r\n";
const std::string SETTINGS_B = "VGA\r\nNO SOUND\r\nVARIABLE\r\n7\r\nNO SHOW\r\nCOMPUTER\r\n";

// Saves the two settings in turn, as accepting the configuration screen does.
void SaveAlternately(Game& game, int saves) {
  const char* const texts[2][6] = {{"EGA", "SOUND", "NONE", "50", "SHOW", "HUMAN"},
                                   {"VGA", "NO SOUND", "VARIABLE", "7", "NO SHOW", "COMPUTER"}};
  for (int k = 0; k < saves; ++k) {
    for (int i = 1; i <= 6; ++i) game.state.settingTexts[i] = texts[k % 2][i - 1];
    SaveSettings(game);
  }
}

}  // namespace

// A kill at any moment of saving the settings leaves the file whole, the old
// settings or the new ones, never empty or cut short.
TEST(SuddenStop, TheSettingsFileIsNeverLeftEmptyOrCut) {
  const MemoryScratch memory;
  constexpr int SAVES = 200;
  double seconds = 0;
  {
    TempDirectory directory;
    Table table;
    const auto start = std::chrono::steady_clock::now();
    SaveAlternately(table.game, SAVES);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  std::mt19937 random(13);
  int kills = 0;
  for (int stop = 0; stop < 100; ++stop) {
    TempDirectory directory;
    WriteFileBytes("Ballista.CFG", SETTINGS_B);
    const long nanoseconds =
        std::uniform_int_distribution<long>(0, static_cast<long>(seconds * 1e9))(random);
    const ChildOutcome outcome = RunInChild([nanoseconds] {
      Table table;
      KillSelfAfter(nanoseconds);
      SaveAlternately(table.game, SAVES);
      return 0;
    });
    if (outcome.exited) {
      ASSERT_EQ(outcome.status, 0) << outcome.errorOutput;
      continue;
    }
    ++kills;
    const std::string file = FileBytes("Ballista.CFG");
    ASSERT_TRUE(file == SETTINGS_A || file == SETTINGS_B)
        << "stop " << stop << " left " << file.size() << " bytes: " << file;
  }
  EXPECT_GT(kills, 25);
}
