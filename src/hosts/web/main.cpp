#include "hosts/web/page_program.h"
#include "hosts/web/web_host.h"
#include "hosts/web/web_online.h"

namespace {

// The page starts the program with online play in this one's place once the
// files are saved; that one reads the request as it was asked.
std::optional<int> HandOver(PageOnline&, const PageOnline::Request& request, const PageReport&) {
  ballista_online_hand_over(request.kind.c_str(), request.link.c_str());
  return std::nullopt;
}

}  // namespace

// The page's program for playing alone or against the computer, which the
// page loads unless it is to play online: the smaller download. An online
// set asked for in the page's panel goes back to the page, which starts the
// program with online play (online_main.cpp).
int main() {
  WebHost host;
  return RunPageProgram(host, std::nullopt, {.read = PageOnline::Unread, .play = HandOver});
}
