// The player-file operations on large files: the end-of-set history update
// (read, update, re-rank, one atomic replace) and the deletion of a player,
// for 999 records (the scoresheet's own limit) and 100,000 (a file the program
// still reads). Each run starts from the same file, written outside the
// timing; the files live under TMPDIR (default /tmp), and the times include
// forcing the new file and its folder to that disk.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/game.h"
#include "headless/headless_host.h"
#include "pc/pc.h"
#include "players/add_delete_players.h"
#include "players/history_update.h"
#include "players/player_file.h"
#include "program/start_up.h"

namespace {

// A scratch folder that is the current folder while the benchmark runs.
class ScratchFolder {
 public:
  ScratchFolder() : previous_(std::filesystem::current_path()) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "ballista-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    std::filesystem::current_path(path_);
  }
  ~ScratchFolder() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(path_);
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

// Players with unique names and plausible histories, in no particular order.
std::string PlayerFile(long players) {
  std::mt19937 random(static_cast<unsigned>(players));
  auto pick = [&random](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random);
  };
  std::string bytes;
  for (long i = 1; i <= players; ++i) {
    PlayerRecord record;
    record.SetName("P" + std::to_string(i));
    record.setsPlayed = static_cast<std::int16_t>(pick(0, 300));
    record.setsWon = static_cast<std::int16_t>(pick(0, record.setsPlayed));
    record.averageRating = static_cast<std::int16_t>(record.setsPlayed == 0 ? 0 : pick(0, 40));
    record.highestRating = static_cast<std::int16_t>(record.averageRating + pick(0, 20));
    const auto raw = record.ToBytes();
    bytes.append(raw.begin(), raw.end());
  }
  return bytes;
}

void WriteBytes(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

struct Table {
  HeadlessHost host;
  Pc pc{host};
  Game game{pc};
  Table() { SetStartUpValues(game.state); }
};

void BM_HistoryUpdate(benchmark::State& state) {
  const long players = state.range(0);
  const ScratchFolder folder;
  const std::string file = PlayerFile(players);
  Table table;
  GameState& s = table.game.state;
  s.opponent = OPPONENT_HUMAN;
  s.selectedNames[1] = "P1";
  s.selectedNames[2] = "P" + std::to_string(players);
  s.setRating[1] = 27;
  s.setRating[2] = 14;
  for (auto _ : state) {
    state.PauseTiming();
    WriteBytes("Ballista.Dat", file);
    state.ResumeTiming();
    UpdateHistories(table.game);
  }
  state.SetItemsProcessed(state.iterations() * players);
}
BENCHMARK(BM_HistoryUpdate)
    ->Arg(999)
    ->Arg(MAX_RANKED_RECORDS)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_DeletePlayer(benchmark::State& state) {
  const long players = state.range(0);
  const ScratchFolder folder;
  const std::string file = PlayerFile(players);
  Table table;
  for (auto _ : state) {
    state.PauseTiming();
    WriteBytes("Ballista.Dat", file);
    OpenPlayerFile(table.game);
    state.ResumeTiming();
    DeletePlayer(table.game, 1);
  }
  state.SetItemsProcessed(state.iterations() * players);
}
BENCHMARK(BM_DeletePlayer)
    ->Arg(999)
    ->Arg(MAX_RANKED_RECORDS)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
