// Headless engine throughput on the virtual clock (every wait, pause and tone
// completes at once): building a round, one shot at game speed 99, and a whole
// ten-round set against the computer with the history update.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "battle/battlefield_drawing.h"
#include "battle/landscape.h"
#include "battle/set_flow.h"
#include "battle/shell_flight.h"
#include "battle_settings.h"
#include "core/game.h"
#include "headless/headless_host.h"
#include "pc/pc.h"
#include "players/player_file.h"
#include "program/start_up.h"

namespace {

// Answers every wait for input with Enter: the person fires at once and every
// closing screen is passed.
class EnterHost : public HeadlessHost {
 public:
  void Idle(double maxSeconds) override {
    if (ScriptEmpty()) Key('\r');
    HeadlessHost::Idle(maxSeconds);
  }
};

// A game on the battlefield at game speed 99, sound on, path shown, steady
// wind, Ann against the computer at skill FAIR.
struct Battle {
  EnterHost host;
  Pc pc{host};
  Game game{pc};

  Battle() {
    GameState& s = game.state;
    SetStartUpValues(s);
    game.random.Seed(1);
    SetBenchBattleSettings(s);
    s.selectedNames[2] = "Computer";
    SetUpBattlefieldScreen(game);
  }
};

// The set's history update rewrites the player file: it works in a scratch
// directory of its own, under TMPDIR.
class ScratchDirectory {
 public:
  ScratchDirectory() : previous_(std::filesystem::current_path()) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "ballista-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create " + pattern);
    path_ = pattern;
    std::filesystem::current_path(path_);
  }
  ~ScratchDirectory() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(path_);
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

long GroundSum(const GameState& s) {
  long sum = 0;
  for (int x = 1; x <= GROUND_COLUMNS; ++x) sum += s.groundHeight[x];
  return sum;
}

void BM_SetUpRound(benchmark::State& state) {
  Battle battle;
  for (auto _ : state) {
    SetUpRound(battle.game);
    benchmark::DoNotOptimize(battle.game.state.groundHeight[500]);
  }
}
BENCHMARK(BM_SetUpRound)->Unit(benchmark::kMicrosecond);

// Side 1's shot at 45 degrees and speed 500 on a fresh round each time: the
// flight with its path, the impact, the crater and the men killed.
void BM_OneShot(benchmark::State& state) {
  Battle battle;
  GameState& s = battle.game.state;
  long tones = 0;
  long craters = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SetUpRound(battle.game);
    for (int side = 1; side <= 2; ++side) s.menLeft[side] = 100;
    s.currentSide = 1;
    s.angle[1] = 45;
    s.speed[1] = 500;
    s.roundOver = FALSE_FLAG;
    battle.host.ClearTones();
    const long groundBefore = GroundSum(s);
    state.ResumeTiming();
    FireShell(battle.game);
    state.PauseTiming();
    tones += static_cast<long>(battle.host.Tones().size());
    craters += GroundSum(s) != groundBefore;
    state.ResumeTiming();
  }
  // The share of shots that dug a crater shows that the shots land.
  state.counters["craters_per_shot"] =
      benchmark::Counter(static_cast<double>(craters), benchmark::Counter::kAvgIterations);
  state.counters["tones_per_shot"] =
      benchmark::Counter(static_cast<double>(tones), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OneShot)->Unit(benchmark::kMicrosecond);

// Ten rounds against the computer, Enter for every key, then the final rating
// and the history update that re-ranks the player file.
void BM_CompleteSet(benchmark::State& state) {
  ScratchDirectory scratch;
  PlayerRecord ann;
  ann.SetName("Ann");
  const auto bytes = ann.ToBytes();
  std::ofstream("Ballista.Dat", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  Battle battle;
  for (auto _ : state) {
    SetUpBattlefieldScreen(battle.game);
    PlaySet(battle.game);
    if (battle.game.state.roundNumber != 10)
      state.SkipWithError("the set did not end after ten rounds");
  }
}
BENCHMARK(BM_CompleteSet)->Unit(benchmark::kMillisecond);

}  // namespace
