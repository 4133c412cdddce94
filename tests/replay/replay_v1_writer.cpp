/*
 * Encodes events as version 1 bytes, for the tests that compare the formats. The constructor
 * writes the header, Add appends records, and Finish seals the file and moves the buffer out, so a
 * writer serves for one file. Steps and times are stored as differences, so events must come in
 * order.
 */
#include "replay/replay_v1_writer.h"

#include <algorithm>

ReplayV1Writer::ReplayV1Writer(const ReplayHeader& header) {
  WriteReplayHeader(out_, header, 1);
}

void ReplayV1Writer::Add(const ReplayEvent& event) {
  if (event.kind != ReplayEvent::Kind::INPUT) {
    WriteReplayRecord(out_, event);
    return;
  }
  const bool move = event.input.kind == HostInput::Kind::MOVE;
  std::string& bytes = out_.Bytes();
  // A later move in the same step replaces the last one if nothing was written since. The step
  // before it is restored, as the difference is taken anew.
  if (move && moveEnd_ == bytes.size() && moveCall_ == event.call && !event.timed) {
    bytes.resize(moveStart_);
    lastCall_ = beforeMoveCall_;
  }
  if (event.timed) {
    const std::uint64_t millis = std::max(event.millis, lastMillis_);
    out_.Byte(0x22);
    out_.Varint(millis - lastMillis_);
    lastMillis_ = millis;
  }
  // Taken after the time record, so a replaced move leaves its time in place.
  const std::size_t start = bytes.size();
  const std::uint64_t steps = event.call - lastCall_;
  const int kind = static_cast<int>(event.input.kind);
  const bool repeat = !move && lastCode_[kind] == event.input.code;
  out_.Byte(static_cast<std::uint8_t>(0x80 | kind << 4 | (repeat ? 0x08 : 0) |
                                      std::min<std::uint64_t>(steps, 7)));
  // For 12 steps the low bits hold 7 and this adds 5.
  if (steps >= 7) out_.Varint(steps - 7);
  beforeMoveCall_ = lastCall_;
  lastCall_ = event.call;
  if (!move) {
    if (!repeat) out_.Byte(static_cast<std::uint8_t>(event.input.code));
    lastCode_[kind] = event.input.code;
    return;
  }
  out_.Varint(static_cast<std::uint64_t>(event.input.x));
  out_.Varint(static_cast<std::uint64_t>(event.input.y));
  moveStart_ = start;
  moveEnd_ = bytes.size();
  moveCall_ = event.call;
}

std::string ReplayV1Writer::Finish(ReplayEnd end, std::uint64_t calls) {
  SealReplay(out_, end, calls >= lastCall_ ? calls - lastCall_ : 0);
  return std::move(out_.Bytes());
}

std::string InVersion1(const std::string& replay) {
  ReplayReader reader(replay);
  ReplayV1Writer writer(reader.Header());
  ReplayEvent event;
  while (reader.Next(event)) {
    if (event.kind == ReplayEvent::Kind::END) return writer.Finish(event.end, event.call);
    writer.Add(event);
  }
  return "";
}
