#pragma once

struct Game;

// One set of up to ten rounds on the battlefield, with the final rating, the
// history update after a complete set, and the closing prompt.
void PlaySet(Game& game);
// One round: fresh guns and crews, a new landscape, turns until the round is
// decided, restarted (F3) or quit (Esc).
void PlayRound(Game& game);
