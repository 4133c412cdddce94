/*
 * Turns the events of a set into compact bytes and back. The writer encodes an input relative to
 * the ones before it and holds back pointer moves and runs of repeats until a later event forces
 * them out. The version 2 reader undoes this with its own InputHistory, pointer position and last
 * input, so both sides must update these in the same order or every later place and prediction
 * decodes wrongly. CheckReplay reads the whole file once; a reader built from its result starts at
 * the first event without checking the header or checksum again.
 */
#include "replay/replay_format.h"

#include <algorithm>

namespace {

constexpr int CHECKSUM_BYTES = 8;
constexpr std::size_t MAX_TEXT = 4096;
constexpr std::size_t MAX_TYPED_AHEAD = 64;
// Bounds a coordinate read from a file; in version 2 it also bounds the size of one move's
// difference, and the resulting place is then checked against it again.
constexpr int MAX_COORDINATE = 4095;

// Record tags. In version 1 an input's tag is 1 k k k r s s s: k its kind,
// r set when it repeats the code of the last input of its kind (which then
// is not written), s the steps since the last input, 0 to 6, or 7 when a
// varint of the steps beyond 7 follows. The other tags have the top bit clear.
constexpr std::uint8_t TAG_INPUT = 0x80;
// With kind 1, a repeated code and 3 steps, a version 1 tag is 0x80 + 0x10 + 0x08 + 3 = 0x9B.
constexpr std::uint8_t INPUT_REPEAT = 0x08;
constexpr std::uint8_t INPUT_STEPS = 0x07;
// In version 2 an input's tag is 1 p p p s s s s: p its place among the
// recent inputs (InputHistory), or 7 when its kind and code follow; s the
// steps since the last input as the predicted steps plus s - 7, or 15 when
// a varint of the steps follows. A run's tag is 0 1 n n n n n n: the last
// input again n + 1 times, each as many steps after the one before as it
// came, or with n = 63 a varint of the repeats beyond 64 follows.
constexpr int PLACE_GIVEN = 7;
constexpr std::uint8_t INPUT_PLACE_SHIFT = 4;
constexpr std::uint8_t INPUT_GUESS = 0x0f;
constexpr std::uint8_t GUESS_GIVEN = 15;
// The stored guess runs from 0 to 14, so it covers steps from 7 below the prediction to 7 above
// it; 15 is left free as the escape.
constexpr std::uint64_t GUESS_BIAS = 7;
// Runs take 0x40 to 0x7F and the other non-input tags stay below 0x40, so testing the top bit and
// then this one sorts a tag.
constexpr std::uint8_t TAG_RUN = 0x40;
constexpr std::uint8_t RUN_LENGTH = 0x3f;
constexpr std::uint64_t SHORT_RUN = 64;
// A prefix rather than an event of its own: an input's tag must come next, and the two together
// make one event.
constexpr std::uint8_t TAG_TIME = 0x22;
constexpr std::uint8_t TAG_LOCAL_TIME = 0x20;
constexpr std::uint8_t TAG_SECONDS_SINCE_MIDNIGHT = 0x21;
constexpr std::uint8_t TAG_SHOT = 0x30;
constexpr std::uint8_t TAG_RANKS = 0x31;
constexpr std::uint8_t TAG_END = 0x3f;

void WriteClock(ByteWriter& out, const ReplayClock& clock) {
  out.Varint(static_cast<std::uint64_t>(clock.year));
  out.Byte(static_cast<std::uint8_t>(clock.month));
  out.Byte(static_cast<std::uint8_t>(clock.day));
  out.Byte(static_cast<std::uint8_t>(clock.hour));
  out.Byte(static_cast<std::uint8_t>(clock.minute));
  out.Byte(static_cast<std::uint8_t>(clock.second));
}

int Within(ByteReader& in, const char* what, int lo, int hi) {
  return static_cast<int>(in.SignedVarint(what, lo, hi));
}

// Returns the byte if it lies in lo to hi, both included, and otherwise throws with the value, as
// in "the month is out of range (13)".
int ByteWithin(ByteReader& in, const char* what, int lo, int hi) {
  const int value = in.Byte(what);
  if (value < lo || value > hi) {
    throw ReplayError(std::string(what) + " is out of range (" + std::to_string(value) + ")");
  }
  return value;
}

ReplayClock ReadClock(ByteReader& in) {
  ReplayClock clock;
  clock.year = static_cast<int>(in.Varint("the year", 9999));
  clock.month = ByteWithin(in, "the month", 1, 12);
  clock.day = ByteWithin(in, "the day", 1, 31);
  clock.hour = ByteWithin(in, "the hour", 0, 23);
  clock.minute = ByteWithin(in, "the minute", 0, 59);
  // 60 is let through because std::tm allows a leap second.
  clock.second = ByteWithin(in, "the second", 0, 60);
  return clock;
}

std::uint64_t Checksum(std::string_view bytes) {
  Fnv1a hash;
  hash.Add(bytes);
  return hash.Value();
}

}  // namespace

