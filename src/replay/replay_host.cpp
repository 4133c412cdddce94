/*
 * Plays a recorded set back into a running game and checks that it goes the same way. One event is
 * kept ready from the reader: Poll and Idle count steps and deliver input at its step, requests
 * for the clock or the ranks take their answers from the recording, and each finished shot is
 * compared by its state hash. Virtual time moves only with idles and sleeps and is mapped onto the
 * inner host's clock through an anchor and a pace. Attach must come before Prepare, and Prepare
 * before the set is played; a divergence leaves as ReplayMismatch, a stop as ReplayStopped.
 */
#include "replay/replay_host.h"

#include <algorithm>

#include "core/game.h"
#include "pc/pc.h"
#include "replay/set_state.h"

namespace {

// The first two are character codes and the next two scan codes of extended keys. Take has to test
// the kind with the code, as 77 and 81 are also the characters M and Q.
constexpr int SPACE = 32;
constexpr int ESC = 27;
constexpr int RIGHT_SCAN = 77;
constexpr int PAGE_DOWN_SCAN = 81;
// A power of 4, since Take multiplies and divides by 4: the pace goes 1, 4, 16 and back the same
// way.
constexpr int FASTEST_PACE = 16;
constexpr double PAUSED_POLL_SECONDS = 0.1;

const char* KindName(ReplayEvent::Kind kind) {
  switch (kind) {
    case ReplayEvent::Kind::INPUT:
      return "an input";
    case ReplayEvent::Kind::LOCAL_TIME:
      return "a reading of the date and time";
    case ReplayEvent::Kind::SECONDS_SINCE_MIDNIGHT:
      return "a reading of the time of day";
    case ReplayEvent::Kind::SHOT:
      return "a shot";
    case ReplayEvent::Kind::RANKS:
      return "the players' new ranks";
    case ReplayEvent::Kind::END:
      return "the set's end";
  }
  return "an event";
}

}  // namespace

ReplayHost::ReplayHost(Host& inner, const CheckedReplay& replay)
    : inner_(inner), reader_(replay), lastStep_(replay.LastStep()) {
  // Loads the first event, so that the other methods can look at next_ from the start.
  Advance();
}

void ReplayHost::Attach(Pc& pc) {
  pc_ = &pc;
  inner_.Attach(pc);
  pc.mouse.SetInstalled(Header().mouseInstalled);
}

void ReplayHost::Prepare(Game& game) {
  const ReplayHeader& header = Header();
  game_ = &game;
  DecodeSetState(header.gameState, game.state);
  game.random.SeedAt(header.seed, header.drawn);
  MouseDriver& mouse = game.pc.mouse;
  mouse.SetInstalled(header.mouseInstalled);
  mouse.Move(header.mouseX, header.mouseY);
  // Each button is one bit, so a value of 5 presses buttons 1 and 4.
  for (const int bit : {1, 2, 4}) {
    if (header.mouseButtons & bit) mouse.ButtonDown(bit);
  }
  mouse.DropReleasedPresses();
  for (int counter = -1; counter > header.mouseShowCounter; --counter) mouse.Hide();
  for (const std::string& key : header.typedAhead) {
    if (key.size() == 2) {
      game.pc.keyboard.PushExtended(static_cast<std::uint8_t>(key[1]));  // "\0" + scan code
    } else {
      game.pc.keyboard.PushCharacter(static_cast<std::uint8_t>(key[0]));
    }
  }
  game.setWatcher = this;
  pc_->SetInputTap(this);
  // Taken last, so that the time spent restoring the state is not made up for by hurrying the
  // first steps.
  anchorInner_ = inner_.Now();
}

void ReplayHost::Finish(Game& game) {
  // The hooks are removed before the check, which may throw.
  pc_->SetInputTap(nullptr);
  game.setWatcher = nullptr;
  if (!hasNext_ || next_.kind != ReplayEvent::Kind::END) {
    Mismatch(std::string("the set ended, but the recording holds ") +
             (hasNext_ ? KindName(next_.kind) : "nothing") + " next");
  }
}

