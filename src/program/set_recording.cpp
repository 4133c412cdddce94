#include "program/set_recording.h"

#include <cstdio>
#include <string>

#include "battle/battlefield_set.h"
#include "core/game.h"
#include "pc/files.h"
#include "replay/recording_host.h"
#include "replay/replay_store.h"

namespace {

// Returns the replay's name, or "" when it was not kept.
std::string KeepReplay(Game& game, RecordingHost& recorder, ReplayEnd end) {
  std::string problem;
  const std::string bytes = recorder.EndSet(game, end, problem);
  if (bytes.empty()) {
    if (!problem.empty()) std::fprintf(stderr, "Ballista: replay not kept: %s\n", problem.c_str());
    return "";
  }
  try {
    return SaveReplay(bytes);
  } catch (const FileError& error) {
    std::fprintf(stderr, "Ballista: replay not saved: %s: %s\n", error.fileName.c_str(),
                 error.reason.c_str());
  }
  return "";
}

}  // namespace

void PlayRecordedSet(Game& game, RecordingHost& recorder) {
  recorder.BeginSet(game);
  try {
    PlayBattlefieldSet(game);
  } catch (const HostClosed&) {
    KeepReplay(game, recorder, ReplayEnd::CLOSED);
    throw;
  } catch (const FileError&) {
    // The scoresheet could not take the set, which ends the program: the
    // replay, cut short where the set stopped, is then its only record.
    const std::string kept = KeepReplay(game, recorder, ReplayEnd::CLOSED);
    if (!kept.empty())
      std::fprintf(stderr, "Ballista: the set is kept as a replay: %s\n", kept.c_str());
    throw;
  }
  KeepReplay(game, recorder, game.state.quitRequested != 0 ? ReplayEnd::QUIT : ReplayEnd::COMPLETE);
}
