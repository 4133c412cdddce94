// The browser build as a person plays it: real keys through Chromium, the
// picture read back from the canvas, the files kept across a reload, and a
// clean end on Esc. The tests run in order in one browser profile: the second
// finds the files that the first left.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {FreshProfile, GamePage, LaunchBrowser, STRICT_POLICY, ServeSite, sleep} from './page_driver.mjs';

let site;
let browser;
let profile;

before(async () => {
  site = await ServeSite();
  profile = FreshProfile();
  browser = await LaunchBrowser(profile);
});

after(async () => {
  if (browser) await browser.close();
  if (site) site.server.close();
  if (profile) fs.rmSync(profile, {recursive: true, force: true});
});

// Polls `condition` in the page from outside it (no timer of the page's
// own) until it holds; the bound only stops a hung test.
async function Until(page, condition, what, ...args) {
  const deadline = Date.now() + 120000;
  while (!(await page.evaluate(condition, ...args))) {
    assert.ok(Date.now() < deadline, typeof what === 'function' ? await what() : what);
    await sleep(100);
  }
}

// Waits until the shot costs side 1 men; returns how many it has then.
async function WaitShot(game, menBefore) {
  const deadline = Date.now() + 120000;
  for (;;) {
    const men = Panel(await game.Read()).men1;
    if (men !== menBefore) return men;
    assert.ok(Date.now() < deadline, 'the click on [Shoot Weapon] fired no shot');
    await sleep(100);
  }
}

// Side 1's men on the battlefield panel, and whether side 1 is aiming (its
// angle in yellow).
function Panel(screen) {
  return {
    round: (screen.rows[4].match(/Round +(\d+)/) || [])[1],
    men1: parseInt(screen.rows[2].slice(12, 15), 10),
    aiming1: screen.inks[0].slice(12, 15).includes('#FFFF55'),
  };
}

