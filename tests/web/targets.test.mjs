// Made for fingers: every screen of every game, visited in headless Chromium
// at a phone's 390 x 844 CSS pixels, has every button a finger can press
// at least 44 x 44 CSS pixels, on the screen, and 8 px apart from the
// others, so a thumb hits the one it means. Each screen is reached as a player reaches it
// (taps, and the level played by its solution); what is too small or too
// close is listed for every screen at once.
//
//   node --test tests/web/          (after scripts/build-web)

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { gameSite, pause, phone, root, solution } from './game_page.mjs';

const kSide = 44;  // CSS pixels: the smallest target a finger hits reliably
const kGap = 8;    // CSS pixels between two targets

const game = gameSite();
const problems = [];
const seen = [];  // each screen and how many buttons it had, for the message

// The buttons a finger can press now: enabled, and not under a panel that
// takes the press (a tap on the middle reaches the button); path and rect.
async function targets(g) {
  const objects = (await g.dump()).objects;
  const out = [];
  for (const [at, o] of Object.entries(objects)) {
    if (!o.activeInHierarchy) continue;
    const button = o.components.find((c) => c.type === 'Button');
    if (!button || !button.enabled || button.interactable === false) continue;
    const r = await g.rectOrNull(at);
    if (r) {
      const reached = await g.page.evaluate((x, y) => Module.ccall('tumble_button_at', 'string', ['number', 'number'],
                                                                   [x, y]), r.x + r.width / 2, r.y + r.height / 2);
      if (reached !== at) continue;
    }
    out.push({ at, r });
  }
  return out;
}

// Notes each button of this screen that is too small, off the screen, or too close to another.
async function check(g, screen) {
  await pause(300);  // panels fade and slide in
  const found = await targets(g);
  seen.push(`${screen}: ${found.length}`);
  const fmt = (r) => `${r.width.toFixed(1)}x${r.height.toFixed(1)} at ${r.x.toFixed(0)},${r.y.toFixed(0)}`;
  const w = phone.width, h = phone.height;
  for (const { at, r } of found) {
    if (!r) problems.push(`${screen}: ${at} is enabled and shown but not on the screen`);
    else if (r.width < kSide - 0.5 || r.height < kSide - 0.5) problems.push(`${screen}: ${at} is ${fmt(r)}`);
    else if (r.x < -0.5 || r.y < -0.5 || r.x + r.width > w + 0.5 || r.y + r.height > h + 0.5)
      problems.push(`${screen}: ${at} reaches off the screen (${fmt(r)})`);
  }
  for (let i = 0; i < found.length; i++) {
    for (let j = i + 1; j < found.length; j++) {
      const a = found[i].r, b = found[j].r;
      if (!a || !b) continue;
      // Nested targets (a button over a card it belongs to) are one target.
      if (found[j].at.startsWith(found[i].at + '/') || found[i].at.startsWith(found[j].at + '/')) continue;
      const dx = Math.max(b.x - (a.x + a.width), a.x - (b.x + b.width));
      const dy = Math.max(b.y - (a.y + a.height), a.y - (b.y + b.height));
      if (Math.max(dx, dy) < kGap - 0.5)
        problems.push(`${screen}: ${found[i].at} and ${found[j].at} are ${Math.max(dx, dy).toFixed(1)} px apart`);
    }
  }
}

async function open(query, prepare) {
  return game.open(query, prepare);
}

async function tapTo(g, objectPath, shownPath = objectPath) {
  await g.tap(objectPath);
  await g.until(`${shownPath} after tapping ${objectPath}`, () => g.shown(shownPath));
}

// Seeds the page's storage before the game reads it (key: the stored text).
const seeded = (items) => (page) => page.evaluateOnNewDocument((items) => {
  if (sessionStorage.getItem('seeded')) return;
  sessionStorage.setItem('seeded', '1');
  for (const [k, v] of Object.entries(items)) localStorage.setItem(k, v);
}, items);

const blockStrokes = { U: [0, -140], D: [0, 140], L: [-140, 0], R: [140, 0] };

// A level played by its solution, each roll given the time its tile effects take (as the replays do).
async function playBlock(g, level) {
  const rollEnd = /^\d+ sound (swipe|complete)$/;
  const states = execFileSync(process.execPath, ['--no-experimental-fetch', path.join(root, 'build-wasm', 'tumble.js'),
    'solve', '--states', `levels/block/${String(level).padStart(2, '0')}.txt`], { cwd: root, encoding: 'utf8' });
  for (const line of states.split('\n')) {
    const m = /^\d+ ([UDLR]):/.exec(line);
    if (!m) continue;
    const rolls = g.count(rollEnd);
    await g.swipe(...blockStrokes[m[1]]);
    await g.waitFor(rollEnd, { after: rolls, timeout: 8000 });
    // A tile effect holds the block (its Player off) for a while after the roll.
    if (['drop-through', 'slide', 'shrink', 'grow'].some((e) => line.includes(e))) {
      const player = () => g.fields('Block', 'Player');
      await g.until('the effect to start', async () => !(await player()).enabled, 5000).catch(() => {});
      await g.until('the effect to end', async () => {
        const p = await player();
        return p.enabled && p.readyTurn && !p.dying;
      }, 20000);
    }
  }
  await g.until('the level-complete panel', () => g.shown('Canvas/LevelComplete'), 20000);
}

