// A set recorded in the page plays back identically on the headless host:
// it is played in headless Chromium with real keys while the program notes
// the screen at every wait and every tone, its replay is taken out of the
// browser's store, and the desktop program's --verify-replay (the headless
// host) notes the same while it checks the replay. One input byte changed,
// the checksum made to match again, must make the comparison fail. Each
// kind of set starts from a fresh page (a store of its own): against the
// computer, two people (who never chose a skill), and two people with
// every setting changed, the battlefield's keys and the mouse.
// BALLISTA_NATIVE names the desktop program (ctest passes it).
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {FreshProfile, GamePage, LaunchBrowser, ServeSite, sleep} from './page_driver.mjs';
import {Battle, PlayShortSet, WaitListed} from './short_set.mjs';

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

// Each input of a version 2 replay file (docs/replay-format.md) that gives
// its code: its kind (0 a character, 1 an extended key, ...) and the offset
// of the code. Inputs named by their place among the seven latest different
// ones, moves and runs give none.
function Inputs(replay) {
  let at = 0;
  const byte = () => replay[at++];
  const varint = () => {
    let value = 0;
    for (let shift = 1; ; shift *= 128) {
      const b = byte();
      value += (b & 0x7F) * shift;
      if (b < 0x80) return value;
    }
  };
  const text = () => {
    const length = varint();
    at += length;
  };
  const clock = () => { varint(); at += 5; };
  assert.equal(replay[16] | (replay[17] << 8), 2, 'the replay is not of format version 2');
  at = 16 + 2;  // the magic and the format version
  text();
  clock();
  at += 4;
  varint();
  text();
  text();
  at += 1;
  text();
  at += 1;
  varint();
  varint();
  at += 1;
  varint();
  for (let keys = varint(); keys > 0; --keys) text();
  const inputs = [];
  const recent = [];  // the latest different inputs, the latest first
  for (;;) {
    let tag = byte();
    if (tag === 0x22) {
      varint();
      tag = byte();
    }
    if (tag & 0x80) {
      const place = (tag >> 4) & 0x07;
      let input = recent[place];
      if (place === 7) {
        const kind = byte();
        input = {kind, code: kind === 2 ? 0 : byte()};
        if (kind !== 2) inputs.push({kind, code: at - 1});
      }
      if ((tag & 0x0F) === 0x0F) varint();
      if (input.kind === 2) {
        varint();
        varint();
      }
      const known = recent.findIndex(
          (entry) => entry.kind === input.kind && entry.code === input.code);
      if (known >= 0) recent.splice(known, 1);
      recent.unshift(input);
      recent.length = Math.min(recent.length, 7);
    } else if (tag >= 0x40) {
      if (tag === 0x7F) varint();
    } else if (tag === 0x20) {
      clock();
    } else if (tag === 0x21) {
      varint();
    } else if (tag === 0x30) {
      at += 8;
    } else if (tag === 0x31) {
      varint();
      varint();
      varint();
    } else if (tag === 0x3f) {
      return inputs;
    } else {
      throw new Error(`the replay holds an unknown tag ${tag} at byte ${at - 1}`);
    }
  }
}

// The replay with the key whose code is at `at` made keypad 5 (scan code
// 76, which aiming ignores and the set never pressed): the inputs the file
// names by that key's place become it too. The checksum is made to match
// again.
function Blunted(replay, at) {
  const body = Buffer.from(replay.subarray(0, replay.length - 8));
  body[at] = 76;
  return Buffer.concat([body, Checksum(body)]);
}

// Which side aims now (its angle in yellow), 0 for neither.
function Aiming(screen) {
  if (Battle(screen).aiming1) return 1;
  return screen.inks[0].slice(75, 78).includes('#FFFF55') ? 2 : 0;
}

async function WaitAiming(game, what) {
  const deadline = Date.now() + 60000;
  for (;;) {
    const screen = await game.Read();
    const side = Aiming(screen);
    if (side !== 0) return {side, cellHeight: screen.height === 350 ? 14 : 16};
    if (screen.rows.join('\n').includes('Press any key')) await game.Keys('Space');
    assert.ok(Date.now() < deadline, what);
    await sleep(100);
  }
}

// From the configuration screen of a fresh page: two people, the names
// added and chosen, side 1 and side 2 in turn.
async function ChooseTwo(game, names) {
  await game.Keys('Enter');
  await game.WaitFor('ScoreSheet & Player Selection');
  for (const [i, name] of names.entries()) {
    await game.Keys('Insert');
    await game.WaitFor('Enter the new name below');
    await game.Type(name);
    await game.Keys('Enter');
    await game.WaitFor(new RegExp(` ${i + 1} +${name} `));
  }
  await game.Keys('ArrowUp', 'Enter', 'ArrowDown', 'Enter');
}

