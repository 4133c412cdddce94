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
  script_.push_back({Input::Kind::CHARACTER, character, 0, 0, afterSeconds});
}

void HeadlessHost::Keys(const std::string& characters) {
  for (unsigned char c : characters) Key(c);
}

void HeadlessHost::ExtendedKey(int scanCode, double afterSeconds) {
  script_.push_back({Input::Kind::EXTENDED, scanCode, 0, 0, afterSeconds});
}

void HeadlessHost::Click(int x, int y, int buttons, double afterSeconds) {
  MouseDown(x, y, buttons, afterSeconds);
  MouseUp(buttons, 0);
}

void HeadlessHost::MouseDown(int x, int y, int buttons, double afterSeconds) {
  script_.push_back({Input::Kind::MOVE_PRESS, buttons, x, y, afterSeconds});
}

void HeadlessHost::MouseUp(int buttons, double afterSeconds) {
  script_.push_back({Input::Kind::RELEASE, buttons, 0, 0, afterSeconds});
}

// May be called before the Pc exists; it then takes effect when the Pc attaches.
void HeadlessHost::SetMouseInstalled(bool installed) {
  mouseInstalled_ = installed;
  if (pc_ != nullptr) pc_->mouse.SetInstalled(installed);
}

std::tm HeadlessHost::LocalTime() {
  std::tm t = start_;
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
  // A release follows its press at once: nothing waits for it.
  const Input& next = script_.front();
  const double remaining = next.after - idledForNext_;
  if (remaining > 0) {
    const double step = maxSeconds > 0 ? std::min(maxSeconds, remaining) : remaining;
    now_ += step;
    idledForNext_ += step;
    if (idledForNext_ < next.after) return;
  }
  const Input input = next;
  script_.pop_front();
  idledForNext_ = 0;
  Deliver(input);
  while (!script_.empty() && script_.front().kind == Input::Kind::RELEASE &&
         script_.front().after <= 0) {
    Deliver(script_.front());
    script_.pop_front();
  }
}

void HeadlessHost::Deliver(const Input& input) {
  switch (input.kind) {
    case Input::Kind::CHARACTER:
      pc_->keyboard.PushCharacter(static_cast<std::uint8_t>(input.code));
      break;
    case Input::Kind::EXTENDED:
      pc_->keyboard.PushExtended(static_cast<std::uint8_t>(input.code));
      break;
    case Input::Kind::MOVE_PRESS:
      pc_->mouse.HostMove(input.x, input.y);
      pc_->mouse.HostButtonDown(input.code);
      break;
    case Input::Kind::RELEASE:
      pc_->mouse.HostButtonUp(input.code);
      break;
  }
}

void HeadlessHost::SleepUntil(double when) {
  now_ = std::max(now_, when);
}

void HeadlessHost::QueueTone(const Tone& tone) {
  const double start = std::max(now_, tonesEnd_);
  tones_.push_back({tone.frequency, tone.units, start});
  tonesEnd_ = start + tone.units / (UNITS_PER_TICK * 18.2065);
}
