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

import { replays } from './replays.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const native = path.join(root, 'build', 'tumble');
const wasm = path.join(root, 'build-wasm', 'tumble.js');

function run(program, args) {
  const [file, pre] = program === wasm ? [process.execPath, ['--no-experimental-fetch', wasm]] : [native, []];
  return execFileSync(file, [...pre, ...args], { cwd: root, encoding: 'utf8', maxBuffer: 1 << 28 });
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
    // No placeholder address reaches a player: not in a link opened, nor in a menu's fields.
    assert.doesNotMatch(expected, /[a-z]+:\/\/[^\s"]*\bexample\b/, `${game}: a placeholder address in the trace`);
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

const skip = !(fs.existsSync(native) && fs.existsSync(wasm)) && 'needs build/tumble and build-wasm/tumble.js';

for (const replay of skip ? [] : replays(root, (args) => run(native, args))) {
  test(`every ${replay.game} level played in a row by the wasm build gives the native trace`, () => {
    compare(replay.game, replay.script, replay.win, replay.wins);
  });
}
if (skip) test('the wasm build gives the native traces', { skip }, () => {});

// No placeholder address reaches a player: each game's first screen, dumped,
// with the paint menu's link buttons pressed, names none.
test('no game shows or opens a placeholder address', { skip }, () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tumble-links-'));
  try {
    const dump = path.join(dir, 'dump.txt'), links = path.join(dir, 'links.txt');
    fs.writeFileSync(dump, '2 dump\n');
    fs.writeFileSync(links, '2 dump\n3 click Canvas/RateUs\n4 click Canvas/MoreGames\n5 click Canvas/Privacy\n');
    for (const game of ['', 'block', 'paint', 'classic']) {  // '': the first screen
      const input = game === 'paint' ? links : dump;
      const trace = run(native, ['--headless', ...(game ? ['--game', game] : []), '--data', root, '--input', input,
                                 '--frames', '8']);
      assert.match(trace, / dump /, game);
      assert.doesNotMatch(trace, /[a-z]+:\/\/[^\s"]*\bexample\b/, `${game}: a placeholder address`);
      if (game === 'paint') assert.match(trace, /^5 link pages\/privacy\.html$/m);
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
