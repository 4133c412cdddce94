#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/set_watcher.h"
#include "pc/host_input.h"
#include "replay/bytes.h"
#include "replay/input_history.h"

// The replay file of one set (docs/replay-format.md): a header with what the
// set started from, then the events in the order the set met them, then an
// end record and a checksum. Version 1 wrote every input on its own;
// version 2 writes an input against the ones before it, and a key repeated
// at a steady pace as one run. Both are read; version 2 is written.
constexpr std::string_view REPLAY_MAGIC = "BALLISTA-REPLAY\n";
constexpr int REPLAY_FORMAT_VERSION = 2;
// Larger files are refused before they are read.
constexpr std::int64_t MAX_REPLAY_BYTES = 16 * 1024 * 1024;
// The poll and idle steps one set may take: about a day of aiming under the
// animated sky. It bounds the time a replay can take to play.
constexpr std::uint64_t MAX_REPLAY_CALLS = std::uint64_t{1} << 24;
// The program's random stream may have run this far before a set starts.
constexpr std::uint64_t MAX_REPLAY_DRAWN = std::uint64_t{1} << 31;

// A local date and time of day, as a host's clock gives it.
struct ReplayClock {
  int year = 1970;
  int month = 1;  // 1 to 12
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

struct ReplayHeader {
  int formatVersion = REPLAY_FORMAT_VERSION;
  std::string programVersion;
  ReplayClock start;
  std::uint32_t seed = 0;
  std::uint64_t drawn = 0;           // numbers taken from the stream before the set
  std::array<std::string, 2> names;  // side 1 (left gun) and side 2
  bool againstComputer = false;
  std::string gameState;  // the game's state at the set's start (set_state.h)
  // The virtual PC's input devices at the set's start.
  bool mouseInstalled = false;
  int mouseX = 0;
  int mouseY = 0;
  int mouseButtons = 0;
  int mouseShowCounter = -1;
  std::vector<std::string> typedAhead;
};

enum class ReplayEnd : std::uint8_t { COMPLETE = 0, QUIT = 1, CLOSED = 2 };

struct ReplayEvent {
  enum class Kind : std::uint8_t { INPUT, LOCAL_TIME, SECONDS_SINCE_MIDNIGHT, SHOT, RANKS, END };
  Kind kind = Kind::INPUT;
  // INPUT: the poll or idle step of the set it arrives at, counted from 1,
  // and, when `timed`, when, in milliseconds since the set started (for the
  // pace of a long idle step only).
  std::uint64_t call = 0;
  bool timed = false;
  std::uint64_t millis = 0;
  HostInput input;
  ReplayClock clock;                    // LOCAL_TIME
  std::uint64_t sinceMidnightMs = 0;    // SECONDS_SINCE_MIDNIGHT
  std::uint64_t hash = 0;               // SHOT
  HistoryRanks ranks;                   // RANKS
  ReplayEnd end = ReplayEnd::COMPLETE;  // END, after `call` steps
};

// What every format version writes alike: the magic, `version` and the
// header; a record that is not an input (an input or the end writes
// nothing here); the end record after `steps` more steps, and the checksum
// of everything before it.
void WriteReplayHeader(ByteWriter& out, const ReplayHeader& header, int version);
void WriteReplayRecord(ByteWriter& out, const ReplayEvent& event);
void SealReplay(ByteWriter& out, ReplayEnd end, std::uint64_t steps);

// Builds a replay file in the current version, whatever the header's
// `formatVersion`: the header, then events as they happen. A move of the
// pointer at the same step as the previous one replaces it.
class ReplayWriter {
 public:
  explicit ReplayWriter(const ReplayHeader& header);
  void Add(const ReplayEvent& event);
  // The whole file: the events, the end record and the checksum.
  std::string Finish(ReplayEnd end, std::uint64_t calls);
  // The file as Finish would give it if the set were cut short after
  // `calls` steps, while this writer goes on.
  std::string SoFar(std::uint64_t calls) const;

