// The browser build as a person plays it: real keys through Chromium, the
// picture read back from the canvas, the files kept across a reload, and a
// clean end on Esc.
import assert from 'node:assert/strict';
import fs from 'node:fs';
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
       let screen = await game.WaitFor('Game Configuration', 20);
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
       const deadline = Date.now() + 30000;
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
       await game.ClickCell(shootRow, shootColumn, 14);
       const fired = Date.now() + 30000;
       let men = menBefore;
       while (men === menBefore) {
         assert.ok(Date.now() < fired, 'the shot never showed on the panel');
         await sleep(100);
         men = Panel(await game.Read()).men1;
       }
       assert.ok(menBefore - men >= 6 && menBefore - men <= 14, `the shot cost ${menBefore - men} men`);

       // Esc at the next aiming wait ends the set (a key passes any rating shown)
       // and the configuration screen returns, where Esc ends the program.
       const aimAgain = Date.now() + 60000;
       for (;;) {
         screen = await game.Read();
         if (Panel(screen).aiming1 && Panel(screen).men1 === men) break;
         if (screen.rows.join('\n').includes('Press any key')) await game.Keys('Space');
         assert.ok(Date.now() < aimAgain, 'side 1 never got to aim again');
         await sleep(100);
       }
       await game.Keys('Escape');
       const back = Date.now() + 30000;
       for (;;) {
         const shown = await game.Text();
         if (shown.includes('Game Configuration')) break;
         if (shown.includes('Press any key')) await game.Keys('Space');
         assert.ok(Date.now() < back, `Esc did not lead back to the configuration:\n${shown}`);
         await sleep(100);
       }
       await game.Keys('Escape');
       const ended = Date.now() + 10000;
       while (!(await game.Ended())) {
         assert.ok(Date.now() < ended, 'the page never said that the program ended');
         await sleep(100);
       }
       assert.deepEqual(game.problems, []);
       await game.page.close();
     });

test('after a reload the settings and the scoresheet are still there', async () => {
  const game = await GamePage.Open(browser, site.url);
  await game.WaitFor(/Opponent\W+COMPUTER/, 20);
  await game.Keys('Enter');
  await game.WaitFor('Select a Computer Skill Level');
  await game.Keys('Enter');
  await game.WaitFor(/ 1 +Webber /);
  await game.Keys('Escape');
  const ended = Date.now() + 10000;
  while (!(await game.Ended())) {
    assert.ok(Date.now() < ended, 'Esc on the scoresheet did not end the program');
    await sleep(100);
  }
  assert.deepEqual(game.problems, []);
  await game.page.close();
});