test('a first visit: configuration, scoresheet, a new player, a shot fired by a click, the end',
     async () => {
       const game = await GamePage.Open(browser, site.url);

       // The first configuration screen, with the default settings, in text mode.
       let screen = await game.WaitFor('Game Configuration', 40);
       assert.equal(`${screen.width}x${screen.height}`, '640x400');
       const text = screen.rows.join('\n');
       assert.match(text, /Video Mode\W+EGA/);
       assert.match(text, /Opponent\W+HUMAN/);

       // The page makes its sound by itself once the first picture is up.
       await Until(game.page, () => Ballista.sendSound !== null, 'the page never made its sound');

       // The opponent becomes the computer; Enter asks for its skill, then the scoresheet.
       await game.Keys('ArrowUp', 'ArrowRight');
       await game.WaitFor(/Opponent\W+COMPUTER/);
       await game.Keys('Enter');
       await game.WaitFor('Select a Computer Skill Level');
       await game.Keys('Enter');
       screen = await game.WaitFor('ScoreSheet & Player Selection');
       assert.doesNotMatch(screen.rows.join('\n'), /Webber/);
       // The keys' clicks play through it.
       await Until(game.page, () => Module.soundBlocksPlayed > 0, 'no sound played');

       // Ins adds a player by name.
       await game.Keys('Insert');
       await game.WaitFor('Enter the new name below');
       await game.Type('Webber');
       await game.Keys('Enter');
       await game.WaitFor(/ 1 +Webber /);

       // Against the computer one choice starts the set: the EGA battlefield.
       await game.Keys('Enter');
       screen = await game.WaitFor(/Round +1/, 30);
       assert.equal(`${screen.width}x${screen.height}`, '640x350');
       const deadline = Date.now() + 60000;
       while (!Panel(screen).aiming1) {
         assert.ok(Date.now() < deadline, 'side 1 never got to aim');
         await sleep(100);
         screen = await game.Read();
       }
       const menBefore = Panel(screen).men1;
       assert.equal(menBefore, 100);

       // The host's arrow, on its canvas over the picture where the mouse is:
       // black outline, white fill, nothing else.
       await game.page.mouse.move(300, 300, {steps: 4});
       const arrowShown = Date.now() + 120000;
       const drawnArrow = () => game.page.evaluate(() => {
         const canvas = document.getElementById('pointer');
         const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
         const colours = new Set();
         const box = {left: Infinity, top: Infinity, right: -1, bottom: -1};
         for (let y = 0; y < canvas.height; ++y) {
           for (let x = 0; x < canvas.width; ++x) {
             const i = (y * canvas.width + x) * 4;
             if (data[i + 3] === 0) continue;
             colours.add(Array.from(data.subarray(i, i + 4)).join(','));
             box.left = Math.min(box.left, x);
             box.top = Math.min(box.top, y);
             box.right = Math.max(box.right, x);
             box.bottom = Math.max(box.bottom, y);
           }
         }
         return {colours: [...colours].sort(),
                 size: `${box.right - box.left + 1}x${box.bottom - box.top + 1}`};
       });
       let arrow;
       while ((arrow = await drawnArrow()).colours.length === 0) {
         assert.ok(Date.now() < arrowShown, 'the arrow never showed');
         await sleep(100);
       }
       assert.deepEqual(arrow, {colours: ['0,0,0,255', '255,255,255,255'], size: '11x17'});

       // A click on "[Shoot Weapon]", through the page's scaling, fires: the
       // shot costs the shooter 6 to 14 men.
       const shootRow = screen.rows.findIndex((row) => row.includes('[Shoot Weapon]'));
       assert.ok(shootRow >= 0, 'no [Shoot Weapon] on the panel');
       const shootColumn = screen.rows[shootRow].indexOf('[Shoot Weapon]') + 3;
       // A click made before the game reads the mouse is dropped, as on the
       // desktop: the click waits for the game's arrow, shown only while it does.
       await Until(game.page, () => Ballista.arrowAt !== null, 'the game never read the mouse');
       await game.ClickCell(shootRow, shootColumn, 14);
       const men = await WaitShot(game, menBefore);
       assert.ok(menBefore - men >= 6 && menBefore - men <= 14, `the shot cost ${menBefore - men} men`);

       // Esc at the next aiming wait ends the set (a key passes any rating shown)
       // and the configuration screen returns, where Esc ends the program.
       // (The computer's reply may cost side 1 men, or end the round.) The
       // wait has begun once the game shows its arrow: a key before is dropped.
       const aimAgain = Date.now() + 120000;
       let turnPassed = false;
       for (;;) {
         screen = await game.Read();
         if (!Panel(screen).aiming1) turnPassed = true;
         if (turnPassed && Panel(screen).aiming1 &&
             (await game.page.evaluate(() => Ballista.arrowAt !== null))) {
           break;
         }
         if (screen.rows.join('\n').includes('Press any key')) await game.Keys('Space');
         assert.ok(Date.now() < aimAgain, 'side 1 never got to aim again');
         await sleep(100);
       }
       await game.Keys('Escape');
       const back = Date.now() + 60000;
       for (;;) {
         const shown = await game.Text();
         if (shown.includes('Game Configuration')) break;
         if (shown.includes('Press any key')) await game.Keys('Space');
         assert.ok(Date.now() < back, `Esc did not lead back to the configuration:\n${shown}`);
         await sleep(100);
       }
       await game.Keys('Escape');
       const ended = Date.now() + 20000;
       while (!(await game.Ended())) {
         assert.ok(Date.now() < ended, 'the page never said that the program ended');
         await sleep(100);
       }
       assert.deepEqual(game.problems, []);
       await game.page.close();
     });

