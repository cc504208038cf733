// How long the browser version takes to its first drawn frame, and where
// the time goes, in headless Chromium (the system's) at a phone's viewport
// (390 x 844 CSS pixels, pixel ratio 2, touch). Each run opens the page in
// a new browser context (empty cache, no service worker), so every run
// downloads, compiles and loads from scratch; the folders take turns run
// by run (A B A B ...), so a drift of the shared machine touches all alike.
//
//   node bench/web_first_frame.mjs [--runs N] [--json] DIR [DIR ...]
//
// DIR is a built page (build-web/ of scripts/build-web). Printed for each,
// median and range over the runs, in ms from the start of navigation:
//   wasm, data    the program's and the data package's download done
//   compiled      WebAssembly compiled and instantiated
//   main          main() starts: the data package unpacked into the file system
//   ready         main() has opened the window and loaded the first scene
//   first draw    the game's first draw call (its first frame being drawn)
//   first frame   the first frame that draws the game has been handed to the
//                 screen (the animation frame after its first draw call)
// and the sizes of the files as served (and gzipped). --json prints one JSON
// object instead, for bench/compare-commits.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import { launch } from '../tests/web/chromium.mjs';

const args = process.argv.slice(2);
let runs = 7, json = false;
const dirs = [];
for (let i = 0; i < args.length; i++) {
  if (args[i] === '--runs') runs = Number(args[++i]);
  else if (args[i] === '--json') json = true;
  else dirs.push(path.resolve(args[i]));
}
if (!dirs.length || !(runs >= 1)) {
  console.error('usage: node bench/web_first_frame.mjs [--runs N] [--json] DIR [DIR ...]');
  process.exit(2);
}
for (const dir of dirs) {
  if (!fs.existsSync(path.join(dir, 'index.html'))) {
    console.error(`web_first_frame: ${dir} holds no built page (scripts/build-web)`);
    process.exit(2);
  }
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.json': 'application/json' };
// One server a folder, each its own origin; files as a static host serves them.
function serve(dir) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(dir, name);
    if (!file.startsWith(dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream',
                         'Cache-Control': 'no-cache' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok(server)));
}

// Runs in the page before its own scripts: notes when each step ends.
function probe() {
  const marks = {};
  window.__marks = marks;
  const now = () => performance.now();
  for (const name of ['instantiateStreaming', 'instantiate']) {
    const original = WebAssembly[name];
    if (!original) continue;
    WebAssembly[name] = function (...a) {
      return original.apply(this, a).then((r) => { marks.compiled ??= now(); return r; });
    };
  }
  // The page's `var Module = {...}` assigns through this setter, which adds the hooks.
  let module;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get: () => module,
    set: (m) => {
      module = m;
      const ready = m.onGameReady;
      m.onGameReady = function (...a) { marks.ready ??= now(); return ready?.apply(this, a); };
      m.preRun = [].concat(m.preRun ?? []);
      m.onRuntimeInitialized = () => { marks.main ??= now(); };
    },
  });
  const first = () => {
    if (marks.draw !== undefined) return;
    marks.draw = now();
    requestAnimationFrame(() => { marks.frame = now(); });
  };
  for (const proto of [WebGL2RenderingContext.prototype]) {
    for (const name of ['drawArrays', 'drawElements', 'drawArraysInstanced', 'drawElementsInstanced']) {
      const original = proto[name];
      proto[name] = function (...a) { first(); return original.apply(this, a); };
    }
  }
}

async function measure(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    await page.evaluateOnNewDocument(probe);
    await page.goto(url);
    await page.waitForFunction(() => window.__marks?.frame !== undefined, { timeout: 60000, polling: 50 });
    return await page.evaluate(() => {
      const m = window.__marks;
      // Newer pages ask for their files by version (tumble.wasm?v=...).
      const done = (file) => performance.getEntriesByType('resource')
        .find((e) => new URL(e.name).pathname.endsWith(file))?.responseEnd;
      return { wasm: done('/tumble.wasm'), data: done('/tumble.data'), compiled: m.compiled, main: m.main,
               ready: m.ready, 'first draw': m.draw, 'first frame': m.frame };
    });
  } finally {
    await context.close();
  }
}

// As build-web counts: gzip -9 where there is one (zlib's level 9 comes out a little larger).
function gzipped(file) {
  try {
    return execFileSync('gzip', ['-9c', file], { maxBuffer: 1 << 28 }).length;
  } catch {
    return zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
  }
}

function sizes(dir) {
  const out = {};
  for (const f of ['tumble.wasm', 'tumble.data', 'tumble.js']) {
    const file = path.join(dir, f);
    out[f] = { bytes: fs.statSync(file).size, gzipped: gzipped(file) };
  }
  return out;
}

const stats = (xs) => {
  const s = xs.filter((x) => x !== undefined).sort((a, b) => a - b);
  return s.length ? { median: s[s.length >> 1], min: s[0], max: s[s.length - 1] } : null;
};

const servers = await Promise.all(dirs.map(serve));
const chromium = await launch();
const results = dirs.map(() => []);
try {
  // One run each before counting: the browser's own start-up and first GPU process belong to no build.
  for (const [i] of dirs.entries()) await measure(chromium.browser, `http://127.0.0.1:${servers[i].address().port}/?game=block`);
  for (let r = 0; r < runs; r++) {
    for (const [i] of dirs.entries())
      results[i].push(await measure(chromium.browser, `http://127.0.0.1:${servers[i].address().port}/?game=block`));
  }
} finally {
  await chromium.close();
  servers.forEach((s) => s.close());
}

const steps = ['wasm', 'data', 'compiled', 'main', 'ready', 'first draw', 'first frame'];
const report = dirs.map((dir, i) => ({
  dir, sizes: sizes(dir),
  runs: results[i],
  steps: Object.fromEntries(steps.map((s) => [s, stats(results[i].map((r) => r[s]))])),
}));
if (json) {
  console.log(JSON.stringify(report));
} else {
  const ms = (x) => x === undefined ? '-' : `${Math.round(x)}`;
  console.log(`first drawn frame, headless Chromium, 390 x 844 at pixel ratio 2, ${runs} runs each, alternating`);
  for (const r of report) {
    console.log(`\n${r.dir}`);
    for (const [f, s] of Object.entries(r.sizes))
      console.log(`  ${f.padEnd(12)} ${s.bytes.toLocaleString('en')} B (${s.gzipped.toLocaleString('en')} gzipped)`);
    for (const s of steps) {
      const v = r.steps[s];
      console.log(`  ${s.padEnd(12)} ${v ? `median ${ms(v.median)} ms  (range ${ms(v.min)} .. ${ms(v.max)})` : '-'}`);
    }
  }
}
