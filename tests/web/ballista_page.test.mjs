// The browser build as a person plays it: real keys through Chromium, the
// picture read back from the canvas, the files kept across a reload, and a
// clean end on Esc. The tests run in order in one browser profile: the second
// finds the files that the first left.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {FreshProfile, GamePage, LaunchBrowser, ServeSite, sleep} from './page_driver.mjs';

let site;
let browser;
let profile;

before(async () => {
  site = await ServeSite();
  profile = FreshProfile();
  browser = await LaunchBrowser(profile);
});

after(async () => {
  if (browser) await browser.close();
  if (site) site.server.close();
  if (profile) fs.rmSync(profile, {recursive: true, force: true});
});

// Side 1's men on the battlefield panel, and whether side 1 is aiming (its
// angle in yellow).
function Panel(screen) {
  return {
    round: (screen.rows[4].match(/Round +(\d+)/) || [])[1],
    men1: parseInt(screen.rows[2].slice(12, 15), 10),
    aiming1: screen.inks[0].slice(12, 15).includes('#FFFF55'),
  };
}

test('a first visit: configuration, scoresheet, a new player, a shot fired by a click, the end',
     async () => {
       const game = await GamePage.Open(browser, site.url);

       // The first configuration screen, with the default settings, in text mode.
       let screen = await game.WaitFor('Game Configuration', 40);
       assert.equal(`${screen.width}x${screen.height}`, '640x400');
       const text = screen.rows.join('\n');
       assert.match(text, /Video Mode\W+EGA/);
       assert.match(text, /Opponent\W+HUMAN/);

       // The opponent becomes the computer; Enter asks for its skill, then the scoresheet.
       await game.Keys('ArrowUp', 'ArrowRight');
       await game.WaitFor(/Opponent\W+COMPUTER/);
       await game.Keys('Enter');
       await game.WaitFor('Select a Computer Skill Level');
       await game.Keys('Enter');
       screen = await game.WaitFor('ScoreSheet & Player Selection');
       assert.doesNotMatch(screen.rows.join('\n'), /Webber/);
       // The first key started the sound, and the keys' clicks play through it.
       const sounded = Date.now() + 10000;
       while (!(await game.page.evaluate(() => Module.soundBlocksPlayed > 0))) {
         assert.ok(Date.now() < sounded, 'no sound played');
         await sleep(100);
       }

       // Ins adds a player by name.
       await game.Keys('Insert');
       await game.WaitFor('Enter the new name below');
       await game.Type('Webber');
       await game.Keys('Enter');
       await game.WaitFor(/ 1 +Webber /);

       // Against the computer one choice starts the set: the EGA battlefield.
       await game.Keys('Enter');
       screen = await game.WaitFor(/Round +1/, 30);
       assert.equal(`${screen.width}x${screen.height}`, '640x350');
       const deadline = Date.now() + 60000;
       while (!Panel(screen).aiming1) {
         assert.ok(Date.now() < deadline, 'side 1 never got to aim');
         await sleep(100);
         screen = await game.Read();
       }
       const menBefore = Panel(screen).men1;
       assert.equal(menBefore, 100);

       // A click on "[Shoot Weapon]", through the page's scaling, fires: the
       // shot costs the shooter 6 to 14 men.
       const shootRow = screen.rows.findIndex((row) => row.includes('[Shoot Weapon]'));
       assert.ok(shootRow >= 0, 'no [Shoot Weapon] on the panel');
       const shootColumn = screen.rows[shootRow].indexOf('[Shoot Weapon]') + 3;
       // A click made just before the game reads the mouse is dropped, as on
       // the desktop; a person would click again.
       let men = menBefore;
       for (let click = 1; men === menBefore; ++click) {
         assert.ok(click <= 5, 'five clicks on [Shoot Weapon] fired no shot');
         await game.ClickCell(shootRow, shootColumn, 14);
         const fired = Date.now() + 4000;
         while (men === menBefore && Date.now() < fired) {
           await sleep(100);
           men = Panel(await game.Read()).men1;
         }
       }
       assert.ok(menBefore - men >= 6 && menBefore - men <= 14, `the shot cost ${menBefore - men} men`);

       // Esc at the next aiming wait ends the set (a key passes any rating shown)
       // and the configuration screen returns, where Esc ends the program.
       // (The computer's reply may cost side 1 men, or end the round.)
       const aimAgain = Date.now() + 60000;
       let turnPassed = false;
       for (;;) {
         screen = await game.Read();
         if (!Panel(screen).aiming1) turnPassed = true;
         if (turnPassed && Panel(screen).aiming1) break;
         if (screen.rows.join('\n').includes('Press any key')) await game.Keys('Space');
         assert.ok(Date.now() < aimAgain, 'side 1 never got to aim again');
         await sleep(100);
       }
       await game.Keys('Escape');
       const back = Date.now() + 60000;
       for (;;) {
         const shown = await game.Text();
         if (shown.includes('Game Configuration')) break;
         if (shown.includes('Press any key')) await game.Keys('Space');
         assert.ok(Date.now() < back, `Esc did not lead back to the configuration:\n${shown}`);
         await sleep(100);
       }
       await game.Keys('Escape');
       const ended = Date.now() + 20000;
       while (!(await game.Ended())) {
         assert.ok(Date.now() < ended, 'the page never said that the program ended');
         await sleep(100);
       }
       assert.deepEqual(game.problems, []);
       await game.page.close();
     });

