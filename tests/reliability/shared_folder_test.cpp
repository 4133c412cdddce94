// Changes of the player file by processes that overlap in time, and files of
// any size: the lock makes the changes take turns, each on what the other
// left, and memory stays small whatever the file holds.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "core/game.h"
#include "headless/headless_host.h"
#include "pc/pc.h"
#include "players/add_delete_players.h"
#include "players/history_update.h"
#include "players/player_file.h"
#include "program/start_up.h"
#include "reliability/headless_program.h"
#include "support/child_process.h"
#include "support/menu_test_game.h"
#include "support/temp_directory.h"

namespace {

constexpr long MIB = 1024 * 1024;

struct Table {
  HeadlessHost host;
  Pc pc{host};
  Game game{pc};
  Table() { SetStartUpValues(game.state); }
};

std::string PlayerBytes(long players) {
  std::string bytes;
  for (long i = 1; i <= players; ++i) {
    PlayerRecord record;
    record.SetName("P" + std::to_string(i));
    record.setsPlayed = static_cast<std::int16_t>(i % 7);
    record.averageRating = static_cast<std::int16_t>(i % 23);
    const auto raw = record.ToBytes();
    bytes.append(raw.begin(), raw.end());
  }
  return bytes;
}

void UpdateP1AndP2(Game& game) {
  GameState& state = game.state;
  state.opponent = OPPONENT_HUMAN;
  state.selectedNames[1] = "P1";
  state.selectedNames[2] = "P2";
  state.setRating[1] = 40;
  state.setRating[2] = 3;
  UpdateHistories(game);
}

// Deletes the player named `name` as the scoresheet does: from the list as
// this process last read it.
void DeleteNamed(Game& game, const std::string& name) {
  OpenPlayerFile(game);
  long n = 0;
  ForEachPlayer(game, [&](long k, const PlayerRecord& record) {
    if (record.TrimmedName() == name) n = k;
  });
  DeletePlayer(game, n);
  ClosePlayerFile(game);
}

long MaxResidentKib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

bool Traced(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("TracerPid:", 0) == 0) return std::atoi(line.c_str() + 10) != 0;
  }
  return false;
}

// One process's replace is held up in the middle of writing its scratch copy
// (strace delays the write); a second process changes the file meanwhile.
// The second waits for the first and then changes what the first left: both
// changes are in the file, and no scratch copy of either is lost or left.
TEST(SharedFolder, ADelayedWriteHoldsUpTheNextChangeInsteadOfLosingIt) {
  if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  TempDirectory directory;
  const std::string before = PlayerBytes(50);
  WriteFileBytes("Ballista.Dat", before);

  int go[2];
  ASSERT_EQ(pipe(go), 0);
  std::fflush(nullptr);
  const pid_t updater = fork();
  ASSERT_GE(updater, 0);
  if (updater == 0) {
    close(go[1]);
    char byte;
    if (read(go[0], &byte, 1) != 1) _exit(90);
    try {
      Table table;
      UpdateP1AndP2(table.game);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "%s\n", error.what());
      _exit(91);
    }
    _exit(0);
  }
  close(go[0]);
  const std::string trace =
      "strace -qq -o /dev/null -e trace=pwrite64 -e inject=pwrite64:delay_enter=1500000:when=1 "
      "-p " +
      std::to_string(updater) + " &";
  ASSERT_EQ(std::system(trace.c_str()), 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!Traced(updater)) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "strace did not attach";
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(write(go[1], "g", 1), 1);
  close(go[1]);
  // The update now sits in its delayed write, holding the lock.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const auto started = std::chrono::steady_clock::now();
  const ChildOutcome deleter = RunInChild([] {
    Table table;
    DeleteNamed(table.game, "P50");
    return 0;
  });
  const double waited =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  int status = 0;
  waitpid(updater, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ASSERT_TRUE(deleter.exited && deleter.status == 0) << deleter.errorOutput;
  EXPECT_GT(waited, 0.5) << "the delete did not wait for the update";

  Table table;
  OpenPlayerFile(table.game);
  EXPECT_EQ(table.game.state.playerCount, 49);
  bool p50 = false;
  ForEachPlayer(table.game, [&](long, const PlayerRecord& record) {
    if (record.TrimmedName() == "P50") p50 = true;
    if (record.TrimmedName() == "P1") {
      EXPECT_EQ(record.setsPlayed, 2);
    }
    if (record.TrimmedName() == "P2") {
      EXPECT_EQ(record.setsPlayed, 3);
    }
  });
  EXPECT_FALSE(p50);
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
  }
}

// A player file of a gibibyte (sparse: it costs no disk) is refused with a
// report naming it, without reading it into memory.
TEST(SharedFolder, AHugeFileIsRefusedInLittleMemory) {
  TempDirectory directory;
  { std::ofstream file("Ballista.Dat", std::ios::binary); }
  std::filesystem::resize_file("Ballista.Dat", 1024 * MIB);
  const ChildOutcome outcome = RunInChild([] {
    const long before = MaxResidentKib();
    HeadlessHost host;
    host.Key(13);  // accept the settings: the scoresheet opens the file
    const int status = RunHeadlessProgram(host);
    std::fprintf(stderr, "grew %ld KiB\n", MaxResidentKib() - before);
    return MaxResidentKib() - before < 16 * 1024 ? status : 50;
  });
  ASSERT_TRUE(outcome.exited) << outcome.errorOutput;
  EXPECT_EQ(outcome.status, 1) << outcome.errorOutput;
  EXPECT_NE(outcome.errorOutput.find("Ballista: Ballista.Dat: holds 59652323 players, more than "
                                     "the 32767 that can be ranked"),
            std::string::npos)
      << outcome.errorOutput;
}

// The largest file that can be ranked is added to, deleted from and updated
// in a few MiB.
TEST(SharedFolder, TheLargestRankableFileIsChangedInAFewMebibytes) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine: no memory bound holds";
#endif
  TempDirectory directory;
  WriteFileBytes("Ballista.Dat", PlayerBytes(MAX_RANKED_RECORDS - 1));
  const ChildOutcome outcome = RunInChild([] {
    const long before = MaxResidentKib();
    Table table;
    OpenPlayerFile(table.game);
    PlayerRecord record;
    record.SetName("Zed");
    WritePlayer(table.game, table.game.state.playerCount + 1, record);
    DeleteNamed(table.game, "P7");
    UpdateP1AndP2(table.game);
    const long grew = MaxResidentKib() - before;
    std::fprintf(stderr, "grew %ld KiB\n", grew);
    return grew < 8 * 1024 ? 0 : 50;
  });
  ASSERT_TRUE(outcome.exited) << outcome.errorOutput;
  EXPECT_EQ(outcome.status, 0) << outcome.errorOutput;
  EXPECT_EQ(FileBytes("Ballista.Dat").size(),
            static_cast<std::size_t>(MAX_RANKED_RECORDS - 1) * PLAYER_RECORD_SIZE);
}

}  // namespace
