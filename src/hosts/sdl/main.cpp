#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "headless/headless_host.h"
#include "hosts/sdl/online_from_command_line.h"
#include "hosts/sdl/sdl_host.h"
#include "program/command_line.h"
#include "program/data_folder.h"
#include "program/replay_run.h"
#include "program/run_program.h"

namespace {

// The folder this run would use, and why, for --help; "" when there is none.
std::string FolderToMention(const CommandLine& line) {
  try {
    const DataFolder folder = ChooseDataFolder(line.dataDir, ContextNow());
    switch (folder.source) {
      case DataFolderSource::OPTION:
        return folder.path.string() + " (--data-dir)";
      case DataFolderSource::CURRENT_FOLDER:
        return folder.path.string() + " (the current folder, which holds game files)";
      case DataFolderSource::XDG:
        break;
    }
    return folder.path.string();
  } catch (const DataFolderError&) {
    return "";
  }
}

void ToStdout(const std::string& lines) {
  std::fputs(lines.c_str(), stdout);
}

void ToStderr(const std::string& lines) {
  std::fputs(lines.c_str(), stderr);
}

// "Ballista - replay x4", paused or not, for the window's title.
std::string ReplayTitle(int pace, bool paused) {
  return std::string("Ballista - replay x") + std::to_string(pace) + (paused ? " (paused)" : "");
}

// A replay is read from where it is named, before the data folder is entered,
// and writes nothing there.
int WatchReplay(const CommandLine& line) {
  SdlHost host;
  try {
    host.Open(line.fullscreen);
    host.SetTitle(ReplayTitle(1, false));
    return RunReplay(host, *line.replay, ReplayRun::WATCH, ToStdout, ToStderr,
                     [&host](int pace, bool paused) { host.SetTitle(ReplayTitle(pace, paused)); });
  } catch (const std::exception& error) {
    host.ReportError(std::string("Ballista: ") + error.what());
    return 1;
  }
}

}  // namespace

// The desktop program: reads its command line, settles in its data folder,
// then runs the game in a window. --help and --version need no display.
int main(int argc, char** argv) {
  const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!line.error.empty()) {
    std::fprintf(stderr, "ballista: %s\n%s", line.error.c_str(), UsageText().c_str());
    return 2;
  }
  if (line.help) {
    std::fputs(HelpText(FolderToMention(line)).c_str(), stdout);
    return 0;
  }
  if (line.version) {
    std::printf("%s\n", VersionText().c_str());
    return 0;
  }
  if (line.verifyReplay) {
    HeadlessHost host;
    return RunReplay(host, *line.verifyReplay, ReplayRun::VERIFY, ToStdout, ToStderr);
  }
  if (line.replay) return WatchReplay(line);

  SdlHost host;
  const auto report = [&host](const std::string& message) { host.ReportError(message); };
  try {
    EnterDataFolder(ChooseDataFolder(line.dataDir, ContextNow()).path);
  } catch (const DataFolderError& error) {
    if (error.folder.empty()) {
      report("Ballista: " + error.reason + "; name a folder with --data-dir DIR");
    } else {
      report("Ballista: cannot keep the files in " + error.folder.string() + ": " + error.reason +
             "\nName a folder it can write to with --data-dir DIR.");
    }
    return 1;
  }
  try {
    if (line.create || line.join || line.watch || line.host) return RunOnline(host, line, report);
    host.Open(line.fullscreen);
    return RunProgram(host, report);
  } catch (const std::exception& error) {
    report(std::string("Ballista: ") + error.what());
    return 1;
  }
}
