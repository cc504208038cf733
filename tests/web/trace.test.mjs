// The WebAssembly build plays as the native one does: every level of the
// three games, replayed headless through the command-line program built both
// ways (build/tumble and build-wasm/tumble.js under node), must be won and
// give the same trace, byte for byte, state dump included.
//
//   node --test tests/web/          (after the native build and scripts/build-web)

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const native = path.join(root, 'build', 'tumble');
const wasm = path.join(root, 'build-wasm', 'tumble.js');
const keys = { U: 'Up', D: 'Down', L: 'Left', R: 'Right' };

function run(program, args) {
  const [file, pre] = program === wasm ? [process.execPath, ['--no-experimental-fetch', wasm]] : [native, []];
  return execFileSync(file, [...pre, ...args], { cwd: root, encoding: 'utf8', maxBuffer: 1 << 28 });
}

// An input script that enters level 1 and plays each board's `solve --states`
// output in turn, waiting after each move as long as its effects take (as
// the native replay tests do) and going on with the level-complete panel's
// Next button, then dumps the state.
function script(solutions) {
  const lines = ['10 click Canvas/Menu/Play', '13 click Canvas/LevelSelection/1'];
  let frame = 16;
  for (const [i, states] of solutions.entries()) {
    for (const line of states) {
      const m = /^\d+ ([UDLR]):/.exec(line);
      if (!m) continue;
      lines.push(`${frame} key-down ${keys[m[1]]}`, `${frame + 2} key-up ${keys[m[1]]}`);
      frame += 20;  // a roll's ten steps and its completion, with room to spare
      if (line.includes('drop-through')) frame += 185;
      for (const e of ['slide', 'shrink', 'grow']) if (line.includes(e)) frame += 65;
    }
    frame += 90;  // the block sinks, the panel shows
    if (i + 1 < solutions.length) {
      lines.push(`${frame} click Canvas/LevelComplete/Next`);
      frame += 10;
    }
  }
  lines.push(`${frame} dump`, `${frame + 2} quit`);
  return { text: lines.join('\n') + '\n', frames: frame + 10 };
}

// Paint: every board in a row from the menu, by keys (a step is 16 frames,
// the win screen 176 after the last), going on with Next.
function paintScript(solutions) {
  const lines = ['3 click Canvas/Play'];
  let frame = 6;
  for (const [i, moves] of solutions.entries()) {
    for (const m of moves) {
      lines.push(`${frame} key-down ${m}`, `${frame + 2} key-up ${m}`);
      frame += 16;
    }
    frame += 176;
    if (i + 1 < solutions.length) {
      lines.push(`${frame} click Canvas/GameWin/Next`);
      frame += 3;
    }
  }
  lines.push(`${frame} dump`, `${frame + 2} quit`);
  return { text: lines.join('\n') + '\n', frames: frame + 10 };
}

// Classic: start, continue, every course's drags with the mouse (a roll
// takes 64 frames), then Space past each end marker's panel.
function classicScript(courses) {
  const lines = ['5 click Canvas/Start/Button', '8 click Canvas/Start/Continue/Button'];
  let frame = 11;
  for (const drags of courses) {
    for (const d of drags) {
      const dx = d === 'R' ? 240 : d === 'L' ? -240 : 0, dy = d === 'F' ? 240 : d === 'B' ? -240 : 0;
      lines.push(`${frame} pointer-down 540 900`, `${frame + 3} pointer-up ${540 + dx} ${900 + dy}`);
      frame += 67;
    }
    frame += 160;
    lines.push(`${frame} key-down Space`, `${frame + 2} key-up Space`);
    frame += 5;
  }
  lines.push(`${frame} dump`, `${frame + 2} quit`);
  return { text: lines.join('\n') + '\n', frames: frame + 10 };
}

// Runs one script through both programs; the traces must be equal and hold `wins` lines matching `win`.
function compare(game, { text, frames }, win, wins) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tumble-trace-'));
  try {
    const input = path.join(dir, 'input.txt');
    fs.writeFileSync(input, text);
    const args = ['--headless', '--game', game, '--data', root, '--input', input, '--frames', String(frames)];
    const expected = run(native, args);
    assert.equal(expected.match(win)?.length, wins, `the native replay of ${game} wins every level`);
    const got = run(wasm, args);
    if (got !== expected) {
      const a = expected.split('\n'), b = got.split('\n');
      const at = a.findIndex((line, i) => line !== b[i]);
      assert.fail(`${game}: the traces part at line ${at + 1}:\nnative: ${a[at]?.slice(0, 300)}\nwasm:   ${b[at]?.slice(0, 300)}`);
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

const boardsOf = (folder) =>
  fs.readdirSync(path.join(root, 'levels', folder)).filter((f) => /^\d\d\.txt$/.test(f)).sort();
const skip = !(fs.existsSync(native) && fs.existsSync(wasm)) && 'needs build/tumble and build-wasm/tumble.js';

test('all block boards played in a row by the wasm build give the native trace', { skip }, () => {
  const boards = boardsOf('block');
  const solutions = boards.map((b) => run(native, ['solve', '--states', `levels/block/${b}`]).split('\n'));
  compare('block', script(solutions), /^\d+ sound complete$/gm, boards.length);
});

test('all paint boards played in a row by the wasm build give the native trace', { skip }, () => {
  const boards = boardsOf('paint');
  const solutions = boards.map((b) => run(native, ['solve', `levels/paint/${b}`]).split('\n')[0].trim().split(/\s+/));
  compare('paint', paintScript(solutions), /^\d+ ad interstitial$/gm, boards.length);
});

test('every classic course played by the wasm build gives the native trace', { skip }, () => {
  const courses = fs.readFileSync(path.join(root, 'levels', 'classic', 'courses.txt'), 'utf8').split('\n')
    .map((l) => l.replace(/#.*/, '').trim().split(/\s+/)).filter((w) => w.length >= 2).map((w) => w[1]);
  compare('classic', classicScript(courses), /^\d+ log Completed$/gm, courses.length);
});
