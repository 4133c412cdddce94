// Drives the browser build in headless Chromium: serves the site on a free
// loopback port, sends real key and mouse events through the DevTools
// protocol, and reads the canvas back into text cells with the game's own font.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import puppeteer from 'puppeteer-core';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const SITE = process.env.BALLISTA_WEB_SITE || path.join(repo, 'build-web/site');
const FONT_SOURCE =
    process.env.BALLISTA_WEB_FONT || path.join(repo, 'build-web/wasm/font/font_glyphs.cpp');

const TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.css': 'text/css', '.json': 'application/manifest+json', '.png': 'image/png',
               '.svg': 'image/svg+xml'};

// The glyph tables of the generated font source: 256 x 16 rows, then 256 x 14.
function ReadGlyphs() {
  const source = fs.readFileSync(FONT_SOURCE, 'utf8');
  const table = (name, height) => {
    const start = source.indexOf(name);
    if (start < 0) throw new Error(`${FONT_SOURCE} has no ${name}`);
    const bytes = source.slice(start).match(/0x[0-9a-f]{2}/g).slice(0, 256 * height);
    return bytes.map((b) => parseInt(b, 16));
  };
  return {16: table('GLYPHS_8X16', 16), 14: table('GLYPHS_8X14', 14)};
}

// The strict policy a careful host serves the site under.
export const STRICT_POLICY = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";

// Serves the site on loopback; `headers` go with every answer.
export function ServeSite(headers = {}, site = SITE) {
  for (const file of ['index.html', 'ballista.js', 'ballista.wasm']) {
    if (!fs.existsSync(path.join(site, file))) {
      throw new Error(`${site}/${file} is missing: run scripts/setup-web.sh first`);
    }
  }
  const server = http.createServer((request, response) => {
    let name = new URL(request.url, 'http://localhost').pathname;
    if (name === '/') name = '/index.html';
    const file = path.join(site, path.normalize(name));
    // The precompressed copy the browser accepts, as scripts/serve-web.py sends it.
    const accepted = request.headers['accept-encoding'] || '';
    const encoding = [['br', '.br'], ['gzip', '.gz']].find(
        ([token, suffix]) => accepted.includes(token) && fs.existsSync(file + suffix));
    fs.readFile(encoding ? file + encoding[1] : file, (error, data) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, {...headers,
                               ...(encoding ? {'Content-Encoding': encoding[0]} : {}),
                               'Cache-Control': 'no-cache', 'Vary': 'Accept-Encoding',
                               'Content-Type': TYPES[path.extname(name)] || 'application/octet-stream'});
      response.end(data);
    });
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({server, url: `http://127.0.0.1:${server.address().port}/`}));
  });
}

export async function LaunchBrowser(userDataDir) {
  return puppeteer.launch({
    executablePath: process.env.BALLISTA_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--autoplay-policy=no-user-gesture-required'],
  });
}

// A site server and a browser with a profile of its own, for one test file.
export async function StartSession() {
  const site = await ServeSite();
  const profile = FreshProfile();
  const browser = await LaunchBrowser(profile);
  return {
    site, browser,
    async Close() {
      await browser.close();
      site.server.close();
      fs.rmSync(profile, {recursive: true, force: true});
    },
  };
}

export function FreshProfile() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'ballista-chromium-'));
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// One page of the game, with everything the console says kept for the end.
export class GamePage {
  constructor(page) {
    this.page = page;
    this.glyphs = ReadGlyphs();
    this.problems = [];
    page.on('console', (message) => {
      if (message.type() === 'error') this.problems.push(`console: ${message.text()}`);
    });
    page.on('pageerror', (error) => this.problems.push(`page error: ${error.message}`));
  }

  static async Open(browser, url) {
    const page = await browser.newPage();
    await page.setViewport({width: 1000, height: 700});
    const game = new GamePage(page);
    await page.goto(url);
    return game;
  }