// The fields are read back in this very order by the ReplayReader constructor, with no tags
// between them, so the two must change together.
void WriteReplayHeader(ByteWriter& out, const ReplayHeader& header, int version) {
  out.Bytes().append(REPLAY_MAGIC);
  out.Fixed(static_cast<std::uint64_t>(version), 2);
  out.Text(header.programVersion);
  WriteClock(out, header.start);
  out.Fixed(header.seed, 4);
  out.Varint(header.drawn);
  out.Text(header.names[0]);
  out.Text(header.names[1]);
  out.Byte(header.againstComputer ? 1 : 0);
  out.Text(header.gameState);
  out.Byte(header.mouseInstalled ? 1 : 0);
  // Coordinates must not be negative here: the cast would make a huge number of one, far above the
  // reader's limit. The show counter below goes out signed because it normally is negative.
  out.Varint(static_cast<std::uint64_t>(header.mouseX));
  out.Varint(static_cast<std::uint64_t>(header.mouseY));
  out.Byte(static_cast<std::uint8_t>(header.mouseButtons));
  out.SignedVarint(header.mouseShowCounter);
  out.Varint(header.typedAhead.size());
  for (const std::string& key : header.typedAhead) out.Text(key);
}

void WriteReplayRecord(ByteWriter& out, const ReplayEvent& event) {
  switch (event.kind) {
    case ReplayEvent::Kind::LOCAL_TIME:
      out.Byte(TAG_LOCAL_TIME);
      WriteClock(out, event.clock);
      return;
    case ReplayEvent::Kind::SECONDS_SINCE_MIDNIGHT:
      out.Byte(TAG_SECONDS_SINCE_MIDNIGHT);
      out.Varint(event.sinceMidnightMs);
      return;
    case ReplayEvent::Kind::SHOT:
      out.Byte(TAG_SHOT);
      out.Fixed(event.hash, 8);
      return;
    case ReplayEvent::Kind::RANKS:
      out.Byte(TAG_RANKS);
      out.Varint(static_cast<std::uint64_t>(event.ranks.first));
      out.Varint(static_cast<std::uint64_t>(event.ranks.second));
      out.Varint(static_cast<std::uint64_t>(event.ranks.playerCount));
      return;
    // Inputs depend on the writer's history and the end record on the step count, neither of which
    // is at hand here.
    case ReplayEvent::Kind::INPUT:
    case ReplayEvent::Kind::END:
      return;
  }
}

void SealReplay(ByteWriter& out, ReplayEnd end, std::uint64_t steps) {
  out.Byte(TAG_END);
  out.Byte(static_cast<std::uint8_t>(end));
  out.Varint(steps);
  // The checksum is computed before Fixed appends it, so it covers the magic through the end
  // record but not itself.
  out.Fixed(Checksum(out.Bytes()), CHECKSUM_BYTES);
}

// Moves are stored as differences, so the first one is measured from the pointer's place in the
// header; the reader starts from the same place.
ReplayWriter::ReplayWriter(const ReplayHeader& header)
    : moveX_(header.mouseX), moveY_(header.mouseY) {
  WriteReplayHeader(out_, header, REPLAY_FORMAT_VERSION);
}

