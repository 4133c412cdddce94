// The game on a phone, by touch alone: Chromium's mobile emulation, taps on
// the touch keys beside the picture and on the picture itself, and a name
// typed through the device's keyboard (text inserted, no key events).
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import {KnownDevices} from 'puppeteer-core';

import {GamePage, StartSession, sleep} from './page_driver.mjs';

let session;

before(async () => {
  session = await StartSession();
});

after(async () => {
  if (session) await session.Close();
});

// Taps the middle of an element.
async function Tap(page, selector) {
  const box = await (await page.$(selector)).boundingBox();
  assert.ok(box, `${selector} is not shown`);
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  await sleep(120);
}

const Key = (page, code) => Tap(page, `#touchbar button[data-code="${code}"]`);

// Taps the text cell at `row`, `column` of the picture.
async function TapCell(page, row, column, cellHeight) {
  const box = await page.evaluate(() => {
    const rect = document.getElementById('pointer').getBoundingClientRect();
    const screen = document.getElementById('screen');
    return {left: rect.left, top: rect.top, width: rect.width, height: rect.height,
            pixelsWide: screen.width, pixelsHigh: screen.height};
  });
  await page.touchscreen.tap(box.left + ((column * 8 + 4) / box.pixelsWide) * box.width,
                             box.top + ((row * cellHeight + cellHeight / 2) / box.pixelsHigh) * box.height);
}

for (const [name, landscape] of [['portrait', false], ['landscape', true]]) {
  test(`on a phone held in ${name}, touch plays from the configuration to a shot and Esc`,
       async () => {
    // A context of its own: the first start's settings and scoresheet.
    const context = await session.browser.createBrowserContext();
    const page = await context.newPage();
    const device = KnownDevices['Pixel 5'];
    await page.emulate({
      userAgent: device.userAgent,
      viewport: {...device.viewport, isLandscape: landscape,
                 width: landscape ? device.viewport.height : device.viewport.width,
                 height: landscape ? device.viewport.width : device.viewport.height},
    });
    const game = new GamePage(page);
    await page.goto(session.site.url);
    await game.WaitFor('Game Configuration', 40);

    // The picture is the largest 4:3 box beside the keys, which it does not cover.
    const layout = await page.evaluate(() => {
      const monitor = document.getElementById('monitor').getBoundingClientRect();
      const bar = document.getElementById('touchbar').getBoundingClientRect();
      const stage = document.getElementById('stage').getBoundingClientRect();
      return {monitor: [monitor.left, monitor.top, monitor.width, monitor.height],
              bar: [bar.left, bar.top, bar.width, bar.height],
              stage: [stage.width, stage.height]};
    });
    const [mx, my, mw, mh] = layout.monitor;
    const [bx, by, bw, bh] = layout.bar;
    assert.ok(bw > 0 && bh > 0, 'no touch keys');
    assert.ok(Math.abs(mw / mh - 4 / 3) < 0.01, `the picture is ${mw} x ${mh}`);
    assert.ok(Math.abs(mw - layout.stage[0]) < 1 || Math.abs(mh - layout.stage[1]) < 1,
              'the picture does not fill its stage');
    const apart = mx + mw <= bx + 0.5 || bx + bw <= mx + 0.5 || my + mh <= by + 0.5 ||
                  by + bh <= my + 0.5;
    assert.ok(apart, `keys ${layout.bar} over the picture ${layout.monitor}`);

    // The computer as the opponent, its skill, and a new player by name.
    await Key(page, 'ArrowUp');
    await Key(page, 'ArrowRight');
    await game.WaitFor(/Opponent\W+COMPUTER/);
    await Key(page, 'Enter');
    await game.WaitFor('Select a Computer Skill Level');
    await Key(page, 'Enter');
    await game.WaitFor('ScoreSheet & Player Selection');
    await Key(page, 'Insert');
    await game.WaitFor('Enter the new name below');
    await Tap(page, '#type');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'typing');
    for (const character of 'Toucx') await page.keyboard.sendCharacter(character);
    await page.evaluate(() => {
      // A device keyboard's delete, which comes as input rather than a key.
      const typing = document.getElementById('typing');
      typing.dispatchEvent(new InputEvent('input', {inputType: 'deleteContentBackward'}));
    });
    await page.keyboard.sendCharacter('h');
    await Key(page, 'Enter');
    await game.WaitFor(/ 1 +Touch /);
    await Key(page, 'Enter');
    let screen = await game.WaitFor(/Round +1/, 30);
    const aiming = Date.now() + 60000;
    while (!screen.inks[0].slice(12, 15).includes('#FFFF55')) {
      assert.ok(Date.now() < aiming, 'side 1 never got to aim');
      await sleep(100);
      screen = await game.Read();
    }
    const men = () => game.Read().then((shown) => parseInt(shown.rows[2].slice(12, 15), 10));
    const before = await men();
    const row = screen.rows.findIndex((text) => text.includes('[Shoot Weapon]'));
    assert.ok(row >= 0, 'no [Shoot Weapon] on the panel');
    const column = screen.rows[row].indexOf('[Shoot Weapon]') + 3;
    // A tap made before the game reads the mouse is dropped, as a click on
    // the desktop: the tap waits for the game's arrow, shown only while it does.
    const reading = Date.now() + 120000;
    while (!(await page.evaluate(() => Ballista.arrowAt !== null))) {
      assert.ok(Date.now() < reading, 'the game never read the mouse');
      await sleep(100);
    }
    await TapCell(page, row, column, 14);
    const fired = Date.now() + 120000;
    let after = before;
    while (after === before) {
      assert.ok(Date.now() < fired, 'the tap on [Shoot Weapon] fired no shot');
      await sleep(100);
      after = await men();
    }
    assert.ok(before - after >= 6 && before - after <= 14, `the shot cost ${before - after} men`);

    // Esc from the keys leads back (past any rating) to the configuration.
    const back = Date.now() + 90000;
    for (;;) {
      const shown = await game.Text();
      if (shown.includes('Game Configuration')) break;
      if (/Round +\d/.test(shown) && (await game.Read()).inks[0].slice(12, 15).includes('#FFFF55')) {
        await Key(page, 'Escape');
      } else if (shown.includes('Press any key')) {
        await Key(page, 'Space');
      }
      assert.ok(Date.now() < back, `Esc did not lead back to the configuration:\n${shown}`);
      await sleep(300);
    }
    await Key(page, 'Escape');
    await game.WaitEnded();
    assert.deepEqual(game.problems, []);
    await context.close();
  });
}
