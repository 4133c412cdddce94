// The server's referee: the CPU time it takes to play one whole set again.
// Two scripted games play a ten-round set through the lobby in memory (the
// online tests' set: aiming under the animated sky, a restless player's
// keys and mouse), the referee job the lobby hands out for it is kept, and
// the referee plays that job RUNS times on this thread. Prints the set's
// size, each run's CPU seconds, and their median; then the CPU time of the
// costliest log clients can hand it, one that runs to the referee's bound.
// Usage: referee_bench [RUNS]   (default 9)

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <variant>
#include <vector>

#include "memory_server.h"
#include "online/referee.h"
#include "support/temp_directory.h"
#include "two_machines.h"

namespace {

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The log's entries by kind, and the idle steps its idle reports carry.
void DescribeLog(const std::vector<net::ServerMessage>& log) {
  long shots = 0;
  long inputs = 0;
  long idleReports = 0;
  unsigned long long idleSteps = 0;
  std::uint32_t lastStep = 0;
  for (const net::ServerMessage& message : log) {
    if (std::holds_alternative<net::ShotAgreed>(message)) ++shots;
    const auto* input = std::get_if<net::InputEvent>(&message);
    if (input == nullptr) continue;
    lastStep = std::max(lastStep, input->step);
    if (input->kind == net::InputKind::Idle) {
      ++idleReports;
      idleSteps += input->value;
    } else {
      ++inputs;
    }
  }
  std::printf(
      "set: %zu log entries: %ld agreed shots, %ld inputs, %ld idle reports (runs merged) of %llu "
      "steps in all\n",
      log.size(), shots, inputs, idleReports, idleSteps);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  const TempDirectory folder;
  MemoryServer server;
  std::optional<net::RefereeJob> kept;
  server.referee = [&kept](const net::RefereeJob& job) {
    kept = job;
    return online::Referee(job.start, job.log);
  };
  Machine ann(server, "10.0.0.1");
  Machine bob(server, "10.0.0.2");
  ann.Prepare("Ann");
  bob.Prepare("Bob");
  PlayOneSet(ann, bob);
  if (!kept || ann.result.outcome != online::OnlineOutcome::RECORDED ||
      bob.result.outcome != online::OnlineOutcome::RECORDED) {
    std::fprintf(stderr, "referee_bench: the set was not played to its end: %s %s %s\n",
                 ann.failure.c_str(), ann.result.message.c_str(), bob.result.message.c_str());
    return 1;
  }
  DescribeLog(kept->log);
  std::vector<double> seconds;
  for (int run = 0; run < runs; ++run) {
    const double before = ThreadCpuSeconds();
    const online::Verdict verdict = online::Referee(kept->start, kept->log);
    const double used = ThreadCpuSeconds() - before;
    if (!verdict.rounds) {
      std::fprintf(stderr, "referee_bench: the referee failed: %s\n", verdict.problem.c_str());
      return 1;
    }
    std::printf("run %d: rounds %u:%u, %.4f CPU seconds\n", run + 1, (*verdict.rounds)[0],
                (*verdict.rounds)[1], used);
    seconds.push_back(used);
  }
  std::printf("referee CPU per set: median %.4f s of %d runs (%.4f to %.4f)\n", Median(seconds),
              runs, *std::min_element(seconds.begin(), seconds.end()),
              *std::max_element(seconds.begin(), seconds.end()));
  // The most a log can cost: hostile clients agree on the first shot, then
  // one idle report that stands for more steps than the referee plays.
  const std::vector<net::ServerMessage> endless = {
      kept->log.front(), net::InputEvent{4000000000u, net::InputKind::Idle, 1, 0, 0}};
  const double before = ThreadCpuSeconds();
  const online::Verdict verdict = online::Referee(kept->start, endless);
  std::printf("a log past the bound: %.4f CPU seconds (%s)\n", ThreadCpuSeconds() - before,
              verdict.problem.c_str());
  return 0;
}