void ReplayWriter::Add(const ReplayEvent& event) {
  if (event.kind == ReplayEvent::Kind::INPUT) {
    AddInput(event);
    return;
  }
  // A held move came before this event, so it goes out first; writing it also flushes any run
  // counted before it. FlushRun then deals with the case where no move was held.
  FlushMove();
  FlushRun();
  // The reader forgets its last input at such a record too, so a run may not reach across one.
  repeatable_ = false;
  WriteReplayRecord(out_, event);
}

void ReplayWriter::AddInput(const ReplayEvent& event) {
  if (event.input.kind == HostInput::Kind::MOVE) {
    // The game sees only the last place the pointer reached in one step.
    if (moveHeld_ && heldMove_.call == event.call && !event.timed) {
      // Only the input is replaced, so the held move keeps its own step and time. A timed move is
      // not folded in this way, since its time would be lost.
      heldMove_.input = event.input;
      return;
    }
    FlushMove();
    heldMove_ = event;
    moveHeld_ = true;
    return;
  }
  FlushMove();
  WriteInput(event);
}

void ReplayWriter::FlushMove() {
  if (!moveHeld_) return;
  moveHeld_ = false;
  WriteInput(heldMove_);
}

// Writes the counted repeats as one run: 1 repeat gives 0x40, 63 give 0x7E, 64 give 0x7F with a
// varint of 0, and 70 give 0x7F with a varint of 6.
void ReplayWriter::FlushRun() {
  if (repeats_ == 0) return;
  if (repeats_ < SHORT_RUN) {
    out_.Byte(static_cast<std::uint8_t>(TAG_RUN | (repeats_ - 1)));
  } else {
    out_.Byte(TAG_RUN | RUN_LENGTH);
    out_.Varint(repeats_ - SHORT_RUN);
  }
  repeats_ = 0;
}

// Either counts the input into the current run or writes it in full: an optional time, the tag,
// the kind and code if they are not recent, the steps if they were not guessed, and a move's
// differences. Events must come in order of their step, since the steps are an unsigned
// difference.
void ReplayWriter::WriteInput(const ReplayEvent& event) {
  const bool move = event.input.kind == HostInput::Kind::MOVE;
  const int symbol = InputHistory::Symbol(event.input);
  const std::uint64_t steps = event.call - lastCall_;
  lastCall_ = event.call;
  // A run repeats a key or a button at a steady pace; each repeat takes a
  // step at least, so that a run's length is bounded by the set's steps.
  if (repeatable_ && !event.timed && symbol == lastSymbol_ && steps == lastSteps_ && steps > 0) {
    ++repeats_;
    // Repeats are noted though nothing is written, because the reader notes each one as it expands
    // the run.
    history_.Note(symbol, steps);
    return;
  }
  FlushRun();
  if (event.timed) {
    // Times are stored as unsigned differences and so may not go back: after 5000, a reading of
    // 4990 is written as 0 and counts as 5000.
    const std::uint64_t millis = std::max(event.millis, lastMillis_);
    out_.Byte(TAG_TIME);
    out_.Varint(millis - lastMillis_);
    lastMillis_ = millis;
  }
  // Place and prediction are taken before Note below changes the history, since the reader must
  // decode them before it can note the input.
  const int place = history_.Place(symbol);
  const std::uint64_t predicted = history_.Predicted(symbol);
  // Both sides are sums so that nothing unsigned drops below zero. With 10 steps predicted and 12
  // taken, the guess is 12 + 7 - 10 = 9, and at place 2 the tag is 0x80 + 0x20 + 9 = 0xA9.
  const bool guessed = steps + GUESS_BIAS >= predicted && steps <= predicted + GUESS_BIAS;
  const std::uint64_t guess = guessed ? steps + GUESS_BIAS - predicted : GUESS_GIVEN;
  const int shown = place < 0 ? PLACE_GIVEN : place;
  out_.Byte(static_cast<std::uint8_t>(TAG_INPUT | shown << INPUT_PLACE_SHIFT | guess));
  if (place < 0) {
    out_.Byte(static_cast<std::uint8_t>(event.input.kind));
    if (!move) out_.Byte(static_cast<std::uint8_t>(event.input.code));
  }
  if (!guessed) out_.Varint(steps);
  history_.Note(symbol, steps);
  // A move cannot open a run, as its differences would have to be repeated too.
  repeatable_ = !move;
  lastSymbol_ = symbol;
  lastSteps_ = steps;
  if (!move) return;
  out_.SignedVarint(event.input.x - moveX_);
  out_.SignedVarint(event.input.y - moveY_);
  moveX_ = event.input.x;
  moveY_ = event.input.y;
}

