// A set recorded in the page plays back identically on the headless host:
// it is played in headless Chromium with real keys while the program notes
// the screen at every wait and every tone, its replay is taken out of the
// browser's store, and the desktop program's --verify-replay (the headless
// host) notes the same while it checks the replay. One input byte changed,
// the checksum made to match again, must make the comparison fail.
// BALLISTA_NATIVE names the desktop program (ctest passes it).
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {FreshProfile, GamePage, LaunchBrowser, ServeSite} from './page_driver.mjs';
import {PlayShortSet, WaitListed} from './short_set.mjs';

const NATIVE = process.env.BALLISTA_NATIVE;
const TRACE = '/played.trace';

let site;
let browser;
let profile;
let work;

before(async () => {
  site = await ServeSite();
  profile = FreshProfile();
  browser = await LaunchBrowser(profile);
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'ballista-exact-'));
});

after(async () => {
  if (browser) await browser.close();
  if (site) site.server.close();
  for (const folder of [profile, work]) {
    if (folder) fs.rmSync(folder, {recursive: true, force: true});
  }
});

// Plays the replay `file` on the headless host; returns its status, its
// words and its trace's lines.
function Verify(file) {
  const trace = `${file}.trace`;
  const run = spawnSync(NATIVE, ['--verify-replay', file], {
    env: {...process.env, BALLISTA_WAIT_TRACE: trace}, encoding: 'utf8', timeout: 120000,
  });
  assert.equal(run.error, undefined, `${NATIVE} did not run: ${run.error}`);
  const lines = fs.existsSync(trace) ? fs.readFileSync(trace, 'utf8').split('\n') : [];
  return {status: run.status, said: run.stdout + run.stderr, lines};
}

// The first line where two traces part, for a readable failure.
function FirstDifference(played, replayed) {
  for (let i = 0; i < Math.max(played.length, replayed.length); ++i) {
    if (played[i] !== replayed[i]) {
      return `line ${i + 1}: played "${played[i]}", replayed "${replayed[i]}"`;
    }
  }
  return null;
}

// 64-bit FNV-1a, the replay file's checksum.
function Checksum(bytes) {
  let hash = 14695981039346656037n;
  for (const byte of bytes) hash = ((hash ^ BigInt(byte)) * 1099511628211n) & 0xFFFFFFFFFFFFFFFFn;
  const sealed = Buffer.alloc(8);
  sealed.writeBigUInt64LE(hash);
  return sealed;
}

// The replay with the extended key at `at` moved by one step, resealed.
function MoveKey(replay, at) {
  const body = Buffer.from(replay.subarray(0, replay.length - 8));
  body[at] ^= 0x01;
  return Buffer.concat([body, Checksum(body)]);
}

// Where an extended key's tag may be (1 001 0 sss, a step count that stays
// below 7 when its lowest bit changes), from a third of the way in, then
// from the start: the header holds no key.
function KeyTags(replay) {
  const body = replay.length - 8;
  const at = [];
  const from = Math.floor(body / 3);
  for (const i of [...Array(body - from).keys()].map((k) => k + from)
      .concat([...Array(from).keys()])) {
    if ((replay[i] & 0xF8) === 0x90 && (replay[i] & 0x07) <= 5) at.push(i);
  }
  return at;
}

test('a set recorded in the page replays on the headless host screen by screen and tone by tone',
     async () => {
  assert.ok(NATIVE && fs.existsSync(NATIVE),
            'BALLISTA_NATIVE must name the desktop program (ctest passes it)');
  const page = await browser.newPage();
  await page.setViewport({width: 1000, height: 700});
  // The program notes its waits and tones where BALLISTA_WAIT_TRACE says,
  // as the desktop's test has it: the page's Module gets the variable in.
  await page.evaluateOnNewDocument((trace) => {
    let module;
    Object.defineProperty(window, 'Module', {
      configurable: true,
      get() { return module; },
      set(value) {
        module = value;
        module.preRun = [() => { ENV.BALLISTA_WAIT_TRACE = trace; }];
      },
    });
  }, TRACE);
  const game = new GamePage(page);
  await page.goto(site.url);
  await game.WaitFor('Game Configuration', 40);
  await game.ChooseComputer();
  await PlayShortSet(game, 'Webber', 2);
  const [listed] = await WaitListed(game, 1);
  // Esc ends the program, which writes its trace.
  await game.Keys('Escape');
  await game.WaitEnded();
  const read = (file) => page.evaluate((name) => Array.from(FS.readFile(name)), file);
  const played = Buffer.from(await read(TRACE)).toString('utf8').split('\n');
  const replay = Buffer.from(await read(`/ballista/replays/${listed.name}`));
  assert.deepEqual(game.problems, []);
  await page.close();

  const file = path.join(work, listed.name);
  fs.writeFileSync(file, replay);
  const verified = Verify(file);
  assert.equal(verified.status, 0, `the replay does not verify: ${verified.said}`);
  assert.match(verified.said, /The set was cut short|Final rating/);
  const screens = played.filter((line) => line.startsWith('screen ')).length;
  assert.ok(screens > 50, `only ${screens} screens were noted while playing`);
  assert.ok(played.some((line) => line.startsWith('tone ')), 'no tone was noted while playing');
  assert.equal(FirstDifference(played, verified.lines), null,
               `the replay differs from the set played: ${FirstDifference(played, verified.lines)}`);

  // One key moved by a step: the file still reads as a replay, and the set
  // it plays is not the one played.
  let tried = 0;
  let caught = null;
  for (const at of KeyTags(replay)) {
    const changed = path.join(work, `changed-${at}.replay`);
    fs.writeFileSync(changed, MoveKey(replay, at));
    const run = Verify(changed);
    ++tried;
    // A refusal of the file's form says nothing of the comparison: another key.
    const refused = run.status !== 0 && !/round \d+, shot \d+: /.test(run.said);
    if (!refused) {
      caught = run.status !== 0 || FirstDifference(played, run.lines) !== null;
      assert.ok(caught, `the key at byte ${at} moved by a step went unnoticed: ${run.said}`);
      break;
    }
    assert.ok(tried < 40, 'no key of the replay could be moved without breaking its form');
  }
  assert.equal(caught, true, 'the replay holds no key that could be moved by a step');
});