// No method here advances past the end record, so once reached it stays in next_ for the checks
// that look for it.
void ReplayHost::Advance() {
  hasNext_ = reader_.Next(next_);
}

// Between shots the mismatch is put at the shot the set is on.
void ReplayHost::Mismatch(const std::string& reason) const {
  const int round = game_ != nullptr ? game_->state.roundNumber : 0;
  // With 2 shots done in this round the mismatch is put at shot 3, or at shot 2 while ShotEnded is
  // still checking that one. In a round with no shot ended yet it is put at shot 1.
  throw ReplayMismatch{round, round == round_ ? shot_ + (atShot_ ? 0 : 1) : 1, reason};
}

// Only looks at the event: the caller must copy what it needs and then call Advance, which
// overwrites the event this reference points to.
const ReplayEvent& ReplayHost::Expect(ReplayEvent::Kind kind, const char* what) {
  // A set closed at this step stops here, whatever it would read next: the
  // ranks of a history update that the window's closing or a file failure
  // cut short, say.
  if (hasNext_ && next_.kind == ReplayEvent::Kind::END && next_.end == ReplayEnd::CLOSED &&
      calls_ >= next_.call) {
    throw ReplayStopped{};
  }
  if (!hasNext_ || next_.kind != kind) {
    Mismatch(std::string("the set asks for ") + what + ", but the recording holds " +
             (hasNext_ ? KindName(next_.kind) : "nothing") + " next");
  }
  return next_;
}

std::tm ReplayHost::LocalTime() {
  const ReplayClock clock = Expect(ReplayEvent::Kind::LOCAL_TIME, "the date and time").clock;
  Advance();
  std::tm t{};
  // std::tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
  t.tm_year = clock.year - 1900;
  t.tm_mon = clock.month - 1;
  t.tm_mday = clock.day;
  t.tm_hour = clock.hour;
  t.tm_min = clock.minute;
  t.tm_sec = clock.second;
  return t;
}

double ReplayHost::SecondsSinceMidnight() {
  const std::uint64_t ms =
      Expect(ReplayEvent::Kind::SECONDS_SINCE_MIDNIGHT, "the time of day").sinceMidnightMs;
  Advance();
  return static_cast<double>(ms) / 1000.0;
}

void ReplayHost::Step() {
  ++calls_;
  // Several inputs may share a step; they are delivered in recorded order before the game goes on.
  while (hasNext_ && next_.kind == ReplayEvent::Kind::INPUT && next_.call == calls_) {
    pc_->Deliver(next_.input);
    Advance();
  }
  // A set closed at this step, or broken off before it (an online set, as
  // a shot ended), stops here.
  if (hasNext_ && next_.kind == ReplayEvent::Kind::END && next_.end == ReplayEnd::CLOSED &&
      calls_ >= next_.call) {
    throw ReplayStopped{};
  }
  // However the recording's events are ordered, the set stops with it.
  if (calls_ > lastStep_) Mismatch("the set goes on past the end of its recording");
  // An input can be left behind when it waits after another event, such as a shot the game has not
  // reached yet.
  if (hasNext_ && next_.kind == ReplayEvent::Kind::INPUT && next_.call < calls_) {
    Mismatch("the set went past the step where the recording gives it input");
  }
}

void ReplayHost::Poll() {
  Step();
  inner_.Poll();
  // Tested after the inner poll, since that is where the viewer's Esc can arrive.
  if (stop_) throw ReplayStopped{};
}

