// Figures of the browser build (no pass or fail): the download as sent
// (the precompressed brotli files that scripts/serve-web.py sends, and the
// gzip files for browsers without brotli), the
// first frame of the configuration screen after navigation, the main
// thread's busy time (DevTools TaskDuration) over 20 s windows while the
// configuration screen waits and while a person aims with the sky animated,
// the CPU of all the browser's processes on a still configuration screen
// after the first key and in a hidden tab while aiming, against a bare
// Emscripten page. The main thread's tasks over 50 ms are measured by
// bench/web_long_tasks.mjs.
//
// Usage: scripts/setup-web.sh && node bench/measure_web.mjs [repeats] [busy|processes]
// (a mode measures only that; the processes mode needs emcc).
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {FreshProfile, GamePage, LaunchBrowser, SITE, ServeSite, sleep} from '../tests/web/page_driver.mjs';

const REPEATS = parseInt(process.argv[2] || '3', 10);
// A mode measures only that: busy (main thread), processes (all of the
// browser's processes against a bare page).
const MODE = process.argv[3] || '';
const WINDOW_SECONDS = 20;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// Each file's size as built and as sent: its precompressed copies, brotli
// and (for browsers without brotli) gzip.
function FileSize(file) {
  const size = (name) => fs.statSync(path.join(SITE, name)).size;
  return {raw: size(file), gzipped: size(`${file}.gz`), sent: size(`${file}.br`)};
}

// The two programs (the game alone, which a page loads unless it plays
// online, and the game with online play), and the page's own files.
function DownloadSize() {
  const programs = {};
  for (const program of ['ballista', 'ballista-online']) {
    const files = Object.fromEntries(
        ['wasm', 'js'].map((suffix) => [suffix, FileSize(`${program}.${suffix}`)]));
    programs[program] = {files, gzipped: files.wasm.gzipped + files.js.gzipped,
                         sent: files.wasm.sent + files.js.sent};
  }
  const page = fs.readdirSync(SITE).filter(
      (file) => /\.(html|css|js)$/.test(file) && !file.startsWith('ballista') && file !== 'sw.js');
  const pageSent = page.reduce((sum, file) => sum + FileSize(file).sent, 0);
  return {programs, page, pageSent};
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

// CPU time of the browser and every process it started (renderer, GPU,
// audio, network), in clock ticks.
function BrowserTicks(browser) {
  const parents = new Map();
  const ticks = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(entry, fields[1]);
      ticks.set(entry, parseInt(fields[11], 10) + parseInt(fields[12], 10));
    } catch {
      // The process ended meanwhile.
    }
  }
  const root = String(browser.process().pid);
  let total = 0;
  for (const [pid, tick] of ticks) {
    for (let at = pid; at; at = parents.get(at)) {
      if (at === root) {
        total += tick;
        break;
      }
    }
  }
  return total;
}

// Share of one core that all the browser's processes used over the window.
async function ProcessesShare(browser) {
  loads.push(os.loadavg()[0]);
  const start = BrowserTicks(browser);
  const startWall = Date.now();
  await sleep(WINDOW_SECONDS * 1000);
  const used = (BrowserTicks(browser) - start) / TICKS_PER_SECOND;
  return (100 * used) / ((Date.now() - startWall) / 1000);
}
const TICKS_PER_SECOND = 100;

// An Emscripten program that does nothing, on a page that only loads it:
// what any page of this kind costs. (Emscripten cannot write its own page
// at -O2 here.)
function BarePage() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'ballista-bare-'));
  fs.writeFileSync(path.join(folder, 'bare.c'), 'int main(void) { return 0; }\n');
  execFileSync('emcc', ['-O2', '-sENVIRONMENT=web', 'bare.c', '-o', 'ballista.js'],
               {cwd: folder, env: {...process.env, NODE_PATH: '/usr/share/nodejs'}});
  fs.writeFileSync(path.join(folder, 'index.html'),
                   '<!doctype html><title>bare</title><script src="ballista.js"></script>\n');
  return folder;
}

