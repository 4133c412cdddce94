#include "hosts/web/web_online.h"

#include <emscripten/emscripten.h>

#include "hosts/web/web_host.h"

namespace {

// The program's object that takes the page's requests, while there is one.
PageOnline* taking = nullptr;

}  // namespace

PageOnline::PageOnline(WebHost& host, Reader read) : host_(host), read_(read) {
  taking = this;
}

PageOnline::~PageOnline() {
  if (taking == this) taking = nullptr;
}

std::optional<PageOnline::Request> PageOnline::Unread(const std::string& kind,
                                                      const std::string& link, std::string&) {
  Request asked;
  asked.kind = kind;
  asked.link = link;
  return asked;
}

std::string PageOnline::Ask(const std::string& kind, const std::string& link) {
  std::string problem;
  auto asked = read_(kind, link, problem);
  if (!asked) return "Ballista: " + problem;
  requested_ = std::move(*asked);
  host_.Interrupt();
  return "";
}

std::optional<PageOnline::Request> PageOnline::Take() {
  std::optional<Request> asked;
  asked.swap(requested_);
  return asked;
}

// Called by the page while the program waits; the answer lasts until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* ballista_play_online(const char* kind,
                                                                 const char* link) {
  static std::string answer;
  answer = taking != nullptr ? taking->Ask(kind, link)
                             : "Ballista is not running, so it cannot play online.";
  return answer.c_str();
}