// Shots of whichever side aims, each after its keys (a key's name, or a
// click on a cell of the panel as {row, column}, 0-based), fired with Enter
// or a click on the panel's button; then Esc, and back to the configuration.
async function PlayShots(game, shots) {
  await game.WaitFor(/Round +1/, 30);
  for (const shot of shots) {
    const {side, cellHeight} = await WaitAiming(game, 'nobody got to aim');
    for (const key of shot.keys) {
      if (typeof key === 'string') {
        await game.page.keyboard.press(key);
      } else {
        await game.ClickCell(key.row, key.column(side), cellHeight);
      }
    }
    await sleep(200);
    if (shot.click) {
      await game.ClickCell(2, 39, cellHeight);
    } else {
      await game.Keys('Enter');
    }
    const fired = Date.now() + 60000;
    while (Aiming(await game.Read()) === side) {
      assert.ok(Date.now() < fired, 'the shot was not fired');
      await sleep(100);
    }
  }
  await WaitAiming(game, 'nobody got to aim after the shots');
  await game.Keys('Escape');
  const back = Date.now() + 60000;
  for (;;) {
    const shown = await game.Text();
    if (shown.includes('Game Configuration')) return;
    if (shown.includes('Press any key')) await game.Keys('Space');
    assert.ok(Date.now() < back, `Esc did not lead back to the configuration:\n${shown}`);
    await sleep(100);
  }
}

// Keys in quick succession: the replay keeps them a few steps apart.
const AIM = ['ArrowRight', 'ArrowRight', 'ArrowLeft'];
// The angle's raising cells of each side.
const RAISE = {row: 0, column: (side) => (side === 1 ? 16 : 79)};

const SETS = [
  {
    what: 'a set against the computer',
    async play(game) {
      await game.ChooseComputer();
      await PlayShortSet(game, 'Webber', 2);
    },
    rating: /^Final rating: Webber \d+, Computer \d+$/m,
  },
  {
    what: 'a set of two people, who never chose the computer\'s skill',
    async play(game) {
      await ChooseTwo(game, ['Webber', 'Wanda']);
      await PlayShots(game, [{keys: AIM}, {keys: AIM}, {keys: ['ArrowLeft', ...AIM]}]);
    },
    rating: /^Final rating: Webber \d+, Wanda \d+$/m,
  },
  {
    what: 'a set of two people with every setting changed, the battlefield\'s keys and the mouse',
    async play(game) {
      // VGA, no sound, variable wind, speed 52, the flight path hidden.
      await game.Keys('ArrowRight', 'ArrowDown', 'ArrowRight', 'ArrowDown', 'ArrowRight',
                      'ArrowRight', 'ArrowDown', 'ArrowRight', 'ArrowRight', 'ArrowDown',
                      'ArrowRight');
      await game.WaitFor(/Video Mode\W+VGA[^]*NO SOUND[^]*VARIABLE[^]*52[^]*NO SHOW/);
      await ChooseTwo(game, ['Webber', 'Wanda']);
      await PlayShots(game, [
        {keys: [...AIM, 'F4', RAISE, RAISE], click: true},
        {keys: ['F6', RAISE, ...AIM, 'NumpadAdd']},
        {keys: ['NumpadSubtract', 'NumpadSubtract', RAISE, 'F4', 'ArrowRight'], click: true},
        {keys: ['F6', ...AIM]},
      ]);
    },
    rating: /^Final rating: Webber \d+, Wanda \d+$/m,
  },
];

for (const set of SETS) {
  test(`${set.what}, recorded in the page, replays on the headless host screen by screen and ` +
       'tone by tone', async () => {
    assert.ok(NATIVE && fs.existsSync(NATIVE),
              'BALLISTA_NATIVE must name the desktop program (ctest passes it)');
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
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
    await set.play(game);
    const [listed] = await WaitListed(game, 1);
    // Esc ends the program, which writes its trace.
    await game.Keys('Escape');
    await game.WaitEnded();
    const read = (file) => page.evaluate((name) => Array.from(FS.readFile(name)), file);
    const played = Buffer.from(await read(TRACE)).toString('utf8').split('\n');
    const replay = Buffer.from(await read(`/ballista/replays/${listed.name}`));
    assert.deepEqual(game.problems, []);
    await context.close();

    const file = path.join(work, `${SETS.indexOf(set)}-${listed.name}`);
    fs.writeFileSync(file, replay);
    const verified = Verify(file);
    assert.equal(verified.status, 0, `the replay does not verify: ${verified.said}`);
    assert.match(verified.said, set.rating);
    const screens = played.filter((line) => line.startsWith('screen ')).length;
    assert.ok(screens > 50, `only ${screens} screens were noted while playing`);
    assert.ok(played.some((line) => line.startsWith('tone ')), 'no tone was noted while playing');
    assert.equal(FirstDifference(played, verified.lines), null,
                 `the replay differs from the set played: ${FirstDifference(played, verified.lines)}`);

    // The Right keys made keys that aiming ignores: the file still reads as a
    // replay, but the set it plays is not the one played. (A key moved by a
    // step is no change where the screen stands still meanwhile: the same set.)
    const turns = Inputs(replay).filter(
        (input) => input.kind === 1 && input.code >= 0 && replay[input.code] === 77);
    assert.ok(turns.length > 0, 'the replay holds no Right key');
    const key = turns[turns.length - 1];
    const changed = path.join(work, `${SETS.indexOf(set)}-changed.replay`);
    fs.writeFileSync(changed, Blunted(replay, key.code));
    const run = Verify(changed);
    if (run.status !== 0) {
      assert.match(run.said, /round \d+, shot \d+: /, 'the changed file was refused, not compared');
    } else {
      assert.notEqual(FirstDifference(played, run.lines), null,
                      `the key at byte ${key.code} blunted went unnoticed`);
    }
  });
}
