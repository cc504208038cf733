// Board links in the browser: ?board=CODE opens a share code's board
// straight into play, in the game the code names; each is won with touch
// swipes; the win panel's Keep puts a board on the shelf (the browser's
// storage), where My boards finds it after a reload; a bad code opens the
// first screen with one notice and changes nothing stored.
//
//   node --test tests/web/boards.test.mjs     (after scripts/build-web)

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { gameSite, root, solution } from './game_page.mjs';

const game = gameSite();

// A shipped board's share code, from the WebAssembly command line.
function share(board) {
  return execFileSync(process.execPath, ['--no-experimental-fetch', path.join(root, 'build-wasm', 'tumble.js'),
                                         'share', board], { cwd: root, encoding: 'utf8' }).trim();
}

const storedKeys = (g) => g.page.evaluate(() => Object.keys(localStorage).sort());
const text = (dump, at) => dump.objects[at].components.find((c) => c.type === 'Text').text;

test('a paint board link is won with swipes, kept, and found in My boards after a reload', { timeout: 180000 },
     async () => {
  const code = share('levels/paint/01.txt');
  const g = await game.open(`board=${code}`);
  await g.waitFor(/^\d+ scene paint-board$/);
  const strokes = { W: [0, -140], A: [-140, 0], S: [0, 140], D: [140, 0] };
  const swipeLogged = /^\d+ log (left|right|up|down) swipe here\.\.\.$/;
  const cubes = () => g.fields('Cubes', 'GridCubes');
  for (const [i, m] of solution('levels/paint/01.txt').entries()) {
    const before = g.count(swipeLogged);
    const steps = (await cubes()).moveCount;
    await g.swipe(...strokes[m]);
    await g.waitFor(swipeLogged, { after: before, timeout: 5000 });
    await g.until(`step ${i + 1} done`, async () => {
      const c = await cubes();
      return c.moveCount === steps + 1 && !c.busy;
    });
  }
  await g.until('the win screen', () => g.shown('Canvas/GameWin'));
  assert.equal((await g.dump()).store.Level, undefined, 'a board link moves no paint counter');
  assert.ok(await g.shown('Canvas/GameWin/Keep'), 'a link board offers Keep');
  await g.tap('Canvas/GameWin/Keep');
  await g.until('the kept line', () => g.shown('Canvas/GameWin/Kept'));
  assert.ok((await storedKeys(g)).includes('tumble-boards/paint/First strokes'));

  await g.load(`${game.base}/index.html?game=paint`);
  await g.tap('Canvas/Levels');
  await g.until('the level list', () => g.shown('Canvas/LevelList'));
  await g.tap('Canvas/LevelList/MyBoards');
  await g.until('My boards', () => g.shown('Canvas/MyBoards'));
  const list = await g.dump();
  assert.equal(text(list, 'Canvas/MyBoards/Row1/Name'), 'First strokes');
  await new Promise((r) => setTimeout(r, 400));  // the panel's fade-in
  await g.screenshot('my-boards.png');
  await g.page.close();
});

test('a block board link is won with swipes and unlocks nothing', { timeout: 180000 }, async () => {
  const code = share('levels/block/01.txt');
  const g = await game.open(`board=${code}`);
  await g.waitFor(/^\d+ scene block-board$/);
  const before = (await g.dump()).store;
  const strokes = { U: [0, -140], D: [0, 140], L: [-140, 0], R: [140, 0] };
  const rollEnd = /^\d+ sound (swipe|complete)$/;
  for (const m of solution('levels/block/01.txt')) {
    const rolls = g.count(rollEnd);
    await g.swipe(...strokes[m]);
    await g.waitFor(rollEnd, { after: rolls, timeout: 5000 });
  }
  await g.until('the board complete panel', () => g.shown('Canvas/BoardComplete'));
  assert.ok(await g.shown('Canvas/BoardComplete/Keep'));
  assert.deepEqual((await g.dump()).store, before, 'a link board keeps nothing and unlocks no level');
  await g.screenshot('block-board-complete.png');
  await g.page.close();
});

test('a bad board link opens the first screen with one notice and changes nothing stored', { timeout: 60000 },
     async () => {
  const g = await game.open('game=paint');
  const keys = await storedKeys(g);
  await g.load(`${game.base}/index.html?board=AQBnot-a-code`);
  await g.waitFor(/^\d+ scene hub$/);
  const notice = await g.page.$eval('#notice', (n) => n.textContent);
  assert.match(notice, /^This board link does not work \(code: .+\); nothing was changed\.$/);
  assert.equal(g.count(/does not work/), 1, 'said once, in the log');
  assert.deepEqual(await storedKeys(g), keys);
  await g.page.close();
});
