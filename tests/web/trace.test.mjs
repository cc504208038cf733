// The WebAssembly build plays as the native one does: every block board's
// shortest solution, replayed headless through the command-line program
// built both ways (build/tumble and build-wasm/tumble.js under node), must
// win and give the same trace, byte for byte, state dump included.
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
      frame += 10;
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

const present = fs.existsSync(native) && fs.existsSync(wasm);
test('all block boards played in a row by the wasm build give the native trace',
     { skip: !present && 'needs build/tumble and build-wasm/tumble.js' }, () => {
  const boards = fs.readdirSync(path.join(root, 'levels', 'block')).filter((f) => /^\d\d\.txt$/.test(f)).sort();
  assert.ok(boards.length > 0);
  const solutions = boards.map((b) => run(native, ['solve', '--states', `levels/block/${b}`]).split('\n'));
  const { text, frames } = script(solutions);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tumble-trace-'));
  try {
    const input = path.join(dir, 'all.txt');
    fs.writeFileSync(input, text);
    const args = ['--headless', '--data', root, '--input', input, '--frames', String(frames)];
    const expected = run(native, args);
    assert.equal(expected.match(/^\d+ sound complete$/gm)?.length, boards.length, 'the native replay wins every board');
    const got = run(wasm, args);
    if (got !== expected) {
      const a = expected.split('\n'), b = got.split('\n');
      const at = a.findIndex((line, i) => line !== b[i]);
      assert.fail(`the traces part at line ${at + 1}:\nnative: ${a[at]?.slice(0, 300)}\nwasm:   ${b[at]?.slice(0, 300)}`);
    }
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
