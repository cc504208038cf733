// The browser build in a real browser: serves build-web/ on 127.0.0.1,
// opens it in headless Chromium (the system's, through puppeteer-core) at a
// phone's viewport with touch, plays levels with touch swipes, reads the
// game's trace from the console and its state from the page's dump, checks
// that progress survives a reload and that the page loads offline once it
// has loaded, and saves screenshots in build-web-screenshots/.
//
//   node --test tests/web/          (after scripts/build-web)
// CHROMIUM=/path/to/chromium picks the browser (tests/web/chromium.mjs).

import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { GamePage, gameSite, phone, root, solution } from './game_page.mjs';

const game = gameSite();
const open = (query) => game.open(query);

const strokes = { U: [0, -140], D: [0, 140], L: [-140, 0], R: [140, 0] };

test('block: level 1 played with touch swipes is won, and the unlock survives a reload', { timeout: 180000 },
     async () => {
  const g = await open('game=block');
  await g.screenshot('block-menu.png');
  const sound = () => g.page.evaluate(() => Module.SDL2?.audioContext?.state);
  assert.equal(await sound(), 'suspended', 'no sound before the player touches the page');
  await g.tap('Canvas/Menu/Play');
  await g.until('the sound to start with the first tap', async () => (await sound()) === 'running');
  await g.until('the level selection', () => g.shown('Canvas/LevelSelection'));
  await g.tap('Canvas/LevelSelection/1');
  await g.until('level 1', () => g.shown('Canvas/InGame'));

  // Each roll ends with its sound: the swipe's, or the win's for the last.
  const rollEnd = /^\d+ sound (swipe|complete)$/;
  const moves = solution('levels/block/01.txt');
  for (const [i, m] of moves.entries()) {
    const rolls = g.count(rollEnd);
    await g.swipe(...strokes[m]);
    await g.waitFor(rollEnd, { after: rolls, timeout: 5000 });
    if (i === 1) await g.screenshot('block-level-1.png');
  }
  await g.waitFor(/^\d+ sound complete$/);
  await g.until('the level-complete panel', () => g.shown('Canvas/LevelComplete'));
  await new Promise((r) => setTimeout(r, 400));  // the panel's fade-in
  await g.screenshot('block-level-complete.png');
  assert.equal((await g.dump()).store['2'], '1', 'level 2 unlocked');

  await g.load();
  assert.equal((await g.dump()).store['2'], '1', 'the unlock read back after the reload');
  await g.tap('Canvas/Menu/Play');
  await g.until('the level selection', () => g.shown('Canvas/LevelSelection'));
  await g.tap('Canvas/LevelSelection/2');
  await g.until('level 2, unlocked before the reload', () => g.shown('2'));
  await g.page.close();
});

test('paint: level 1 played with touch swipes is won, and the level counter survives a reload', { timeout: 120000 },
     async () => {
  const g = await open('game=paint');
  await g.screenshot('paint-menu.png');
  await g.tap('Canvas/Play');
  await g.waitFor(/^\d+ scene Level1$/);
  const strokes = { W: [0, -140], A: [-140, 0], S: [0, 140], D: [140, 0] };
  const swipeLogged = /^\d+ log (left|right|up|down) swipe here\.\.\.$/;
  const moves = solution('levels/paint/01.txt');
  const cubes = () => g.fields('Cubes', 'GridCubes');
  for (const [i, m] of moves.entries()) {
    const before = g.count(swipeLogged);
    const steps = (await cubes()).moveCount;
    await g.swipe(...strokes[m]);
    await g.waitFor(swipeLogged, { after: before, timeout: 5000 });
    // A swipe while the cubes move is ignored: the next waits for this step's end.
    await g.until(`step ${i + 1} done`, async () => {
      const c = await cubes();
      return c.moveCount === steps + 1 && !c.busy;
    });
    if (i === 0) await g.screenshot('paint-level-1.png');
  }
  await g.waitFor(/^\d+ ad interstitial$/);
  await g.until('the win screen', () => g.shown('Canvas/GameWin'));
  await new Promise((r) => setTimeout(r, 400));  // the panel's fade-in
  await g.screenshot('paint-win.png');
  assert.equal((await g.dump()).store.Level, 2);

  await g.load();
  const menu = await g.dump();
  assert.equal(menu.store.Level, 2, 'the counter read back after the reload');
  const label = menu.objects['Canvas/Level'].components.find((c) => c.type === 'Text');
  assert.equal(label.text, 'LEVEL 2');
  await g.tap('Canvas/Play');
  await g.waitFor(/^\d+ scene Level2$/);
  await g.page.close();
});

