// What the browser tests share: a server for a build folder, the system's
// Chromium (chromium.mjs), and one page of the game with its console trace,
// its state dump and touch.
import assert from 'node:assert/strict';
import { after, before } from 'node:test';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const site = path.join(root, 'build-web');
export const shots = path.join(root, 'build-web-screenshots');
export const phone = { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.png': 'image/png', '.ico': 'image/x-icon',
                '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml' };

// Serves `folder` (server.folder may be changed to serve another) on
// 127.0.0.1 with one kind of caching headers:
//   'none'           no validators and no Cache-Control
//   'last-modified'  Last-Modified from the file and 304 to If-Modified-Since, no
//                    Cache-Control: what `python3 -m http.server` sends
//   'no-cache'       Cache-Control: no-cache beside Last-Modified
export function serve(folder, headers = 'none') {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(server.folder, name === '/' ? 'index.html' : name);
    if (!file.startsWith(server.folder + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    const head = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' };
    if (headers !== 'none') {
      const modified = new Date(Math.floor(fs.statSync(file).mtimeMs / 1000) * 1000);
      head['Last-Modified'] = modified.toUTCString();
      if (headers === 'no-cache') head['Cache-Control'] = 'no-cache';
      const since = Date.parse(req.headers['if-modified-since'] || '');
      if (!Number.isNaN(since) && modified.getTime() <= since) {
        res.writeHead(304, head).end();
        return;
      }
    }
    res.writeHead(200, head);
    fs.createReadStream(file).pipe(res);
  });
  server.folder = folder;
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

export const address = (server) => `http://127.0.0.1:${server.address().port}`;

// What a test file of the game site needs: build-web/ served and Chromium
// launched before its tests, both closed after them. The fields fill in
// when the file's tests start; `open(query)` opens index.html?query.
export function gameSite() {
  const s = {
    server: null, chromium: null, browser: null, base: '',
    open: (query, prepare) => GamePage.open(s.browser, `${s.base}/index.html?${query}`, prepare),
  };
  before(async () => {
    assert.ok(fs.existsSync(path.join(site, 'tumble.wasm')), 'no build-web/: run scripts/build-web first');
    s.server = await serve(site);
    s.base = address(s.server);
    const { launch } = await import('./chromium.mjs');
    s.chromium = await launch();
    s.browser = s.chromium.browser;
  });
  after(async () => {
    await s.chromium?.close();
    s.server?.close();
  });
  return s;
}

export const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// One page of the game: its console trace, its dump, and touch.
export class GamePage {
  // `url`: the page to open; `prepare(page)` runs before it loads (hooks, viewport).
  static async open(browser, url, prepare) {
    const g = new GamePage(await browser.newPage());
    await g.page.setViewport(phone);
    g.cdp = await g.page.createCDPSession();
    g.page.on('console', (m) => g.lines.push(m.text()));
    g.page.on('pageerror', (e) => g.lines.push('pageerror ' + e.message));
    if (prepare) await prepare(g.page);
    await g.load(url);
    return g;
  }
  constructor(page) {
    this.page = page;
    this.lines = [];
  }
  async load(url) {
    this.lines.length = 0;
    await (url ? this.page.goto(url) : this.page.reload());
    await this.waitFor(/^\d+ scene /);
  }
  count(re) { return this.lines.filter((l) => re.test(l)).length; }
  async waitFor(re, { after = 0, timeout = 30000 } = {}) {
    const end = Date.now() + timeout;
    while (this.count(re) <= after) {
      const broken = this.lines.find((l) => l.startsWith('pageerror '));
      if (broken) throw new Error(broken);
      if (Date.now() > end) throw new Error(`no ${re} in the trace; last lines:\n${this.lines.slice(-15).join('\n')}`);
      await pause(25);
    }
  }
  async dump() {
    const text = await this.page.evaluate(() => Module.ccall('tumble_dump', 'string', [], []));
    return JSON.parse(text);
  }
  async shown(objectPath) {
    const o = (await this.dump()).objects[objectPath];
    return Boolean(o && o.activeInHierarchy);
  }
  async until(what, check, timeout = 15000) {
    const end = Date.now() + timeout;
    while (!(await check())) {
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
      await pause(50);
    }
  }
  // The fields of the first component of `type` on an active object whose
  // path holds `name` (objects move under others as they roll).
  async fields(name, type) {
    const objects = (await this.dump()).objects;
    for (const [at, o] of Object.entries(objects)) {
      if (!at.split('/').includes(name) || !o.activeInHierarchy) continue;
      const c = o.components.find((x) => x.type === type);
      if (c) return c;
    }
    assert.fail(`no active ${type} on ${name}`);
  }
  // Where a widget is on the page, in CSS pixels from the top-left; null when it is not on screen.
  async rectOrNull(objectPath) {
    const text = await this.page.evaluate((p) => Module.ccall('tumble_widget_rect', 'string', ['string'], [p]),
                                          objectPath);
    return text ? JSON.parse(text) : null;
  }
  async rect(objectPath) {
    const r = await this.rectOrNull(objectPath);
    assert.ok(r, `no widget on screen at ${objectPath}`);
    return r;
  }
  async touch(type, points) {
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map((p) => ({ ...p, id: 1 })) });
  }
  async tap(objectPath) {
    const r = await this.rect(objectPath);
    const p = { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    await this.touch('touchStart', [p]);
    await pause(60);
    await this.touch('touchEnd', []);
  }
  // A finger stroke from the screen's middle, `dx`, `dy` CSS pixels long (y down).
  async swipe(dx, dy) {
    const x = phone.width / 2, y = phone.height / 2;
    await this.touch('touchStart', [{ x, y }]);
    for (let i = 1; i <= 5; i++) {
      await pause(16);
      await this.touch('touchMove', [{ x: x + (dx * i) / 5, y: y + (dy * i) / 5 }]);
    }
    await this.touch('touchEnd', []);
  }
  // What a browser does when the tab goes to the background or comes back.
  async visibility(hidden) {
    await this.page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
  }
  async screenshot(name) {
    fs.mkdirSync(shots, { recursive: true });
    await this.page.screenshot({ path: path.join(shots, name) });
  }
}

// The shortest solution of a board, from the WebAssembly command line.
export function solution(board) {
  const out = execFileSync(process.execPath, ['--no-experimental-fetch', path.join(root, 'build-wasm', 'tumble.js'),
                                              'solve', board], { cwd: root, encoding: 'utf8' });
  return out.split('\n')[0].trim().split(/\s+/);
}
