#pragma once

#include <functional>
#include <string>

class CheckedReplay;
class Host;

// Watching shows a replay on the host at the recorded pace; verifying plays
// it as fast as the host allows and reports every round and the ratings.
enum class ReplayRun { WATCH, VERIFY };

// Takes RunReplay's report, whole lines at a time. Not a stream, so that the
// browser's build, which has no console, links no iostreams.
using ReplayReport = std::function<void(const std::string& lines)>;

// Plays the replay file `path` on `host` and returns the exit status: 0 when
// it played to its end (or the viewer ended it), 1 when the file is refused
// or the set departs from its recording, which `err` then names with the file
// and, for a departure, the round and shot. Writes no file. `onPace` hears
// of the pace (1, 4, 16) and of pausing, for the host to show.
int RunReplay(Host& host, const std::string& path, ReplayRun run, const ReplayReport& out,
              const ReplayReport& err,
              const std::function<void(int pace, bool paused)>& onPace = {});
// The same for a replay already read and checked, named `path` in what
// `err` says: a host that refused a bad file before ending its game's run
// need not read the file again.
int RunReplay(Host& host, const std::string& path, const CheckedReplay& replay, ReplayRun run,
              const ReplayReport& out, const ReplayReport& err,
              const std::function<void(int pace, bool paused)>& onPace = {});