 private:
  void AddInput(const ReplayEvent& event);
  void WriteInput(const ReplayEvent& event);
  // What is held back is written before anything that follows it.
  void FlushMove();
  void FlushRun();

  ByteWriter out_;
  InputHistory history_;
  std::uint64_t lastCall_ = 0;
  std::uint64_t lastMillis_ = 0;
  int moveX_ = 0;  // where the last move written went
  int moveY_ = 0;
  // The last move, held back until an input at another step shows that it
  // is the last of its step.
  bool moveHeld_ = false;
  ReplayEvent heldMove_;
  // The last input written, while the next may repeat it: its symbol and
  // the steps before it; and the repeats counted but not yet written.
  bool repeatable_ = false;
  int lastSymbol_ = 0;
  std::uint64_t lastSteps_ = 0;
  std::uint64_t repeats_ = 0;
};

class CheckedReplay;

// Reads a replay file held in memory, one event at a time, so that reading
// takes no memory beyond the file's. Built from the bytes, the constructor
// checks the size, the magic, the version and the checksum and reads the
// header; Next() throws ReplayError at the first event that does not read.
// Built from a checked replay, it starts at the first event at once.
class ReplayReader {
 public:
  explicit ReplayReader(std::string_view bytes);
  explicit ReplayReader(const CheckedReplay& replay);
  const ReplayHeader& Header() const { return header_; }
  // The next event; false after the end record.
  bool Next(ReplayEvent& event);

 private:
  friend CheckedReplay CheckReplay(std::string_view bytes);

  // One reader per kind of record; each leaves the event as Next returns it.
  std::uint8_t ReadTime(ReplayEvent& event);  // returns the input's tag that follows
  // Version 1's inputs.
  void ReadInput(std::uint8_t tag, ReplayEvent& event);
  void ReadMove(bool repeat, ReplayEvent& event);
  void ReadCode(int kind, bool repeat, ReplayEvent& event);
  // Version 2's inputs and runs.
  void ReadInputV2(std::uint8_t tag, ReplayEvent& event);
  void ReadSymbol(HostInput& input);
  void ReadRun(std::uint8_t tag, ReplayEvent& event);
  void Repeat(ReplayEvent& event);
  void ReadRecord(std::uint8_t tag, ReplayEvent& event);
  void ReadEnd(ReplayEvent& event);
  void Advance(std::uint64_t steps);

  std::string_view body_;
  ByteReader in_;
  ReplayHeader header_;
  std::uint64_t call_ = 0;
  std::uint64_t millis_ = 0;
  int lastCode_[5] = {-1, -1, -1, -1, -1};  // version 1's last code of each kind
  InputHistory history_;
  int moveX_ = 0;
  int moveY_ = 0;
  // The last input, while a run may repeat it, the steps before it, and the
  // repeats of the current run still to come.
  bool repeatable_ = false;
  HostInput lastInput_;
  std::uint64_t lastSteps_ = 0;
  std::uint64_t repeatsLeft_ = 0;
  bool ended_ = false;
};

// A replay file whose every event read, up to its end record: what playing
// it needs to know before the first step. It views the bytes it was checked
// from, which must outlive it.
class CheckedReplay {
 public:
  std::string_view Bytes() const { return bytes_; }
  const ReplayHeader& Header() const { return header_; }
  // The step the end record is at: the set's last.
  std::uint64_t LastStep() const { return lastStep_; }

 private:
  friend CheckedReplay CheckReplay(std::string_view bytes);
  friend class ReplayReader;
  CheckedReplay() = default;

  std::string_view bytes_;
  ReplayHeader header_;
  std::size_t firstEvent_ = 0;  // the offset of the first event
  std::uint64_t lastStep_ = 0;
};

// Reads every event once, so that a file is refused before anything plays;
// throws ReplayError for one that does not read.
CheckedReplay CheckReplay(std::string_view bytes);
