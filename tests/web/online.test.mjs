// Online sets with the browser as a client of the real ballista-server,
// which serves the site and plays the games on one loopback port: the
// browser joins a native player's game by its link, and one browser joins
// another's game made in its Play online panel; each set is played to its
// end with both sides agreeing on it. Each side presses Enter at every
// wait, which fires at once on its turns, so that every round ends when a
// gun has run out of men; the two browsers first press keys faster than a
// side may send. A page hidden behind another tab keeps its set going. A
// page playing alone loads the smaller program, and a game asked for in its
// panel (or before it has started) is made by the program with online play.
// A page from a server that does not play says how to start one, and a
// server that sends what is no message of the game's ends the set with the
// reason. A browser watches a set two native players play, from the middle
// of it, to the same end.
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import {after, before, test} from 'node:test';

import {FreshProfile, GamePage, LaunchBrowser, ServeSite, sleep} from './page_driver.mjs';
import {JoinOpponent, StartOpponent, StartServer} from './online_driver.mjs';
import {OpenPanel, WaitListed} from './short_set.mjs';

// The creator's game speed: the fastest flights keep the set short.
const SPEED = 99;
const SET_SECONDS = 600;
// More keys at once than the pace at which a side sends lets through.
const KEY_BURST = 300;
// Every moment of a set played at once changes the screen well within this.
const STILL_SECONDS = 60;

let server;
let browser;
let profile;
const children = [];

before(async () => {
  server = await StartServer();
  children.push(server);
  profile = FreshProfile();
  browser = await LaunchBrowser(profile);
});

after(async () => {
  if (browser) await browser.close();
  for (const child of children.reverse()) await child.Stop();
  if (profile) fs.rmSync(profile, {recursive: true, force: true});
});

const panelStatus = (game) =>
  game.page.evaluate(() => document.getElementById('online-status').textContent);

// A page in a browser context of its own: its own store, as another person's browser.
async function OpenAlone(url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({width: 1000, height: 700});
  const game = new GamePage(page);
  await page.goto(url);
  return game;
}

// A game asked for in the panel of a page that plays alone is handed to
// the program with online play: the page starts again with it. The page
// is read only once that new page runs, not while it reloads.
async function WaitOnlineProgram(game) {
  await game.page.waitForFunction(
      () => document.querySelector('script[src="ballista-online.js"]') !== null,
      {polling: 100, timeout: 120000});
}

async function WaitUntil(condition, what, seconds = 120) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const value = await condition();
    if (value) return value;
    assert.ok(Date.now() < deadline, what);
    await sleep(100);
  }
}

// From the scoresheet, as an online run begins with it: `name` (added when
// new) chooses themselves.
async function ChooseYourself(game, name) {
  try {
    await game.WaitFor('ScoreSheet & Player Selection', 60);
  } catch (error) {
    error.message += `\nthe online panel says: "${await panelStatus(game)}"`;
    throw error;
  }
  if (!new RegExp(` 1 +${name} `).test(await game.Text())) {
    await game.Keys('Insert');
    await game.WaitFor('Enter the new name below');
    await game.Type(name);
    await game.Keys('Enter');
    await game.WaitFor(new RegExp(` 1 +${name} `));
  }
  await game.Keys('Enter');
}

// Presses Enter at every moment until the page tells how the set ended;
// returns that. `faster` raises the game speed first on each of its turns
// (+ on the battlefield, a key of the set's stream like any other). A set
// whose screen stands still for STILL_SECONDS has stopped: it fails then,
// with what the page shows and says.
async function PlayToOutcome(game, faster = false) {
  const deadline = Date.now() + SET_SECONDS * 1000;
  let screen = '';
  let changed = Date.now();
  for (;;) {
    const status = await panelStatus(game);
    if (/^(The set|No online set|Nothing to watch|Watching stopped)/.test(status)) return status;
    const now = await game.Text();
    if (now !== screen) {
      screen = now;
      changed = Date.now();
    }
    const stopped = Date.now() - changed > STILL_SECONDS * 1000;
    if (stopped || Date.now() > deadline) {
      const shown = await game.page.evaluate(() => document.visibilityState);
      assert.fail(`${stopped ? `the set stood still for ${STILL_SECONDS} s`
                             : `no outcome within ${SET_SECONDS} s`} (the page is ${shown}; ` +
                  `it said: ${JSON.stringify(game.problems)}); the screen:\n${screen}`);
    }
    if (faster) {
      for (let i = 0; i < 5; ++i) await game.page.keyboard.press('NumpadAdd');
    }
    await game.page.keyboard.press('Enter');
    await sleep(150);
  }
}

