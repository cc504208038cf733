// Keeps the game playable offline once it has loaded: the page, the
// program and its data are cached on install and served from the cache
// first. The build writes its own version into the cache's name, so a new
// build replaces the old copy as soon as it is installed.
'use strict';
const CACHE = 'tumble-@VERSION@';
const FILES = ['./', 'index.html', 'tumble.js', 'tumble.wasm', 'tumble.data'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('tumble-') && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(request, { ignoreSearch: true }).then((hit) => hit || fetch(request))));
});
