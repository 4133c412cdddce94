#include "replay/replay_v1_writer.h"

#include <algorithm>

namespace {

void WriteClock(ByteWriter& out, const ReplayClock& clock) {
  out.Varint(static_cast<std::uint64_t>(clock.year));
  for (const int part : {clock.month, clock.day, clock.hour, clock.minute, clock.second}) {
    out.Byte(static_cast<std::uint8_t>(part));
  }
}

}  // namespace

ReplayV1Writer::ReplayV1Writer(const ReplayHeader& header) {
  out_.Bytes().append(REPLAY_MAGIC);
  out_.Fixed(1, 2);
  out_.Text(header.programVersion);
  WriteClock(out_, header.start);
  out_.Fixed(header.seed, 4);
  out_.Varint(header.drawn);
  out_.Text(header.names[0]);
  out_.Text(header.names[1]);
  out_.Byte(header.againstComputer ? 1 : 0);
  out_.Text(header.gameState);
  out_.Byte(header.mouseInstalled ? 1 : 0);
  out_.Varint(static_cast<std::uint64_t>(header.mouseX));
  out_.Varint(static_cast<std::uint64_t>(header.mouseY));
  out_.Byte(static_cast<std::uint8_t>(header.mouseButtons));
  out_.SignedVarint(header.mouseShowCounter);
  out_.Varint(header.typedAhead.size());
  for (const std::string& key : header.typedAhead) out_.Text(key);
}

void ReplayV1Writer::Add(const ReplayEvent& event) {
  switch (event.kind) {
    case ReplayEvent::Kind::INPUT: {
      const bool move = event.input.kind == HostInput::Kind::MOVE;
      std::string& bytes = out_.Bytes();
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
      const std::size_t start = bytes.size();
      const std::uint64_t steps = event.call - lastCall_;
      const int kind = static_cast<int>(event.input.kind);
      const bool repeat = !move && lastCode_[kind] == event.input.code;
      out_.Byte(static_cast<std::uint8_t>(0x80 | kind << 4 | (repeat ? 0x08 : 0) |
                                          std::min<std::uint64_t>(steps, 7)));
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
      return;
    }
    case ReplayEvent::Kind::LOCAL_TIME:
      out_.Byte(0x20);
      WriteClock(out_, event.clock);
      return;
    case ReplayEvent::Kind::SECONDS_SINCE_MIDNIGHT:
      out_.Byte(0x21);
      out_.Varint(event.sinceMidnightMs);
      return;
    case ReplayEvent::Kind::SHOT:
      out_.Byte(0x30);
      out_.Fixed(event.hash, 8);
      return;
    case ReplayEvent::Kind::RANKS:
      out_.Byte(0x31);
      out_.Varint(static_cast<std::uint64_t>(event.ranks.first));
      out_.Varint(static_cast<std::uint64_t>(event.ranks.second));
      out_.Varint(static_cast<std::uint64_t>(event.ranks.playerCount));
      return;
    case ReplayEvent::Kind::END:
      return;
  }
}

std::string ReplayV1Writer::Finish(ReplayEnd end, std::uint64_t calls) {
  out_.Byte(0x3f);
  out_.Byte(static_cast<std::uint8_t>(end));
  out_.Varint(calls >= lastCall_ ? calls - lastCall_ : 0);
  Fnv1a hash;
  hash.Add(out_.Bytes());
  out_.Fixed(hash.Value(), 8);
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
