// Writes one program's traces of every level of the three games
// (replays.mjs) into a folder, one file a game, to compare a change against
// an older build:
//
//   node tests/web/record-traces.mjs PROGRAM DATA_DIR OUT_DIR
//   diff -r OLD_OUT NEW_OUT

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { replays } from './replays.mjs';

const [program, data, out] = process.argv.slice(2);
if (!out) {
  console.error('usage: node tests/web/record-traces.mjs PROGRAM DATA_DIR OUT_DIR');
  process.exit(2);
}
const run = (args) => execFileSync(path.resolve(program), args, { cwd: data, encoding: 'utf8', maxBuffer: 1 << 28 });
fs.mkdirSync(out, { recursive: true });
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tumble-traces-'));
try {
  for (const { game, script, win, wins } of replays(data, run)) {
    const input = path.join(work, `${game}.txt`);
    fs.writeFileSync(input, script.text);
    const trace = run(['--headless', '--game', game, '--data', path.resolve(data), '--input', input,
      '--frames', String(script.frames)]);
    fs.writeFileSync(path.join(out, `${game}.trace`), trace);
    const won = trace.match(win)?.length ?? 0;
    console.log(`${game}: ${trace.split('\n').length - 1} lines, ${won} of ${wins} levels won`);
    if (won !== wins) process.exitCode = 1;
  }
} finally {
  fs.rmSync(work, { recursive: true, force: true });
}
