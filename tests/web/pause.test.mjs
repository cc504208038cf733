// The pause panel in the browser (headless Chromium at a phone's viewport,
// after scripts/build-web): the page hidden pauses the game and the panel is
// drawn; the page shown again leaves it up until the player taps Resume (a
// player coming back from another tab or app finds the game waiting, not
// already moving). Every button of the pause and settings panels is at least
// 44 x 44 CSS pixels, the least a finger can be asked to hit.
//
//   node --test tests/web/

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameSite, pause as sleep } from './game_page.mjs';

const game = gameSite();
const open = (query) => game.open(query);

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
  await g.screenshot('web-paused.png');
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
  for (const each of games) {
    const g = await open(each.query);
    for (const b of each.enter) {
      await g.until(b, () => g.shown(b));
      await g.tap(b);
    }
    await g.until('the pause button', () => g.shown(each.pause));
    const sized = async (p) => {
      const r = await g.rect(p);
      assert.ok(r.width >= 44 && r.height >= 44, `${each.query} ${p}: ${r.width} x ${r.height} CSS pixels`);
    };
    await sized(each.pause);
    await g.tap(each.pause);
    await g.until('the pause panel', () => g.shown('Canvas/Paused'));
    for (const b of ['Resume', 'Restart', 'Levels', 'Settings', 'Home']) await sized(`Canvas/Paused/${b}`);
    await g.tap('Canvas/Paused/Settings');
    await g.until('the settings panel', () => g.shown('Canvas/Settings'));
    for (const b of ['Sound', 'Music', 'Motion', 'HintsAuto', 'HintsTouch', 'HintsKeys', 'Back'])
      await sized(`Canvas/Settings/${b}`);
    await g.page.close();
  }
});
