// The replays of every level of the three games, as headless input scripts:
// the trace check (trace.test.mjs) runs them through the native and the wasm
// program, and record-traces.mjs writes one program's traces to compare a
// change against an older build.

import fs from 'node:fs';
import path from 'node:path';

const keys = { U: 'Up', D: 'Down', L: 'Left', R: 'Right' };

// An input script that enters level 1 and plays each board's `solve --states`
// output in turn, waiting after each move as long as its effects take (as
// the native replay tests do) and going on with the level-complete panel's
// Next button, then dumps the state.
export function script(solutions) {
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
export function paintScript(solutions) {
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
export function classicScript(courses) {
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

export const boardsOf = (root, folder) =>
  fs.readdirSync(path.join(root, 'levels', folder)).filter((f) => /^\d\d\.txt$/.test(f)).sort();

export const coursesOf = (root) =>
  fs.readFileSync(path.join(root, 'levels', 'classic', 'courses.txt'), 'utf8').split('\n')
    .map((l) => l.replace(/#.*/, '').trim().split(/\s+/)).filter((w) => w.length >= 2).map((w) => w[1]);

// The three games' replays, each with the pattern that counts its wins and
// how many it must hold; `solve(args)` runs the program's solver.
export function replays(root, solve) {
  const block = boardsOf(root, 'block');
  const paint = boardsOf(root, 'paint');
  const courses = coursesOf(root);
  return [
    { game: 'block', win: /^\d+ sound complete$/gm, wins: block.length,
      script: script(block.map((b) => solve(['solve', '--states', `levels/block/${b}`]).split('\n'))) },
    { game: 'paint', win: /^\d+ ad interstitial$/gm, wins: paint.length,
      script: paintScript(paint.map((b) => solve(['solve', `levels/paint/${b}`]).split('\n')[0].trim().split(/\s+/))) },
    { game: 'classic', win: /^\d+ log Completed$/gm, wins: courses.length, script: classicScript(courses) },
  ];
}
