#include "replay/replay_fixture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "program/replay_run.h"
#include "program/set_recording.h"
#include "program/start_up.h"
#include "replay/replay_store.h"

PlayerHost::PlayerHost() {
  SetMouseInstalled(true);
}

void PlayerHost::Attach(Pc& pc) {
  pc_ = &pc;
  HeadlessHost::Attach(pc);
}

void PlayerHost::Idle(double maxSeconds) {
  if (ScriptEmpty()) Respond();
  HeadlessHost::Idle(maxSeconds);
}

// Input that comes while the game sleeps reaches the PC at once, as a real
// host's event pump delivers it.
void PlayerHost::SleepUntil(double when) {
  HeadlessHost::SleepUntil(when);
  ++sleeps_;
  if (sleeps_ % 29 == 0) pc_->Receive(HostInput::Move(static_cast<int>(sleeps_ * 7 % 640), 100));
  if (sleeps_ % 97 == 0) pc_->Receive(HostInput::Extended(72));
}

void PlayerHost::Respond() {
  const GameState& state = game->state;
  if (pc_->Mode() != ScreenMode::TEXT && state.skyAnimation != 0) {
    Aim();
    return;
  }
  // Prompts: a key, or now and then a click.
  if (turns_ % 3 == 1 && state.mousePresent != 0) {
    Click(320, 200, 1, 0.3);
  } else {
    Key(' ', 0.7);
  }
}

// Aims high over the peak at the enemy, with an error that varies from turn
// to turn, so that shells fall short, long and on target. Keys come at a
// person's pace, so that the sky moves between them.
void PlayerHost::Aim() {
  const GameState& state = game->state;
  const int turn = turns_++;
  if (quitAfterShots >= 0 && turn >= quitAfterShots) {
    Key(27, 0.5);
    return;
  }
  // Now and then a look at the battlefield's help page, closed by a key that
  // must not fire.
  if (turn % 4 == 1) {
    ExtendedKey(59, 0.6);
    Key(13, 0.8);
  }
  const int side = state.currentSide;
  const int angle = 80 - (turn % 4) * 3;
  const double distance = std::abs(state.gunX[2] - state.gunX[1]);
  const double spread = std::sin(2 * angle * std::numbers::pi / 180);
  const int error = (turn * 37) % 41 - 20;
  const int speed = std::clamp(static_cast<int>(std::sqrt(80 * distance / spread)) + error,
                               state.MIN_SPEED, state.MAX_SPEED);
  const int angleSteps = angle - state.angle[side];
  for (int i = 0; i < std::abs(angleSteps); ++i) {
    ExtendedKey(angleSteps > 0 ? 77 : 75, i == 0 ? 1.3 : 0.05);
  }
  ExtendedKey(80, 0.2);
  const int speedSteps = speed - state.speed[side];
  for (int i = 0; i < std::abs(speedSteps); ++i) ExtendedKey(speedSteps > 0 ? 77 : 75, 0.03);
  Key(13, 0.4);
}

RecordedRun::RecordedRun(bool againstComputer, unsigned seed) {
  player.game = &game;
  StartUp(game);
  game.random.Seed(seed);
  GameState& s = game.state;
  s.videoMode = VIDEO_VGA;
  s.settingTexts[1] = "VGA";
  s.soundOn = TRUE_FLAG;
  s.windFactor = WIND_VARIABLE;
  s.gameSpeed = 70;
  s.flightPath = PATH_SHOW;
  s.opponent = againstComputer ? OPPONENT_COMPUTER : OPPONENT_HUMAN;
  const char* names[] = {"POOR", "FAIR", "GOOD"};
  const char* values[] = {"6", "5", "4"};
  for (int level = 1; level <= 3; ++level) {
    s.skillTable[level][1] = names[level - 1];
    s.skillTable[level][2] = values[level - 1];
  }
  s.skillLevel = 2;
  s.skillValue = 5;
  s.skyAnimation = TRUE_FLAG;
  s.selectedNames[1] = "Ann Lee";
  s.selectedNames[2] = againstComputer ? "" : "Bob/..";
  s.playerFileName = "Ballista.Dat";
}

std::string RecordedRun::PlaySet() {
  traceBefore = trace.Lines();
  const std::vector<std::string> before = [] {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(REPLAY_FOLDER, error)) {
      names.push_back(entry.path().string());
    }
    return names;
  }();
  PlayRecordedSet(game, recorder);
  game.pc.SetTextMode();
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(REPLAY_FOLDER, error)) {
    const std::string name = entry.path().string();
    if (name.ends_with(REPLAY_EXTENSION) &&
        std::find(before.begin(), before.end(), name) == before.end()) {
      return name;
    }
  }
  return "";
}

ReplayedRun Replay(const std::string& path) {
  HeadlessHost host;
  WaitTraceHost trace(host);
  ReplayedRun run;
  run.status = RunReplay(
      trace, path, ReplayRun::VERIFY, [&run](const std::string& lines) { run.out += lines; },
      [&run](const std::string& lines) { run.err += lines; });
  run.trace = trace.Lines();
  return run;
}

std::vector<std::string> Since(const std::vector<std::string>& all, std::size_t from) {
  return {all.begin() + static_cast<long>(std::min(from, all.size())), all.end()};
}
