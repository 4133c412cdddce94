#pragma once

#include <string>

#include "replay/replay_format.h"

// Replays are kept in this folder of the data folder, the newest 200 of them.
constexpr const char* REPLAY_FOLDER = "replays";
constexpr const char* REPLAY_EXTENSION = ".replay";
constexpr int KEPT_REPLAYS = 200;

// "replays/2026-12-16_120000_Alice_vs_Computer.replay": a listing sorts by
// the set's start; names keep their letters, digits, '-' and '_'.
std::string ReplayFileName(const ReplayHeader& header);
// Saves a set's replay under a new name (one atomic replace: a stopped save
// leaves no file or the whole one) and removes the oldest beyond the newest
// 200. Given `replacing`, the name an earlier save of the same set returned
// (the set kept so far), the replay takes that file's place instead, so that
// a set leaves one replay. Returns the name; throws FileError.
std::string SaveReplay(const std::string& bytes, const std::string& replacing = "");

// The bytes of the replay file `path`, refusing more than 16 MiB before
// reading them; throws ReplayError with the reason.
std::string ReadReplayFile(const std::string& path);
