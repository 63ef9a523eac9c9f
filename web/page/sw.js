// The package folder kept for use offline. Installing keeps every file of
// the folder at once, so one visit is enough; the cache's name comes from
// their contents, so a new build installs anew and replaces them. Those
// files are then answered from the cache. Any other file (a text the pager
// is asked for) and every HEAD go to the network first, and a GET's answer
// is kept; without a network the kept copy answers.
'use strict';
const CACHE = '@CACHE_NAME@';
const FILES = [@PACKAGE_FILES@];

self.addEventListener('install', event => {
  event.waitUntil(caches.open(CACHE).then(cache => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(names => Promise.all(names.filter(name => name !== CACHE).map(name => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// A page's address is kept without its query: pager.html?file=NAME and
// ardel.html?args=... are one page each.
const keyOf = request => {
  const address = new URL(request.url);
  return address.origin + address.pathname;
};

const PACKAGE = new Set(FILES.map(name => new URL(name, self.location).href));

async function answer(request) {
  if (request.method === 'GET' && PACKAGE.has(keyOf(request))) {
    const kept = await caches.match(keyOf(request), { cacheName: CACHE });
    if (kept) return kept;
  }
  try {
    const response = await fetch(request);
    if (request.method === 'GET' && response.ok) {
      const kept = response.clone();
      caches.open(CACHE).then(cache => cache.put(keyOf(request), kept)).catch(() => {});
    }
    return response;
  } catch (offline) {
    const kept = await caches.match(keyOf(request), { ignoreSearch: true });
    if (!kept) throw offline;
    return request.method === 'HEAD' ? new Response(null, { status: kept.status, headers: kept.headers }) : kept;
  }
}

self.addEventListener('fetch', event => {
  const request = event.request;
  if (new URL(request.url).origin !== self.location.origin) return;
  if (request.method !== 'GET' && request.method !== 'HEAD') return;
  event.respondWith(answer(request));
});
