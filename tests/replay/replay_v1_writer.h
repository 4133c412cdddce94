#pragma once

#include <cstdint>
#include <string>

#include "replay/bytes.h"
#include "replay/replay_format.h"

// Writes a replay in the first format, as the program wrote every replay
// before version 2: for tests of the old files' reader, and to measure what
// the later format saves. It takes events as ReplayWriter does.
class ReplayV1Writer {
 public:
  explicit ReplayV1Writer(const ReplayHeader& header);
  void Add(const ReplayEvent& event);
  std::string Finish(ReplayEnd end, std::uint64_t calls);

 private:
  ByteWriter out_;
  std::uint64_t lastCall_ = 0;
  std::uint64_t lastMillis_ = 0;
  int lastCode_[5] = {-1, -1, -1, -1, -1};
  // The last record when it is a move: where it starts and ends, its step,
  // and the step before it.
  std::size_t moveStart_ = 0;
  std::size_t moveEnd_ = std::string::npos;
  std::uint64_t moveCall_ = 0;
  std::uint64_t beforeMoveCall_ = 0;
};

// A replay's bytes again in the first format, from what the reader reads.
std::string InVersion1(const std::string& replay);
