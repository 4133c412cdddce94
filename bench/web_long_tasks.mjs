// The page's main-thread tasks over 50 ms (no pass or fail) through a game
// as a person plays it: start-up to the first picture, the first key, the
// configuration screens, the start of a set, aiming, a shot and the
// computer's reply, and F3's new landscape. Each run counts them with a
// long-task observer, in a fresh profile, and finds each in a light trace
// (top-level tasks only) for the CPU time its thread spent: on a loaded
// machine a task waits for a core and lasts longer than its work. Then
// fully traced runs (with V8's sampling profiler) say what each task was:
// the trace events inside it and the functions its samples fell in. The
// full trace slows the page, so those runs' durations are not the figures.
//
// Usage: scripts/setup-web.sh && node bench/web_long_tasks.mjs [runs] [traced runs]
// (default 5 and 1). BALLISTA_WEB_SITE picks another built site: one linked
// with --profiling-funcs names the wasm's functions in the samples.
// BALLISTA_CPU_SLOWDOWN=N runs the page's main thread N times slower
// (DevTools' CPU throttling), for a slower machine than this one.
import fs from 'node:fs';
import os from 'node:os';

import {FreshProfile, GamePage, LaunchBrowser, ServeSite, sleep} from '../tests/web/page_driver.mjs';

const RUNS = parseInt(process.argv[2] || '5', 10);
const TRACED_RUNS = parseInt(process.argv[3] || '1', 10);
const LONG_MS = 50;
const SLOWDOWN = parseFloat(process.env.BALLISTA_CPU_SLOWDOWN || '1');
// Phases whose every task over this many ms the traced runs explain: F3
// once took 588 ms, so where its time goes is shown even when it is short.
const DETAILED = {F3: 10};
// Time after each step for what it started to finish (an idle callback,
// the next display frames).
const SETTLE_MS = 1500;

const LIGHT_CATEGORIES = ['toplevel', 'blink.user_timing'];
const TRACE_CATEGORIES = [
  'toplevel', 'devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8.execute',
  'blink.user_timing', 'disabled-by-default-v8.cpu_profiler',
];

const median = (values) => {
  if (values.length === 0) return 0;
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// Side 1 is aiming when its angle is in yellow.
const Aiming = (screen) => screen.inks[0].slice(12, 15).includes('#FFFF55');

// The battlefield below the panel, as a string that differs when any of its
// pixels does.
function Landscape(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 100, canvas.width, canvas.height - 100).data;
    let hash = 0;
    for (let i = 0; i < data.length; i += 4) hash = (Math.imul(hash, 31) + data[i] + data[i + 1]) | 0;
    return `${canvas.width}x${canvas.height} ${hash}`;
  });
}

async function WaitAiming(game, seconds = 60) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const screen = await game.Read();
    if (Aiming(screen)) return;
    if (screen.rows.join('\n').includes('Press any key')) await game.Keys('Space');
    if (Date.now() > deadline) throw new Error('side 1 never got to aim');
    await sleep(100);
  }
}

// The steps of the game, each a phase whose tasks are counted apart.
const PHASES = [
  ['start-up', async (game, url) => {
    await game.page.goto(url);
    await game.WaitFor('Game Configuration', 60);
  }],
  ['first key', async (game) => {
    await game.ChooseComputer();
  }],
  ['configuration', async (game) => {
    await game.ToScoresheet();
    await game.Keys('Insert');
    await game.WaitFor('Enter the new name below');
    await game.Type('Bench');
    await game.Keys('Enter');
    await game.WaitFor(/ 1 +Bench /);
  }],
  ['set start', async (game) => {
    await game.Keys('Enter');
    await game.WaitFor(/Round +1/, 60);
    await WaitAiming(game);
  }],
  ['aiming', async (game) => {
    await game.Keys('ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowDown', 'ArrowLeft', 'ArrowLeft',
                    'ArrowUp');
  }],
  ['firing', async (game) => {
    await game.Keys('Space');
    const deadline = Date.now() + 20000;
    while (Aiming(await game.Read())) {
      if (Date.now() > deadline) throw new Error('the shot was never fired');
      await sleep(50);
    }
    await WaitAiming(game);
  }],
  ['F3', async (game) => {
    const before = await Landscape(game.page);
    await game.Keys('F3');
    const deadline = Date.now() + 20000;
    while ((await Landscape(game.page)) === before) {
      if (Date.now() > deadline) throw new Error('F3 drew no new landscape');
      await sleep(50);
    }
    await WaitAiming(game);
  }],
];

