// The online tests' other pieces: the real ballista-server serving the built
// site on a free loopback port, and the native player (online_opponent)
// that opens a room on it or joins one; each stopped by its id when the
// test ends.
import {spawn} from 'node:child_process';
import path from 'node:path';
import readline from 'node:readline';
import {fileURLToPath} from 'node:url';

import {SITE, sleep} from './page_driver.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const SERVER = process.env.BALLISTA_SERVER || path.join(repo, 'build/ballista-server');
const OPPONENT =
    process.env.BALLISTA_ONLINE_OPPONENT || path.join(repo, 'build/tests/online/online_opponent');

// A child process whose output lines are kept and awaited.
class Child {
  constructor(command, args, stream) {
    this.lines = [];
    this.waiters = [];
    this.process = spawn(command, args, {stdio: ['ignore', 'pipe', 'pipe']});
    this.exited = new Promise((resolve) => this.process.on('exit', resolve));
    const hear = (line) => {
      this.lines.push(line);
      this.waiters = this.waiters.filter((waiter) => !waiter(line));
    };
    readline.createInterface({input: this.process[stream]}).on('line', hear);
    const other = stream === 'stdout' ? 'stderr' : 'stdout';
    this.process[other].on('data', () => {});
  }

  // The first line that matches `pattern`, within `seconds`.
  Line(pattern, seconds) {
    const found = this.lines.find((line) => pattern.test(line));
    if (found) return Promise.resolve(found);
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        reject(new Error(`no line like ${pattern} in ${seconds} s; heard:\n${this.lines.join('\n')}`));
      }, seconds * 1000);
      this.waiters.push((line) => {
        if (!pattern.test(line)) return false;
        clearTimeout(timer);
        resolve(line);
        return true;
      });
    });
  }

  // SIGTERM, then SIGKILL if it has not gone within a few seconds.
  async Stop() {
    if (this.process.exitCode !== null || this.process.signalCode !== null) return;
    this.process.kill('SIGTERM');
    const gone = await Promise.race([this.exited.then(() => true), sleep(5000).then(() => false)]);
    if (!gone) this.process.kill('SIGKILL');
  }
}

// ballista-server on 127.0.0.1 and a free port, serving `site`.
export async function StartServer(site = SITE) {
  const server = new Child(SERVER, ['--bind', '127.0.0.1', '--port', '0', '--site', site],
                           'stderr');
  const listening = /listening on \[127\.0\.0\.1\]:(\d+)/;
  server.port = Number((await server.Line(listening, 20)).match(listening)[1]);
  server.url = `http://127.0.0.1:${server.port}/`;
  return server;
}

// The native player: opens a room as `name` with the game speed `speed`;
// its link is `opponent.link` once this resolves. `more` are its further
// arguments (--real-time-from ROUND).
export async function StartOpponent(server, name, speed, more = []) {
  const opponent =
      new Child(OPPONENT, [String(server.port), name, String(speed), ...more], 'stdout');
  const line = await opponent.Line(/^(link|failed) /, 30);
  if (line.startsWith('failed')) throw new Error(`the native player could not open a room: ${line}`);
  opponent.link = line.slice('link '.length);
  return opponent;
}

// A second native player, who takes the free seat of the room `code`.
export function JoinOpponent(server, name, code, more = []) {
  return new Child(OPPONENT, [String(server.port), name, '--join', code, ...more], 'stdout');
}
