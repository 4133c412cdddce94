// Figures of the browser build (no pass or fail): the download gzipped, the
// first frame of the configuration screen after navigation, and the main
// thread's busy time (DevTools TaskDuration) over 20 s windows while the
// configuration screen waits and while a person aims with the sky animated.
//
// Usage: scripts/setup-web.sh && node bench/measure_web.mjs [repeats] [busy]
// ("busy" measures only the busy time).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import {FreshProfile, GamePage, LaunchBrowser, SITE, ServeSite, sleep} from '../tests/web/page_driver.mjs';

const REPEATS = parseInt(process.argv[2] || '3', 10);
const ONLY_BUSY = process.argv[3] === 'busy';
const WINDOW_SECONDS = 20;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

function DownloadSize() {
  const sizes = {};
  for (const file of ['ballista.wasm', 'ballista.js', 'index.html']) {
    const data = fs.readFileSync(path.join(SITE, file));
    sizes[file] = {raw: data.length, gzipped: zlib.gzipSync(data, {level: 9}).length};
  }
  return sizes;
}

async function FirstFrame(browser, url) {
  const page = await browser.newPage();
  await page.goto(url);
  const game = new GamePage(page);
  await game.WaitFor('Game Configuration', 20);
  const ms = await page.evaluate(
      () => performance.getEntriesByName('ballista-first-frame')[0].startTime);
  await page.close();
  return ms;
}

// The machine's load average at the start of each busy window: other work
// on the machine inflates busy time, so the figures are read beside it.
const loads = [];

// Share of one core the page's main thread was busy over the window.
async function BusyShare(page) {
  loads.push(os.loadavg()[0]);
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const taskDuration = async () =>
    (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration')
        .value;
  const start = await taskDuration();
  const startWall = Date.now();
  await sleep(WINDOW_SECONDS * 1000);
  const busy = (await taskDuration()) - start;
  const wall = (Date.now() - startWall) / 1000;
  await session.detach();
  return (100 * busy) / wall;
}

// A fresh profile each time, so that the page starts on its first screen.
async function ConfigurationWait(url) {
  const profile = FreshProfile();
  const browser = await LaunchBrowser(profile);
  try {
    const game = await GamePage.Open(browser, url);
    await game.WaitFor('Game Configuration', 20);
    await sleep(2000);
    return await BusyShare(game.page);
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

async function AimingWait(url) {
  const profile = FreshProfile();
  const browser = await LaunchBrowser(profile);
  try {
    const game = await GamePage.Open(browser, url);
    await game.WaitFor('Game Configuration', 20);
    await game.Keys('ArrowUp', 'ArrowRight');
    await game.WaitFor(/Opponent\W+COMPUTER/);
    await game.Keys('Enter');
    await game.WaitFor('Select a Computer Skill Level');
    await game.Keys('Enter');
    await game.WaitFor('ScoreSheet & Player Selection');
    await game.Keys('Insert');
    await game.WaitFor('Enter the new name below');
    await game.Type('Bench');
    await game.Keys('Enter');
    await game.WaitFor(/ 1 +Bench /);
    await game.Keys('Enter');
    let screen = await game.WaitFor(/Round +1/, 30);
    while (!screen.inks[0].slice(12, 15).includes('#FFFF55')) {
      await sleep(100);
      screen = await game.Read();
    }
    await sleep(2000);
    return await BusyShare(game.page);
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

const {server, url} = await ServeSite();
try {
  const sizes = DownloadSize();
  const total = sizes['ballista.wasm'].gzipped + sizes['ballista.js'].gzipped;
  console.log(`machine: ${os.cpus().length} x ${os.cpus()[0].model}, load ${os.loadavg()[0].toFixed(2)}`);
  for (const [file, size] of Object.entries(sizes)) {
    console.log(`download ${file}: ${size.raw} bytes, ${size.gzipped} gzipped`);
  }
  console.log(`download wasm + js gzipped: ${(total / 1024).toFixed(1)} KiB (${total} bytes)`);

  if (!ONLY_BUSY) {
    const profile = FreshProfile();
    const browser = await LaunchBrowser(profile);
    const frames = [];
    for (let i = 0; i < Math.max(5, REPEATS); ++i) frames.push(await FirstFrame(browser, url));
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
    console.log(`first frame after navigation: median ${median(frames).toFixed(0)} ms ` +
                `(${frames.map((f) => f.toFixed(0)).join(', ')})`);
  }

  const configuration = [];
  const aiming = [];
  for (let i = 0; i < REPEATS; ++i) {
    configuration.push(await ConfigurationWait(url));
    aiming.push(await AimingWait(url));
  }
  const show = (values) => values.map((v) => v.toFixed(2)).join(', ');
  console.log(`main thread busy, configuration screen waiting: median ${median(configuration).toFixed(2)} % ` +
              `(${show(configuration)}) over ${WINDOW_SECONDS} s windows`);
  console.log(`main thread busy, aiming with the sky animated: median ${median(aiming).toFixed(2)} % ` +
              `(${show(aiming)}) over ${WINDOW_SECONDS} s windows`);
  console.log(`load average at the windows' starts: ${show(loads)}`);
} finally {
  server.close();
}