test('after a reload the settings and the scoresheet are still there; Ctrl+F5 and F11 stay in the page',
     async () => {
  const game = await GamePage.Open(browser, site.url);
  await game.WaitFor(/Opponent\W+COMPUTER/, 40);

  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'ballista-downloads-'));
  const session = await game.page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
  await game.page.keyboard.down('Control');
  await game.page.keyboard.press('F5');
  await game.page.keyboard.up('Control');
  const picture = path.join(downloads, 'ballista_001.png');
  const saved = Date.now() + 20000;
  while (!fs.existsSync(picture)) {
    assert.ok(Date.now() < saved, 'Ctrl+F5 saved no ballista_001.png');
    await sleep(100);
  }
  await sleep(200);
  // The emulated screen at its native size: the PNG header's width and height.
  const header = fs.readFileSync(picture);
  assert.equal(header.readUInt32BE(16), 640);
  assert.equal(header.readUInt32BE(20), 400);
  fs.rmSync(downloads, {recursive: true, force: true});
  // Ctrl+F5 did not reload the page: the game still runs, as it was.
  await game.WaitFor(/Opponent\W+COMPUTER/);

  // F11 and Alt+Enter toggle fullscreen of the picture's stage, and only that.
  const fullscreen = () => game.page.evaluate(() => document.fullscreenElement?.id ?? null);
  await game.Keys('F11');
  await sleep(300);
  assert.equal(await fullscreen(), 'stage');
  await game.page.keyboard.down('Alt');
  await game.page.keyboard.press('Enter');
  await game.page.keyboard.up('Alt');
  await sleep(300);
  assert.equal(await fullscreen(), null);
  await game.WaitFor(/Opponent\W+COMPUTER/);
  await game.Keys('Enter');
  await game.WaitFor('Select a Computer Skill Level');
  await game.Keys('Enter');
  await game.WaitFor(/ 1 +Webber /);
  await game.Keys('Escape');
  const ended = Date.now() + 20000;
  while (!(await game.Ended())) {
    assert.ok(Date.now() < ended, 'Esc on the scoresheet did not end the program');
    await sleep(100);
  }
  assert.deepEqual(game.problems, []);
  await game.page.close();
});

test('without a store for files the game still runs and says so once', async () => {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(window, 'indexedDB', {value: undefined});
  });
  const game = new GamePage(page);
  await page.goto(site.url);
  await game.WaitFor('Game Configuration', 40);
  const notice = await page.evaluate(() => {
    const element = document.getElementById('notice');
    return element.hidden ? '' : element.textContent;
  });
  assert.match(notice, /only for this visit/);
  // The settings of this visit are those of a first start.
  assert.match(await game.Text(), /Opponent\W+HUMAN/);
  assert.deepEqual(game.problems, []);
  await page.close();
});
