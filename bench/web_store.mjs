// What one durable progress write costs in the browser, for the choice of
// the page's store: localStorage.setItem (synchronous, what the game uses)
// against one IndexedDB transaction committed (the least that SQLite on
// Emscripten's IndexedDB file system would need per write, before SQLite's
// own work). Headless Chromium, the system's.
//   node bench/web_store.mjs        prints the median and range of each, in microseconds
import { launch } from '../tests/web/chromium.mjs';

const chromium = await launch();
const browser = chromium.browser;
const page = await browser.newPage();
// Storage needs an origin of its own: a page served from a data URL has none, so use a tiny local server.
const http = await import('node:http');
const server = http.createServer((q, r) => r.end('<!doctype html><title>bench</title>'));
await new Promise((r) => server.listen(0, '127.0.0.1', r));
await page.goto(`http://127.0.0.1:${server.address().port}/`);
const result = await page.evaluate(async () => {
  const stats = (xs) => { xs.sort((a, b) => a - b); return { median: xs[xs.length >> 1], min: xs[0], max: xs[xs.length - 1] }; };
  // The page's clock is coarse (0.1 ms), so writes are timed a hundred at a time.
  const local = [];
  for (let batch = 0; batch < 40; batch++) {
    const t = performance.now();
    for (let i = 0; i < 100; i++) localStorage.setItem('tumble/bench', 's' + (batch * 100 + i));
    local.push((performance.now() - t) * 10);
  }
  const db = await new Promise((ok, no) => {
    const r = indexedDB.open('bench', 1);
    r.onupgradeneeded = () => r.result.createObjectStore('files');
    r.onsuccess = () => ok(r.result);
    r.onerror = () => no(r.error);
  });
  const idb = [];
  for (let i = 0; i < 300; i++) {
    const t = performance.now();
    await new Promise((ok, no) => {
      const tx = db.transaction('files', 'readwrite', { durability: 'strict' });
      tx.objectStore('files').put(new Uint8Array(4096), 'progress.sqlite');
      tx.oncomplete = ok;
      tx.onerror = () => no(tx.error);
    });
    idb.push((performance.now() - t) * 1000);
  }
  return { localStorage: stats(local), indexedDB: stats(idb) };
});
for (const [k, v] of Object.entries(result))
  console.log(`${k}: median ${v.median.toFixed(1)} us (range ${v.min.toFixed(1)} .. ${v.max.toFixed(1)})`);
await chromium.close();
server.close();
