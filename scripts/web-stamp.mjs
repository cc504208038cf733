// Stamps a browser build folder with its version: the version (a hash of
// every file the page serves) goes into index.html, where the page names
// its program and data with it, and into offline.js with each file's
// SHA-256, so the offline copy takes only this build's files. Run by
// scripts/build-web on build-web/, whose index.html and offline.js are
// still the templates from src/app/web/.
//
//   node scripts/web-stamp.mjs FOLDER
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

const dir = process.argv[2];
if (!dir) {
  console.error('usage: node scripts/web-stamp.mjs FOLDER');
  process.exit(2);
}
const sha = (data) => crypto.createHash('sha256').update(data).digest('hex');
// Every file the page may ask for, by its path in the folder ("pages/privacy.html").
const names = fs.readdirSync(dir, { recursive: true })
  .filter((n) => n !== 'offline.js' && fs.statSync(path.join(dir, n)).isFile()).sort();
for (const template of ['index.html', 'offline.js']) {
  if (!fs.readFileSync(path.join(dir, template), 'utf8').includes('@VERSION@')) {
    console.error(`web-stamp: ${path.join(dir, template)} is not a template (no @VERSION@); stamped already?`);
    process.exit(1);
  }
}
const all = crypto.createHash('sha256');
for (const n of names) all.update(n + '\0' + sha(fs.readFileSync(path.join(dir, n))) + '\0');
const version = all.digest('hex').slice(0, 16);

const index = path.join(dir, 'index.html');
fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replaceAll('@VERSION@', version));
const files = Object.fromEntries(names.map((n) => [n, sha(fs.readFileSync(path.join(dir, n)))]));
const worker = path.join(dir, 'offline.js');
fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replaceAll('@VERSION@', version)
  .replace('@FILES@', JSON.stringify(files, null, 1)));
console.log(`web-stamp: ${dir} is version ${version}`);
