#include "core/shared_files.h"

#include "core/game.h"

namespace {

// A wait this short passes unseen; a longer one says why nothing happens.
constexpr double NOTICE_AFTER_SECONDS = 0.2;
// Row 22 from column 21 lies under what every caller draws next: the
// scoresheet's legend, the next screen, the end-of-set ranks.
constexpr int NOTICE_ROW = 22;
constexpr int NOTICE_COLUMN = 21;

void ShowWaiting(Game& game, double waited) {
  if (waited >= NOTICE_AFTER_SECONDS) {
    game.pc.Screen().PrintAt(NOTICE_ROW, NOTICE_COLUMN, 14, 4,
                             " Waiting for another Ballista window... ");
  }
  game.pc.host.Poll();
}

}  // namespace

SharedFileChange::SharedFileChange(Game& game, const std::string& fileName)
    : lock_(game.state.titleText + ".lock", fileName, LOCK_PATIENCE_SECONDS,
            [&game](double waited) { ShowWaiting(game, waited); }) {
  RemoveLeftoverScratchFiles(fileName);
}