test('classic: course 1 played with finger drags reaches its end marker', { timeout: 120000 }, async () => {
  const g = await open('game=classic');
  await g.tap('Canvas/Start/Button');
  await g.until('the continue panel', () => g.shown('Canvas/Start/Continue/Button'));
  await g.tap('Canvas/Start/Continue/Button');
  await g.until('course 1', () => g.shown('Level1'));
  const course = fs.readFileSync(path.join(root, 'levels', 'classic', 'courses.txt'), 'utf8')
    .split('\n').map((l) => l.replace(/#.*/, '').trim().split(/\s+/)).find((w) => w[0] === '1');
  const drags = { R: [120, 0], L: [-120, 0], F: [0, -120], B: [0, 120] };
  const moving = async () => (await g.fields('Block1', 'PlayerMovement')).isMoving;
  for (const [i, d] of [...course[1]].entries()) {
    await g.swipe(...drags[d]);
    // A roll takes a second; a drag during it would wait for its end, so wait
    // here and see each roll start and end.
    await g.until(`roll ${i + 1} to start`, moving);
    await g.until(`roll ${i + 1} to end`, async () => !(await moving()));
    if (i === 1) await g.screenshot('classic-course-1.png');
  }
  await g.waitFor(/^\d+ log Completed$/);
  await g.until('the next-level panel', () => g.shown('Canvas/NextLevel'));
  assert.equal(g.count(/fell off the course/), 0);
  await new Promise((r) => setTimeout(r, 400));
  await g.screenshot('classic-completed.png');
  await g.page.close();
});

test('without a game the page opens the first screen', { timeout: 60000 }, async () => {
  const g = await open('');
  assert.equal(g.count(/^0 scene hub$/), 1, g.lines.join('\n'));
  await g.screenshot('hub.png');
  // Quit, confirmed, stops the game (a page cannot close its tab); the page says so.
  await g.tap('Canvas/Hub/Quit');
  await g.until('the quit confirmation', () => g.shown('Canvas/Quit'));
  await g.tap('Canvas/Quit/Quit');
  await g.until('the page to say the game stopped', () =>
    g.page.evaluate(() => document.getElementById('status').textContent.includes('You left the game')));
  await g.page.close();
});

test('a game the data does not have is named on the page, not a blank screen', { timeout: 60000 }, async () => {
  const page = await game.browser.newPage();
  await page.setViewport(phone);
  await page.goto(`${game.base}/index.html?game=nosuchgame`);
  await page.waitForFunction(() => document.getElementById('problem').style.display === 'block', { timeout: 30000 });
  const text = await page.evaluate(() => document.getElementById('problem').textContent);
  assert.match(text, /nosuchgame/);
  await page.close();
});

test('the page loads and plays offline once it has loaded', { timeout: 60000 }, async () => {
  const g = await open('game=block');
  await g.page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    while (!navigator.serviceWorker.controller) await new Promise((r) => setTimeout(r, 50));
  });
  await g.page.setOfflineMode(true);
  await g.load();
  await g.tap('Canvas/Menu/Play');
  await g.until('the level selection, offline', () => g.shown('Canvas/LevelSelection'));
  await g.page.setOfflineMode(false);
  await g.page.close();
});

