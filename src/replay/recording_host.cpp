/*
 * Passes the game's calls on to the inner host and writes down what a replay needs to give the
 * same answers. Poll and Idle are the numbered steps: input is delivered only within or right
 * after one, and is kept under that step's number. Input that comes between steps waits in held_
 * for the next. A null writer_ means that nothing is being recorded, and calls then go straight
 * through.
 */
#include "replay/recording_host.h"

#include <cmath>

#include "core/game.h"
#include "core/scoped_flag.h"
#include "pc/pc.h"
#include "replay/set_header.h"
#include "replay/set_state.h"

namespace {

constexpr double TIMED_IDLE_SECONDS = 0.05;

}  // namespace

void RecordingHost::Attach(Pc& pc) {
  pc_ = &pc;
  inner_.Attach(pc);
}

void RecordingHost::BeginSet(Game& game) {
  const ReplayHeader header = SetHeader(game, inner_.LocalTime());
  tooLong_.clear();
  // With no writer the set is played unrecorded, and EndSet hands the reason back as its problem.
  if (header.drawn > MAX_REPLAY_DRAWN) {
    tooLong_ = "the program has drawn too many random numbers to replay this set";
    return;
  }
  writer_ = std::make_unique<ReplayWriter>(header);
  start_ = inner_.Now();
  calls_ = 0;
  keeper_.Reset();
  updatingScoresheet_ = false;
  held_.clear();
  game.setWatcher = this;
  game.pc.SetInputTap(this);
}

std::string RecordingHost::EndSet(Game& game, ReplayEnd end, std::string& problem) {
  // Done even when there is no writer, so a refused set leaves neither tap nor watcher behind.
  game.pc.SetInputTap(nullptr);
  if (game.setWatcher == this) game.setWatcher = nullptr;
  // What is still held reaches the game as it would have at the next poll.
  for (const HostInput& input : held_) pc_->Deliver(input);
  held_.clear();
  problem = tooLong_;
  if (writer_ == nullptr) return "";
  std::string bytes = writer_->Finish(end, calls_);
  writer_.reset();
  return bytes;
}

std::string RecordingHost::SoFar() const {
  return writer_ != nullptr ? writer_->SoFar(calls_) : "";
}

std::tm RecordingHost::LocalTime() {
  const std::tm t = inner_.LocalTime();
  if (writer_ != nullptr) writer_->Add(LocalTimeEvent(t));
  return t;
}

double RecordingHost::SecondsSinceMidnight() {
  const double seconds = inner_.SecondsSinceMidnight();
  if (writer_ == nullptr) return seconds;
  const ReplayEvent event = SinceMidnightEvent(seconds);
  writer_->Add(event);
  // The game sees what a replay will give back.
  return SinceMidnightSeconds(event);
}

void RecordingHost::Poll() {
  if (!Step()) {
    inner_.Poll();
    return;
  }
  {
    const ScopedFlag step(inStep_);
    inner_.Poll();
  }
  // Runs after the poll, so what was held from before the step reaches the game behind what the
  // poll itself brought.
  DeliverHeld();
}

// Input held from a sleep is there already: the host need not wait for more.
void RecordingHost::Idle(double maxSeconds) {
  if (!Step()) {
    inner_.Idle(maxSeconds);
    return;
  }
  {
    const ScopedFlag step(inStep_);
    if (held_.empty()) {
      idleSeconds_ = maxSeconds;
      inner_.Idle(maxSeconds);
      idleSeconds_ = 0;
    } else {
      inner_.Poll();
    }
  }
  DeliverHeld();
}

bool RecordingHost::Step() {
  // Steps taken while the scoresheet is updated, between ReplayedRanks and RanksShown, are not
  // counted.
  if (writer_ == nullptr || updatingScoresheet_) return false;
  if (++calls_ <= MAX_REPLAY_CALLS) return true;
  // Too long to keep: the set goes on unrecorded.
  tooLong_ = "the set ran too long to be kept as a replay";
  // Dropped before DeliverHeld, which then still gives the game its held input but keeps none of
  // it.
  writer_.reset();
  pc_->SetInputTap(nullptr);
  DeliverHeld();
  return false;
}

bool RecordingHost::Take(const HostInput& input) {
  if (writer_ == nullptr) return false;
  if (inStep_) {
    pc_->Deliver(input);
    // After Deliver, because the keeper reads the buttons and the place from the mouse as this
    // input left them.
    keeper_.Kept(pc_->mouse, input);
  } else {
    held_.push_back(input);
  }
  return true;
}

void RecordingHost::DeliverHeld() {
  for (const HostInput& input : held_) {
    pc_->Deliver(input);
    if (writer_ != nullptr) keeper_.Kept(pc_->mouse, input);
  }
  held_.clear();
}

// A pointer's place is never timed, since it goes with the button change kept right after it or a
// move under a held button.
void RecordingHost::Keep(const HostInput& input, bool placed) {
  ReplayEvent event;
  event.call = calls_;
  // Within a short idle step (the sky's) the step itself says when.
  event.timed = !placed && idleSeconds_ > TIMED_IDLE_SECONDS;
  event.millis = Millis();
  event.input = input;
  writer_->Add(event);
}

std::uint64_t RecordingHost::Millis() {
  // Time since BeginSet, rounded: 1.5 seconds give 1500. A clock that steps back counts as 0, as a
  // negative number would turn huge when made unsigned.
  return static_cast<std::uint64_t>(std::llround(std::max(0.0, inner_.Now() - start_) * 1000));
}

// Puts a hash of the state into the recording after each shot, against which a replay can be
// compared.
void RecordingHost::ShotEnded(Game& game) {
  if (writer_ == nullptr) return;
  ReplayEvent event;
  event.kind = ReplayEvent::Kind::SHOT;
  event.hash = StateHash(game);
  writer_->Add(event);
}

// False because a recording has no ranks to offer; they are worked out live and written by
// RanksShown, which also ends the pause in step counting.
bool RecordingHost::ReplayedRanks(HistoryRanks& /*ranks*/) {
  updatingScoresheet_ = writer_ != nullptr;
  return false;
}

void RecordingHost::RanksShown(const HistoryRanks& ranks) {
  updatingScoresheet_ = false;
  if (writer_ == nullptr) return;
  ReplayEvent event;
  event.kind = ReplayEvent::Kind::RANKS;
  event.ranks = ranks;
  writer_->Add(event);
}
