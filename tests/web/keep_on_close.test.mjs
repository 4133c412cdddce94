// A page closed, reloaded or put away by the phone in the middle of a set
// keeps the set, cut short, as Esc would have kept it: the replay is in the
// browser's store when the page has gone, the replays panel of the next
// start lists it and watches it, and the desktop program's --verify-replay
// plays it to where it was cut. A page hidden and shown again plays the set on, and the
// set's end takes the place of the replay kept meanwhile.
// BALLISTA_NATIVE names the desktop program (ctest passes it).
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {FreshProfile, GamePage, LaunchBrowser, ServeSite, sleep} from './page_driver.mjs';
import {OpenPanel, WaitAiming, WaitListed} from './short_set.mjs';

const NATIVE = process.env.BALLISTA_NATIVE;
const CUT_SHORT = 'The set was cut short when it was played.';

let site;
let browser;
let profile;
let work;

before(async () => {
  assert.ok(NATIVE && fs.existsSync(NATIVE),
            'BALLISTA_NATIVE must name the desktop program (ctest passes it)');
  site = await ServeSite();
  profile = FreshProfile();
  browser = await LaunchBrowser(profile);
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'ballista-kept-'));
});

after(async () => {
  if (browser) await browser.close();
  if (site) site.server.close();
  for (const folder of [profile, work]) {
    if (folder) fs.rmSync(folder, {recursive: true, force: true});
  }
});

async function Open(context) {
  const page = await context.newPage();
  await page.setViewport({width: 1000, height: 700});
  const game = new GamePage(page);
  await page.goto(site.url);
  await game.WaitFor('Game Configuration', 40);
  return game;
}

async function WaitUntil(condition, what, seconds = 30) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const value = await condition();
    if (value) return value;
    assert.ok(Date.now() < deadline, typeof what === 'function' ? await what() : what);
    await sleep(100);
  }
}

// The desktop's --verify-replay of `bytes`, saved as `name`: its status and words.
function Verify(name, bytes) {
  const file = path.join(work, name);
  fs.writeFileSync(file, bytes);
  const run = spawnSync(NATIVE, ['--verify-replay', file], {encoding: 'utf8', timeout: 120000});
  assert.equal(run.error, undefined, `${NATIVE} did not run: ${run.error}`);
  return {status: run.status, said: run.stdout + run.stderr};
}

// The replays the browser's store holds for the game, by name, as another
// page of the site reads them: what a second tab or the next start finds.
async function StoredReplays(page) {
  const stored = await page.evaluate(() => new Promise((resolve, reject) => {
    const opening = indexedDB.open('/ballista');
    opening.onerror = () => reject(opening.error);
    opening.onsuccess = () => {
      const db = opening.result;
      const files = {};
      if (!db.objectStoreNames.contains('FILE_DATA')) {
        db.close();
        resolve(files);
        return;
      }
      const reading = db.transaction(['FILE_DATA']).objectStore('FILE_DATA').openCursor();
      reading.onerror = () => reject(reading.error);
      reading.onsuccess = () => {
        const cursor = reading.result;
        if (!cursor) {
          db.close();
          resolve(files);
          return;
        }
        const match = /^\/ballista\/replays\/([^/]+\.replay)$/.exec(String(cursor.key));
        if (match) files[match[1]] = Array.from(cursor.value.contents);
        cursor.continue();
      };
    };
  }));
  return Object.fromEntries(Object.entries(stored).map(([name, bytes]) => [name, Buffer.from(bytes)]));
}

// A page of the site that runs no game, from which to look at the store.
async function Onlooker(context) {
  const page = await context.newPage();
  await page.goto(`${site.url}manifest.json`);
  return page;
}

async function ReadReplay(game, name) {
  return Buffer.from(await game.page.evaluate(
      (file) => Array.from(FS.readFile(file)), `/ballista/replays/${name}`));
}

// Fires one shot of side 1 once it aims, and waits for it to aim again.
async function Shoot(game) {
  await WaitAiming(game, true, 'side 1 never got to aim');
  for (const key of ['ArrowRight', 'ArrowRight', 'ArrowDown', 'ArrowLeft']) {
    await game.page.keyboard.press(key);
  }
  await sleep(200);
  await game.Keys('Enter');
  await WaitAiming(game, false, 'the shot was not fired');
  await WaitAiming(game, true, 'side 1 never got to aim again');
}

// From the configuration screen of a fresh store: Webber against the
// computer, a shot into the set, aiming again.
async function IntoASet(game) {
  await game.ChooseComputer();
  await game.ToScoresheet();
  await game.Keys('Insert');
  await game.WaitFor('Enter the new name below');
  await game.Type('Webber');
  await game.Keys('Enter');
  await game.WaitFor(/ 1 +Webber /);
  await game.Keys('Enter');
  await game.WaitFor(/Round +1/, 30);
  await Shoot(game);
}

async function Hide(game, context) {
  const onlooker = await Onlooker(context);
  await onlooker.bringToFront();
  await WaitUntil(async () => (await game.page.evaluate(() => document.visibilityState)) === 'hidden',
                  'the game\'s page is not hidden behind the other');
  return onlooker;
}

