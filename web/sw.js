// The service worker: every file of the game is kept in the cache, so that a second visit
// plays without a network. The network answers first (an update is seen at once); when it
// cannot be reached the cached copy answers. The 512 px install icon is not fetched up front
// (only an install asks for it; it is kept once fetched, as every answer is).
var CACHE = "triform";
var FILES = ["./", "index.html", "page.js", "index.js", "index.wasm", "index.data",
             "manifest.webmanifest", "icon-192.png"];

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(FILES); })
                    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(self.clients.claim());
});

self.addEventListener("fetch", function (event) {
  var request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then(function (response) {
    if (response.ok) {
      var copy = response.clone();
      caches.open(CACHE).then(function (cache) { cache.put(request, copy); });
    }
    return response;
  }).catch(function () {
    return caches.match(request, { ignoreSearch: true }).then(function (hit) {
      return hit || Response.error();
    });
  }));
});
