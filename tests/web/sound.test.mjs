// The game's sound in Chromium, both ways the page plays it: an audio
// worklet, loaded under the strict security policy a careful host serves the
// site under, and the older script processor, for browsers without worklets
// (pages served to another machine without https). Each plays the clicks of
// the menu keys: blocks with sound reach the speaker. A key pressed as the
// first picture appears, before the page has its sound, is heard too.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import {after, before, test} from 'node:test';

import {FreshProfile, GamePage, LaunchBrowser, STRICT_POLICY, ServeSite} from './page_driver.mjs';

let strict;
let browser;
let profile;

before(async () => {
  strict = await ServeSite({'Content-Security-Policy': STRICT_POLICY});
  profile = FreshProfile();
  browser = await LaunchBrowser(profile);
});

after(async () => {
  if (browser) await browser.close();
  if (strict) strict.server.close();
  if (profile) fs.rmSync(profile, {recursive: true, force: true});
});

// A bound that only stops a hung test: a loaded machine may take long.
async function WaitUntil(page, condition, what, argument) {
  await page.waitForFunction(condition, {polling: 100, timeout: 120000}, argument)
      .catch((error) => assert.fail(`${what} (${error.message})`));
}

// Opens the game (after `prepare` ran in the page before its scripts),
// presses menu keys once the page has its sound, and returns what played.
async function PlayClicks(prepare) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.evaluateOnNewDocument(() => {
      window.violations = [];
      document.addEventListener('securitypolicyviolation', (event) => {
        window.violations.push(`${event.violatedDirective} ${event.blockedURI}`);
      });
      window.scriptProcessors = 0;
      const create = BaseAudioContext.prototype.createScriptProcessor;
      BaseAudioContext.prototype.createScriptProcessor = function(...args) {
        ++window.scriptProcessors;
        return create.apply(this, args);
      };
    });
    if (prepare) await page.evaluateOnNewDocument(prepare);
    await page.setViewport({width: 1000, height: 700});
    const game = new GamePage(page);
    await page.goto(strict.url);
    await game.WaitFor('Game Configuration', 40);
    // The page makes its sound by itself once the first picture is up.
    await WaitUntil(page, () => Ballista.audio !== null && Ballista.sendSound !== null,
                    'the page never made its sound');
    const played = () => page.evaluate(() => Module.soundBlocksPlayed || 0);
    assert.equal(await played(), 0);
    await game.ChooseComputer();
    await game.ToScoresheet();
    await WaitUntil(page, () => Module.soundBlocksPlayed > 0, 'the keys\' clicks never played');
    const result = {
      played: await played(),
      scriptProcessors: await page.evaluate(() => window.scriptProcessors),
      violations: await page.evaluate(() => window.violations),
      problems: game.problems,
    };
    await game.Keys('Escape');
    await game.WaitEnded();
    return result;
  } finally {
    await context.close();
  }
}

test('under the strict security policy the audio worklet plays the keys\' clicks', async () => {
  const result = await PlayClicks();
  assert.ok(result.played > 0);
  assert.equal(result.scriptProcessors, 0, 'a script processor played in place of the worklet');
  assert.deepEqual(result.violations, []);
  assert.deepEqual(result.problems, []);
});

test('without audio worklets a script processor plays the keys\' clicks', async () => {
  const result = await PlayClicks(() => {
    delete window.AudioWorkletNode;
    delete BaseAudioContext.prototype.audioWorklet;
  });
  assert.ok(result.played > 0);
  assert.equal(result.scriptProcessors, 1);
  assert.deepEqual(result.violations, []);
  assert.deepEqual(result.problems, []);
});

// However late the worklet comes (a busy machine), the first key is heard.
test('a key pressed as the first picture appears plays its click', async () => {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.evaluateOnNewDocument(() => {
      // The worklet loads only once the first key's click has played, so
      // that the key certainly comes before the page's sound is there.
      const held = new Promise((resolve) => { window.releaseWorklet = resolve; });
      const addModule = AudioWorklet.prototype.addModule;
      AudioWorklet.prototype.addModule = function(...args) {
        return held.then(() => addModule.apply(this, args));
      };
      window.addEventListener('keydown', () => {
        if (window.soundAtKey === undefined) window.soundAtKey = Ballista.sendSound !== null;
      }, true);
    });
    await page.setViewport({width: 1000, height: 700});
    const game = new GamePage(page);
    await page.goto(strict.url);
    await page.waitForFunction(() => performance.getEntriesByName('ballista-first-frame').length > 0,
                               {polling: 2, timeout: 40000});
    await page.keyboard.press('ArrowUp');
    await WaitUntil(page, () => Module.soundBlocksPlayed > 0, 'the first key\'s click never played');
    assert.equal(await page.evaluate(() => window.soundAtKey), false,
                 'the page had its sound before the key: the test showed nothing');
    // Once the worklet is there it plays the keys' clicks.
    await page.evaluate(() => window.releaseWorklet());
    await WaitUntil(page, () => Ballista.sendSound !== null, 'the worklet never came');
    const before = await page.evaluate(() => Module.soundBlocksPlayed);
    await page.keyboard.press('ArrowDown');
    await WaitUntil(page, (count) => Module.soundBlocksPlayed > count,
                    'the worklet played no click', before);
    assert.deepEqual(game.problems, []);
  } finally {
    await context.close();
  }
});

// Samples made before the page had its sound, as the page plays them once
// it has: a click a little late in full, a long tone less what is past, one
// that is over not at all, each after the one before, at the context's rate.
test('sound made before the speaker is there plays late, cut to what remains', async () => {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    const game = new GamePage(page);
    await page.goto(strict.url);
    await game.WaitFor('Game Configuration', 40);
    const cases = [
      {name: 'a click 50 ms late', blocks: [[9.95, 480]], rate: 48000, sent: [[0, 480]]},
      {name: 'a 300 ms tone made 300 ms ago', blocks: [[9.7, 14400]], rate: 48000, sent: [[9600, 4800]]},
      {name: 'a click long over', blocks: [[9.0, 480]], rate: 48000, sent: []},
      {name: 'a tone and the one after it', blocks: [[9.8, 7200], [9.8, 4800]], rate: 48000,
       sent: [[4800, 2400], [0, 4800]]},
      {name: 'another rate', blocks: [[10.0, 480]], rate: 44100, sent: [[0, 441]]},
    ];
    for (const {name, blocks, rate, sent} of cases) {
      const got = await page.evaluate((blocks, rate) => {
        const out = [];
        Ballista.playLate(blocks.map(([at, length]) => ({
          at, rate: 48000, samples: Float32Array.from({length}, (_, i) => i)})),
          rate, 10.0, (samples) => out.push([Math.round(samples[0]), samples.length]));
        return out;
      }, blocks, rate);
      assert.deepEqual(got, sent, name);
    }
    const resampled = await page.evaluate(() => Array.from(
        Ballista.resample(Float32Array.from([0, 1, 2, 3]), 2, 4)));
    assert.deepEqual(resampled, [0, 0.5, 1, 1.5, 2, 2.5, 3, 3], 'linear between the samples');
  } finally {
    await context.close();
  }
});
