// A short set against the computer played in the page, for the tests of the
// replays it leaves: a few aiming keys, one shot each, and Esc.
import assert from 'node:assert/strict';

import {sleep} from './page_driver.mjs';

// The battlefield's round, and whether side 1 is aiming (its angle in yellow).
export function Battle(screen) {
  return {
    round: (screen.rows[4].match(/Round +(\d+)/) || [])[1],
    aiming1: screen.inks[0].slice(12, 15).includes('#FFFF55'),
  };
}

// A key pressed before the game waits for one is dropped: side 1 aims once
// the game also shows its arrow, which it does only while it reads input.
export async function WaitAiming(game, aiming, what) {
  const deadline = Date.now() + 180000;
  for (;;) {
    const screen = await game.Read();
    if (Battle(screen).aiming1 === aiming &&
        (!aiming || await game.page.evaluate(() => Ballista.arrowAt !== null))) {
      return;
    }
    if (screen.rows.join('\n').includes('Press any key')) await game.Keys('Space');
    assert.ok(Date.now() < deadline, what);
    await sleep(100);
  }
}

// From the configuration screen with the computer as the opponent: `name`
// (added when the scoresheet lacks it) plays `shots` shots, each after a
// burst of aiming keys, then Esc ends the set and the configuration returns.
export async function PlayShortSet(game, name, shots = 1) {
  await game.ToScoresheet();
  if (!new RegExp(` 1 +${name} `).test(await game.Text())) {
    await game.Keys('Insert');
    await game.WaitFor('Enter the new name below');
    await game.Type(name);
    await game.Keys('Enter');
    await game.WaitFor(new RegExp(` 1 +${name} `));
  }
  await game.Keys('Enter');
  await game.WaitFor(/Round +1/, 30);
  for (let shot = 0; shot < shots; ++shot) {
    await WaitAiming(game, true, 'side 1 never got to aim');
    // Keys in quick succession: the replay keeps them a few steps apart.
    for (const key of ['ArrowRight', 'ArrowRight', 'ArrowLeft']) {
      await game.page.keyboard.press(key);
    }
    await sleep(200);
    await game.Keys('Enter');
    await WaitAiming(game, false, 'the shot was not fired');
  }
  await WaitAiming(game, true, 'side 1 never got to aim again');
  await game.Keys('Escape');
  const back = Date.now() + 180000;
  for (;;) {
    const shown = await game.Text();
    if (shown.includes('Game Configuration')) return;
    if (shown.includes('Press any key')) await game.Keys('Space');
    assert.ok(Date.now() < back, `Esc did not lead back to the configuration:\n${shown}`);
    await sleep(100);
  }
}

// The replays the panel lists, top to bottom: each file's name and its line.
export async function Listed(game) {
  return game.page.evaluate(() => Array.from(document.querySelectorAll('#replays-list li'))
      .map((item) => ({name: item.querySelector('button').dataset.name,
                       text: item.querySelector('.replay-when').textContent + ' ' +
                             item.querySelector('.replay-who').textContent})));
}

// Waits until the panel lists `count` replays; returns them.
export async function WaitListed(game, count, seconds = 120) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const listed = await Listed(game);
    if (listed.length === count) return listed;
    assert.ok(Date.now() < deadline,
              `the panel lists ${listed.length} replays, not ${count}: ${JSON.stringify(listed)}`);
    await sleep(100);
  }
}

export async function OpenPanel(game) {
  if (await game.page.$eval('#replays-toggle', (toggle) => toggle.ariaExpanded === 'true')) return;
  await game.page.click('#replays-toggle');
}