void ReplayHost::Idle(double maxSeconds) {
  // Step has not counted this idle yet, so input for it carries the next number.
  const bool due = hasNext_ && next_.kind == ReplayEvent::Kind::INPUT && next_.call == calls_ + 1;
  double step = maxSeconds;
  // A timed input cuts the wait short: at 12.2 s, one recorded at 12500 ms gives a step of 0.3 s,
  // within 0 and maxSeconds.
  if (due && next_.timed)
    step = std::clamp(static_cast<double>(next_.millis) / 1000.0 - now_, 0.0, maxSeconds);
  // The game waits for input: a recording with none to come would keep it
  // waiting for ever.
  if (!due && (!hasNext_ || next_.kind == ReplayEvent::Kind::END)) {
    if (hasNext_ && next_.end == ReplayEnd::CLOSED) throw ReplayStopped{};
    Mismatch("the set waits for input, but the recording holds no more");
  }
  // Time moves first, Keep then waits until it is reached, and only then does Step deliver the
  // input that ended the wait.
  now_ += step;
  Keep();
  Step();
  if (stop_) throw ReplayStopped{};
}

void ReplayHost::SleepUntil(double when) {
  // A moment already past leaves the time as it is, so it never runs backwards.
  now_ = std::max(now_, when);
  Keep();
  if (stop_) throw ReplayStopped{};
}

void ReplayHost::QueueTone(const Tone& tone) {
  // Tones keep their length whatever the pace, so they would fall behind a faster or skipping
  // replay.
  if (pace_ == 1 && skip_ == Skip::NONE) inner_.QueueTone(tone);
}

void ReplayHost::Anchor() {
  anchorVirtual_ = now_;
  anchorInner_ = inner_.Now();
}

// Skipping, the inner host is only kept alive; paused, it is polled until
// the viewer goes on.
void ReplayHost::Keep() {
  if (skip_ != Skip::NONE) {
    inner_.Poll();
    Anchor();
    return;
  }
  while (paused_ && !stop_) {
    inner_.Idle(PAUSED_POLL_SECONDS);
    Anchor();
  }
  // At pace 4, 8 virtual seconds after the anchor are reached 2 real seconds after it.
  inner_.SleepUntil(anchorInner_ + (now_ - anchorVirtual_) / pace_);
}

// The live input steers the replay and never reaches the game.
bool ReplayHost::Take(const HostInput& input) {
  const bool key = input.kind == HostInput::Kind::CHARACTER;
  const bool extended = input.kind == HostInput::Kind::EXTENDED;
  if (key && input.code == ESC) {
    stop_ = true;
  } else if (key && input.code == SPACE) {
    paused_ = !paused_;
  } else if (extended && input.code == RIGHT_SCAN) {
    skip_ = Skip::SHOT;
  } else if (extended && input.code == PAGE_DOWN_SCAN) {
    skip_ = Skip::ROUND;
  } else if (key && (input.code == '+' || input.code == '=')) {
    pace_ = std::min(FASTEST_PACE, pace_ * 4);
  } else if (key && input.code == '-') {
    pace_ = std::max(1, pace_ / 4);
  } else {
    return true;
  }
  // Anchoring anew makes a changed pace count from now on, not for the time already played.
  Anchor();
  if (onPace) onPace(pace_, paused_);
  return true;
}

void ReplayHost::ShotEnded(Game& game) {
  // Shots are counted within a round, so a new round number starts the count over.
  if (game.state.roundNumber != round_) {
    round_ = game.state.roundNumber;
    shot_ = 0;
  }
  ++shot_;
  atShot_ = true;
  const std::uint64_t recorded = Expect(ReplayEvent::Kind::SHOT, "a shot's state").hash;
  if (StateHash(game) != recorded) Mismatch("the state after the shot differs");
  atShot_ = false;
  Advance();
  if (skip_ == Skip::SHOT) skip_ = Skip::NONE;
}

void ReplayHost::RoundEnded(Game& game) {
  if (onRound) onRound(game);
  if (skip_ == Skip::ROUND) skip_ = Skip::NONE;
}

bool ReplayHost::ReplayedRanks(HistoryRanks& ranks) {
  ranks = Expect(ReplayEvent::Kind::RANKS, "the players' new ranks").ranks;
  Advance();
  // True tells the caller that the ranks have been supplied.
  return true;
}
