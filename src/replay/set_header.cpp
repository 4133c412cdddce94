/*
 * Gathers what a set starts from out of the live game into a replay header, and turns clock
 * readings into replay events and back, the header's own date going through the same conversion as
 * a LOCAL_TIME event.
 */
#include "replay/set_header.h"

#include <algorithm>
#include <cmath>

#include "core/game.h"
#include "replay/set_state.h"

ReplayHeader SetHeader(const Game& game, const std::tm& start) {
  const GameState& state = game.state;
  ReplayHeader header;
  header.programVersion = state.titleText + state.versionText;
  header.start = LocalTimeEvent(start).clock;
  // The seed and the count of draws belong together: only both fix the place in the random stream.
  header.seed = game.random.SeedValue();
  header.drawn = game.random.Drawn();
  header.names[0] = state.selectedNames[1];
  header.names[1] = state.opponent == OPPONENT_COMPUTER ? "Computer" : state.selectedNames[2];
  header.againstComputer = state.opponent == OPPONENT_COMPUTER;
  header.gameState = EncodeSetState(state);
  const MouseDriver& mouse = game.pc.mouse;
  header.mouseInstalled = mouse.Installed();
  header.mouseX = mouse.X();
  header.mouseY = mouse.Y();
  header.mouseButtons = mouse.Buttons();
  header.mouseShowCounter = mouse.ShowCounter();
  const auto& typed = game.pc.keyboard.Buffered();
  header.typedAhead.assign(typed.begin(), typed.end());
  return header;
}

ReplayEvent LocalTimeEvent(const std::tm& t) {
  ReplayEvent event;
  event.kind = ReplayEvent::Kind::LOCAL_TIME;
  // std::tm counts years from 1900 and months from 0: 126 and 11 become 2026 and 12.
  event.clock = {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
  return event;
}

ReplayEvent SinceMidnightEvent(double seconds) {
  ReplayEvent event;
  event.kind = ReplayEvent::Kind::SECONDS_SINCE_MIDNIGHT;
  // A negative reading becomes 0, as the count is unsigned. 1.2346 seconds round to 1235 ms, which
  // SinceMidnightSeconds gives back as 1.235.
  event.sinceMidnightMs = static_cast<std::uint64_t>(std::llround(std::max(0.0, seconds) * 1000));
  return event;
}

double SinceMidnightSeconds(const ReplayEvent& event) {
  return static_cast<double>(event.sinceMidnightMs) / 1000.0;
}