std::string ReplayWriter::Finish(ReplayEnd end, std::uint64_t calls) {
  FlushMove();
  FlushRun();
  // The end record counts its steps from the last input: with that at step 120 and the set over at
  // 150, it holds 30. A count below the last input's step gives 0 instead of wrapping.
  SealReplay(out_, end, calls >= lastCall_ ? calls - lastCall_ : 0);
  // The buffer is moved out, so the writer is spent after this.
  return std::move(out_.Bytes());
}

std::string ReplayWriter::SoFar(std::uint64_t calls) const {
  // Finishing flushes held events and empties the buffer, so it is done on a copy, at the cost of
  // copying everything written so far.
  ReplayWriter copy = *this;
  return copy.Finish(ReplayEnd::CLOSED, calls);
}

ReplayReader::ReplayReader(std::string_view bytes) : in_(bytes) {
  if (static_cast<std::int64_t>(bytes.size()) > MAX_REPLAY_BYTES) {
    throw ReplayError("is larger than 16 MiB");
  }
  if (!bytes.starts_with(REPLAY_MAGIC)) throw ReplayError("is not a Ballista replay");
  // The version is read ahead of the checksum, so that a file in a newer format is reported as
  // such and not as damaged.
  ByteReader version(bytes.substr(REPLAY_MAGIC.size()));
  header_.formatVersion = static_cast<int>(version.Fixed(2, "the format version"));
  if (header_.formatVersion > REPLAY_FORMAT_VERSION) {
    throw ReplayError("is in replay format version " + std::to_string(header_.formatVersion) +
                      ", newer than this program reads (version " +
                      std::to_string(REPLAY_FORMAT_VERSION) + ")");
  }
  if (header_.formatVersion < 1) throw ReplayError("names no replay format version");
  // Without this, taking the checksum's length off a shorter file would wrap around or cut into
  // the magic and version.
  if (bytes.size() < REPLAY_MAGIC.size() + 2 + CHECKSUM_BYTES) {
    throw ReplayError("is cut off (the file ends early)");
  }
  body_ = bytes.substr(0, bytes.size() - CHECKSUM_BYTES);
  ByteReader stored(bytes.substr(body_.size()));
  if (stored.Fixed(CHECKSUM_BYTES, "the checksum") != Checksum(body_)) {
    throw ReplayError("is damaged (its checksum does not match; cut off or changed?)");
  }
  in_ = ByteReader(body_);
  // The magic and version are read over again only to move past them, which keeps offsets counted
  // from the start of the file, as CheckReplay and the error messages use them.
  for (std::size_t i = 0; i < REPLAY_MAGIC.size() + 2; ++i) in_.Byte("the magic");
  header_.programVersion = in_.Text("the program version", MAX_TEXT);
  header_.start = ReadClock(in_);
  header_.seed = static_cast<std::uint32_t>(in_.Fixed(4, "the seed"));
  header_.drawn = in_.Varint("the random stream position", MAX_REPLAY_DRAWN);
  header_.names[0] = in_.Text("the first player's name", MAX_TEXT);
  header_.names[1] = in_.Text("the second player's name", MAX_TEXT);
  header_.againstComputer = ByteWithin(in_, "the opponent", 0, 1) == 1;
  header_.gameState = in_.Text("the game state", 1024 * 1024);
  header_.mouseInstalled = ByteWithin(in_, "the mouse", 0, 1) == 1;
  header_.mouseX = static_cast<int>(in_.Varint("the pointer's x", MAX_COORDINATE));
  header_.mouseY = static_cast<int>(in_.Varint("the pointer's y", MAX_COORDINATE));
  header_.mouseButtons = ByteWithin(in_, "the mouse buttons", 0, 7);
  header_.mouseShowCounter = Within(in_, "the pointer's show counter", -1000, 0);
  const std::uint64_t typed = in_.Varint("the keys typed ahead", MAX_TYPED_AHEAD);
  for (std::uint64_t i = 0; i < typed; ++i) {
    std::string key = in_.Text("a key typed ahead", 2);
    // A character key is one byte; an extended key is a zero byte followed by its scan code.
    if (key.empty() || (key.size() == 2 && key[0] != '\0')) {
      throw ReplayError("a key typed ahead is not a key");
    }
    header_.typedAhead.push_back(std::move(key));
  }
  moveX_ = header_.mouseX;
  moveY_ = header_.mouseY;
}

