#include "replay/wait_trace.h"

#include <cstdio>
#include <cstdlib>

#include "pc/pc.h"
#include "replay/bytes.h"

namespace {

// The pixels eight at a time, as one little-endian word each: the sky
// changes the screen at almost every wait, and the desktop's and the
// browser's builds must note the same screens (the library's string hash
// differs between them).
std::uint64_t PixelsHash(const std::vector<std::uint8_t>& pixels) {
  constexpr std::uint64_t PRIME = 1099511628211ULL;
  std::uint64_t value = 14695981039346656037ULL;
  std::size_t i = 0;
  for (; i + 8 <= pixels.size(); i += 8) {
    std::uint64_t word = 0;
    for (int b = 0; b < 8; ++b) word |= static_cast<std::uint64_t>(pixels[i + b]) << (8 * b);
    value = (value ^ word) * PRIME;
  }
  for (; i < pixels.size(); ++i) value = (value ^ pixels[i]) * PRIME;
  return value;
}

}  // namespace

void WaitTraceHost::Attach(Pc& pc) {
  pc_ = &pc;
  inner_.Attach(pc);
}

void WaitTraceHost::Idle(double maxSeconds) {
  NoteScreen();
  inner_.Idle(maxSeconds);
}

void WaitTraceHost::SleepUntil(double when) {
  NoteScreen();
  inner_.SleepUntil(when);
}

void WaitTraceHost::QueueTone(const Tone& tone) {
  if (pc_->Mode() != ScreenMode::TEXT) {
    lines_.push_back("tone " + std::to_string(tone.frequency) + " " + std::to_string(tone.units));
  }
  inner_.QueueTone(tone);
}

void WaitTraceHost::NoteScreen() {
  if (pc_->Mode() == ScreenMode::TEXT || pc_->ScreenVersion() == seenVersion_) return;
  seenVersion_ = pc_->ScreenVersion();
  const GraphicsScreen& screen = pc_->graphics;
  Fnv1a hash;
  hash.Add(static_cast<std::uint64_t>(screen.Width()) * 10000 +
           static_cast<std::uint64_t>(screen.Height()));
  for (const int colour : screen.Palette()) hash.Add(static_cast<std::uint64_t>(colour));
  hash.Add(PixelsHash(screen.Pixels()));
  char text[32];
  std::snprintf(text, sizeof text, "screen %016llx", static_cast<unsigned long long>(hash.Value()));
  if (text == lastScreen_) return;
  lastScreen_ = text;
  lines_.push_back(text);
}

bool WriteTrace(const std::vector<std::string>& lines, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) return false;
  for (const std::string& line : lines) std::fprintf(file, "%s\n", line.c_str());
  return std::fclose(file) == 0;
}

TraceFromEnvironment::TraceFromEnvironment(Host& host) : host_(host) {
  const char* path = std::getenv("BALLISTA_WAIT_TRACE");
  if (path == nullptr || *path == '\0') return;
  path_ = path;
  trace_ = std::make_unique<WaitTraceHost>(host);
}

TraceFromEnvironment::~TraceFromEnvironment() {
  if (trace_ && !WriteTrace(trace_->Lines(), path_)) {
    std::fprintf(stderr, "Ballista: cannot write the wait trace to %s\n", path_.c_str());
  }
}
