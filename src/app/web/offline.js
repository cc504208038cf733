// Keeps the game playable offline once it has loaded, and moves it to a new
// version only whole. scripts/web-stamp.mjs writes in the version and the
// SHA-256 of every file of this build.
//
// Install fetches this build's files past the browser's HTTP cache (a
// server that sends only Last-Modified lets the browser take its old copies
// for fresh) and keeps them only when every one is the file this build was
// made with; otherwise the install fails and the version before plays on.
// The page asks for its program and data with ?v=VERSION, and each version's
// files are served from that version's own cache, so a page never runs one
// version's page with another's program or data. The cache of the version
// before stays until the next update, for a page that was still loading it.
'use strict';
const VERSION = '@VERSION@';
const CACHE = 'tumble-' + VERSION;
const FILES = @FILES@;  // {name: sha256 hex}; index.html also answers for "./"

// The cache key of a file: the page names the program and data by version.
function key(name) {
  return /^tumble\./.test(name) ? name + '?v=' + VERSION : name;
}

async function hex(buffer) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

async function fill() {
  const fetched = await Promise.all(Object.keys(FILES).map(async (name) => {
    const response = await fetch(new Request(key(name), { cache: 'reload' }));
    if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
    const body = await response.arrayBuffer();
    if ((await hex(body)) !== FILES[name]) throw new Error(name + ' is not the file of version ' + VERSION);
    return [name, body, response.headers.get('Content-Type') || ''];
  }));
  // Written only once every file is in hand and checked: the cache is whole or absent.
  await caches.delete(CACHE);
  const cache = await caches.open(CACHE);
  for (const [name, body, type] of fetched) {
    const headers = { 'Content-Type': type };
    await cache.put(key(name), new Response(body, { headers }));
    if (name === 'index.html') await cache.put('./', new Response(body, { headers }));
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil(fill().then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    // Keep this version and the one before it (caches list in the order they were made).
    const ours = (await caches.keys()).filter((n) => n.startsWith('tumble-') && n !== CACHE);
    await Promise.all(ours.slice(0, -1).map((n) => caches.delete(n)));
    await self.clients.claim();
  })());
});

async function answer(request) {
  const url = new URL(request.url);
  const version = url.searchParams.get('v');
  if (version !== null) {
    // A file of one version comes only from that version's cache (or, before
    // it is cached, from the network, which names it the same way).
    // (Each version's cache alone holds its names, so a search of all is exact.)
    return (await caches.match(request)) || fetch(request);
  }
  const cache = await caches.open(CACHE);
  // The page's own address carries the game to open (?game=paint): the page is the same.
  return (await cache.match(request, { ignoreSearch: true })) || fetch(request);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(answer(request));
});
