#include "program/set_recording.h"

#include <cstdio>
#include <string>

#include "battle/battlefield_set.h"
#include "core/game.h"
#include "pc/files.h"
#include "replay/recording_host.h"
#include "replay/replay_store.h"

namespace {

void KeepReplay(Game& game, RecordingHost& recorder, ReplayEnd end) {
  std::string problem;
  const std::string bytes = recorder.EndSet(game, end, problem);
  if (bytes.empty()) {
    if (!problem.empty()) std::fprintf(stderr, "Ballista: replay not kept: %s\n", problem.c_str());
    return;
  }
  try {
    SaveReplay(bytes);
  } catch (const FileError& error) {
    std::fprintf(stderr, "Ballista: replay not saved: %s: %s\n", error.fileName.c_str(),
                 error.reason.c_str());
  }
}

}  // namespace

void PlayRecordedSet(Game& game, RecordingHost& recorder) {
  recorder.BeginSet(game);
  try {
    PlayBattlefieldSet(game);
  } catch (const HostClosed&) {
    KeepReplay(game, recorder, ReplayEnd::CLOSED);
    throw;
  }
  KeepReplay(game, recorder, game.state.quitRequested != 0 ? ReplayEnd::QUIT : ReplayEnd::COMPLETE);
}
