// The browser version's pictures for the README: the first screen and each
// game a few moves in, in headless Chromium at a phone's 390 x 844 CSS
// pixels (pixel ratio 2), written as web-hub.png, web-block.png,
// web-paint.png and web-classic.png into the folder given. Run by
// scripts/make-screenshots (after scripts/build-web).
//
//   node tests/web/pictures.mjs docs
import fs from 'node:fs';
import path from 'node:path';
import { launch } from './chromium.mjs';
import { GamePage, address, pause, root, serve, site, solution } from './game_page.mjs';

const out = path.resolve(process.argv[2] || path.join(root, 'docs'));
if (!fs.existsSync(path.join(site, 'tumble.wasm'))) {
  console.error('no build-web/: run scripts/build-web first');
  process.exit(1);
}
const server = await serve(site);
const chromium = await launch();
const open = (query) => GamePage.open(chromium.browser, `${address(server)}/index.html?${query}`);
const shot = async (g, name) => {
  await pause(500);  // panels fade in
  await g.page.screenshot({ path: path.join(out, name) });
  console.log('wrote', path.relative(root, path.join(out, name)));
};

try {
  let g = await open('');
  await shot(g, 'web-hub.png');
  await g.page.close();

  g = await open('game=block');
  await g.tap('Canvas/Menu/Play');
  await g.until('the level selection', () => g.shown('Canvas/LevelSelection'));
  await g.tap('Canvas/LevelSelection/1');
  await g.until('level 1', () => g.shown('Canvas/InGame'));
  const strokes = { U: [0, -140], D: [0, 140], L: [-140, 0], R: [140, 0] };
  for (const m of solution('levels/block/01.txt').slice(0, 2)) {
    const rolls = g.count(/^\d+ sound swipe$/);
    await g.swipe(...strokes[m]);
    await g.waitFor(/^\d+ sound swipe$/, { after: rolls, timeout: 8000 });
  }
  await shot(g, 'web-block.png');
  await g.page.close();

  g = await open('game=paint');
  await g.tap('Canvas/Play');
  await g.waitFor(/^\d+ scene Level1$/);
  const paint = { W: [0, -140], A: [-140, 0], S: [0, 140], D: [140, 0] };
  const cubes = () => g.fields('Cubes', 'GridCubes');
  const [first] = solution('levels/paint/01.txt');
  await g.swipe(...paint[first]);
  await g.until('the step', async () => { const c = await cubes(); return c.moveCount === 1 && !c.busy; });
  await shot(g, 'web-paint.png');
  await g.page.close();

  g = await open('game=classic');
  await g.tap('Canvas/Start/Button');
  await g.until('the continue panel', () => g.shown('Canvas/Start/Continue/Button'));
  await g.tap('Canvas/Start/Continue/Button');
  await g.until('course 1', () => g.shown('Level1'));
  const course = fs.readFileSync(path.join(root, 'levels', 'classic', 'courses.txt'), 'utf8')
    .split('\n').map((l) => l.replace(/#.*/, '').trim().split(/\s+/)).find((w) => w[0] === '1');
  const drags = { R: [120, 0], L: [-120, 0], F: [0, -120], B: [0, 120] };
  const moving = async () => (await g.fields('Block1', 'PlayerMovement')).isMoving;
  for (const d of [...course[1]].slice(0, 2)) {
    await g.swipe(...drags[d]);
    await g.until('the roll to start', moving);
    await g.until('the roll to end', async () => !(await moving()));
  }
  await shot(g, 'web-classic.png');
  await g.page.close();
} finally {
  await chromium.close();
  server.close();
}