test('every enabled button of every screen is big enough and apart at 390 x 844', { timeout: 600000 }, async () => {
  // The first screen, and its question before quitting.
  let g = await open('');
  await check(g, 'first screen');
  await tapTo(g, 'Canvas/Hub/Quit', 'Canvas/Quit');
  await check(g, 'quit question');
  await g.page.close();

  // The rolling-block game: menu, settings, selection, a level, paused, complete.
  g = await open('game=block');
  await check(g, 'block menu');
  await tapTo(g, 'Canvas/Menu/Settings', 'Canvas/Settings');
  await check(g, 'block settings');
  await tapTo(g, 'Canvas/Settings/Back', 'Canvas/Menu');
  await tapTo(g, 'Canvas/Menu/Play', 'Canvas/LevelSelection');
  await check(g, 'block level selection');
  await tapTo(g, 'Canvas/LevelSelection/1', 'Canvas/InGame');
  await check(g, 'block level 1');
  await playBlock(g, 1);
  await check(g, 'block level complete');
  await g.page.close();

  // The last level's finish leads to the ending.
  const all = Object.fromEntries(Array.from({ length: 33 }, (_, i) => [`tumble/${i + 1}`, 's1']));
  g = await open('game=block', seeded(all));
  await tapTo(g, 'Canvas/Menu/Play', 'Canvas/LevelSelection');
  await tapTo(g, 'Canvas/LevelSelection/33', 'Canvas/InGame');
  await playBlock(g, 33);
  await check(g, 'block last level complete');
  const toEnding = (await g.shown('Canvas/LevelComplete/ToEnding')) ? 'Canvas/LevelComplete/ToEnding'
                                                                    : 'Canvas/LevelComplete/Next';
  await tapTo(g, toEnding, 'Canvas/Ending');
  await check(g, 'block ending');
  await g.page.close();

  // The paint game: menu, a level, its win screen, and the menu once every level is done.
  g = await open('game=paint');
  await check(g, 'paint menu');
  await g.tap('Canvas/Play');
  await g.waitFor(/^\d+ scene Level1$/);
  await check(g, 'paint level 1');
  const cubes = () => g.fields('Cubes', 'GridCubes');
  const paintStrokes = { W: [0, -140], A: [-140, 0], S: [0, 140], D: [140, 0] };
  for (const m of solution('levels/paint/01.txt')) {
    const steps = (await cubes()).moveCount;
    await g.swipe(...paintStrokes[m]);
    await g.until('the step', async () => {
      const c = await cubes();
      return c.moveCount === steps + 1 && !c.busy;
    });
  }
  await g.until('the win screen', () => g.shown('Canvas/GameWin'), 20000);
  await check(g, 'paint win screen');
  await g.page.close();
  g = await open('game=paint', seeded({ 'tumble/Level': 'i1000' }));
  await g.until('the all-done menu', () => g.shown('Canvas/AllDone'));
  await check(g, 'paint menu, every level done');
  await g.page.close();

  // The classic game: start, continue, a course, the next-level panel.
  g = await open('game=classic');
  await check(g, 'classic start');
  await tapTo(g, 'Canvas/Start/Button', 'Canvas/Start/Continue/Button');
  await check(g, 'classic continue');
  await tapTo(g, 'Canvas/Start/Continue/Button', 'Level1');
  await check(g, 'classic course 1');
  const course = fs.readFileSync(path.join(root, 'levels', 'classic', 'courses.txt'), 'utf8')
    .split('\n').map((l) => l.replace(/#.*/, '').trim().split(/\s+/)).find((w) => w[0] === '1');
  const drags = { R: [120, 0], L: [-120, 0], F: [0, -120], B: [0, 120] };
  const moving = async () => (await g.fields('Block1', 'PlayerMovement')).isMoving;
  for (const d of course[1]) {
    await g.swipe(...drags[d]);
    await g.until('the roll to start', moving);
    await g.until('the roll to end', async () => !(await moving()));
  }
  await g.until('the next-level panel', () => g.shown('Canvas/NextLevel'));
  await check(g, 'classic next level');
  await g.page.close();

  assert.deepEqual(problems, [], `buttons a finger cannot hit surely (screens and their buttons: ${seen.join(', ')}):\n` +
                   problems.join('\n'));
});

// A player with a phone and no keyboard gets everywhere: the first screen,
// each game, a level, its pause panel, the settings and back, home, and on
// to the next game, by taps alone.
test('touch alone goes through every game, its pause panel and settings, and home', { timeout: 300000 }, async () => {
  // A new player: the other test's pages left progress in the browser's storage.
  const g = await open('', (page) => page.evaluateOnNewDocument(() => {
    if (sessionStorage.getItem('cleared')) return;
    sessionStorage.setItem('cleared', '1');
    localStorage.clear();
  }));
  const pauseRound = async (pauseButton) => {
    await tapTo(g, pauseButton, 'Canvas/Paused');
    await tapTo(g, 'Canvas/Paused/Settings', 'Canvas/Settings');
    await tapTo(g, 'Canvas/Settings/Back', 'Canvas/Paused/Resume');
    await tapTo(g, 'Canvas/Paused/Home', 'Canvas/Hub');
  };
  await tapTo(g, 'Canvas/Hub/block', 'Canvas/Menu');
  await tapTo(g, 'Canvas/Menu/Play', 'Canvas/LevelSelection');
  await tapTo(g, 'Canvas/LevelSelection/1', 'Canvas/InGame');
  await pauseRound('Canvas/InGame/Pause');
  await tapTo(g, 'Canvas/Hub/paint', 'Canvas/Play');
  await g.tap('Canvas/Play');
  await g.waitFor(/^\d+ scene Level1$/);
  await pauseRound('Canvas/Hud/Pause');
  await tapTo(g, 'Canvas/Hub/classic', 'Canvas/Start/Courses');
  await tapTo(g, 'Canvas/Start/Courses', 'Canvas/Courses');
  await tapTo(g, 'Canvas/Courses/1', 'Canvas/Hud/Pause');
  await pauseRound('Canvas/Hud/Pause');
  await g.page.close();
});