test('the canvas fills the screen at its pixel density, in portrait and in landscape', { timeout: 60000 }, async () => {
  const g = await open('game=block');
  assert.equal(await g.page.evaluate(() => getComputedStyle(document.getElementById('loading')).display), 'none',
               'the loading screen goes once the game runs');
  for (const [w, h] of [[phone.width, phone.height], [phone.height, phone.width]]) {
    await g.page.setViewport({ ...phone, width: w, height: h });
    await g.until(`a ${w} x ${h} canvas`, () => g.page.evaluate((w, h) => {
      const c = document.getElementById('canvas');
      return c.width === w * 2 && c.height === h * 2 && c.clientWidth === w && c.clientHeight === h;
    }, w, h));
    // The menu's button stays on the screen whatever the shape.
    const r = await g.rect('Canvas/Menu/Play');
    assert.ok(r.x >= 0 && r.y >= 0 && r.x + r.width <= w && r.y + r.height <= h, JSON.stringify(r));
  }
  await g.screenshot('block-landscape.png');
  await g.page.close();
});

test('the paint menu hides the links it has no address for, and Privacy opens the page shipped with the game, offline too',
     { timeout: 60000 }, async () => {
  const g = await open('game=paint');
  await g.until('the menu\'s first frame', async () => (await g.dump()).frame > 0);
  for (const p of ['Canvas/RateUs', 'Canvas/MoreGames']) assert.equal(await g.rectOrNull(p), null, `${p} is hidden`);
  await g.page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    while (!navigator.serviceWorker.controller) await new Promise((r) => setTimeout(r, 50));
  });
  const opened = game.browser.waitForTarget((t) => t.url().endsWith('/pages/privacy.html'), { timeout: 10000 });
  await g.tap('Canvas/Privacy');
  const privacy = await (await opened).page();
  await privacy.waitForFunction(() => document.readyState === 'complete');
  assert.match(await privacy.evaluate(() => document.body.innerText), /sends nothing anywhere/);
  // Served by the offline copy, which holds it with the game's files.
  assert.ok(await privacy.evaluate(() => navigator.serviceWorker.controller !== null), 'the page is in the offline copy');
  assert.equal(g.count(/example/), 0, 'no placeholder address in the trace');
  await privacy.close();
  await g.page.close();
});

test('the page can be added to a home screen: its manifest, icons and favicon load, and it asks for nothing missing',
     { timeout: 60000 }, async () => {
  const missing = [];
  const g = await GamePage.open(game.browser, `${game.base}/index.html?game=block`, (page) => {
    page.on('response', (r) => { if (r.status() >= 400) missing.push(`${r.status()} ${r.url()}`); });
  });
  await g.page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    while (!navigator.serviceWorker.controller) await new Promise((r) => setTimeout(r, 50));
  });
  const manifest = await g.cdp.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, []);
  const parsed = JSON.parse(manifest.data);
  assert.equal(parsed.display, 'fullscreen', 'opens full screen from the home screen');
  // What the browser itself says keeps it from being installed (none: it can be).
  assert.deepEqual((await g.cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
  const icons = [...parsed.icons.map((i) => [i.src, i.sizes]), ['favicon.ico', ''], ['icons/icon-180.png', '180x180']];
  for (const [src, sizes] of icons) {
    const got = await g.page.evaluate(async (src) => {
      const r = await fetch(src);
      const b = new Uint8Array(await r.arrayBuffer());
      const v = new DataView(b.buffer);
      return { ok: r.ok, png: b[1] === 0x50 && b[2] === 0x4e, w: b.length > 24 ? v.getUint32(16) : 0,
               h: b.length > 24 ? v.getUint32(20) : 0, ico: v.getUint16(2, true) === 1 };
    }, src);
    assert.ok(got.ok, src);
    if (sizes) assert.ok(got.png && `${got.w}x${got.h}` === sizes, `${src} is a PNG of ${sizes}: ${JSON.stringify(got)}`);
    else assert.ok(got.ico, `${src} is an icon file`);
  }
  await g.load();
  assert.deepEqual(missing, [], 'every file the page asks for is there');
  await g.page.close();
});