// The page as the bench drives it: each script the bench runs in the page
// (reading the screen back) notes its span, so that a long task that was
// the bench's own is set apart from the game's.
function NotingPage(page) {
  const evaluate = (fn, ...args) => page.evaluate(`(() => {
    const began = performance.now();
    try {
      return (${fn})(...${JSON.stringify(args)});
    } finally {
      window.benchSpans.push([began, performance.now()]);
    }
  })()`);
  return new Proxy(page, {
    get(target, property) {
      if (property === 'evaluate') return evaluate;
      const value = Reflect.get(target, property);
      return typeof value === 'function' ? value.bind(target) : value;
    },
  });
}

// Whether `task` (start and duration, ms of the page's clock) ran one of
// the bench's scripts.
const BenchOwn = (task, spans) => spans.some(
    ([began, ended]) => task.start <= began + 1 && task.start + task.duration >= ended - 1);

// One game through every phase; each phase's long tasks (start and
// duration in ms of the page's clock), and the trace when `traced`.
async function PlayOnce(url, traced) {
  const profile = FreshProfile();
  const browser = await LaunchBrowser(profile);
  try {
    const page = await browser.newPage();
    if (SLOWDOWN !== 1) {
      await (await page.createCDPSession()).send('Emulation.setCPUThrottlingRate', {rate: SLOWDOWN});
    }
    await page.evaluateOnNewDocument(() => {
      window.benchSpans = [];
      window.benchLongTasks = [];
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) {
          window.benchLongTasks.push({start: entry.startTime, duration: entry.duration});
        }
      }).observe({type: 'longtask', buffered: true});
    });
    await page.setViewport({width: 1000, height: 700});
    await page.tracing.start({categories: traced ? TRACE_CATEGORIES : LIGHT_CATEGORIES});
    const game = new GamePage(NotingPage(page));
    const starts = [];
    for (const [name, step] of PHASES) {
      // The navigation's phase starts at the page's time origin.
      starts.push(name === 'start-up' ? 0 : await page.evaluate((mark) => {
        performance.mark(mark);
        return performance.now();
      }, `bench:${name}`));
      await step(game, url);
      await sleep(SETTLE_MS);
    }
    const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString('utf8'));
    const {tasks, spans} = await page.evaluate(
        () => ({tasks: window.benchLongTasks, spans: window.benchSpans}));
    const main = MainThread(trace, starts);
    for (const task of tasks) {
      const match = main.tasks.find((event) => Math.abs(event.start - task.start) < 3 &&
                                               Math.abs(event.duration - task.duration) < 3);
      task.cpu = match ? match.cpu : NaN;
    }
    const within = (index) => (task) => task.start >= starts[index] &&
                                        (index + 1 === starts.length || task.start < starts[index + 1]);
    const phases = PHASES.map(([name], index) => {
      const inPhase = tasks.filter(within(index));
      // The longest of the game's tasks in the trace, under 50 ms too: how
      // far each phase is from a long task.
      const longest = main.tasks.filter(within(index)).filter((task) => !BenchOwn(task, spans))
                          .reduce((top, task) => (task.duration > top.duration ? task : top),
                                  {duration: 0, cpu: 0});
      return {name, tasks: inPhase.filter((task) => !BenchOwn(task, spans)), longest,
              benchOwn: inPhase.filter((task) => BenchOwn(task, spans)).length};
    });
    if (game.problems.length) throw new Error(`the page reported: ${game.problems.join('; ')}`);
    return {phases, trace, starts, spans};
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

// --- what a traced task was ------------------------------------------------------