// Each way a page goes in the middle of a set; each returns the game's page
// after it (the same page, reloaded, or one opened anew).
const GOING = [
  {
    how: 'reloaded',
    async go(game) {
      await game.page.reload();
      return game;
    },
  },
  {
    how: 'closed',
    async go(game, context) {
      await game.page.close();
      return Open(context);
    },
  },
  {
    how: 'closed after asking its beforeunload',
    async go(game, context) {
      const closed = new Promise((resolve) => game.page.once('close', resolve));
      await game.page.close({runBeforeUnload: true});
      await closed;
      return Open(context);
    },
  },
  {
    // A phone hides the page, then freezes it and may end it without
    // another word: the replay must be in the store from the moment it was
    // hidden.
    how: 'put away by the phone (hidden, frozen, then ended)',
    async go(game, context) {
      const onlooker = await Hide(game, context);
      const lifecycle = await game.page.createCDPSession();
      await lifecycle.send('Page.setWebLifecycleState', {state: 'frozen'});
      const stored = await WaitUntil(async () => {
        const replays = await StoredReplays(onlooker);
        return Object.keys(replays).length > 0 && replays;
      }, 'the store holds no replay of the set in play while its page is frozen');
      assert.equal(Object.keys(stored).length, 1, `the store holds ${Object.keys(stored)}`);
      await game.page.close();
      await onlooker.close();
      return Open(context);
    },
  },
];

for (const going of GOING) {
  test(`a page ${going.how} in the middle of a set keeps the set, cut short`, async () => {
    const context = await browser.createBrowserContext();
    const game = await Open(context);
    await IntoASet(game);
    assert.deepEqual(await WaitListed(game, 0), [], 'a replay was kept before the page went');
    const after = await going.go(game, context);
    await after.WaitFor('Game Configuration', 40);
    const [listed] = await WaitListed(after, 1);
    assert.match(listed.name, /^\d{4}-\d\d-\d\d_\d{6}_Webber_vs_Computer\.replay$/);
    const verified = Verify(listed.name, await ReadReplay(after, listed.name));
    assert.equal(verified.status, 0, `the replay does not verify: ${verified.said}`);
    assert.ok(verified.said.includes(CUT_SHORT), `the replay is not cut short: ${verified.said}`);
    // Watched in the panel, it plays to where it was cut and hands the
    // canvas back, with nothing to say against it.
    await OpenPanel(after);
    await after.page.click(`#replays-list button[data-action="play"][data-name="${listed.name}"]`);
    await WaitUntil(async () => (await after.page.title()).startsWith('Ballista - replay'),
                    'the replay was not watched');
    await after.Keys('Equal', 'Equal');
    await after.WaitFor('Game Configuration', 60);
    await WaitUntil(async () => (await after.page.title()) === 'Ballista',
                    async () => `the title is still "${await after.page.title()}"`);
    assert.equal(await after.page.$eval('#replays-status', (element) => element.textContent), '');
    assert.deepEqual(after.problems, []);
    await context.close();
  });
}

test('a page hidden and shown again plays the set on, and its end takes the cut-short replay\'s place',
     async () => {
  const context = await browser.createBrowserContext();
  const game = await Open(context);
  await IntoASet(game);
  // Hidden (and frozen for a moment, as a phone puts a page away): the set
  // so far is in the store, cut short, where another page finds it.
  const onlooker = await Hide(game, context);
  const lifecycle = await game.page.createCDPSession();
  await lifecycle.send('Page.setWebLifecycleState', {state: 'frozen'});
  const hidden = await WaitUntil(async () => {
    const replays = await StoredReplays(onlooker);
    return Object.keys(replays).length > 0 && replays;
  }, 'the store holds no replay of the set in play while its page is hidden');
  const [name] = Object.keys(hidden);
  assert.deepEqual(Object.keys(hidden), [name]);
  const cut = Verify(name, hidden[name]);
  assert.equal(cut.status, 0, `the replay kept on hiding does not verify: ${cut.said}`);
  assert.ok(cut.said.includes(CUT_SHORT), `the replay kept on hiding is not cut short: ${cut.said}`);
  await lifecycle.send('Page.setWebLifecycleState', {state: 'active'});

  // Seen again, the page plays the same set on, to Esc.
  await game.page.bringToFront();
  await Shoot(game);
  await game.Keys('Escape');
  await WaitUntil(async () => {
    const shown = await game.Text();
    if (shown.includes('Press any key')) await game.Keys('Space');
    return shown.includes('Game Configuration');
  }, async () => `Esc did not lead back to the configuration:\n${await game.Text()}`);
  const [listed] = await WaitListed(game, 1);
  assert.equal(listed.name, name, 'the set\'s end was kept under another name');
  const ended = await ReadReplay(game, name);
  assert.notDeepEqual(ended, hidden[name], 'the replay is still the one kept on hiding');
  const whole = Verify(name, ended);
  assert.equal(whole.status, 0, `the set's replay does not verify: ${whole.said}`);
  assert.match(whole.said, /^Final rating: Webber \d+, Computer \d+$/m);
  // The store holds that one replay, as the page does, for the next start.
  await WaitUntil(async () => {
    const stored = await StoredReplays(onlooker);
    return Object.keys(stored).length === 1 && stored[name] && stored[name].equals(ended);
  }, 'the store does not hold the set\'s one replay');
  await onlooker.close();
  await game.page.reload();
  await game.WaitFor('Game Configuration', 40);
  assert.deepEqual((await WaitListed(game, 1)).map((entry) => entry.name), [name]);
  assert.deepEqual(game.problems, []);
  await context.close();
});
