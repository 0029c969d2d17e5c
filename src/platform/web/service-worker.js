// Keeps the site's files in the browser after the first visit, so that the
// page starts and runs with no network. Every build has a version of its
// own: the next visit after an update fetches the new files, and the old
// ones go once the new version is in charge.
const cacheName = 'veldamor-@VELDAMOR_SITE_VERSION@';
const siteFiles = [@VELDAMOR_SITE_FILES@];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(cacheName)
    // Past the browser's own cache: the files must all be of this build.
    .then(function (cache) {
      return cache.addAll(siteFiles.map(function (file) {
        return new Request(file, { cache: 'reload' });
      }));
    })
    .then(function () {
      return self.skipWaiting();
    }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys()
    .then(function (names) {
      return Promise.all(names.filter(function (name) {
        return name.startsWith('veldamor-') && name !== cacheName;
      }).map(function (name) {
        return caches.delete(name);
      }));
    })
    .then(function () {
      return self.clients.claim();
    }));
});

// The kept copy of a file of the site: the folder itself is index.html,
// and the page's options (?seed=3) do not make another page.
function keptCopy(request) {
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return Promise.resolve(undefined);
  const path = url.pathname.endsWith('/') ? url.pathname + 'index.html' : url.pathname;
  // Through the storage, not caches.open: a worker being replaced must not
  // make its removed cache again.
  return caches.match(path, { ignoreSearch: true, cacheName: cacheName });
}

self.addEventListener('fetch', function (event) {
  if (event.request.method !== 'GET') return;
  event.respondWith(keptCopy(event.request).then(function (kept) {
    return kept || fetch(event.request);
  }));
});