function Label(event) {
  const data = (event.args && (event.args.data || event.args.beginData)) || {};
  const file = (url) => (url ? url.replace(/^.*\//, '') : '');
  switch (event.name) {
    case 'FunctionCall':
      return `FunctionCall ${data.functionName || '(anonymous)'} ${file(data.url)}:${data.lineNumber ?? ''}`;
    case 'EvaluateScript':
    case 'v8.compile':
    case 'v8.compileModule':
      return `${event.name} ${file(data.url || (event.args && event.args.fileName))}`;
    case 'EventDispatch':
      return `EventDispatch ${data.type}`;
    case 'TimerFire':
    case 'FireAnimationFrame':
    case 'FireIdleCallback':
      return event.name;
    case 'ResourceSendRequest':
    case 'ResourceReceiveResponse':
      return `${event.name} ${file(data.url)}`;
    default:
      return event.name;
  }
}

// Complete events of one thread, with begin/end pairs joined.
function ThreadEvents(events, pid, tid) {
  const out = [];
  const open = [];
  for (const event of events) {
    if (event.pid !== pid || event.tid !== tid) continue;
    if (event.ph === 'X' && event.dur !== undefined) {
      out.push(event);
    } else if (event.ph === 'B') {
      open.push(event);
    } else if (event.ph === 'E') {
      const begin = open.pop();
      if (begin) {
        out.push({...begin, ph: 'X', dur: event.ts - begin.ts,
                  tdur: begin.tts === undefined ? undefined : event.tts - begin.tts});
      }
    }
  }
  return out.sort((a, b) => a.ts - b.ts || b.dur - a.dur);
}

// The events inside `task` as an indented list, those of at least `floor` µs.
function Breakdown(task, events, floor) {
  const inside = events.filter((event) => event !== task && event.ts >= task.ts &&
                                          event.ts + event.dur <= task.ts + task.dur &&
                                          event.dur >= floor && !/RunTask/.test(event.name));
  const lines = [];
  const stack = [];
  for (const event of inside) {
    while (stack.length && event.ts >= stack[stack.length - 1].ts + stack[stack.length - 1].dur) {
      stack.pop();
    }
    if (stack.length < 5) {
      const cpu = event.tdur === undefined ? '' : ` (${(event.tdur / 1000).toFixed(1)} CPU)`;
      lines.push(`${'  '.repeat(stack.length + 2)}${(event.dur / 1000).toFixed(1)} ms${cpu} ${Label(event)}`);
    }
    stack.push(event);
  }
  return lines;
}

// The sampling profiler's samples of one thread: [time µs, function].
function Samples(events, pid, tid) {
  const profiles = new Map();
  for (const event of events) {
    if (event.name === 'Profile' && event.pid === pid && event.tid === tid) {
      profiles.set(`${event.pid} ${event.id}`, {time: event.args.data.startTime, nodes: new Map(), samples: []});
    }
  }
  for (const event of events) {
    const profile = event.name === 'ProfileChunk' && profiles.get(`${event.pid} ${event.id}`);
    if (!profile) continue;
    const data = event.args.data;
    const cpu = data.cpuProfile || {};
    for (const node of cpu.nodes || []) {
      const frame = node.callFrame;
      const file = frame.url ? ` ${frame.url.replace(/^.*\//, '')}` : '';
      profile.nodes.set(node.id, {name: `${frame.functionName || '(anonymous)'}${file}`,
                                  parent: node.parent});
    }
    const deltas = data.timeDeltas || [];
    (cpu.samples || []).forEach((node, index) => {
      profile.time += deltas[index] || 0;
      profile.samples.push([profile.time, node]);
    });
  }
  // A sample as its function and the two that called it: the wasm's own
  // functions often run inside the runtime's wrappers.
  const stack = (nodes, id) => {
    const names = [];
    for (let node = nodes.get(id); node && names.length < 3; node = nodes.get(node.parent)) {
      names.push(node.name);
    }
    return names.join(' < ') || `node ${id}`;
  };
  const samples = [];
  for (const profile of profiles.values()) {
    for (const [time, node] of profile.samples) samples.push([time, stack(profile.nodes, node)]);
  }
  return samples.sort((a, b) => a[0] - b[0]);
}

// The functions the samples inside `task` fell in, the most frequent first.
function SampledFunctions(task, samples) {
  const inside = samples.filter(([time]) => time >= task.ts && time <= task.ts + task.dur);
  const counts = new Map();
  for (const [, name] of inside) counts.set(name, (counts.get(name) || 0) + 1);
  return [...counts.entries()].sort((a, b) => b[1] - a[1]).slice(0, 4).map(
      ([name, count]) => `${Math.round((100 * count) / inside.length)} % ${name}`);
}

// The page's main thread in the trace (where the bench's marks are): its
// events, and its top-level tasks in ms of the page's clock with their CPU
// time.
function MainThread(trace, starts) {
  const events = trace.traceEvents;
  const marks = events.filter((event) => event.name && event.name.startsWith('bench:'));
  if (marks.length === 0) throw new Error('the trace holds none of the phase marks');
  const {pid, tid} = marks[0];
  // The trace's clock against the page's: a mark's time in each.
  const firstMark = marks.find((event) => event.name === `bench:${PHASES[1][0]}`);
  const offset = firstMark.ts - starts[1] * 1000;
  const thread = ThreadEvents(events, pid, tid);
  const tasks = [];
  let outer = -1;
  for (const event of thread) {
    if (!/RunTask/.test(event.name) || event.ts < outer) continue;
    outer = event.ts + event.dur;
    tasks.push({event, start: (event.ts - offset) / 1000, duration: event.dur / 1000,
                cpu: event.tdur === undefined ? NaN : event.tdur / 1000});
  }
  return {pid, tid, thread, tasks};
}

// Each traced long task with its phase, its events and its samples.
function Attribute({trace, starts, spans}) {
  const {pid, tid, thread, tasks} = MainThread(trace, starts);
  const samples = Samples(trace.traceEvents, pid, tid);
  const report = [];
  for (const {event, start: pageTime} of tasks) {
    let phase = 0;
    while (phase + 1 < starts.length && pageTime >= starts[phase + 1]) ++phase;
    if (event.dur < (DETAILED[PHASES[phase][0]] ?? LONG_MS) * 1000) continue;
    // Its thread's CPU time beside the wall time: on a loaded machine the
    // thread waits for a core, and the task looks longer than its work.
    const cpu = event.tdur === undefined ? '' : ` (${(event.tdur / 1000).toFixed(0)} ms of CPU)`;
    const heading = `  ${PHASES[phase][0]}: ${(event.dur / 1000).toFixed(0)} ms${cpu} at ` +
                    `${pageTime.toFixed(0)} ms`;
    if (BenchOwn({start: pageTime, duration: event.dur / 1000}, spans)) {
      report.push(`${heading}, the bench reading the screen`);
      continue;
    }
    report.push(heading);
    report.push(...Breakdown(event, thread, Math.max(2000, event.dur / 20)));
    const sampled = SampledFunctions(event, samples);
    for (const line of sampled) report.push(`    sampled ${line}`);
  }
  return report;
}

// --- the runs -----------------------------------------------------------------------

const {server, url} = await ServeSite();
try {
  const loads = [os.loadavg()[0]];
  console.log(`machine: ${os.cpus().length} x ${os.cpus()[0].model}, load ${loads[0].toFixed(2)}` +
              `${SLOWDOWN !== 1 ? `, the page's CPU slowed ${SLOWDOWN} times` : ''}`);
  const runs = [];
  for (let i = 0; i < RUNS; ++i) {
    const {phases} = await PlayOnce(url);
    loads.push(os.loadavg()[0]);
    runs.push(phases);
    console.log(`run ${i + 1}, tasks over ${LONG_MS} ms as wall/CPU ms: ${phases.map(({name, tasks}) =>
        `${name} [${tasks.map((task) => `${task.duration.toFixed(0)}/${Number.isNaN(task.cpu) ? '?' : task.cpu.toFixed(0)}`)
                         .join(', ')}]`).join('; ')}; ` +
                `the bench's own reads of the screen: ${
                    phases.reduce((sum, phase) => sum + phase.benchOwn, 0)}`);
  }
  if (RUNS > 0) {
    console.log('(? where the trace held no task that matched)');
    console.log(`the longest task of each phase, any length, as wall/CPU ms: median of ${RUNS} ` +
                `runs, and the longest of them`);
    PHASES.forEach(([name], index) => {
      const longest = runs.map((phases) => phases[index].longest);
      const top = longest.reduce((a, b) => (b.duration > a.duration ? b : a));
      const cpu = (task) => (Number.isNaN(task.cpu) ? '?' : task.cpu.toFixed(0));
      console.log(`  ${name.padEnd(14)}${median(longest.map((task) => task.duration)).toFixed(0).padStart(5)}/` +
                  `${median(longest.map((task) => task.cpu || 0)).toFixed(0)}` +
                  `${top.duration.toFixed(0).padStart(7)}/${cpu(top)}`);
    });
    console.log(`medians of ${RUNS} runs: tasks over ${LONG_MS} ms, the longest of them (ms), ` +
                `their sum (ms); the most CPU one of them took (ms), tasks that took over ` +
                `${LONG_MS} ms of CPU`);
    PHASES.forEach(([name], index) => {
      const tasks = runs.map((phases) => phases[index].tasks);
      const figure = (of) => median(tasks.map(of)).toFixed(0).padStart(5);
      console.log(`  ${name.padEnd(14)}${figure((list) => list.length)}` +
                  `${figure((list) => Math.max(0, ...list.map((task) => task.duration)))}` +
                  `${figure((list) => list.reduce((sum, task) => sum + task.duration, 0))}` +
                  `${figure((list) => Math.max(0, ...list.map((task) => task.cpu || 0)))}` +
                  `${figure((list) => list.filter((task) => task.cpu > LONG_MS).length)}`);
    });
  }
  for (let i = 0; i < TRACED_RUNS; ++i) {
    const played = await PlayOnce(url, true);
    loads.push(os.loadavg()[0]);
    console.log(`traced run ${i + 1} (slowed by the trace), tasks over ${LONG_MS} ms, and in ` +
                `${Object.entries(DETAILED).map(([name, ms]) => `${name} over ${ms} ms`).join(', ')}:`);
    for (const line of Attribute(played)) console.log(line);
  }
  console.log(`load average (1 min) before and after each run: ${loads.map((l) => l.toFixed(2)).join(', ')}`);
} finally {
  server.close();
}
