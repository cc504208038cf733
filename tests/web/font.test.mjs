// The page ships its font cut to the characters the game shows
// (scripts/web-font): every text of every scene, every board's name and
// caption and every string of the program must still have a glyph with an
// outline in the font that build-web/tumble.data carries, so that nothing
// the game writes is drawn as a box.
//
//   node --test tests/web/          (after scripts/build-web)

import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const web = path.join(root, 'build-web');
const fontPath = '/data/fonts/DejaVuSans.ttf';

// The font's bytes out of the page's data package, where the loader's file table says.
function shippedFont() {
  const js = fs.readFileSync(path.join(web, 'tumble.js'), 'utf8');
  const m = new RegExp(`"filename":\\s*"${fontPath}",\\s*"start":\\s*(\\d+),\\s*"end":\\s*(\\d+)`).exec(js);
  assert.ok(m, `tumble.js packs ${fontPath}`);
  return fs.readFileSync(path.join(web, 'tumble.data')).subarray(Number(m[1]), Number(m[2]));
}

// Code point -> glyph index from the font's Unicode cmap, and whether a glyph has an outline.
function readFont(buf) {
  const view = new DataView(buf.buffer, buf.byteOffset, buf.byteLength);
  const tables = {};
  for (let i = 0, n = view.getUint16(4); i < n; i++) {
    const at = 12 + 16 * i;
    tables[buf.subarray(at, at + 4).toString('latin1')] = { offset: view.getUint32(at + 8), length: view.getUint32(at + 12) };
  }
  for (const t of ['cmap', 'head', 'loca', 'glyf', 'maxp']) assert.ok(tables[t], `the font has a ${t} table`);
  const cmap = tables.cmap.offset;
  const subtables = [];
  for (let i = 0, n = view.getUint16(cmap + 2); i < n; i++) {
    const at = cmap + 4 + 8 * i;
    subtables.push({ platform: view.getUint16(at), encoding: view.getUint16(at + 2), offset: cmap + view.getUint32(at + 4) });
  }
  const unicode = (s) => s.platform === 0 || (s.platform === 3 && (s.encoding === 1 || s.encoding === 10));
  const map = new Map();
  for (const s of subtables.filter(unicode)) {
    const format = view.getUint16(s.offset);
    if (format === 4) {
      const segs = view.getUint16(s.offset + 6) / 2;
      const ends = s.offset + 14, starts = ends + 2 * segs + 2, deltas = starts + 2 * segs, ranges = deltas + 2 * segs;
      for (let k = 0; k < segs; k++) {
        const end = view.getUint16(ends + 2 * k), start = view.getUint16(starts + 2 * k);
        const delta = view.getInt16(deltas + 2 * k), range = view.getUint16(ranges + 2 * k);
        for (let c = start; c <= end && c !== 0xffff; c++) {
          let g = 0;
          if (range === 0) g = (c + delta) & 0xffff;
          else {
            g = view.getUint16(ranges + 2 * k + range + 2 * (c - start));
            if (g) g = (g + delta) & 0xffff;
          }
          if (g) map.set(c, g);
        }
      }
    } else if (format === 12) {
      for (let k = 0, n = view.getUint32(s.offset + 12); k < n; k++) {
        const at = s.offset + 16 + 12 * k;
        const start = view.getUint32(at), end = view.getUint32(at + 4), glyph = view.getUint32(at + 8);
        for (let c = start; c <= end; c++) map.set(c, glyph + c - start);
      }
    }
  }
  const longLoca = view.getInt16(tables.head.offset + 50) === 1;
  const glyphs = view.getUint16(tables.maxp.offset + 4);
  const loca = (g) => longLoca ? view.getUint32(tables.loca.offset + 4 * g) : 2 * view.getUint16(tables.loca.offset + 2 * g);
  const hasOutline = (g) => g < glyphs && loca(g + 1) > loca(g);
  return { glyph: (c) => map.get(c) ?? 0, hasOutline };
}

const filesUnder = (dir, keep) => fs.readdirSync(dir, { withFileTypes: true, recursive: true })
  .filter((e) => e.isFile() && keep(e.name)).map((e) => path.join(e.parentPath ?? e.path, e.name));

function stringsOf(value, out) {
  if (typeof value === 'string') out.push(value);
  else if (Array.isArray(value)) value.forEach((v) => stringsOf(v, out));
  else if (value && typeof value === 'object') Object.entries(value).forEach(([k, v]) => { out.push(k); stringsOf(v, out); });
  return out;
}

// The C++ string literals of a source, with their \u and \U escapes read.
function literalsOf(source) {
  return [...source.matchAll(/"((?:[^"\\\n]|\\.)*)"/g)].map((m) => m[1]
    .replace(/\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})/g, (_, a, b) => String.fromCodePoint(parseInt(a ?? b, 16))));
}

// Every text the game can draw comes from these, or is put together from
// them and numbers (the letters and digits are among them).
function gameTexts() {
  const texts = [];
  for (const file of filesUnder(path.join(root, 'scenes'), (n) => n.endsWith('.json')))
    texts.push(...stringsOf(JSON.parse(fs.readFileSync(file, 'utf8')), []).map((t) => [path.relative(root, file), t]));
  for (const file of filesUnder(path.join(root, 'levels'), (n) => !n.endsWith('.md')))
    texts.push(...fs.readFileSync(file, 'utf8').split('\n').map((t) => [path.relative(root, file), t]));
  for (const file of filesUnder(path.join(root, 'src'), (n) => /\.(cpp|h)$/.test(n)))
    texts.push(...literalsOf(fs.readFileSync(file, 'utf8')).map((t) => [path.relative(root, file), t]));
  return texts;
}

const skip = !fs.existsSync(path.join(web, 'tumble.data')) && 'needs scripts/build-web';

test('every character of every text the game shows has a glyph in the page\'s font', { skip }, () => {
  const font = readFont(shippedFont());
  const missing = new Map();
  const printable = Array.from({ length: 0x7f - 0x20 }, (_, i) => String.fromCharCode(0x20 + i)).join('');
  for (const [where, text] of [...gameTexts(), ['printable ASCII', printable]]) {
    for (const ch of text) {
      const c = ch.codePointAt(0);
      if (c < 0x20 || c === 0x7f || c === 0xfeff) continue;  // line breaks, tabs and byte-order marks are not drawn
      const g = font.glyph(c);
      const drawn = g !== 0 && (/\s/.test(ch) || font.hasOutline(g));
      if (!drawn && !missing.has(ch)) missing.set(ch, `U+${c.toString(16).toUpperCase().padStart(4, '0')} in ${where}`);
    }
  }
  assert.deepEqual([...missing.values()], [], 'characters the font cannot draw');
});

test('the stars, the separator and the game\'s own texts are drawn from the cut font', { skip }, () => {
  const font = readFont(shippedFont());
  for (const text of ['\u2605\u2606', 'Moves 3  \u00b7  par 7', 'Level - 12', 'LEVEL 7', 'Level: 30', 'Level 9 Completed!']) {
    for (const ch of text.replace(/\s/g, '')) {
      const g = font.glyph(ch.codePointAt(0));
      assert.ok(g !== 0 && font.hasOutline(g), `"${ch}" of "${text}" has an outline`);
    }
  }
});