const AGREED = /^The set is over: Both games and the server agree/;

test('a browser joins a native game by its link and both finish the set alike', async () => {
  const started = Date.now();
  const opponent = await StartOpponent(server, 'Ann', SPEED);
  children.push(opponent);
  assert.match(opponent.link, new RegExp(`^http://127\\.0\\.0\\.1:${server.port}/#[A-Z]{6}$`));
  const game = await GamePage.Open(browser, opponent.link);
  await ChooseYourself(game, 'Bob');
  // The run has begun: a reload would start the game offline, not join again.
  assert.equal(await game.page.evaluate(() => location.hash), '');
  await game.WaitFor(/Round +1/, 30);
  const playing = Date.now();
  const outcome = await PlayToOutcome(game);
  const native = await opponent.Line(/^(outcome|failed) /, 60);
  const ended = Date.now();
  console.log(`joined and chose in ${((playing - started) / 1000).toFixed(1)} s; ` +
              `the set took ${((ended - playing) / 1000).toFixed(1)} s`);
  assert.match(native, /^outcome RECORDED \d+ \d+$/);
  assert.match(outcome, AGREED);
  const [r1, r2] = native.split(' ').slice(2).map(Number);
  assert.equal(r1 + r2 <= 10 && r1 + r2 > 0, true, native);
  assert.deepEqual(game.problems, []);
});

test('a page hidden behind another tab keeps its online set going', async () => {
  const opponent = await StartOpponent(server, 'Ann', SPEED);
  children.push(opponent);
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({width: 1000, height: 700});
  const game = new GamePage(page);
  await page.goto(opponent.link);
  await ChooseYourself(game, 'Bob');
  await game.WaitFor(/Round +1/, 30);
  const other = await context.newPage();
  await other.bringToFront();
  assert.equal(await page.evaluate(() => document.visibilityState), 'hidden');
  // Three rounds take some 30 s when the page is seen; Enter goes on
  // reaching it, as keys do a page in the background.
  const rounds = opponent.Line(/^round 4$/, 120);
  let heard = false;
  rounds.then(() => { heard = true; }, () => { heard = true; });
  while (!heard) {
    await page.keyboard.press('Enter');
    await sleep(150);
  }
  await rounds;
  await other.close();
  await page.bringToFront();
  assert.match(await PlayToOutcome(game), AGREED);
  assert.match(await opponent.Line(/^(outcome|failed) /, 60), /^outcome RECORDED \d+ \d+$/);
  assert.deepEqual(game.problems, []);
  await context.close();
});

test('one browser creates a game in its panel and another joins by its link', async () => {
  const started = Date.now();
  const ann = await OpenAlone(server.url);
  await ann.page.click('#online-toggle');
  await WaitUntil(() => ann.page.evaluate(() => !document.getElementById('online-actions').hidden),
                  'the page never offered online play on its own server');
  await ann.page.click('#online-create');
  await WaitOnlineProgram(ann);
  await ChooseYourself(ann, 'Ann');
  const link = await WaitUntil(
      () => ann.page.evaluate(() => !document.getElementById('online-share').hidden &&
                                    document.getElementById('online-link').value),
      'the panel never showed the link of the game');
  assert.match(link, new RegExp(`^http://127\\.0\\.0\\.1:${server.port}/#[A-Z]{6}$`));
  const code = link.slice(-6);
  assert.equal(await ann.page.evaluate(() => document.getElementById('online-code-shown').textContent),
               code);
  assert.equal(await ann.page.evaluate(() => document.getElementById('online-watch-link').value),
               `${link}-watch`);
  // The game's own screen shows them too.
  await ann.WaitFor(`Game code: ${code}`);

  const bob = await OpenAlone(link);
  await ChooseYourself(bob, 'Bob');
  await ann.WaitFor(/Round +1/, 30);
  await bob.WaitFor(/Round +1/, 30);
  // Keys faster than a side may send (the server refuses more than a
  // person's pace): each reaches the game in the page's key event, and the
  // game sends it after that event, when it may wait for the pace.
  for (const game of [ann, bob]) {
    for (let i = 0; i < KEY_BURST; ++i) await game.page.keyboard.press('NumpadAdd');
  }
  const playing = Date.now();
  // A browser's own settings are the set's: its default game speed, which
  // the players raise as they play.
  const [annOutcome, bobOutcome] =
      await Promise.all([PlayToOutcome(ann, true), PlayToOutcome(bob, true)]);
  console.log(`created, joined and chose in ${((playing - started) / 1000).toFixed(1)} s; ` +
              `the set took ${((Date.now() - playing) / 1000).toFixed(1)} s`);
  assert.match(annOutcome, AGREED);
  assert.match(bobOutcome, AGREED);
  assert.deepEqual(ann.problems, []);
  assert.deepEqual(bob.problems, []);
});

