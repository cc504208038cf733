// The pause panel in the browser (headless Chromium at a phone's viewport,
// after scripts/build-web): the page hidden pauses the game and the panel is
// drawn; the page shown again leaves it up until the player taps Resume (a
// player coming back from another tab or app finds the game waiting, not
// already moving). Every button of the pause and settings panels is at least
// 44 x 44 CSS pixels, the least a finger can be asked to hit.
//
//   node --test tests/web/

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch } from './chromium.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const site = path.join(root, 'build-web');
const shots = path.join(root, 'build-web-screenshots');
const phone = { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

let server, chromium, base;

before(async () => {
  assert.ok(fs.existsSync(path.join(site, 'tumble.wasm')), 'no build-web/: run scripts/build-web first');
  fs.mkdirSync(shots, { recursive: true });
  server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(site, name === '/' ? 'index.html' : name);
    if (!file.startsWith(site + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  base = `http://127.0.0.1:${server.address().port}`;
  chromium = await launch();
});

after(async () => {
  await chromium?.close();
  server?.close();
});

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function open(query) {
  const page = await chromium.browser.newPage();
  await page.setViewport(phone);
  const cdp = await page.createCDPSession();
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push('pageerror ' + e.message));
  await page.goto(`${base}/index.html?${query}`);
  const g = {
    page, lines,
    count: (re) => lines.filter((l) => re.test(l)).length,
    async dump() { return JSON.parse(await page.evaluate(() => Module.ccall('tumble_dump', 'string', [], []))); },
    async shown(p) {
      const o = (await g.dump()).objects[p];
      return Boolean(o && o.activeInHierarchy);
    },
    async until(what, check, timeout = 20000) {
      const end = Date.now() + timeout;
      while (!(await check())) {
        const broken = lines.find((l) => l.startsWith('pageerror '));
        if (broken) throw new Error(broken);
        if (Date.now() > end) throw new Error(`timed out waiting for ${what}; last lines:\n${lines.slice(-10).join('\n')}`);
        await sleep(50);
      }
    },
    async rect(p) {
      const text = await page.evaluate((o) => Module.ccall('tumble_widget_rect', 'string', ['string'], [o]), p);
      assert.ok(text, `no widget on screen at ${p}`);
      return JSON.parse(text);
    },
    async tap(p) {
      const r = await g.rect(p);
      const point = { x: r.x + r.width / 2, y: r.y + r.height / 2, id: 1 };
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
      await sleep(60);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    },
    // What a browser does when the tab goes to the background or comes back.
    async visibility(hidden) {
      await page.evaluate((h) => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
    },
  };
  await g.until('the first scene', async () => lines.some((l) => / scene /.test(l)));
  return g;
}

// The mean brightness of a screenshot's pixels (PNG decoded by the page itself).
async function brightness(g) {
  const png = await g.page.screenshot({ encoding: 'base64' });
  return g.page.evaluate(async (data) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const ctx = c.getContext('2d');
    ctx.drawImage(img, 0, 0);
    const px = ctx.getImageData(0, 0, c.width, c.height).data;
    let sum = 0;
    for (let i = 0; i < px.length; i += 4) sum += px[i] + px[i + 1] + px[i + 2];
    return sum / (px.length / 4) / 3;
  }, png);
}

test('hiding the page pauses the game and draws the panel; showing it again waits for Resume', { timeout: 120000 },
     async () => {
  const g = await open('game=block');
  await g.tap('Canvas/Menu/Play');
  await g.until('the level selection', () => g.shown('Canvas/LevelSelection'));
  await g.tap('Canvas/LevelSelection/1');
  await g.until('level 1', () => g.shown('Canvas/InGame'));
  await sleep(800);  // the tiles risen in, the widgets faded in
  const playing = await brightness(g);

  await g.visibility(true);
  await g.until('pause on', async () => g.count(/^\d+ pause on$/) === 1);
  assert.ok(await g.shown('Canvas/Paused'), 'the pause panel is up');
  const time = (await g.dump()).time;
  await g.visibility(false);
  await sleep(600);  // the panel's fade-in, and time for a game that would run on
  await g.page.screenshot({ path: path.join(shots, 'web-paused.png') });
  assert.ok(await brightness(g) < playing - 40, 'the panel is drawn over the game');
  assert.ok(await g.shown('Canvas/Paused'), 'still paused once the page shows again');
  assert.equal(g.count(/^\d+ pause off$/), 0);
  assert.equal((await g.dump()).time, time, 'no game time passed');

  await g.tap('Canvas/Paused/Resume');
  await g.until('pause off', async () => g.count(/^\d+ pause off$/) === 1);
  await g.until('game time again', async () => (await g.dump()).time > time);
  assert.ok(!(await g.shown('Canvas/Paused')));
  await g.page.close();
});

test('every button of the pause and settings panels is at least 44 x 44 CSS pixels', { timeout: 120000 }, async () => {
  const games = [
    { query: 'game=block', enter: ['Canvas/Menu/Play', 'Canvas/LevelSelection/1'], pause: 'Canvas/InGame/Pause' },
    { query: 'game=paint', enter: ['Canvas/Play'], pause: 'Canvas/Hud/Pause' },
    { query: 'game=classic', enter: ['Canvas/Start/Button', 'Canvas/Start/Continue/Button'], pause: 'Canvas/Hud/Pause' },
  ];
  for (const game of games) {
    const g = await open(game.query);
    for (const b of game.enter) {
      await g.until(b, () => g.shown(b));
      await g.tap(b);
    }
    await g.until('the pause button', () => g.shown(game.pause));
    const sized = async (p) => {
      const r = await g.rect(p);
      assert.ok(r.width >= 44 && r.height >= 44, `${game.query} ${p}: ${r.width} x ${r.height} CSS pixels`);
    };
    await sized(game.pause);
    await g.tap(game.pause);
    await g.until('the pause panel', () => g.shown('Canvas/Paused'));
    for (const b of ['Resume', 'Restart', 'Levels', 'Settings', 'Home']) await sized(`Canvas/Paused/${b}`);
    await g.tap('Canvas/Paused/Settings');
    await g.until('the settings panel', () => g.shown('Canvas/Settings'));
    for (const b of ['Sound', 'Music', 'Motion', 'HintsAuto', 'HintsTouch', 'HintsKeys', 'Back'])
      await sized(`Canvas/Settings/${b}`);
    await g.page.close();
  }
});
