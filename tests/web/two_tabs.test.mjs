// Two tabs of one browser on the game's store: one plays at a time. A second
// tab offers to take over; taking over stops the first tab's writing and
// loads the store afresh, and nothing either tab saved is lost.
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

async function AddPlayer(game, name, rank) {
  await game.Keys('Insert');
  await game.WaitFor('Enter the new name below');
  await game.Type(name);
  await game.Keys('Enter');
  await game.WaitFor(new RegExp(` ${rank} +${name} `));
}

async function WaitUntil(condition, what, seconds = 120) {
  const deadline = Date.now() + seconds * 1000;
  while (!(await condition())) {
    assert.ok(Date.now() < deadline, what);
    await sleep(100);
  }
}

test('a second tab takes over from the first; both tabs\' players are kept', async () => {
  const first = await GamePage.Open(browser, site.url);
  await first.WaitFor('Game Configuration', 40);
  await first.Keys('Enter');
  await first.WaitFor('ScoreSheet & Player Selection');
  await AddPlayer(first, 'Carol', 1);

  const second = await GamePage.Open(browser, site.url);
  const offered = () => second.page.evaluate(() => !document.getElementById('elsewhere').hidden);
  await WaitUntil(offered, 'the second tab did not say that the game is open in another tab');
  assert.match(await second.page.evaluate(() => document.getElementById('elsewhere').textContent),
               /open in another tab/);
  // Until the player takes over, the first tab plays on.
  assert.equal(await first.Ended(), false);
  await second.page.click('#take-over');
  await second.WaitFor('Game Configuration', 40);
  await WaitUntil(() => first.Ended(), 'the first tab did not stop');
  assert.match(await first.page.evaluate(() => document.getElementById('ended-reason').textContent),
               /another tab/);

  // The second tab loaded the store afresh: the first tab's player is there.
  await second.Keys('Enter');
  await second.WaitFor(/ 1 +Carol /);
  await AddPlayer(second, 'Dave', 2);
  // The stopped tab's program may still take keys, but writes nothing.
  await first.page.bringToFront();
  await first.Keys('Insert');
  await first.Type('Erin');
  await first.Keys('Enter');
  await first.WaitFor(/ \d +Erin /);
  await second.page.bringToFront();
  await second.Keys('Escape');
  await WaitUntil(() => second.Ended(), 'Esc did not end the second tab');
  await first.page.close();
  await second.page.close();

  const third = await GamePage.Open(browser, site.url);
  await third.WaitFor('Game Configuration', 40);
  await third.Keys('Enter');
  const screen = await third.WaitFor(/ 2 +Dave /);
  const text = screen.rows.join('\n');
  assert.match(text, / 1 +Carol /);
  assert.doesNotMatch(text, /Erin/);
  assert.deepEqual([...first.problems, ...second.problems, ...third.problems], []);
  await third.page.close();
});