test('after a reload the settings and the scoresheet are still there; Ctrl+F5 and F11 stay in the page',
     async () => {
  const game = await GamePage.Open(browser, site.url);
  await game.WaitFor(/Opponent\W+COMPUTER/, 40);

  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'ballista-downloads-'));
  const session = await game.page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
  await game.page.keyboard.down('Control');
  await game.page.keyboard.press('F5');
  await game.page.keyboard.up('Control');
  const picture = path.join(downloads, 'ballista_001.png');
  // The whole file: a PNG ends with its IEND chunk.
  const end = Buffer.from('0000000049454e44ae426082', 'hex');
  const saved = Date.now() + 120000;
  while (!fs.existsSync(picture) || !fs.readFileSync(picture).subarray(-end.length).equals(end)) {
    assert.ok(Date.now() < saved, 'Ctrl+F5 saved no ballista_001.png');
    await sleep(100);
  }
  // The emulated screen at its native size: the PNG header's width and height.
  const header = fs.readFileSync(picture);
  assert.equal(header.readUInt32BE(16), 640);
  assert.equal(header.readUInt32BE(20), 400);
  fs.rmSync(downloads, {recursive: true, force: true});
  // Ctrl+F5 did not reload the page: the game still runs, as it was.
  await game.WaitFor(/Opponent\W+COMPUTER/);

  // F11 and Alt+Enter toggle fullscreen of the picture's stage, and only that.
  const fullscreen = () => game.page.evaluate(() => document.fullscreenElement?.id ?? null);
  const WaitFullscreen = (id) => Until(
      game.page, (wanted) => (document.fullscreenElement?.id ?? null) === wanted,
      async () => `fullscreen is ${await fullscreen()}, not ${id}`, id);
  await game.Keys('F11');
  await WaitFullscreen('stage');
  await game.page.keyboard.down('Alt');
  await game.page.keyboard.press('Enter');
  await game.page.keyboard.up('Alt');
  await WaitFullscreen(null);
  await game.WaitFor(/Opponent\W+COMPUTER/);
  await game.Keys('Enter');
  await game.WaitFor('Select a Computer Skill Level');
  await game.Keys('Enter');
  await game.WaitFor(/ 1 +Webber /);
  await game.Keys('Escape');
  const ended = Date.now() + 20000;
  while (!(await game.Ended())) {
    assert.ok(Date.now() < ended, 'Esc on the scoresheet did not end the program');
    await sleep(100);
  }
  assert.deepEqual(game.problems, []);
  await game.page.close();
});

test('without a store for files the game still runs and says so once', async () => {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(window, 'indexedDB', {value: undefined});
  });
  const game = new GamePage(page);
  await page.goto(site.url);
  await game.WaitFor('Game Configuration', 40);
  const notice = await page.evaluate(() => {
    const element = document.getElementById('notice');
    return element.hidden ? '' : element.textContent;
  });
  assert.match(notice, /only for this visit/);
  // The settings of this visit are those of a first start.
  assert.match(await game.Text(), /Opponent\W+HUMAN/);
  assert.deepEqual(game.problems, []);
  await page.close();
});

test('after the end keys reach no host, and "Start again" restarts by Enter, Space or a click',
     async () => {
  const game = await GamePage.Open(browser, site.url);
  for (const press of ['Enter', 'Space', 'click']) {
    await game.WaitFor('Game Configuration', 40);
    await game.Keys('Escape');
    await game.WaitEnded();
    // Keys after the end: the page takes none of them for the game and
    // nothing fails; the browser's own F5 is not among them, it would reload.
    const taken = await game.page.evaluate(() => {
      window.keysTaken = [];
      window.addEventListener('keydown', (event) => {
        if (event.defaultPrevented) window.keysTaken.push(event.key);
      });
      return window.keysTaken;
    });
    assert.deepEqual(taken, []);
    await game.Keys('a', 'ArrowUp', 'F3', 'Backspace', 'Escape', 'F1');
    assert.deepEqual(await game.page.evaluate(() => window.keysTaken), []);
    assert.ok(await game.Ended());
    assert.equal(await game.page.evaluate(() => document.activeElement.id), 'restart');
    const navigated = game.page.waitForNavigation();
    if (press === 'click') {
      await game.page.click('#restart');
    } else {
      await game.Keys(press);
    }
    await navigated;
    assert.equal(await game.Ended(), false, `${press} did not start the game again`);
  }
  await game.WaitFor('Game Configuration', 40);
  assert.deepEqual(game.problems, []);
  await game.page.close();
});