test('a page plays alone with the smaller program; a game created in a set keeps the set',
     async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const fetched = [];
  page.on('request', (request) => fetched.push(new URL(request.url()).pathname));
  await page.setViewport({width: 1000, height: 700});
  const game = new GamePage(page);
  await page.goto(server.url);
  await game.WaitFor('Game Configuration', 60);
  assert.ok(fetched.includes('/ballista.wasm'), fetched.join(' '));
  assert.deepEqual(fetched.filter((name) => name.startsWith('/ballista-online')), []);

  await game.ChooseComputer();
  await game.ToScoresheet();
  await ChooseYourself(game, 'Cleo');
  await game.WaitFor(/Round +1/, 30);
  await page.click('#online-toggle');
  await WaitUntil(() => page.evaluate(() => !document.getElementById('online-actions').hidden),
                  'the page never offered online play on its own server');
  await page.click('#online-create');
  // The page starts again with the program that plays online, which makes the game.
  await WaitOnlineProgram(game);
  await ChooseYourself(game, 'Cleo');
  await WaitUntil(() => page.evaluate(() => !document.getElementById('online-share').hidden),
                  'the panel never showed the link of the game');
  assert.ok(fetched.includes('/ballista-online.wasm'), fetched.join(' '));
  assert.match(await panelStatus(game), /^Waiting for the other player/);
  // The set played alone is kept, cut short, as closing the page would keep it.
  await OpenPanel(game);
  const [kept] = await WaitListed(game, 1);
  assert.match(kept.name, /_Cleo_vs_Computer\.replay$/);
  assert.deepEqual(game.problems, []);
  await context.close();
});

test('a game asked for while the page is still starting is made once the game runs', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  // The program arrives late, as on a slow network: only once the game is asked for.
  let arrive;
  const asked = new Promise((resolve) => { arrive = resolve; });
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    if (new URL(request.url()).pathname !== '/ballista.wasm') {
      request.continue();
      return;
    }
    asked.then(() => request.continue());
  });
  await page.setViewport({width: 1000, height: 700});
  const game = new GamePage(page);
  await page.goto(server.url, {waitUntil: 'domcontentloaded'});
  await page.click('#online-toggle');
  await WaitUntil(() => page.evaluate(() => !document.getElementById('online-actions').hidden),
                  'the page never offered online play on its own server');
  await page.click('#online-create');
  assert.match(await panelStatus(game), /^Ballista is starting; the game online follows\./);
  arrive();
  await WaitOnlineProgram(game);
  await ChooseYourself(game, 'Dora');
  await WaitUntil(() => page.evaluate(() => !document.getElementById('online-share').hidden),
                  'the panel never showed the link of the game');
  assert.deepEqual(game.problems, []);
  await context.close();
});

