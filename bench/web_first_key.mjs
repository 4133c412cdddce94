// The first key pressed as the first picture appears (no pass or fail):
// whether its click played, how long after the key the page's sound was
// there to play it, how long making the sound's context held the page, and
// any main-thread task over 50 ms meanwhile. Each run in a fresh profile.
//
// Usage: scripts/setup-web.sh && node bench/web_first_key.mjs [runs] [ms]
// (default 10 runs, each watched for 1500 ms after the key).
import fs from 'node:fs';
import os from 'node:os';

import {FreshProfile, LaunchBrowser, ServeSite, sleep} from '../tests/web/page_driver.mjs';

const RUNS = parseInt(process.argv[2] || '10', 10);
const WATCH_MS = parseInt(process.argv[3] || '1500', 10);

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

async function PressAtFirstPicture(url) {
  const profile = FreshProfile();
  const browser = await LaunchBrowser(profile);
  try {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      window.bench = {longTasks: [], contextMs: []};
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) window.bench.longTasks.push(entry.duration);
      }).observe({type: 'longtask', buffered: true});
      const Real = window.AudioContext;
      window.AudioContext = function(...args) {
        const began = performance.now();
        const context = new Real(...args);
        window.bench.contextMs.push(performance.now() - began);
        return context;
      };
      window.addEventListener('keydown', () => {
        window.bench.key = performance.now();
        window.bench.readyAtKey = Ballista.sendSound !== null;
      }, true);
      // The page's sound is there once its worklet is (noted without a
      // timer, which would keep the page from the idle moments it waits for).
      const addModule = AudioWorklet.prototype.addModule;
      AudioWorklet.prototype.addModule = function(...args) {
        return addModule.apply(this, args).then((result) => {
          window.bench.ready = performance.now();
          return result;
        });
      };
    });
    await page.setViewport({width: 1000, height: 700});
    await page.goto(url);
    await page.waitForFunction(() => performance.getEntriesByName('ballista-first-frame').length > 0,
                               {polling: 2, timeout: 60000});
    await page.keyboard.press('ArrowUp');
    await sleep(WATCH_MS);
    return await page.evaluate(() => ({
      ...window.bench,
      firstPicture: performance.getEntriesByName('ballista-first-frame')[0].startTime,
      played: Module.soundBlocksPlayed || 0,
    }));
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

const {server, url} = await ServeSite();
try {
  const loads = [os.loadavg()[0]];
  console.log(`machine: ${os.cpus().length} x ${os.cpus()[0].model}, load ${loads[0].toFixed(2)}`);
  const runs = [];
  for (let i = 0; i < RUNS; ++i) {
    const run = await PressAtFirstPicture(url);
    loads.push(os.loadavg()[0]);
    runs.push(run);
    console.log(`run ${i + 1}: first picture at ${run.firstPicture.toFixed(0)} ms, key ` +
                `${(run.key - run.firstPicture).toFixed(0)} ms after it, sound there ` +
                `${run.readyAtKey ? 'before the key'
                : run.ready === undefined ? 'never' : `${(run.ready - run.key).toFixed(0)} ms after it`}, ` +
                `click ${run.played > 0 ? 'played' : 'not played'}, context made in ` +
                `${run.contextMs.map((ms) => ms.toFixed(1)).join(', ')} ms, tasks over 50 ms: ` +
                `[${run.longTasks.map((ms) => ms.toFixed(0)).join(', ')}]`);
  }
  const late = runs.filter((run) => !run.readyAtKey && run.ready !== undefined)
                   .map((run) => run.ready - run.key);
  console.log(`${runs.filter((run) => run.played > 0).length} of ${RUNS} clicks played; sound there ` +
              `after the key: median ${late.length ? median(late).toFixed(0) : '-'} ms, longest ` +
              `${late.length ? Math.max(...late).toFixed(0) : '-'} ms (${
                  runs.filter((run) => run.readyAtKey).length} runs had it before); the context's ` +
              `constructor: median ` +
              `${median(runs.flatMap((run) => run.contextMs)).toFixed(1)} ms, longest ` +
              `${Math.max(...runs.flatMap((run) => run.contextMs)).toFixed(1)} ms; tasks over 50 ms: ` +
              `${runs.reduce((sum, run) => sum + run.longTasks.length, 0)}`);
  console.log(`load average (1 min) before and after each run: ${loads.map((l) => l.toFixed(2)).join(', ')}`);
} finally {
  server.close();
}
