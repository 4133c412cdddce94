#pragma once

#include "online/first_online_set.h"

class Host;

namespace online {

class Link;

// The program on `host` with its first set played online through `link`,
// as `request` asks, then as ever; returns its exit status. The desktop's
// and the browser's online runs differ only in their link and their notes.
int RunOnlineProgram(Host& host, Link& link, const OnlineRequest& request,
                     const OnlineNotes& notes);

}  // namespace online
