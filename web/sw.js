// The game's offline copy. Every file the published site holds is cached under the site's version; the
// page and its files are then answered from that copy, with the network or without. A new version is
// fetched whole into a copy of its own while the old one goes on serving; it takes over when the page
// running the old one says its game has loaded all it needs (or when no page runs it), and the page
// loaded after that is the new version's throughout: the page names its version's folder, and no file
// is ever taken from one version for another.
"use strict";

const VERSION = "@VERSION@";
const FILES = @FILES@; // relative to this script; the game's own files sit in game/VERSION/
const CACHE = "spotless-" + VERSION;

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // A file that cannot be fetched fails the install: the version in use stays, whole.
    for (const file of FILES) {
      // The version's folder never changes; anything else is checked with the server.
      const response = await fetch(file, { cache: file.startsWith("game/") ? "default" : "no-cache" });
      if (!response.ok) throw new Error(`${file}: HTTP ${response.status}`);
      // A page from another publication (a host half-way through an upload) is not this version's.
      if (file === "index.html" && !(await response.clone().text()).includes(`game/${VERSION}/`))
        throw new Error("index.html is not version " + VERSION);
      await cache.put(file, response);
    }
  })().catch(async (error) => {
    await caches.delete(CACHE);
    throw error;
  }));
});

self.addEventListener("message", (event) => {
  if (event.data === "take-over") self.skipWaiting();
});

self.addEventListener("activate", (event) => {
  event.waitUntil(self.clients.claim());
});

// The copies of other versions go when a page of this one starts: a page of the old version that was
// loading as this one took over still finds its files until then.
async function dropOtherVersions() {
  for (const name of await caches.keys())
    if (name.startsWith("spotless-") && name !== CACHE) await caches.delete(name);
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  // The copy holds the bytes as the browser decoded them, whatever encoding the server chose.
  if (request.mode === "navigate") {
    // Every address of the page (?level=3 and the like) is the one page.
    event.respondWith((async () => (await (await caches.open(CACHE)).match("index.html", { ignoreVary: true })) ||
                                   fetch(request))());
    event.waitUntil(dropOtherVersions());
    return;
  }
  // A file's address names its version: the same address is the same bytes in any version's copy.
  event.respondWith((async () => (await caches.match(request, { ignoreVary: true })) || fetch(request))());
});