// The body begins where the file does, so the offset CheckReplay noted holds here as well. Members
// are set in the order they are declared, so header_ is ready before the pointer's place is taken
// from it.
ReplayReader::ReplayReader(const CheckedReplay& replay)
    : body_(replay.bytes_.substr(0, replay.bytes_.size() - CHECKSUM_BYTES)),
      in_(body_, replay.firstEvent_),
      header_(replay.header_),
      moveX_(header_.mouseX),
      moveY_(header_.mouseY) {}

bool ReplayReader::Next(ReplayEvent& event) {
  if (ended_) return false;
  // Clears what the previous event left, such as its time, since each reader below sets only the
  // fields of its own kind.
  event = ReplayEvent{};
  // Repeats of a run have no bytes of their own, so they are handed out before another tag is
  // read.
  if (repeatsLeft_ > 0) {
    --repeatsLeft_;
    Repeat(event);
    return true;
  }
  std::uint8_t tag = in_.Byte("an event");
  if (tag == TAG_TIME) tag = ReadTime(event);
  // Version 1 has no runs, so there a tag from 0x40 to 0x7F falls through to ReadRecord and is
  // refused as unknown.
  const bool latest = header_.formatVersion >= 2;
  if ((tag & TAG_INPUT) != 0) {
    if (latest) {
      ReadInputV2(tag, event);
    } else {
      ReadInput(tag, event);
    }
  } else if (latest && (tag & TAG_RUN) != 0) {
    ReadRun(tag, event);
  } else {
    repeatable_ = false;
    ReadRecord(tag, event);
  }
  return true;
}

std::uint8_t ReplayReader::ReadTime(ReplayEvent& event) {
  // Each time is stored as the difference from the last timed input, so the sum never goes back.
  millis_ += in_.Varint("an input's time", 1000ULL * 60 * 60 * 24 * 366);
  event.timed = true;
  event.millis = millis_;
  const std::uint8_t tag = in_.Byte("an event");
  if ((tag & TAG_INPUT) == 0) throw ReplayError("holds a time with no input after it");
  return tag;
}

void ReplayReader::Advance(std::uint64_t steps) {
  // The total never exceeds the limit, so the subtraction cannot wrap, whereas adding first could
  // overflow with a step count taken straight from a file.
  if (steps > MAX_REPLAY_CALLS - call_) throw ReplayError("runs longer than a set can be kept");
  call_ += steps;
}

void ReplayReader::ReadInput(std::uint8_t tag, ReplayEvent& event) {
  const int kind = (tag >> 4) & 0x07;
  if (kind > static_cast<int>(HostInput::Kind::RELEASE)) {
    throw ReplayError("holds an input of unknown kind " + std::to_string(kind));
  }
  event.kind = ReplayEvent::Kind::INPUT;
  event.input.kind = static_cast<HostInput::Kind>(kind);
  std::uint64_t steps = tag & INPUT_STEPS;
  // A 7 in the tag followed by a varint of 5 means 12 steps.
  if (steps == INPUT_STEPS) steps += in_.Varint("an input's step", MAX_REPLAY_CALLS);
  Advance(steps);
  event.call = call_;
  const bool repeat = (tag & INPUT_REPEAT) != 0;
  if (event.input.kind == HostInput::Kind::MOVE) {
    ReadMove(repeat, event);
  } else {
    ReadCode(kind, repeat, event);
  }
}