async function BareWait(url) {
  const profile = FreshProfile();
  const browser = await LaunchBrowser(profile);
  try {
    const page = await browser.newPage();
    await page.goto(url);
    await sleep(2000);
    return await ProcessesShare(browser);
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

// A fresh profile each time, so that the page starts on its first screen.
// `afterKey`: a key first (the sound plays from the first gesture on), all
// processes measured.
async function ConfigurationWait(url, afterKey = false) {
  const profile = FreshProfile();
  const browser = await LaunchBrowser(profile);
  try {
    const game = await GamePage.Open(browser, url);
    await game.WaitFor('Game Configuration', 20);
    if (afterKey) {
      await game.Keys('ArrowDown', 'ArrowUp');
      await sleep(2000);
      return await ProcessesShare(browser);
    }
    await sleep(2000);
    return await BusyShare(game.page);
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

// `hidden`: another tab in front, all processes measured.
async function AimingWait(url, hidden = false) {
  const profile = FreshProfile();
  const browser = await LaunchBrowser(profile);
  try {
    const game = await GamePage.Open(browser, url);
    await game.WaitFor('Game Configuration', 20);
    await game.ChooseComputer();
    await game.ToScoresheet();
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
    if (hidden) {
      await (await browser.newPage()).bringToFront();
      await sleep(2000);
      return await ProcessesShare(browser);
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
  const {programs, page, pageSent} = DownloadSize();
  console.log(`machine: ${os.cpus().length} x ${os.cpus()[0].model}, load ${os.loadavg()[0].toFixed(2)}`);
  const kib = (bytes) => `${(bytes / 1024).toFixed(1)} KiB (${bytes} bytes)`;
  for (const [program, size] of Object.entries(programs)) {
    for (const [suffix, file] of Object.entries(size.files)) {
      console.log(`download ${program}.${suffix}: ${file.raw} bytes, ${file.gzipped} gzipped, ` +
                  `${file.sent} sent (brotli)`);
    }
    console.log(`download ${program} wasm + js gzipped: ${kib(size.gzipped)}`);
    console.log(`download ${program} wasm + js as sent: ${kib(size.sent)}`);
  }
  console.log(`download the page's own files as sent (${page.join(', ')}): ${kib(pageSent)}`);

  if (MODE === '') {
    const profile = FreshProfile();
    const browser = await LaunchBrowser(profile);
    const frames = [];
    for (let i = 0; i < Math.max(5, REPEATS); ++i) frames.push(await FirstFrame(browser, url));
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
    console.log(`first frame after navigation: median ${median(frames).toFixed(0)} ms ` +
                `(${frames.map((f) => f.toFixed(0)).join(', ')})`);
  }

  const show = (values) => values.map((v) => v.toFixed(2)).join(', ');
  if (MODE === '' || MODE === 'busy') {
    const configuration = [];
    const aiming = [];
    for (let i = 0; i < REPEATS; ++i) {
      configuration.push(await ConfigurationWait(url));
      aiming.push(await AimingWait(url));
    }
    console.log(`main thread busy, configuration screen waiting: median ${median(configuration).toFixed(2)} % ` +
                `(${show(configuration)}) over ${WINDOW_SECONDS} s windows`);
    console.log(`main thread busy, aiming with the sky animated: median ${median(aiming).toFixed(2)} % ` +
                `(${show(aiming)}) over ${WINDOW_SECONDS} s windows`);
  }
  if (MODE === '' || MODE === 'processes') {
    const bareSite = BarePage();
    const bare = await ServeSite({}, bareSite);
    const figures = {bare: [], still: [], hidden: []};
    try {
      // Interleaved, so that the machine's load falls on each alike.
      for (let i = 0; i < REPEATS; ++i) {
        figures.bare.push(await BareWait(bare.url));
        figures.still.push(await ConfigurationWait(url, true));
        figures.hidden.push(await AimingWait(url, true));
      }
    } finally {
      bare.server.close();
      fs.rmSync(bareSite, {recursive: true, force: true});
    }
    const base = median(figures.bare);
    for (const [name, label] of [['bare', 'a bare Emscripten page doing nothing'],
                                 ['still', 'configuration screen still after the first key'],
                                 ['hidden', 'hidden tab while aiming']]) {
      console.log(`all browser processes, ${label}: median ${median(figures[name]).toFixed(2)} % ` +
                  `(${show(figures[name])}), ${(median(figures[name]) / base).toFixed(2)}x the bare page`);
    }
  }
  console.log(`load average at the windows' starts: ${show(loads)}`);
} finally {
  server.close();
}
