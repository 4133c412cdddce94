#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pc/host.h"

class GraphicsScreen;
class Pc;

// The hash of a graphics screen that the trace notes: of its size, its
// palette and its pixels, a row at a time. It comes out the same on the
// desktop and in the browser.
std::uint64_t GraphicsScreenHash(const GraphicsScreen& screen);

// The same hash kept up to date at the cost of what changed: it takes the
// screen's record of changes as its trace reader and hashes again only the
// rows they lie in.
class ScreenHasher {
 public:
  std::uint64_t Update(GraphicsScreen& screen);
  // The next update hashes every row (another screen, or one not followed).
  void Forget() { rows_.clear(); }

 private:
  std::size_t width_ = 0;
  std::vector<std::uint64_t> rows_;    // each pixel row's hash, as last seen
  std::vector<std::uint8_t> changed_;  // scratch: a flag for each row
};

// Notes what the battlefield shows and sounds, so that a replay can be held
// against its recording: the screen at every wait (a hash of the mode, the
// palette and the pixels, noted when it differs from the last one noted) and
// every tone. Menus (the text screen) are left out: a replay shows only the
// set. It is the graphics screen's one trace reader: one trace to a PC.
class WaitTraceHost : public Host {
 public:
  explicit WaitTraceHost(Host& inner) : inner_(inner) {}

  // "screen <hash>" and "tone <frequency> <units>" lines, in order.
  const std::vector<std::string>& Lines() const { return lines_; }

  void Attach(Pc& pc) override;
  double Now() override { return inner_.Now(); }
  std::tm LocalTime() override { return inner_.LocalTime(); }
  double SecondsSinceMidnight() override { return inner_.SecondsSinceMidnight(); }
  void Poll() override { inner_.Poll(); }
  void Idle(double maxSeconds) override;
  void SleepUntil(double when) override;
  void QueueTone(const Tone& tone) override;

 private:
  void NoteScreen();

  Host& inner_;
  Pc* pc_ = nullptr;
  std::uint64_t seenVersion_ = ~std::uint64_t{0};
  ScreenHasher screen_;
  std::string lastScreen_;
  std::vector<std::string> lines_;
};

// Writes the lines, one a line, to `path`; false when it cannot.
bool WriteTrace(const std::vector<std::string>& lines, const std::string& path);

// When BALLISTA_WAIT_TRACE names a file, puts a WaitTraceHost over `host`
// and writes its trace to that file at the end; otherwise only hands `host`
// on. For the tests that hold a set played in a window against its replay.
class TraceFromEnvironment {
 public:
  explicit TraceFromEnvironment(Host& host);
  ~TraceFromEnvironment();
  TraceFromEnvironment(const TraceFromEnvironment&) = delete;
  TraceFromEnvironment& operator=(const TraceFromEnvironment&) = delete;
  Host& Traced() { return trace_ ? static_cast<Host&>(*trace_) : host_; }

 private:
  Host& host_;
  std::string path_;
  std::unique_ptr<WaitTraceHost> trace_;
};