void ReplayReader::ReadMove(bool repeat, ReplayEvent& event) {
  if (repeat) throw ReplayError("holds a move that repeats");
  // Version 1 stores where the pointer went, not how far it moved.
  event.input.x = static_cast<int>(in_.Varint("the pointer's x", MAX_COORDINATE));
  event.input.y = static_cast<int>(in_.Varint("the pointer's y", MAX_COORDINATE));
}

void ReplayReader::ReadCode(int kind, bool repeat, ReplayEvent& event) {
  // -1 marks a kind with no code yet; using it would hand the game a code that was never recorded.
  if (repeat && lastCode_[kind] < 0) throw ReplayError("repeats an input that never came");
  event.input.code = repeat ? lastCode_[kind] : in_.Byte("an input's code");
  lastCode_[kind] = event.input.code;
  const bool button =
      event.input.kind == HostInput::Kind::PRESS || event.input.kind == HostInput::Kind::RELEASE;
  // Each input names a single button, so only one bit may be set; 3 is refused.
  if (button && event.input.code != 1 && event.input.code != 2 && event.input.code != 4) {
    throw ReplayError("holds an unknown mouse button " + std::to_string(event.input.code));
  }
}

void ReplayReader::ReadInputV2(std::uint8_t tag, ReplayEvent& event) {
  event.kind = ReplayEvent::Kind::INPUT;
  HostInput& input = event.input;
  const int place = (tag >> INPUT_PLACE_SHIFT) & PLACE_GIVEN;
  if (place == PLACE_GIVEN) {
    ReadSymbol(input);
  } else {
    // The history may hold fewer inputs than the tag can name, above all near the start of a set.
    if (place >= history_.Recent()) {
      throw ReplayError("holds an input that names one never seen (place " + std::to_string(place) +
                        ")");
    }
    const int symbol = history_.SymbolAt(place);
    // A symbol is the kind times 256 plus the code, so 513 splits into kind 2 and code 1.
    input.kind = static_cast<HostInput::Kind>(symbol / 256);
    input.code = symbol % 256;
  }
  const int symbol = InputHistory::Symbol(input);
  const std::uint64_t predicted = history_.Predicted(symbol);
  const std::uint8_t guess = tag & INPUT_GUESS;
  std::uint64_t steps = 0;
  if (guess == GUESS_GIVEN) {
    // Any 64-bit value may be read here because Advance below applies the real limit.
    steps = in_.Varint("an input's step", ~std::uint64_t{0});
  } else if (predicted + guess < GUESS_BIAS) {
    // With 2 steps predicted, a guess of 3 would mean 2 + 3 - 7 = -2 steps.
    throw ReplayError("holds an input before the one before it");
  } else {
    steps = predicted + guess - GUESS_BIAS;
  }
  Advance(steps);
  event.call = call_;
  // Noted only after the prediction was used, in the same order as WriteInput does it.
  history_.Note(symbol, steps);
  const bool move = input.kind == HostInput::Kind::MOVE;
  repeatable_ = !move;
  lastInput_ = input;
  lastSteps_ = steps;
  if (!move) return;
  input.x = moveX_ + Within(in_, "the pointer's x", -MAX_COORDINATE, MAX_COORDINATE);
  input.y = moveY_ + Within(in_, "the pointer's y", -MAX_COORDINATE, MAX_COORDINATE);
  // Each difference was in range, but their sum with the last place may not be: 4000 plus 200 is
  // past 4095.
  if (input.x < 0 || input.x > MAX_COORDINATE || input.y < 0 || input.y > MAX_COORDINATE) {
    throw ReplayError("moves the pointer off the screen (" + std::to_string(input.x) + ", " +
                      std::to_string(input.y) + ")");
  }
  moveX_ = input.x;
  moveY_ = input.y;
}

void ReplayReader::ReadSymbol(HostInput& input) {
  const int kind = in_.Byte("an input's kind");
  if (kind > static_cast<int>(HostInput::Kind::RELEASE)) {
    throw ReplayError("holds an input of unknown kind " + std::to_string(kind));
  }
  input.kind = static_cast<HostInput::Kind>(kind);
  if (input.kind != HostInput::Kind::MOVE) input.code = in_.Byte("an input's code");
  const bool button =
      input.kind == HostInput::Kind::PRESS || input.kind == HostInput::Kind::RELEASE;
  if (button && input.code != 1 && input.code != 2 && input.code != 4) {
    throw ReplayError("holds an unknown mouse button " + std::to_string(input.code));
  }
}

