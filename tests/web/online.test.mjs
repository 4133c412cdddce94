// Online sets with the browser as a client of the real ballista-server,
// which serves the site and plays the games on one loopback port: the
// browser joins a native player's game by its link, and plays the set to
// its end, both sides agreeing on it. Each side presses Enter at every wait,
// which fires at once on its turns, so that every round ends when a gun has
// run out of men.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import {after, before, test} from 'node:test';

import {FreshProfile, GamePage, LaunchBrowser, sleep} from './page_driver.mjs';
import {StartOpponent, StartServer} from './online_driver.mjs';

// The creator's game speed: the fastest flights keep the set short.
const SPEED = 99;
const SET_SECONDS = 600;

let server;
let browser;
let profile;
const children = [];

before(async () => {
  server = await StartServer();
  children.push(server);
  profile = FreshProfile();
  browser = await LaunchBrowser(profile);
});

after(async () => {
  if (browser) await browser.close();
  for (const child of children.reverse()) await child.Stop();
  if (profile) fs.rmSync(profile, {recursive: true, force: true});
});

const panelStatus = (game) =>
  game.page.evaluate(() => document.getElementById('online-status').textContent);

// From the start of an online run: `name` (added when new) chooses themselves.
async function ChooseYourself(game, name) {
  await game.WaitFor('ScoreSheet & Player Selection', 60);
  if (!new RegExp(` 1 +${name} `).test(await game.Text())) {
    await game.Keys('Insert');
    await game.WaitFor('Enter the new name below');
    await game.Type(name);
    await game.Keys('Enter');
    await game.WaitFor(new RegExp(` 1 +${name} `));
  }
  await game.Keys('Enter');
}

// Presses Enter at every moment until the page tells how the set ended;
// returns that and the screen then.
async function PlayToOutcome(game) {
  const deadline = Date.now() + SET_SECONDS * 1000;
  for (;;) {
    const status = await panelStatus(game);
    if (/^(The set|No online set)/.test(status)) return status;
    assert.ok(Date.now() < deadline, `no outcome within ${SET_SECONDS} s; the screen:\n` +
                                     await game.Text());
    await game.page.keyboard.press('Enter');
    await sleep(150);
  }
}

test('a browser joins a native game by its link and both finish the set alike', async () => {
  const started = Date.now();
  const opponent = await StartOpponent(server, 'Ann', SPEED);
  children.push(opponent);
  assert.match(opponent.link, new RegExp(`^http://127\\.0\\.0\\.1:${server.port}/#[A-Z]{6}$`));
  const game = await GamePage.Open(browser, opponent.link);
  await ChooseYourself(game, 'Bob');
  await game.WaitFor(/Round +1/, 30);
  const playing = Date.now();
  const outcome = await PlayToOutcome(game);
  const native = await opponent.Line(/^(outcome|failed) /, 60);
  const ended = Date.now();
  console.log(`joined and chose in ${((playing - started) / 1000).toFixed(1)} s; ` +
              `the set took ${((ended - playing) / 1000).toFixed(1)} s`);
  assert.match(native, /^outcome RECORDED \d+ \d+$/);
  assert.match(outcome, /^The set is over: Both games and the server agree/);
  const [r1, r2] = native.split(' ').slice(2).map(Number);
  assert.equal(r1 + r2 <= 10 && r1 + r2 > 0, true, native);
  assert.deepEqual(game.problems, []);
});
