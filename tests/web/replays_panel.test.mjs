// The replays panel as a person uses it, under the strict security policy:
// the sets kept in the browser, newest first and still there after a
// reload; one watched on the canvas with the desktop's keys; a download of
// the very bytes kept; a dropped file watched, or refused with the reason.
// The tests run in order in one browser profile: each finds what the one
// before left.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {FreshProfile, GamePage, LaunchBrowser, STRICT_POLICY, ServeSite, sleep} from './page_driver.mjs';
import {Listed, OpenPanel, PlayShortSet, WaitListed} from './short_set.mjs';

let site;
let browser;
let profile;
let downloads;

before(async () => {
  site = await ServeSite({'Content-Security-Policy': STRICT_POLICY});
  profile = FreshProfile();
  browser = await LaunchBrowser(profile);
  downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'ballista-downloads-'));
});

after(async () => {
  if (browser) await browser.close();
  if (site) site.server.close();
  for (const folder of [profile, downloads]) {
    if (folder) fs.rmSync(folder, {recursive: true, force: true});
  }
});

// A page of the game whose security policy violations count as problems.
async function Open() {
  const page = await browser.newPage();
  await page.setViewport({width: 1000, height: 700});
  await page.evaluateOnNewDocument(() => {
    document.addEventListener('securitypolicyviolation', (event) => {
      console.error(`policy violation: ${event.violatedDirective} ${event.blockedURI}`);
    });
  });
  const game = new GamePage(page);
  await page.goto(site.url);
  return game;
}

async function WaitUntil(condition, what, seconds = 120) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const value = await condition();
    if (value) return value;
    assert.ok(Date.now() < deadline, typeof what === 'function' ? await what() : what);
    await sleep(100);
  }
}

const title = (game) => game.page.title();
// Whether the keys reach the game: nothing in the panel has the focus.
const gameHasKeys = (game) => game.page.evaluate(
    () => !document.getElementById('replays').contains(document.activeElement));
const status = (game) => game.page.$eval('#replays-status', (element) => element.textContent);

async function WaitTitle(game, wanted) {
  await WaitUntil(async () => (await title(game)) === wanted,
                  async () => `the title is "${await title(game)}", not "${wanted}"`);
}

// The bytes of a file in the program's files.
async function ReadFile(game, file) {
  return Buffer.from(await game.page.evaluate((name) => Array.from(FS.readFile(name)), file));
}

// Drops a file of `bytes` named `name` on the page, as from the desktop.
async function Drop(game, name, bytes) {
  await game.page.evaluate((fileName, data) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(data)], fileName));
    const target = document.getElementById('stage');
    for (const type of ['dragenter', 'dragover', 'drop']) {
      target.dispatchEvent(new DragEvent(type, {dataTransfer: transfer, bubbles: true,
                                                cancelable: true}));
    }
  }, name, Array.from(bytes));
}

let first;  // the first set's replay: its name

test('sets played are listed newest first, and still after a reload', async () => {
  let game = await Open();
  await game.WaitFor('Game Configuration', 40);
  // Nothing is kept yet, and the panel says what it is for.
  await OpenPanel(game);
  assert.deepEqual(await Listed(game), []);
  assert.match(await game.page.$eval('#replays-body', (body) => body.innerText),
               /Every set played is kept here/);
  await game.page.click('#replays-toggle');
  await game.ChooseComputer();
  await PlayShortSet(game, 'Webber');
  let listed = await WaitListed(game, 1);
  first = listed[0].name;
  assert.match(first, /^\d{4}-\d\d-\d\d_\d{6}_Webber_vs_Computer\.replay$/);
  assert.match(listed[0].text, /^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d Webber vs Computer$/);
  assert.equal(await game.page.$eval('#replays-toggle', (toggle) => toggle.textContent),
               'Replays (1)');

  await PlayShortSet(game, 'Webber');
  listed = await WaitListed(game, 2);
  assert.equal(listed[1].name, first, 'the first set is not below the second');
  assert.ok(listed[0].name > first, `${listed[0].name} is not newer than ${first}`);
  const before = listed;

  // The page goes once its files have reached the browser's store.
  await WaitUntil(() => game.page.evaluate(() => !Ballista.syncing),
                  'the files never reached the browser\'s store');
  await game.page.reload();
  await game.WaitFor('Game Configuration', 40);
  assert.deepEqual(await WaitListed(game, 2), before);
  assert.deepEqual(game.problems, []);
  await game.page.close();
});