test("the browser's shortcuts stay the browser's, and Alt+letter types nothing", async () => {
  const game = await GamePage.Open(browser, site.url);
  await game.WaitFor(/Opponent\W+COMPUTER/, 40);
  await game.page.evaluate(() => {
    window.keysTaken = [];
    window.addEventListener('keydown', (event) => {
      if (event.defaultPrevented) window.keysTaken.push(event.code);
    });
  });
  const taken = () => game.page.evaluate(() => window.keysTaken.splice(0));
  const chord = async (modifier, key) => {
    await game.page.keyboard.down(modifier);
    await game.page.keyboard.press(key);
    await game.page.keyboard.up(modifier);
    await sleep(60);
  };
  // Alt+Left and Alt+Right would leave the page: they are pressed with a
  // handler that keeps the page where it is, to see only whether the game took them.
  await game.page.evaluate(() => {
    window.addEventListener('keydown', (event) => {
      if (event.altKey && event.code.startsWith('Arrow')) event.preventDefault();
    });
  });
  for (const [modifier, key] of [['Control', 'PageDown'], ['Control', 'PageUp'], ['Alt', 'KeyD'],
                                 ['Alt', 'KeyF'], ['Control', 'KeyL'], ['Alt', 'ArrowLeft']]) {
    await chord(modifier, key);
  }
  await game.Keys('Tab', 'F12');
  assert.deepEqual(await taken(), [], 'the game took a browser shortcut');
  // The game's own keys: unmodified, a shifted letter, and the arrows.
  await game.Keys('ArrowUp', 'ArrowDown');
  await chord('Shift', 'KeyA');
  assert.deepEqual(await taken(), ['ArrowUp', 'ArrowDown', 'KeyA']);

  await game.ToScoresheet();
  await game.Keys('Insert');
  await game.WaitFor('Enter the new name below');
  await chord('Alt', 'KeyW');
  await game.Type('Ab');
  await game.WaitFor(/Ab/);
  assert.doesNotMatch(await game.Text(), /wAb/i);
  await game.Keys('Escape');
  await game.WaitFor('ScoreSheet & Player Selection');
  await game.Keys('Escape');
  await game.WaitEnded();
  assert.deepEqual(game.problems, []);
  await game.page.close();
});

test('under a strict security policy the game runs; where WebAssembly may not, the page says so',
     async () => {
  const strict = await ServeSite({'Content-Security-Policy': STRICT_POLICY});
  const noWasm = await ServeSite({'Content-Security-Policy': "default-src 'self'"});
  try {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      window.violations = [];
      document.addEventListener('securitypolicyviolation', (event) => {
        window.violations.push(`${event.violatedDirective} ${event.blockedURI}`);
      });
    });
    const game = new GamePage(page);
    await page.goto(strict.url);
    await game.WaitFor('Game Configuration', 40);
    await game.Keys('F1');
    await game.WaitFor('Different colors are used in each mode.');
    assert.deepEqual(await page.evaluate(() => window.violations), []);
    assert.deepEqual(game.problems, []);
    assert.equal(await page.evaluate(() => document.getElementById('unable').hidden), true);
    await page.close();

    const refused = await browser.newPage();
    await refused.goto(noWasm.url);
    await refused.waitForFunction(() => !document.getElementById('unable').hidden,
                                  {timeout: 20000});
    const said = await refused.evaluate(() => document.getElementById('unable').textContent);
    assert.match(said, /needs WebAssembly/);
    await refused.close();
  } finally {
    strict.server.close();
    noWasm.server.close();
  }
});

