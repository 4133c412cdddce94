/*
 * Wraps the caller's host in a lockstep host that shares one inbox with the first online set, then
 * runs the program on that wrapper.
 */
#include "online/run_online_program.h"

#include "online/link.h"
#include "online/lockstep_host.h"
#include "players/add_delete_players.h"
#include "program/run_program.h"

namespace online {

int RunOnlineProgram(Host& host, Link& link, const OnlineRequest& request,
                     const OnlineNotes& notes) {
  Inbox inbox(link);
  LockstepHost lockstep(host, inbox);
  lockstep.onStatus = notes.status;
  lockstep.reconnect = notes.reconnect;
  lockstep.addPlayer = [](Game& game, const std::string& name) { AddPlayerIfNew(game, name); };
  // The callback borrows this function's locals, so it must not be called after RunProgram
  // returns.
  return RunProgram(lockstep, notes.report,
                    [&](Game& game) { PlayOnlineFirst(game, lockstep, inbox, request, notes); });
}

}  // namespace online