test('a kept replay plays on the canvas with the desktop\'s keys, then the game returns',
     async () => {
  const game = await Open();
  await game.WaitFor('Game Configuration', 40);
  await OpenPanel(game);
  const listed = await WaitListed(game, 2);
  const watch = `#replays-list button[data-action="play"][data-name="${first}"]`;
  await game.page.click(watch);
  // The battlefield of the recorded set, its player on the panel.
  await game.WaitFor(/Round +1/, 30);
  await game.WaitFor(/Webber/);
  await WaitTitle(game, 'Ballista - replay x1');
  const shown = listed.find((entry) => entry.name === first).text;
  assert.equal((await status(game)).split('. ')[0], `Watching ${shown}, x1`);
  // The keys went to the replay: the button let go of the focus.
  assert.equal(await gameHasKeys(game), true);

  await game.Keys('Equal');
  await WaitTitle(game, 'Ballista - replay x4');
  await game.Keys('Space');
  await WaitTitle(game, 'Ballista - replay x4 (paused)');
  // Paused, the picture stands still (the sky included), once the step
  // under way as Space came has been shown.
  let still = await game.Text();
  for (const stopping = Date.now() + 120000; ;) {
    await sleep(100);
    const shown = await game.Text();
    if (shown === still) break;
    assert.ok(Date.now() < stopping, 'the picture never stood still while paused');
    still = shown;
  }
  await sleep(700);
  assert.equal(await game.Text(), still, 'the picture moved while paused');
  await game.Keys('Space', 'Minus');
  await WaitTitle(game, 'Ballista - replay x1');
  await game.Keys('Escape');
  await game.WaitFor('Game Configuration', 20);
  await WaitTitle(game, 'Ballista');
  assert.equal(await status(game), '');

  // Watched to its end, a replay hands the canvas back as well; watching
  // keeps no replay of its own.
  await game.page.click(watch);
  await game.WaitFor(/Round +1/, 30);
  await game.Keys('Equal', 'Equal');
  await WaitTitle(game, 'Ballista - replay x16');
  await game.WaitFor('Game Configuration', 120);
  await WaitTitle(game, 'Ballista');
  assert.equal(await status(game), '');
  assert.deepEqual(await Listed(game), listed);
  // The game itself runs again as it did.
  await game.Keys('Enter');
  await game.WaitFor('Select a Computer Skill Level');
  await game.Keys('Escape');
  assert.deepEqual(game.problems, []);
  await game.page.close();
});

test('a download is the kept replay, byte for byte, under its own name', async () => {
  const game = await Open();
  await game.WaitFor('Game Configuration', 40);
  const session = await game.page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
  await OpenPanel(game);
  await WaitListed(game, 2);
  await game.page.click(`#replays-list button[data-action="download"][data-name="${first}"]`);
  const file = path.join(downloads, first);
  await WaitUntil(() => fs.existsSync(file), `no ${first} was downloaded`);
  const kept = await ReadFile(game, `/ballista/replays/${first}`);
  await WaitUntil(() => fs.readFileSync(file).equals(kept), 'the download differs from the replay kept');
  assert.deepEqual(game.problems, []);
  await game.page.close();
});

