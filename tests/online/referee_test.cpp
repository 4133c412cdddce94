// The referee answers whatever log it is given, within a bounded amount of
// work: hostile clients choose the log it plays.

#include "online/referee.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_directory.h"

namespace {

// Each row gives the referee the same start and its own log, then expects a verdict with no rounds
// and a stated problem.
TEST(Referee, EveryLogGetsAnAnswerAndNoneRunsUnbounded) {
  const TempDirectory folder;
  const net::SetStart start{12345, {}, {"Ann", "Bob"}};
  const net::ShotAgreed leftFirst{0, net::LEFT_SIDE};
  struct Case {
    std::string what;
    std::vector<net::ServerMessage> log;
    std::string problem;
  };
  // An idle report of 4000000000 steps is a single log entry, so a log's length does not bound the
  // work; the referee's own step limit has to. In the last row the same report follows the Esc
  // (27), so the verdict must name the ended set, not the step limit.
  const std::vector<Case> cases = {
      {"no log at all", {}, "the log ends before the set does"},
      {"a log that stops in the first shot",
       {leftFirst, net::InputEvent{40, net::InputKind::Idle, 40}},
       "the log ends before the set does"},
      {"one idle report standing for more steps than any set takes",
       {leftFirst, net::InputEvent{4000000000u, net::InputKind::Idle, 1}},
       "the set runs past " + std::to_string(online::MAX_REFEREE_STEPS) + " steps"},
      {"a set given up with Esc",
       {leftFirst, net::InputEvent{30, net::InputKind::Character, 27},
        net::InputEvent{4000000000u, net::InputKind::Idle, 1}},
       "the set was ended before its last round"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const online::Verdict verdict = online::Referee(start, c.log);
    EXPECT_FALSE(verdict.rounds.has_value());
    // A substring is enough: the problem may say more around it.
    EXPECT_NE(verdict.problem.find(c.problem), std::string::npos) << verdict.problem;
  }
}

}  // namespace
