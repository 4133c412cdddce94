// scripts/serve-web.py, the server of ./play.sh --web: each file goes out in
// the best encoding the browser accepts, with the headers that make a
// browser revalidate it, and nothing outside the site is served.
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath} from 'node:url';
import zlib from 'node:zlib';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const script = 'const answer = 42;\n'.repeat(200);
let site;
let server;
let port;

before(async () => {
  site = fs.mkdtempSync(path.join(os.tmpdir(), 'ballista-serve-'));
  fs.writeFileSync(path.join(site, 'index.html'), '<!doctype html><title>t</title>');
  fs.writeFileSync(path.join(site, 'game.js'), script);
  fs.writeFileSync(path.join(site, 'game.js.br'), zlib.brotliCompressSync(script));
  fs.writeFileSync(path.join(site, 'game.js.gz'), zlib.gzipSync(script));
  fs.writeFileSync(path.join(site, 'game.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]));
  fs.writeFileSync(path.join(os.tmpdir(), 'ballista-outside.txt'), 'secret');
  server = spawn('python3', [path.join(repo, 'scripts/serve-web.py'), '--port', '0', site],
                 {stdio: ['ignore', 'pipe', 'inherit']});
  const killer = setTimeout(() => server.kill(), 120000);
  killer.unref();
  port = await new Promise((resolve, reject) => {
    let said = '';
    server.stdout.on('data', (chunk) => {
      said += chunk;
      const found = said.match(/127\.0\.0\.1:(\d+)\//);
      if (found) resolve(parseInt(found[1], 10));
    });
    server.on('exit', (code) => reject(new Error(`serve-web.py exited with ${code}`)));
  });
});

after(() => {
  if (server) server.kill();
  if (site) fs.rmSync(site, {recursive: true, force: true});
});

function Get(name, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get({host: '127.0.0.1', port, path: name, headers}, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({status: response.statusCode, headers: response.headers,
                                         body: Buffer.concat(chunks)}));
    }).on('error', reject);
  });
}

test('each file goes out in the best encoding the browser accepts', async () => {
  const cases = [
    ['gzip, deflate, br', 'br', (body) => zlib.brotliDecompressSync(body)],
    ['gzip', 'gzip', (body) => zlib.gunzipSync(body)],
    ['br;q=0, gzip;q=1.0', 'gzip', (body) => zlib.gunzipSync(body)],
    ['', undefined, (body) => body],
    ['br;q=0, gzip;q=0', undefined, (body) => body],
  ];
  for (const [accept, encoding, decode] of cases) {
    const answer = await Get('/game.js', {'Accept-Encoding': accept});
    assert.equal(answer.status, 200);
    assert.equal(answer.headers['content-encoding'], encoding, `Accept-Encoding: ${accept}`);
    assert.equal(decode(answer.body).toString(), script);
    assert.equal(answer.headers['vary'], 'Accept-Encoding');
    assert.equal(answer.headers['cache-control'], 'no-cache');
    assert.match(answer.headers['content-type'], /^text\/javascript/);
    assert.match(answer.headers['content-security-policy'], /'wasm-unsafe-eval'/);
  }
  // Without a compressed copy the file goes out as it is.
  const wasm = await Get('/game.wasm', {'Accept-Encoding': 'br, gzip'});
  assert.equal(wasm.headers['content-type'], 'application/wasm');
  assert.equal(wasm.headers['content-encoding'], undefined);
  assert.equal((await Get('/', {})).headers['content-type'], 'text/html; charset=utf-8');
});

test('an unchanged file is a 304, and nothing outside the site is served', async () => {
  const first = await Get('/game.js', {'Accept-Encoding': 'br'});
  const again = await Get('/game.js', {'Accept-Encoding': 'br', 'If-None-Match': first.headers.etag});
  assert.equal(again.status, 304);
  assert.equal(again.body.length, 0);
  const other = await Get('/game.js', {'Accept-Encoding': 'gzip', 'If-None-Match': first.headers.etag});
  assert.equal(other.status, 200, 'the tag of one encoding matched another');
  for (const name of ['/../ballista-outside.txt', '/%2e%2e/ballista-outside.txt', '/game.js.br',
                      '/missing.js']) {
    assert.equal((await Get(name)).status, 404, name);
  }
});
