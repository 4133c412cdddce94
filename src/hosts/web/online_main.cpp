#include <string>

#include "hosts/web/page_program.h"
#include "hosts/web/web_host.h"
#include "hosts/web/web_online.h"

namespace {

std::optional<int> Play(PageOnline& online, const PageOnline::Request& request,
                        const PageReport& report) {
  return online.Run(request, report);
}

}  // namespace

// The page's program with online play, which the page loads for a link's
// #CODE or for a set handed back by the program without it: its arguments
// ask for that set first. Afterwards it plays on as the other would.
int main(int argc, char** argv) {
  WebHost host;
  std::optional<PageOnline::Request> first;
  if (argc == 3) {
    std::string problem;
    first = PageOnline::Read(argv[1], argv[2], problem);
    if (!first) ballista_online_status(("Ballista: " + problem).c_str());
  }
  return RunPageProgram(host, std::move(first), {.read = PageOnline::Read, .play = Play});
}
