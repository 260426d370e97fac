// The site's copy for use without the network: every file of the site, kept at the first
// visit and served from then on. The build writes the version, a hash of the content of all
// those files: a new version is a new service worker, which the browser fetches on the next
// visit that reaches the network; it keeps the new files whole, then drops the old ones.
'use strict';
var FILES = [@SRLATCH_SITE_FILES@];
var PREFIX = 'srlatch ' + self.registration.scope + ' ';
var CACHE = PREFIX + '@SRLATCH_SITE_VERSION@';

self.addEventListener('install', function(event) {
  event.waitUntil(caches.open(CACHE).then(function(cache) {
    // Past the HTTP cache: the files must be this version's, not what that still holds.
    return cache.addAll(FILES.map(function(file) { return new Request(file, { cache: 'reload' }); }));
  }).then(function() { return self.skipWaiting(); }));
});

self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(name) {
      return name.indexOf(PREFIX) === 0 && name !== CACHE;
    }).map(function(name) { return caches.delete(name); }));
  }).then(function() { return self.clients.claim(); }));
});

self.addEventListener('fetch', function(event) {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE).then(function(cache) {
    return cache.match(event.request, { ignoreSearch: true });
  }).then(function(kept) { return kept || fetch(event.request); }));
});