void ReplayReader::ReadRun(std::uint8_t tag, ReplayEvent& event) {
  if (!repeatable_) throw ReplayError("holds a run with no key or button before it");
  // Advance bounds a run only if each repeat takes a step; at zero steps its length would have no
  // limit but the varint's.
  if (lastSteps_ == 0) throw ReplayError("holds a run of inputs at one step");
  std::uint64_t repeats = (tag & RUN_LENGTH) + std::uint64_t{1};
  if (repeats == SHORT_RUN) repeats += in_.Varint("a run's length", MAX_REPLAY_CALLS);
  // This call returns the first repeat and Next the others: tag 0x42 stands for 3 repeats, so 2
  // are left.
  repeatsLeft_ = repeats - 1;
  Repeat(event);
}

// Builds one repeat from the last input and its pace. It is never timed, since the writer keeps
// timed inputs out of runs.
void ReplayReader::Repeat(ReplayEvent& event) {
  Advance(lastSteps_);
  event.kind = ReplayEvent::Kind::INPUT;
  event.call = call_;
  event.input = lastInput_;
  // Keeps the history equal to the writer's, which noted this repeat when it counted it.
  history_.Note(InputHistory::Symbol(lastInput_), lastSteps_);
}

void ReplayReader::ReadRecord(std::uint8_t tag, ReplayEvent& event) {
  switch (tag) {
    case TAG_LOCAL_TIME:
      event.kind = ReplayEvent::Kind::LOCAL_TIME;
      event.clock = ReadClock(in_);
      return;
    case TAG_SECONDS_SINCE_MIDNIGHT:
      event.kind = ReplayEvent::Kind::SECONDS_SINCE_MIDNIGHT;
      // The limit is 24 hours in milliseconds, 86,400,000, plus one second.
      event.sinceMidnightMs = in_.Varint("a time of day", 86'401'000);
      return;
    case TAG_SHOT:
      event.kind = ReplayEvent::Kind::SHOT;
      event.hash = in_.Fixed(8, "a shot's hash");
      return;
    case TAG_RANKS:
      event.kind = ReplayEvent::Kind::RANKS;
      event.ranks.first = static_cast<long>(in_.Varint("a rank", 1u << 30));
      event.ranks.second = static_cast<long>(in_.Varint("a rank", 1u << 30));
      event.ranks.playerCount = static_cast<long>(in_.Varint("the number of players", 1u << 30));
      return;
    case TAG_END:
      ReadEnd(event);
      return;
    default:
      // The tag has been read already, so its own offset is one less.
      throw ReplayError("holds an event of unknown kind " + std::to_string(tag) + " at byte " +
                        std::to_string(in_.Offset() - 1));
  }
}

void ReplayReader::ReadEnd(ReplayEvent& event) {
  event.kind = ReplayEvent::Kind::END;
  event.end = static_cast<ReplayEnd>(ByteWithin(in_, "the set's end", 0, 2));
  Advance(in_.Varint("the set's last step", MAX_REPLAY_CALLS));
  event.call = call_;
  // The body excludes the checksum, so nothing at all may follow the end record.
  if (!in_.AtEnd()) throw ReplayError("holds bytes after its end");
  ended_ = true;
}

CheckedReplay CheckReplay(std::string_view bytes) {
  ReplayReader reader(bytes);
  CheckedReplay replay;
  replay.bytes_ = bytes;
  // Must be taken before the first Next, while the reader stands just past the header.
  replay.firstEvent_ = reader.in_.Offset();
  ReplayEvent event;
  bool ended = false;
  while (reader.Next(event)) ended = event.kind == ReplayEvent::Kind::END;
  if (!ended) throw ReplayError("has no end");
  // The last call of Next returned false before clearing the event, so it still holds the end
  // record and its step.
  replay.lastStep_ = event.call;
  // Moved only now because Next consults the header's format version for every tag.
  replay.header_ = std::move(reader.header_);
  return replay;
}
