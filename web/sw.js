// The offline copy: every file of this build, in a cache named after the build, so a new build
// replaces the old files and removes their cache.
const CACHE = "lumetto-@BUILD_ID@";
const FILES = [@FILES@];
// The code and its package as built: a copy that differs (a host's cache still holding the previous
// build's file, a cut download) is never kept, so the offline copy is never a mix of two builds.
const SHA256 = {@HASHES@};

function hex(buf) {
  return [...new Uint8Array(buf)].map((b) => b.toString(16).padStart(2, "0")).join("");
}

async function keep(cache, file) {
  // Past the browser's HTTP cache, which may hold the previous build's file.
  const res = await fetch(new Request(file, { cache: "reload" }));
  if (!res.ok) throw new Error(file + ": HTTP " + res.status);
  const want = SHA256[file];
  if (want) {
    const got = hex(await crypto.subtle.digest("SHA-256", await res.clone().arrayBuffer()));
    if (got !== want) throw new Error(file + " is not this build's copy");
  }
  await cache.put(file, res);
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const c = await caches.open(CACHE);
    try {
      await Promise.all(FILES.map((f) => keep(c, f)));
    } catch (e) {
      // The previous offline copy stays; the next visit tries again.
      await caches.delete(CACHE);
      throw e;
    }
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith("lumetto-") && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

// This build's own copy only: another cache left behind is never a source.
function cached(req) {
  return caches.open(CACHE).then((c) => c.match(req, { ignoreSearch: true }));
}

// The network first for the page and its settings, so a new build is seen when online; the cache
// for the rest, and for everything offline.
self.addEventListener("fetch", (event) => {
  const req = event.request;
  if (req.method !== "GET" || new URL(req.url).origin !== location.origin) return;
  const path = new URL(req.url).pathname;
  const fresh = path.endsWith("/") || path.endsWith(".html") || path.endsWith("config.json");
  if (fresh) {
    event.respondWith(fetch(req).then((res) => {
      if (res.ok) {
        // One entry per file, whatever the query.
        const key = new URL(req.url);
        key.search = "";
        const copy = res.clone();
        caches.open(CACHE).then((c) => c.put(key.href, copy));
      }
      return res;
    }).catch(() => cached(req)));
  } else {
    event.respondWith(cached(req).then((hit) => hit || fetch(req)));
  }
});
