#pragma once

#include <functional>
#include <optional>
#include <string>

#include "hosts/web/web_online.h"

class WebHost;

using PageReport = std::function<void(const std::string&)>;

// How a page's program takes the online sets the page asks for: checks each
// as it is asked, then plays it and returns the run's status, or hands it on
// and returns none, which ends the program.
struct OnlineTaking {
  PageOnline::Reader read;
  std::optional<int> (*play)(PageOnline& online, const PageOnline::Request& request,
                             const PageReport& report);
};

// The page's programs (the game alone, and the game with online play) share
// this run: the saved files live in the browser's store, mounted as the
// working directory before the game opens them by their plain names. The
// online set `first` comes first when given. A replay or an online set the
// page asks for ends the game's run; the run asked for comes next, and after
// a replay the game starts again, as after a reload.
int RunPageProgram(WebHost& host, std::optional<PageOnline::Request> first,
                   const OnlineTaking& taking);
