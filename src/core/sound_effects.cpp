/*
 * Plays short cues as runs of speaker tones. Each cue tests soundOn once, before its first tone; a
 * direct call to Tone sounds whatever the setting.
 */
#include "core/sound_effects.h"

#include "core/game.h"

void Tone(Game& game, double frequency, double ticks) {
  game.pc.speaker.Sound(frequency, ticks);
}

void ChimeSound(Game& game) {
  if (!game.state.soundOn) return;
  Tone(game, 1000, 0.5);
  Tone(game, 2000, 0.5);
  Tone(game, 3000, 0.5);
}

void BumpSound(Game& game) {
  if (!game.state.soundOn) return;
  Tone(game, 400, 0.2);
}

void ErrorSound(Game& game) {
  if (!game.state.soundOn) return;
  Tone(game, 150, 1);
  Tone(game, 32000, 2);  // above hearing: a pause between the two low notes
  Tone(game, 110, 4);
}
