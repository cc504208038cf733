// The browser game across updates, reloads and storage trouble, in headless
// Chromium: a new version replaces the old one whole, online and offline,
// whatever caching headers the server sends; progress written just before a
// reload or a tab close is there after it; storage that is refused or full
// loses nothing, says so once, and the game plays on.
//
//   node --test tests/web/          (after scripts/build-web)

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launch } from './chromium.mjs';
import { GamePage, address, root, serve, site } from './game_page.mjs';

let chromium, browser, work;
const servers = [];

before(async () => {
  assert.ok(fs.existsSync(path.join(site, 'tumble.wasm')), 'no build-web/: run scripts/build-web first');
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'tumble-versions-'));
  chromium = await launch();
  browser = chromium.browser;
});

after(async () => {
  await chromium?.close();
  for (const s of servers) s.close();
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

async function serveNew(folder, headers) {
  const s = await serve(folder, headers);
  servers.push(s);  // each on a port, an origin, of its own: its own offline copy and storage
  return s;
}

// A build of its own named `name`: build-web/ stamped anew, each of its files
// marked with the name (the page and the program set a global, the wasm
// carries a custom section and the data a tail), and dated `age` seconds ago.
function version(name, age) {
  const dir = path.join(work, name);
  fs.cpSync(site, dir, { recursive: true });
  for (const f of ['index.html', 'offline.js']) fs.copyFileSync(path.join(root, 'src/app/web', f), path.join(dir, f));
  const mark = `tumble-build=${name}`;
  const edit = (f, change) => fs.writeFileSync(path.join(dir, f), change(fs.readFileSync(path.join(dir, f))));
  edit('index.html', (b) => b.toString().replace('</head>', `<script>window.pageBuild = '${name}';</script>\n</head>`));
  edit('tumble.js', (b) => Buffer.concat([b, Buffer.from(`\nwindow.programBuild = '${name}';\n`)]));
  const section = Buffer.concat([Buffer.from([12]), Buffer.from('tumble-build'), Buffer.from(mark)]);
  edit('tumble.wasm', (b) => Buffer.concat([b, Buffer.from([0, section.length]), section]));
  edit('tumble.data', (b) => Buffer.concat([b, Buffer.from(mark)]));
  execFileSync(process.execPath, [path.join(root, 'scripts/web-stamp.mjs'), dir], { stdio: 'ignore' });
  const when = new Date(Date.now() - age * 1000);
  for (const f of fs.readdirSync(dir, { recursive: true })) fs.utimesSync(path.join(dir, f), when, when);
  return dir;
}

// Records the build of each file the page runs: the wasm and the data by
// their marks, as they arrive.
function watchBuilds(page) {
  return page.evaluateOnNewDocument(() => {
    window.fileBuilds = {};
    const mark = (url, buffer) => {
      const kind = /tumble\.(wasm|data)/.exec(url);
      if (!kind) return;
      const tail = new TextDecoder().decode(new Uint8Array(buffer).slice(-40));
      window.fileBuilds[kind[1]] = (/tumble-build=(\w+)/.exec(tail) || [])[1] || 'unmarked';
    };
    const fetch = window.fetch;
    window.fetch = async function(input, init) {
      const response = await fetch.call(this, input, init);
      mark(String(input.url || input), await response.clone().arrayBuffer());
      return response;
    };
    const send = XMLHttpRequest.prototype.send;
    XMLHttpRequest.prototype.send = function(...args) {
      this.addEventListener('load', () => {
        if (this.response instanceof ArrayBuffer) mark(this.responseURL, this.response);
      });
      return send.apply(this, args);
    };
  });
}

// The one build the running page is made of; fails on a mix.
async function runningBuild(g) {
  const seen = await g.page.evaluate(() => ({ page: window.pageBuild, program: window.programBuild,
                                               ...window.fileBuilds }));
  const builds = new Set(Object.values(seen));
  assert.equal(Object.keys(seen).length, 4, `every file seen: ${JSON.stringify(seen)}`);
  assert.equal(builds.size, 1, `the page runs one build whole, not ${JSON.stringify(seen)}`);
  return [...builds][0];
}

// Lets the offline copy finish what it is doing: an update found on this
// load installs before the next (a player's reload comes seconds later).
async function settle(g) {
  await g.page.evaluate(async () => {
    const r = await navigator.serviceWorker.ready;
    await r.update().catch(() => {});
    while (r.installing || r.waiting || !navigator.serviceWorker.controller)
      await new Promise((ok) => setTimeout(ok, 50));
  });
}

for (const headers of ['last-modified', 'no-cache']) {
  test(`an update served with ${headers} headers runs whole within two reloads, offline too, and keeps progress`,
       { timeout: 240000 }, async () => {
    const a = version(`A${headers.length}`, 36000), b = version(`B${headers.length}`, 30000);
    const [nameA, nameB] = [path.basename(a), path.basename(b)];
    const server = await serveNew(a, headers);
    const g = await GamePage.open(browser, `${address(server)}/index.html?game=block`, watchBuilds);
    assert.equal(await runningBuild(g), nameA);
    await g.tap('Canvas/Menu/Play');  // the level selection stores level 1's unlock
    await g.until('the level selection', () => g.shown('Canvas/LevelSelection'));
    await settle(g);

    server.folder = b;
    const runs = [];
    for (const offline of [false, false, false, true, true]) {
      await g.page.setOfflineMode(offline);
      await g.load();
      runs.push(await runningBuild(g));
      if (!offline) await settle(g);
    }
    await g.page.setOfflineMode(false);
    const firstB = runs.indexOf(nameB);
    assert.ok(firstB >= 0 && firstB <= 1, `the new build by the second reload: ${runs}`);
    assert.ok(runs.slice(firstB).every((r) => r === nameB), `never back to the old build: ${runs}`);
    assert.equal((await g.dump()).store['1'], '1', 'progress made on the old build is kept');
    await g.page.close();
  });
}

// A game page on a fresh origin, its storage optionally seeded with entries of the game's (key: stored text).
async function freshGame(seed = {}, prepare) {
  const server = await serveNew(site, 'none');
  const url = `${address(server)}/index.html?game=block`;
  const g = await GamePage.open(browser, url, prepare);
  if (Object.keys(seed).length) {
    await g.page.evaluate((seed) => { for (const [k, v] of Object.entries(seed)) localStorage.setItem(k, v); }, seed);
    await g.load();
  }
  return { g, url };
}

const storedUnlock = (page) => page.evaluate(() => localStorage.getItem('tumble/1'));

test('progress written just before a reload or a tab close is there after it', { timeout: 90000 }, async () => {
  for (const leave of ['reload', 'close']) {
    const { g, url } = await freshGame();
    await g.tap('Canvas/Menu/Play');
    // Away the moment the game has written, before it draws another frame.
    await g.page.waitForFunction(() => localStorage.getItem('tumble/1') !== null, { polling: 5 });
    let after = g;
    if (leave === 'reload') await g.load();
    else {
      await g.page.close();
      after = await GamePage.open(browser, url);
    }
    assert.equal(await storedUnlock(after.page), 's1', leave);
    assert.equal((await after.dump()).store['1'], '1', `the game reads it after the ${leave}`);
    await after.page.close();
  }
});

const notices = (g) => g.count(/ log progress cannot be kept in this browser/);

test('storage the browser refuses: the game plays on in memory and says so once', { timeout: 60000 }, async () => {
  const { g } = await freshGame({}, (page) => page.evaluateOnNewDocument(() => {
    Object.defineProperty(window, 'localStorage', {
      get() { throw new DOMException('storage is turned off', 'SecurityError'); } });
  }));
  await g.tap('Canvas/Menu/Play');
  await g.until('the level selection', () => g.shown('Canvas/LevelSelection'));
  await g.tap('Canvas/LevelSelection/1');
  await g.until('level 1', () => g.shown('Canvas/InGame'));
  assert.equal((await g.dump()).store['1'], '1', 'the run keeps its progress in memory');
  assert.equal(notices(g), 1, g.lines.join('\n'));
  assert.match(await g.page.evaluate(() => document.getElementById('notice').textContent), /cannot be kept/);
  await g.page.close();
});

test('storage that fills mid-game loses nothing stored before, says so once, and the game plays on',
     { timeout: 90000 }, async () => {
  // Stored before this run: level 3's unlock, and the paint game's counter, which this game never reads.
  const { g } = await freshGame({ 'tumble/3': 's1', 'tumble/Level': 'i4' });
  const before = await g.page.evaluate(() => ({ ...localStorage }));
  await g.page.evaluate(() => {
    Storage.prototype.setItem = function() { throw new DOMException('the quota is used up', 'QuotaExceededError'); };
  });
  for (let i = 0; i < 2; i++) {  // each visit of the selection writes level 1's unlock: refused
    await g.tap('Canvas/Menu/Play');
    await g.until('the level selection', () => g.shown('Canvas/LevelSelection'));
    await g.tap('Canvas/LevelSelection/3');
    await g.until('level 3, unlocked before', () => g.shown('3'));
    await g.tap('Canvas/InGame/Levels');
    await g.until('the level selection again', () => g.shown('Canvas/LevelSelection'));
    await g.tap('Canvas/LevelSelection/Back');
    await g.until('the menu', () => g.shown('Canvas/Menu'));
  }
  const store = (await g.dump()).store;
  assert.equal(store['3'], '1');
  assert.equal(store.Level, 4, 'a value never read before the storage filled is still in play');
  assert.equal(store['1'], '1', 'what was refused is kept for the run');
  assert.equal(notices(g), 1, g.lines.filter((l) => / log /.test(l)).join('\n'));
  assert.deepEqual(await g.page.evaluate(() => ({ ...localStorage })), before, 'the storage keeps what it held');
  await g.page.close();
});
