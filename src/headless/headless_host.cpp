/*
 * Drives the PC from a script on a virtual clock. The input calls only append to `script_`; Idle
 * later advances `now_`, charges the time to the front entry and hands that entry to the attached
 * Pc once its wait is used up. Attach therefore has to come before the first delivery. SleepUntil
 * moves the same clock but leaves the front entry's wait untouched.
 */
#include "headless/headless_host.h"

#include <algorithm>
#include <cmath>

#include "pc/pc.h"

namespace {

std::tm DefaultStart() {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 16;
  t.tm_hour = 12;
  t.tm_isdst = 0;
  return t;
}

}  // namespace

HeadlessHost::HeadlessHost() : HeadlessHost(DefaultStart()) {}

HeadlessHost::HeadlessHost(std::tm startTime) : start_(startTime) {}

void HeadlessHost::Attach(Pc& pc) {
  pc_ = &pc;
  pc_->mouse.SetInstalled(mouseInstalled_);
}

void HeadlessHost::Key(int character, double afterSeconds) {
  script_.push_back({HostInput::Character(static_cast<std::uint8_t>(character)), afterSeconds});
}

void HeadlessHost::Keys(const std::string& characters) {
  for (unsigned char c : characters) Key(c);
}

void HeadlessHost::ExtendedKey(int scanCode, double afterSeconds) {
  script_.push_back({HostInput::Extended(static_cast<std::uint8_t>(scanCode)), afterSeconds});
}

void HeadlessHost::Click(int x, int y, int buttons, double afterSeconds) {
  // The release waits for nothing, so move, press and release reach the Pc in this order within
  // one Idle.
  MouseDown(x, y, buttons, afterSeconds);
  MouseUp(buttons, 0);
}

void HeadlessHost::MouseDown(int x, int y, int buttons, double afterSeconds) {
  script_.push_back({HostInput::Move(x, y), afterSeconds});
  script_.push_back({HostInput::Press(buttons), 0});
}

void HeadlessHost::MouseUp(int buttons, double afterSeconds) {
  script_.push_back({HostInput::Release(buttons), afterSeconds});
}

// A MouseDown's press comes with its move, and is no step of its own.
std::size_t HeadlessHost::ScriptLeft() const {
  return static_cast<std::size_t>(
      std::count_if(script_.begin(), script_.end(),
                    [](const Scripted& s) { return s.input.kind != HostInput::Kind::PRESS; }));
}

// May be called before the Pc exists; it then takes effect when the Pc attaches.
void HeadlessHost::SetMouseInstalled(bool installed) {
  mouseInstalled_ = installed;
  if (pc_ != nullptr) pc_->mouse.SetInstalled(installed);
}

std::tm HeadlessHost::LocalTime() {
  std::tm t = start_;
  // mktime carries seconds above 59 into minutes, hours and days: a start of 12:00:00 with `now_`
  // at 3725.5 gives 13:02:05.
  t.tm_sec += static_cast<int>(std::floor(now_));
  std::time_t flat = std::mktime(&t);
  std::tm result{};
  localtime_r(&flat, &result);
  return result;
}

double HeadlessHost::SecondsSinceMidnight() {
  const std::tm t = LocalTime();
  const double whole = t.tm_hour * 3600.0 + t.tm_min * 60.0 + t.tm_sec;
  return whole + (now_ - std::floor(now_));
}

void HeadlessHost::Idle(double maxSeconds) {
  ++idleCount_;
  if (script_.empty()) {
    throw ScriptExhausted("the program waits for input, but the test script holds no more");
  }
  const Scripted& next = script_.front();
  // With a wait of 1.25 and `maxSeconds` 0.5, three calls step 0.5, 0.5 and 0.25, and the third
  // delivers. A `maxSeconds` of zero or less takes the whole remaining wait in one step.
  const double remaining = next.after - idledForNext_;
  if (remaining > 0) {
    const double step = maxSeconds > 0 ? std::min(maxSeconds, remaining) : remaining;
    now_ += step;
    idledForNext_ += step;
    if (idledForNext_ < next.after) return;
  }
  idledForNext_ = 0;
  do {
    // Copied, because pop_front destroys the entry; `next` must not be used from here on either.
    const HostInput input = script_.front().input;
    script_.pop_front();
    pc_->Receive(input);
  } while (!script_.empty() && WithPrevious(script_.front()));
}

bool HeadlessHost::WithPrevious(const Scripted& next) {
  switch (next.input.kind) {
    case HostInput::Kind::PRESS:
      return true;
    case HostInput::Kind::RELEASE:
      return next.after <= 0;
    default:
      return false;
  }
}

void HeadlessHost::SleepUntil(double when) {
  now_ = std::max(now_, when);
}

void HeadlessHost::QueueTone(const Tone& tone) {
  // Tones play one after another: a new one starts when the last ends, or now if the queue has run
  // out. Queueing leaves `now_` where it is.
  const double start = std::max(now_, tonesEnd_);
  tones_.push_back({tone.frequency, tone.units, start});
  tonesEnd_ = start + tone.units / (UNITS_PER_TICK * 18.2065);
}