  // The canvas as rows of text: characters 32-126 as themselves, other
  // glyphs as '·', cells that are no glyph as '?'; with each cell's ink.
  async Read() {
    return this.page.evaluate((glyphs) => {
      const canvas = document.getElementById('screen');
      const width = canvas.width;
      const height = canvas.height;
      const cellHeight = height === 350 ? 14 : 16;
      const table = glyphs[cellHeight];
      const patterns = new Map();
      // Printable characters win over the pictures that share their pattern.
      const order = [];
      for (let c = 32; c < 127; ++c) order.push(c);
      for (let c = 0; c < 256; ++c) if (c < 32 || c >= 127) order.push(c);
      for (const c of order) {
        const key = table.slice(c * cellHeight, (c + 1) * cellHeight).join(',');
        if (!patterns.has(key)) patterns.set(key, c);
      }
      const data = canvas.getContext('2d').getImageData(0, 0, width, height).data;
      const colourAt = (x, y) => {
        const i = (y * width + x) * 4;
        return (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
      };
      const hex = (rgb) => '#' + rgb.toString(16).padStart(6, '0').toUpperCase();
      const rows = [];
      const inks = [];
      for (let row = 0; row * cellHeight < height; ++row) {
        let text = '';
        const rowInks = [];
        for (let column = 0; column * 8 < width; ++column) {
          const colours = new Set();
          for (let y = 0; y < cellHeight; ++y) {
            for (let x = 0; x < 8; ++x) colours.add(colourAt(column * 8 + x, row * cellHeight + y));
          }
          let found = null;
          let ink = null;
          if (colours.size === 1) {
            found = 32;
          } else if (colours.size === 2) {
            for (const candidate of colours) {
              const bits = [];
              for (let y = 0; y < cellHeight; ++y) {
                let byte = 0;
                for (let x = 0; x < 8; ++x) {
                  if (colourAt(column * 8 + x, row * cellHeight + y) === candidate) byte |= 0x80 >> x;
                }
                bits.push(byte);
              }
              const code = patterns.get(bits.join(','));
              if (code !== undefined && (found === null || (code >= 32 && code < 127))) {
                found = code;
                ink = candidate;
              }
            }
          }
          text += found === null ? '?' : found >= 32 && found < 127 ? String.fromCharCode(found) : '·';
          rowInks.push(ink === null ? null : hex(ink));
        }
        rows.push(text);
        inks.push(rowInks);
      }
      return {width, height, rows, inks};
    }, this.glyphs);
  }

  async Text() {
    return (await this.Read()).rows.join('\n');
  }

  // Waits until the screen shows `pattern` (a string or a RegExp); returns the screen.
  async WaitFor(pattern, seconds = 30) {
    const deadline = Date.now() + seconds * 1000;
    let screen;
    for (;;) {
      screen = await this.Read();
      const text = screen.rows.join('\n');
      if (typeof pattern === 'string' ? text.includes(pattern) : pattern.test(text)) return screen;
      if (Date.now() > deadline) {
        throw new Error(`the screen never showed ${pattern}; it shows:\n${text}`);
      }
      await sleep(100);
    }
  }

  async Keys(...keys) {
    for (const key of keys) {
      await this.page.keyboard.press(key);
      await sleep(60);
    }
  }

  async Type(text) {
    await this.page.keyboard.type(text, {delay: 40});
  }

  // Clicks the middle of the text cell at `row`, `column` (0-based) of the
  // picture, wherever the page has scaled it to.
  async ClickCell(row, column, cellHeight) {
    const box = await this.page.evaluate(() => {
      const canvas = document.getElementById('screen');
      const rect = document.getElementById('view').getBoundingClientRect();
      return {left: rect.left, top: rect.top, width: rect.width, height: rect.height,
              pixelsWide: canvas.width, pixelsHigh: canvas.height};
    });
    const x = box.left + ((column * 8 + 4) / box.pixelsWide) * box.width;
    const y = box.top + ((row * cellHeight + cellHeight / 2) / box.pixelsHigh) * box.height;
    await this.page.mouse.move(x, y, {steps: 4});
    await this.page.mouse.down();
    await sleep(80);
    await this.page.mouse.up();
  }

  // From the configuration screen: the computer as the opponent.
  async ChooseComputer() {
    await this.Keys('ArrowUp', 'ArrowRight');
    await this.WaitFor(/Opponent\W+COMPUTER/);
  }

  // From the configuration screen against the computer: its skill, then the scoresheet.
  async ToScoresheet() {
    await this.Keys('Enter');
    await this.WaitFor('Select a Computer Skill Level');
    await this.Keys('Enter');
    await this.WaitFor('ScoreSheet & Player Selection');
  }

  // Whether the page says that the program has ended.
  async Ended() {
    return this.page.evaluate(() => !document.getElementById('ended').hidden);
  }

  async WaitEnded(seconds = 20) {
    const deadline = Date.now() + seconds * 1000;
    while (!(await this.Ended())) {
      if (Date.now() > deadline) throw new Error('the page never said that the program ended');
      await sleep(100);
    }
  }
}

export {sleep};
