// The game's sound in Chromium, both ways the page plays it: an audio
// worklet, loaded under the strict security policy a careful host serves the
// site under, and the older script processor, for browsers without worklets
// (pages served to another machine without https). Each plays the clicks of
// the menu keys: blocks with sound reach the speaker.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import {after, before, test} from 'node:test';

import {FreshProfile, GamePage, LaunchBrowser, STRICT_POLICY, ServeSite, sleep} from './page_driver.mjs';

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

async function WaitUntil(page, condition, what, seconds = 20) {
  const deadline = Date.now() + seconds * 1000;
  while (!(await page.evaluate(condition))) {
    assert.ok(Date.now() < deadline, what);
    await sleep(100);
  }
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
