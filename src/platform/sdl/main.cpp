#include <exception>
#include <string>

#include "platform/sdl/sdl_host.h"
#include "program/run_program.h"

// The program takes no arguments; its command line is ignored.
int main() {
  SdlHost host;
  const auto report = [&host](const std::string& message) { host.ReportError(message); };
  try {
    host.Open();
    return RunProgram(host, report);
  } catch (const std::exception& error) {
    report(std::string("Ballista: ") + error.what());
    return 1;
  }
}
