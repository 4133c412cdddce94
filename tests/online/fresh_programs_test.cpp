// Online runs of fresh programs, as a player starts them: each side's and a
// watcher's program keeps the set's replay, and each replay plays back on
// its own to the same end.

#include "fresh_programs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "memory_server.h"
#include "support/temp_directory.h"
#include "support/whole_sets.h"

namespace {

TEST(FreshPrograms, BothPlayersAndAWatcherKeepReplaysThatPlayBackThroughAServerInMemory) {
  BALLISTA_SKIP_WHOLE_SETS_UNDER_SANITIZERS();
  const TempDirectory folder;
  MemoryServer server;
  int machines = 0;
  const FreshRuns runs = PlayFreshPrograms(
      [&]() -> online::Link& { return server.Connect("10.0.0." + std::to_string(++machines)); },
      [&] {
        const std::vector<std::string> log = server.Log();
        return std::any_of(log.begin(), log.end(), [](const std::string& line) {
          return line.ends_with(": a watcher joined (1)");
        });
      });
  ExpectEachRunKeptTheSet(runs);
}

}  // namespace
