/*
 * Records what the graphics screen shows and which tones sound, as lines of text that two runs can
 * be compared by. WaitTraceHost sits between the PC and another host: it notes the screen before
 * each wait and each tone before passing it on, and leaves timing to the inner host. The screen's
 * hash is built from one hash per pixel row, which lets ScreenHasher redo only the changed rows.
 * TraceFromEnvironment gathers the lines for the whole run and writes them when it is destroyed.
 */
#include "replay/wait_trace.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "pc/pc.h"
#include "replay/bytes.h"

namespace {

constexpr std::uint64_t FNV_OFFSET = 14695981039346656037ULL;
constexpr std::uint64_t FNV_PRIME = 1099511628211ULL;

// A row's pixels eight at a time, as one little-endian word each, then
// mixed, so that the rows' hashes combine well: the sky changes the screen
// at almost every wait, and the desktop's and the browser's builds must
// note the same screens (the library's string hash differs between them),
// so fixed-width arithmetic only.
std::uint64_t RowHash(const std::uint8_t* pixels, std::size_t width) {
  std::uint64_t value = FNV_OFFSET;
  std::size_t i = 0;
  for (; i + 8 <= width; i += 8) {
    std::uint64_t word = 0;
    // Shifting the bytes into place gives the same word whatever the machine's own byte order,
    // which copying eight bytes at once would not.
    for (int b = 0; b < 8; ++b) word |= static_cast<std::uint64_t>(pixels[i + b]) << (8 * b);
    value = (value ^ word) * FNV_PRIME;
  }
  // The pixels left over when the width is no multiple of 8 go in singly: a row of 20 gives two
  // words and four single pixels.
  for (; i < width; ++i) value = (value ^ pixels[i]) * FNV_PRIME;
  // Multiplying carries differences only towards the higher bits; the shifts bring them back down,
  // so that every part of the result depends on the row.
  value = (value ^ (value >> 31)) * 0x7fb5d329728ea185ULL;
  value = (value ^ (value >> 27)) * 0x81dadef4bc2dd44dULL;
  return value ^ (value >> 33);
}

std::uint64_t ScreenHashOf(const GraphicsScreen& screen, const std::vector<std::uint64_t>& rows) {
  Fnv1a hash;
  // Width and height share one number: 640 by 350 gives 6400350. They stay distinct while the
  // height is below 10000.
  hash.Add(static_cast<std::uint64_t>(screen.Width()) * 10000 +
           static_cast<std::uint64_t>(screen.Height()));
  for (const int colour : screen.Palette()) hash.Add(static_cast<std::uint64_t>(colour));
  std::uint64_t pixels = FNV_OFFSET;
  // Each step depends on the one before, so the same rows in another order give another hash.
  for (const std::uint64_t row : rows) pixels = (pixels ^ row) * FNV_PRIME;
  hash.Add(pixels);
  return hash.Value();
}

}  // namespace

std::uint64_t GraphicsScreenHash(const GraphicsScreen& screen) {
  const std::uint8_t* pixels = screen.Pixels().data();
  const auto width = static_cast<std::size_t>(screen.Width());
  std::vector<std::uint64_t> rows(static_cast<std::size_t>(screen.Height()));
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = RowHash(pixels + y * width, width);
  return ScreenHashOf(screen, rows);
}

std::uint64_t ScreenHasher::Update(GraphicsScreen& screen) {
  const ScreenRegion changes = screen.TakeDirty(GraphicsScreen::Reader::TRACE);
  const std::uint8_t* pixels = screen.Pixels().data();
  const auto width = static_cast<std::size_t>(screen.Width());
  const auto height = static_cast<std::size_t>(screen.Height());
  // After Forget there are no rows, so the sizes differ and every row is marked, as after a change
  // of mode that alters the size.
  if (width != width_ || rows_.size() != height) {
    width_ = width;
    rows_.resize(height);
    changed_.assign(height, 1);
  } else {
    changed_.assign(height, 0);
    for (const ScreenRect& rect : changes) {
      // Rectangles may reach past the screen: a top of -3 becomes 0, and a bottom beyond the
      // height is cut to it. `bottom` is exclusive.
      const auto top = static_cast<std::size_t>(std::max(rect.top, 0));
      const auto bottom = std::min(static_cast<std::size_t>(std::max(rect.bottom, 0)), height);
      for (std::size_t y = top; y < bottom; ++y) changed_[y] = 1;
    }
  }
  for (std::size_t y = 0; y < height; ++y) {
    // Flags rather than hashing inside the loop above, so that a row under several rectangles is
    // hashed once.
    if (changed_[y]) rows_[y] = RowHash(pixels + y * width, width);
  }
  return ScreenHashOf(screen, rows_);
}

void WaitTraceHost::Attach(Pc& pc) {
  pc_ = &pc;
  // The row hashes belong to the PC attached before and say nothing about this one's screen.
  screen_.Forget();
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
  // Attach must have been called by now, as pc_ is null until then; the same holds for NoteScreen.
  if (pc_->Mode() != ScreenMode::TEXT) {
    lines_.push_back("tone " + std::to_string(tone.frequency) + " " + std::to_string(tone.units));
  }
  inner_.QueueTone(tone);
}

void WaitTraceHost::NoteScreen() {
  // The version is the cheap test: while it stands still, no pixel is hashed.
  if (pc_->Mode() == ScreenMode::TEXT || pc_->ScreenVersion() == seenVersion_) return;
  seenVersion_ = pc_->ScreenVersion();
  char text[32];
  std::snprintf(text, sizeof text, "screen %016llx",
                static_cast<unsigned long long>(screen_.Update(pc_->graphics)));
  // The version can move while the picture ends up as it was; such a change leaves no line.
  if (text == lastScreen_) return;
  lastScreen_ = text;
  lines_.push_back(text);
}

bool WriteTrace(const std::vector<std::string>& lines, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) return false;
  for (const std::string& line : lines) std::fprintf(file, "%s\n", line.c_str());
  // Closing writes out what is still buffered, so a full disk may show only here.
  return std::fclose(file) == 0;
}

TraceFromEnvironment::TraceFromEnvironment(Host& host) : host_(host) {
  const char* path = std::getenv("BALLISTA_WAIT_TRACE");
  // Unset and empty both mean no trace: trace_ stays null and Traced returns the plain host.
  if (path == nullptr || *path == '\0') return;
  path_ = path;
  trace_ = std::make_unique<WaitTraceHost>(host);
}

// The file is written only here, so a run that ends without this destructor leaves no trace.
// `host` must still exist until then, as the trace refers to it.
TraceFromEnvironment::~TraceFromEnvironment() {
  if (trace_ && !WriteTrace(trace_->Lines(), path_)) {
    std::fprintf(stderr, "Ballista: cannot write the wait trace to %s\n", path_.c_str());
  }
}