test('at any size each emulated pixel is a whole multiple, then one smooth step down', async () => {
  const game = await GamePage.Open(browser, site.url);
  await game.WaitFor('Game Configuration', 40);
  // Window size and pixel density, and the multiples of each axis the
  // displayed box (97 % of the largest 4:3 box) needs.
  for (const [width, height, density, multipleX, multipleY] of [
    [1280, 720, 1, 2, 2],   // 931 x 698 pixels: 1.455 and 1.746 times 640 x 400
    // 1865 x 1399 (Chromium's emulation reports a new density only with a new size)
    [1280, 721, 2, 3, 4],
    [600, 450, 1, 1, 2],    // 582 x 437: smaller than the screen, which only the browser shrinks
    [1920, 1080, 1, 3, 3],  // 1397 x 1048
  ]) {
    await game.page.setViewport({width, height, deviceScaleFactor: density});
    await game.page.waitForFunction(
        (x, y) => document.getElementById('view').width === 640 * x &&
                  document.getElementById('view').height === 400 * y,
        {timeout: 120000}, multipleX, multipleY)
        .catch(async () => {
          const size = await game.page.evaluate(
              () => `${document.getElementById('view').width}x${document.getElementById('view').height}`);
          assert.fail(`at ${width}x${height}@${density} the view is ${size}`);
        });
  }
  // The view is the screen with each pixel repeated, nothing blended, and the
  // browser smooths only the last step.
  const mismatches = await game.page.evaluate(() => {
    const screen = document.getElementById('screen');
    const view = document.getElementById('view');
    const kx = view.width / screen.width;
    const ky = view.height / screen.height;
    const small = screen.getContext('2d').getImageData(0, 0, screen.width, screen.height).data;
    const large = view.getContext('2d').getImageData(0, 0, view.width, view.height).data;
    let wrong = 0;
    for (let y = 0; y < view.height; ++y) {
      for (let x = 0; x < view.width; ++x) {
        const from = (Math.floor(y / ky) * screen.width + Math.floor(x / kx)) * 4;
        const to = (y * view.width + x) * 4;
        if (small[from] !== large[to] || small[from + 1] !== large[to + 1] ||
            small[from + 2] !== large[to + 2]) {
          ++wrong;
        }
      }
    }
    return wrong;
  });
  assert.equal(mismatches, 0);
  assert.equal(await game.page.evaluate(
                   () => getComputedStyle(document.getElementById('view')).imageRendering),
               'auto');
  await game.page.setViewport({width: 1000, height: 700});
  await game.Keys('Escape');
  await game.WaitEnded();
  assert.deepEqual(game.problems, []);
  await game.page.close();
});

test('a window that needs no multiple shows the picture from the first frame', async () => {
  // 517 x 388 pixels: the view is the screen's own 640 x 400, the size it
  // has before the page sizes it.
  const page = await browser.newPage();
  await page.setViewport({width: 540, height: 400, deviceScaleFactor: 1});
  const game = new GamePage(page);
  await page.goto(site.url);
  await game.WaitFor('Game Configuration', 40);
  const same = () => page.evaluate(() => {
    const screen = document.getElementById('screen');
    const view = document.getElementById('view');
    if (view.width !== screen.width || view.height !== screen.height) return false;
    const shown = view.getContext('2d').getImageData(0, 0, view.width, view.height).data;
    const drawn = screen.getContext('2d').getImageData(0, 0, screen.width, screen.height).data;
    return shown.every((value, i) => value === drawn[i]);
  });
  const deadline = Date.now() + 120000;
  while (!(await same())) {
    assert.ok(Date.now() < deadline, 'the view does not show the screen');
    await sleep(100);
  }
  await game.Keys('Escape');
  await game.WaitEnded();
  assert.deepEqual(game.problems, []);
  await page.close();
});