test('a dropped replay plays; a file that is none is refused with the reason, and the game goes on',
     async () => {
  const game = await Open();
  await game.WaitFor('Game Configuration', 40);
  await OpenPanel(game);
  const listed = await WaitListed(game, 2);
  const good = fs.readFileSync(path.join(downloads, first));

  await Drop(game, 'from a friend.replay', good);
  await game.WaitFor(/Round +1/, 30);
  await WaitTitle(game, 'Ballista - replay x1');
  assert.match(await status(game), /^Watching from a friend\.replay, x1\. /);
  await game.Keys('Escape');
  await game.WaitFor('Game Configuration', 20);
  await WaitTitle(game, 'Ballista');

  const changed = Buffer.from(good);
  changed[Math.floor(changed.length / 2)] ^= 0x01;
  for (const [name, bytes, reason] of [
    ['notes.txt', Buffer.from('Not a replay at all\n'), 'is not a Ballista replay'],
    ['empty.replay', Buffer.alloc(0), 'is not a Ballista replay'],
    ['cut.replay', good.subarray(0, good.length - 20), 'is cut off|is damaged'],
    ['changed.replay', changed, 'is damaged \\(its checksum does not match'],
    ['../../etc/passwd', good.subarray(0, 40), 'is cut off|is damaged'],
  ]) {
    await Drop(game, name, bytes);
    const shown = await WaitUntil(async () => await status(game), `nothing said about ${name}`);
    // Under its own name, and never a path out of the scratch folder.
    const named = name.includes('/') ? '[^/]*passwd' : name.replace(/\./g, '\\.');
    assert.match(shown, new RegExp(`^Ballista: /dropped/${named}: (${reason})`));
    assert.equal(await game.page.$eval('#replays-status', (element) => element.offsetParent !== null),
                 true, `the reason for ${name} is not on show`);
    // The game was never left: its configuration screen takes keys as before.
    assert.match(await game.Text(), /Game Configuration/);
    assert.equal(await title(game), 'Ballista');
    await game.page.evaluate(() => { document.getElementById('replays-status').textContent = ''; });
  }
  await game.Keys('Enter');
  await game.WaitFor('Select a Computer Skill Level');
  // Dropped files are watched, not kept.
  assert.deepEqual(await Listed(game), listed);
  assert.deepEqual(game.problems, []);
  await game.page.close();
});

test('keys in the panel stay there; a click or Esc hands them back to the game', async () => {
  const game = await Open();
  await game.WaitFor('Game Configuration', 40);
  await game.page.evaluate(() => {
    window.gameKeys = [];
    window.addEventListener('keydown', (event) => window.gameKeys.push(event.code));
  });
  const gameKeys = () => game.page.evaluate(() => window.gameKeys.splice(0));
  // Tab goes to the picture, whose keys are the game's, then to the panel.
  await game.Keys('Tab', 'ArrowDown', 'Tab');
  assert.deepEqual(await gameKeys(), ['Tab', 'ArrowDown', 'Tab']);
  assert.equal(await game.page.evaluate(() => document.activeElement.id), 'replays-toggle');
  // From the keyboard the toggle opens the panel, and no key used there
  // reaches the game (Enter would leave its screen, Esc end it).
  await game.Keys('Enter');
  await WaitUntil(() => game.page.$eval('#replays-toggle', (toggle) => toggle.ariaExpanded === 'true'),
                  'Enter on the toggle did not open the panel');
  await game.Keys('ArrowDown', 'Space', 'Space');
  await game.Keys('Escape');
  assert.deepEqual(await gameKeys(), []);
  assert.match(await game.Text(), /Game Configuration/);
  assert.equal(await game.page.$eval('#replays-toggle', (toggle) => toggle.ariaExpanded), 'false');
  assert.equal(await gameHasKeys(game), true);
  // A click on the toggle leaves the keys with the game, which answers
  // them: the Esc used in the panel did not end it.
  await game.page.click('#replays-toggle');
  assert.equal(await gameHasKeys(game), true);
  await game.Keys('Enter');
  assert.deepEqual(await gameKeys(), ['Enter']);
  await game.WaitFor('Select a Computer Skill Level');
  assert.deepEqual(game.problems, []);
  await game.page.close();
});

test('watching a replay in the middle of a set keeps that set, cut short, as closing the page would',
     async () => {
  const game = await Open();
  await game.WaitFor('Game Configuration', 40);
  await game.ToScoresheet();
  await game.Keys('Enter');
  await game.WaitFor(/Round +1/, 30);
  await OpenPanel(game);
  const before = await WaitListed(game, 2);
  await game.page.click(`#replays-list button[data-action="play"][data-name="${first}"]`);
  await WaitTitle(game, 'Ballista - replay x1');
  // Another replay asked for meanwhile takes the canvas from this one.
  await Drop(game, 'second look.replay', fs.readFileSync(path.join(downloads, first)));
  await WaitUntil(async () => /^Watching second look\.replay, x1\. /.test(await status(game)),
                  async () => `the dropped replay did not take over: ${await status(game)}`);
  await game.Keys('Escape');
  await game.WaitFor('Game Configuration', 20);
  const after = await WaitListed(game, 3);
  assert.deepEqual(after.slice(1), before);
  assert.match(after[0].name, /_Webber_vs_Computer\.replay$/);
  assert.ok(after[0].name > before[0].name, `${after[0].name} is not the newest`);
  assert.deepEqual(game.problems, []);
  await game.page.close();
});
