// What keeping every set as a replay costs, side by side with recording off
// (argument 0) and on (1): one second of aiming under the animated sky (50
// sky steps, then a key), and one wait of a text menu (where nothing is
// recorded). Then a whole ten-round set: its replay's size on disk and the
// time --verify-replay takes to check it.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "battle/battlefield_drawing.h"
#include "battle_settings.h"
#include "core/game.h"
#include "headless/headless_host.h"
#include "input/wait_for_input.h"
#include "pc/pc.h"
#include "program/replay_run.h"
#include "program/set_recording.h"
#include "program/start_up.h"
#include "replay/recording_host.h"
#include "replay/replay_store.h"

namespace {

// Answers every wait for input with `key` (a scan code when `extended`)
// after `seconds` of idling.
class KeyHost : public HeadlessHost {
 public:
  int key = '\r';
  bool extended = false;
  double seconds = 0;
  void Idle(double maxSeconds) override {
    if (ScriptEmpty() && extended) ExtendedKey(key, seconds);
    if (ScriptEmpty()) Key(key, seconds);
    HeadlessHost::Idle(maxSeconds);
  }
};

// Ann against the computer at game speed 99 under the animated sky.
struct Session {
  KeyHost host;
  RecordingHost recorder{host};
  Pc pc{recorder};
  Game game{pc};

  Session() {
    GameState& s = game.state;
    StartUp(game);
    game.random.Seed(1);
    SetBenchBattleSettings(s);
    s.skyAnimation = TRUE_FLAG;
  }
};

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

// One second of aiming: 50 steps of the sky, then the Up key.
void BM_AimingSecond(benchmark::State& state) {
  Session session;
  session.host.key = 72;
  session.host.extended = true;
  session.host.seconds = 1.0;
  SetUpBattlefieldScreen(session.game);
  if (state.range(0) != 0) session.recorder.BeginSet(session.game);
  for (auto _ : state) WaitForInput(session.game);
  std::string problem;
  session.recorder.EndSet(session.game, ReplayEnd::QUIT, problem);
}
BENCHMARK(BM_AimingSecond)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A menu's wait for a key on the text screen: the recorder only passes it on.
void BM_MenuWait(benchmark::State& state) {
  HeadlessHost direct;
  KeyHost host;
  host.key = 80;
  host.extended = true;
  RecordingHost recorder(host);
  std::unique_ptr<Pc> pc =
      state.range(0) != 0 ? std::make_unique<Pc>(recorder) : std::make_unique<Pc>(host);
  Game game(*pc);
  StartUp(game);
  for (auto _ : state) WaitForInput(game);
}
BENCHMARK(BM_MenuWait)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A ten-round set against the computer, aimed after 1.5 s of sky each time:
// the replay's size, and checking it as --verify-replay does.
void BM_VerifyReplay(benchmark::State& state) {
  ScratchDirectory scratch;
  Session session;
  session.host.seconds = 1.5;
  PlayRecordedSet(session.game, session.recorder);
  std::string path;
  // The folder holds the save's lock file too.
  for (const auto& entry : std::filesystem::directory_iterator(REPLAY_FOLDER)) {
    if (entry.path().string().ends_with(REPLAY_EXTENSION)) path = entry.path().string();
  }
  if (path.empty()) {
    state.SkipWithError("no replay was saved");
    return;
  }
  for (auto _ : state) {
    HeadlessHost host;
    std::string err;
    if (RunReplay(
            host, path, ReplayRun::VERIFY, [](const std::string&) {},
            [&err](const std::string& lines) { err += lines; }) != 0) {
      state.SkipWithError(err.c_str());
      break;
    }
  }
  state.counters["replay_bytes"] = static_cast<double>(std::filesystem::file_size(path));
  state.counters["rounds"] = session.game.state.roundNumber;
}
BENCHMARK(BM_VerifyReplay)->Unit(benchmark::kMillisecond);

}  // namespace
