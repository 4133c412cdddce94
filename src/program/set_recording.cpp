#include "program/set_recording.h"

#include <cstdio>
#include <string>
#include <utility>

#include "battle/battlefield_set.h"
#include "core/game.h"
#include "pc/files.h"
#include "replay/recording_host.h"
#include "replay/replay_store.h"

namespace {

thread_local KeptSet* inPlay = nullptr;

std::string SaveOrSay(const std::string& bytes, const std::string& replacing) {
  try {
    return SaveReplay(bytes, replacing);
  } catch (const FileError& error) {
    std::fprintf(stderr, "Ballista: replay not saved: %s: %s\n", error.fileName.c_str(),
                 error.reason.c_str());
    return "";
  }
}

// Returns the replay's name, or "" when it was not kept.
std::string KeepReplay(Game& game, RecordingHost& recorder, KeptSet& kept, ReplayEnd end) {
  std::string problem;
  const std::string bytes = recorder.EndSet(game, end, problem);
  if (bytes.empty() && !problem.empty()) {
    std::fprintf(stderr, "Ballista: replay not kept: %s\n", problem.c_str());
  }
  return kept.Save(bytes);
}

}  // namespace

KeptSet::KeptSet(std::function<std::string()> soFar) : soFar_(std::move(soFar)), outer_(inPlay) {
  inPlay = this;
}

KeptSet::~KeptSet() {
  inPlay = outer_;
}

std::string KeptSet::Save(const std::string& bytes) {
  if (bytes.empty()) return "";
  return SaveOrSay(bytes, name_);
}

std::string KeepSetSoFar() {
  if (inPlay == nullptr) return "";
  KeptSet& kept = *inPlay;
  std::string bytes = kept.soFar_();
  if (bytes.empty()) return "";
  // A page that goes says so more than once (hidden, then gone) with no step between.
  if (!kept.name_.empty() && bytes == kept.bytes_) return kept.name_;
  std::string name = SaveOrSay(bytes, kept.name_);
  if (name.empty()) return "";
  kept.name_ = name;
  kept.bytes_ = std::move(bytes);
  return name;
}

void PlayRecordedSet(Game& game, RecordingHost& recorder) {
  KeptSet kept([&recorder] { return recorder.SoFar(); });
  recorder.BeginSet(game);
  try {
    PlayBattlefieldSet(game);
  } catch (const HostClosed&) {
    KeepReplay(game, recorder, kept, ReplayEnd::CLOSED);
    throw;
  } catch (const FileError&) {
    // The player file failed as it took the set, which ends the program:
    // the replay, cut short where the set stopped, is then its only record.
    const std::string name = KeepReplay(game, recorder, kept, ReplayEnd::CLOSED);
    if (!name.empty())
      std::fprintf(stderr, "Ballista: the set is kept as a replay: %s\n", name.c_str());
    throw;
  }
  KeepReplay(game, recorder, kept,
             game.state.quitRequested != 0 ? ReplayEnd::QUIT : ReplayEnd::COMPLETE);
}
