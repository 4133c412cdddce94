// The site as an installed app: Chromium finds it installable, it starts
// without a network after one visit (the program with online play is kept
// only once it has been fetched), and a new build takes over at the next
// start with the saved settings kept.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {FreshProfile, GamePage, LaunchBrowser, SITE, ServeSite, sleep} from './page_driver.mjs';

let browser;
let profile;
let copy;

before(async () => {
  profile = FreshProfile();
  browser = await LaunchBrowser(profile);
  // A copy of the site, which the update test changes as a new build would.
  copy = fs.mkdtempSync(path.join(os.tmpdir(), 'ballista-site-'));
  fs.cpSync(SITE, copy, {recursive: true});
});

after(async () => {
  if (browser) await browser.close();
  if (profile) fs.rmSync(profile, {recursive: true, force: true});
  if (copy) fs.rmSync(copy, {recursive: true, force: true});
});

// The paths the service worker keeps.
const kept = (page) => page.evaluate(async () => {
  const paths = [];
  for (const name of await caches.keys()) {
    for (const request of await (await caches.open(name)).keys()) {
      paths.push(new URL(request.url).pathname);
    }
  }
  return paths;
});

const fetchedBytes = (page, file) => page.evaluate(async (name) => {
  const answer = await fetch(name);
  return answer.ok ? (await answer.arrayBuffer()).byteLength : -answer.status;
}, file);

const controlled = (page) =>
  page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 120000});

// The browser's own account of the service workers of the site at `url`,
// which needs no page of the site open: a blank page of the same profile
// hears it.
async function WatchWorkers(browser, url) {
  const page = await browser.newPage();
  const session = await page.createCDPSession();
  const statuses = new Map();
  session.on('ServiceWorker.workerVersionUpdated', ({versions}) => {
    for (const version of versions) {
      if (version.scriptURL.startsWith(url)) statuses.set(Number(version.versionId), version.status);
    }
  });
  await session.send('ServiceWorker.enable');
  return {
    // Waits until a worker newer than `after` is the active one; returns its version.
    async Activated(after = -1) {
      const deadline = Date.now() + 120000;
      for (;;) {
        for (const [version, status] of statuses) {
          if (version > after && status === 'activated') return version;
        }
        assert.ok(Date.now() < deadline, `no worker newer than ${after} took over: ` +
                  JSON.stringify([...statuses]));
        await sleep(100);
      }
    },
    Close: () => page.close(),
  };
}

test('installable, and after one visit the game starts without the server', async () => {
  const site = await ServeSite();
  let game;
  try {
    game = await GamePage.Open(browser, site.url);
    await game.WaitFor('Game Configuration', 40);
    const session = await game.page.createCDPSession();
    const {installabilityErrors} = await session.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    const manifest = await game.page.evaluate(async () => (await fetch('manifest.json')).json());
    for (const icon of manifest.icons) {
      const type = await game.page.evaluate(async (src) => {
        const answer = await fetch(src);
        return answer.ok ? answer.headers.get('Content-Type') : `missing: ${answer.status}`;
      }, icon.src);
      assert.equal(type, icon.type, icon.src);
    }
    await game.page.evaluate(() => navigator.serviceWorker.ready);
    // Served until the worker has kept every file.
    await game.page.reload();
    await controlled(game.page);
    const first = await kept(game.page);
    assert.ok(first.includes('/ballista.wasm'), first.join(' '));
    assert.ok(!first.includes('/ballista-online.wasm'), first.join(' '));
    await fetchedBytes(game.page, 'ballista-online.wasm');
  } finally {
    site.server.close();
    site.server.closeAllConnections();
  }
  await game.page.reload();
  await game.WaitFor('Game Configuration', 40);
  const online = path.join(SITE, 'ballista-online.wasm');
  assert.equal(await fetchedBytes(game.page, 'ballista-online.wasm'), fs.statSync(online).size);
  assert.deepEqual(game.problems, []);
  await game.page.close();
});

test('a new build takes over at the next start and the settings stay', async () => {
  const site = await ServeSite({}, copy);
  const workers = await WatchWorkers(browser, site.url);
  try {
    let game = await GamePage.Open(browser, site.url);
    await game.WaitFor('Game Configuration', 40);
    await game.page.evaluate(() => navigator.serviceWorker.ready);
    await game.page.reload();
    await controlled(game.page);
    await game.WaitFor('Game Configuration', 40);
    await game.ChooseComputer();
    await game.ToScoresheet();
    await game.Keys('Escape');
    await game.WaitEnded();
    await game.page.close();

    // A new build: another page title, and a worker of another version.
    const index = path.join(copy, 'index.html');
    fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<title>Ballista</title>',
                                                                     '<title>Ballista 2</title>'));
    for (const suffix of ['.br', '.gz']) fs.rmSync(index + suffix, {force: true});
    const worker = path.join(copy, 'sw.js');
    fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(/VERSION = '[^']*'/,
                                                                       "VERSION = 'next'"));
    for (const suffix of ['.br', '.gz']) fs.rmSync(worker + suffix, {force: true});

    // The open start still runs the version it began with; the next one runs the new.
    game = await GamePage.Open(browser, site.url);
    await game.WaitFor(/Opponent\W+COMPUTER/, 40);
    assert.equal(await game.page.title(), 'Ballista');
    const old = await workers.Activated();
    await game.page.evaluate(async () => {
      await (await navigator.serviceWorker.getRegistration()).update();
    });
    await game.page.waitForFunction(
        async () => (await navigator.serviceWorker.getRegistration()).waiting !== null,
        {polling: 100, timeout: 120000});
    // Once no page runs the old version the new one takes over.
    await game.page.close();
    await workers.Activated(old);
    game = await GamePage.Open(browser, site.url);
    await game.WaitFor(/Opponent\W+COMPUTER/, 40);
    assert.equal(await game.page.title(), 'Ballista 2');
    assert.deepEqual(game.problems, []);
    await game.page.close();
  } finally {
    await workers.Close();
    site.server.close();
  }
});
