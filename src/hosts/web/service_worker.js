// Keeps the site in the browser so that the game starts without a network
// after one visit. The build writes the site's version and files in; a new
// version is fetched whole in the background and takes over at the next
// start, once no page runs the old one; the program with online play is kept
// once a page has first fetched it. The saved files live in the page's own
// store, which this worker never touches.
'use strict';

var VERSION = '@SITE_VERSION@';
var FILES = @SITE_FILES@;
var LATER_FILES = @SITE_LATER_FILES@;
var CACHE = 'ballista-' + VERSION;

self.addEventListener('install', function(event) {
  event.waitUntil(caches.open(CACHE).then(function(cache) {
    // Past the browser's HTTP cache, so that the new version is whole.
    return cache.addAll(FILES.map(function(file) {
      return new Request(file, {cache: 'no-cache'});
    }));
  }));
});

self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(name) {
      return name.indexOf('ballista-') === 0 && name !== CACHE;
    }).map(function(name) { return caches.delete(name); }));
  }));
});

function IsLaterFile(url) {
  var path = new URL(url).pathname;
  return LATER_FILES.some(function(file) {
    return new URL(file, self.registration.scope).pathname === path;
  });
}

self.addEventListener('fetch', function(event) {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE).then(function(cache) {
    return cache.match(event.request, {ignoreSearch: true}).then(function(cached) {
      if (cached) return cached;
      return fetch(event.request).then(function(response) {
        if (response.ok && IsLaterFile(event.request.url)) cache.put(event.request, response.clone());
        return response;
      });
    });
  }));
});