test('silence and a hidden tab cost nothing: the sound is suspended, nothing is drawn',
     async () => {
  // A context of its own, with a first start's settings.
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(() => {
    window.puts = 0;
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function(...args) {
      ++window.puts;
      return put.apply(this, args);
    };
    // Each of the game's timed waits sets a timer; those not yet run are pending.
    window.timers = 0;
    window.pendingTimers = new Set();
    const setTimer = window.setTimeout;
    const clearTimer = window.clearTimeout;
    window.setTimeout = function(callback, ...rest) {
      ++window.timers;
      const id = setTimer.call(this, (...args) => {
        window.pendingTimers.delete(id);
        callback(...args);
      }, ...rest);
      window.pendingTimers.add(id);
      return id;
    };
    window.clearTimeout = function(id) {
      window.pendingTimers.delete(id);
      return clearTimer.call(this, id);
    };
  });
  await page.setViewport({width: 1000, height: 700});
  const game = new GamePage(page);
  await page.goto(site.url);
  await game.WaitFor('Game Configuration', 40);
  await game.ChooseComputer();
  await game.ToScoresheet();
  await game.Keys('Insert');
  await game.WaitFor('Enter the new name below');
  await game.Type('Quiet');
  await game.Keys('Enter');
  await game.WaitFor(/ 1 +Quiet /);
  await game.Keys('Enter');
  let screen = await game.WaitFor(/Round +1/, 30);
  const aiming = Date.now() + 60000;
  while (!Panel(screen).aiming1) {
    assert.ok(Date.now() < aiming, 'side 1 never got to aim');
    await sleep(100);
    screen = await game.Read();
  }
  // The turn's chime has played; then the sound device rests.
  const soundState = () => page.evaluate(() => Ballista.audio && Ballista.audio.state);
  const rested = Date.now() + 120000;
  while ((await soundState()) !== 'suspended') {
    assert.ok(Date.now() < rested, `the sound is ${await soundState()} with nothing to play`);
    await sleep(100);
  }
  const puts = () => page.evaluate(() => window.puts);
  let before = await puts();
  await Until(page, (count) => window.puts > count, 'the sky is not animated while aiming', before);

  // Another tab in front: no picture, no sound, and the game waits.
  const other = await context.newPage();
  await other.bringToFront();
  assert.equal(await page.evaluate(() => document.visibilityState), 'hidden');
  // What was under way as the tab was hidden ends: the game then waits with
  // no timer left to wake it (the same wait seen twice: not one a message ends).
  await Until(page, () => {
    const waiting = Ballista.waker !== null && window.pendingTimers.size === 0;
    const same = waiting && window.sleepingWaker === Ballista.waker;
    window.sleepingWaker = Ballista.waker;
    return same;
  }, 'the hidden tab never came to rest');
  before = await puts();
  const timersBefore = await page.evaluate(() => window.timers);
  await sleep(2000);
  assert.equal(await puts(), before, 'a hidden tab still draws');
  assert.equal(await page.evaluate(() => window.timers), timersBefore,
               'the game still wakes in a hidden tab');
  assert.equal(await soundState(), 'suspended');
  await other.close();
  await page.bringToFront();
  before = await puts();
  await Until(page, (count) => window.puts > count, 'the sky stayed still once the tab was seen again',
              before);

  await game.Keys('Escape');
  const back = Date.now() + 60000;
  for (;;) {
    const shown = await game.Text();
    if (shown.includes('Game Configuration')) break;
    if (shown.includes('Press any key')) await game.Keys('Space');
    assert.ok(Date.now() < back, `Esc did not lead back to the configuration:\n${shown}`);
    await sleep(100);
  }
  await game.Keys('Escape');
  await game.WaitEnded();
  assert.deepEqual(game.problems, []);
  await context.close();
});