test('a browser watches a set of two native players from its middle to the same end',
     async () => {
  // The natives race through the early rounds, then keep to the wall clock,
  // so that the page comes in while the set is played: it catches up on
  // what was played, then watches live.
  const ann = await StartOpponent(server, 'Ann', SPEED, ['--real-time-from', '9']);
  children.push(ann);
  const code = ann.link.slice(-6);
  const bob = JoinOpponent(server, 'Bob', code, ['--real-time-from', '9']);
  children.push(bob);
  await ann.Line(/^round 9$/, 120);
  const started = Date.now();
  const game = await OpenAlone(`${server.url}#${code}-watch`);
  // The program, once it runs, names what the link asks.
  const said = await WaitUntil(async () => {
    const text = await panelStatus(game);
    return /^Watching game/.test(text) && text;
  }, 'the page never said that it watches the game', 60);
  assert.match(said, new RegExp(`^Watching game ${code}\\. Esc`));
  await game.WaitFor(/Round +(9|10)/, 60);
  // Once the run has begun the address has no code: a reload plays offline.
  assert.equal(await game.page.evaluate(() => location.hash), '');
  // Enter at every moment: the watcher's keys reach neither game nor server
  // (its own game would go its own way, and the server would refuse them);
  // the last one closes the final rating, the watcher's own screen.
  const outcome = await PlayToOutcome(game);
  const annOutcome = await ann.Line(/^(outcome|failed) /, 60);
  const bobOutcome = await bob.Line(/^(outcome|failed) /, 60);
  console.log(`watched from round 9 in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  assert.match(annOutcome, /^outcome RECORDED \d+ \d+$/);
  assert.equal(bobOutcome, annOutcome);
  const [r1, r2] = annOutcome.split(' ').slice(2).map(Number);
  assert.equal(outcome,
               `The set is over: The server's referee found: Ann ${r1} rounds, Bob ${r2}.`);
  await game.WaitFor('The set is over');
  assert.deepEqual(game.problems, []);
  await game.page.reload();
  await game.WaitFor('Game Configuration', 60);
  assert.equal(await panelStatus(game), '');
  await game.page.close();
});

test('a page from a server that does not play says how to start one; odd links are named',
     async () => {
  const plain = await ServeSite();
  try {
    for (const [hash, said] of [
      ['', /needs this page served by a Ballista server.*ballista-server --site build-web\/site/],
      ['#ABCDEI', /"#ABCDEI" is not a game code/],
    ]) {
      const game = await OpenAlone(plain.url + hash);
      // The game runs offline as before.
      await game.WaitFor('Game Configuration', 60);
      if (!hash) await game.page.click('#online-toggle');
      const status = await WaitUntil(() => panelStatus(game), `no word in the panel for "${hash}"`);
      assert.match(status, said, hash);
      assert.equal(await game.page.evaluate(() => document.getElementById('online-actions').hidden),
                   true);
      assert.deepEqual(game.problems, []);
      await game.page.close();
    }
    // A watch link there finds no game to watch, says so, and the game
    // then runs offline.
    const watcher = await OpenAlone(plain.url + '#ABCDEF-watch');
    const status = await WaitUntil(async () => {
      const text = await panelStatus(watcher);
      return /^Nothing to watch/.test(text) && text;
    }, 'the page never said that there was nothing to watch', 60);
    assert.match(status, /cannot reach ws:.*\/play/);
    await watcher.WaitFor('Nothing to watch');
    await watcher.page.keyboard.press('Enter');
    await watcher.WaitFor('Game Configuration', 60);
    // The browser itself notes the refused WebSocket; nothing else is amiss.
    assert.deepEqual(
        watcher.problems.filter((problem) => !/WebSocket connection to .* failed/.test(problem)),
        []);
    await watcher.page.close();
  } finally {
    plain.server.close();
  }
});

// A server that answers the game's WebSocket with one frame of `bytes`
// (`opcode` 1: text, 2: binary) after the page's first message.
function AnswerWith(server, opcode, bytes) {
  server.on('upgrade', (request, socket) => {
    const accept = crypto.createHash('sha1')
        .update(request.headers['sec-websocket-key'] + '258EAFA5-E914-47DA-95CA-C5AB0DC85B11')
        .digest('base64');
    socket.write('HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n' +
                 `Connection: Upgrade\r\nSec-WebSocket-Accept: ${accept}\r\n\r\n`);
    socket.once('data', () => {
      socket.write(Buffer.concat([Buffer.from([0x80 | opcode, bytes.length]), bytes]));
    });
    socket.on('error', () => {});
  });
}

test('a binary or unreadable message from the server ends the set with the reason', async () => {
  for (const [opcode, bytes, said] of [
    [2, Buffer.from('room ABCDEF 2 0123456789abcdef0123456789abcdef'),
     /the server sent a binary message/],
    [1, Buffer.from('room ABCDEF 7 nonsense'), /the server sent a message this version cannot read/],
  ]) {
    const fake = await ServeSite();
    try {
      AnswerWith(fake.server, opcode, bytes);
      const game = await OpenAlone(fake.url + '#ABCDEF');
      await ChooseYourself(game, 'Bob');
      const status = await WaitUntil(async () => {
        const text = await panelStatus(game);
        return /^No online set/.test(text) && text;
      }, 'the page never said that the set could not start');
      assert.match(status, /The connection to the server was lost/);
      assert.match(status, said);
      await game.WaitFor('No online set');
      await game.page.close();
    } finally {
      fake.server.close();
    }
  }
});
