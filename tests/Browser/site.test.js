// The published site (build/web-site, from bash scripts/web.sh --build-only) as a player's browser meets
// it, served by scripts/web-site.py: only published files, compressed and typed; installable; playing
// offline after one load; replaced whole by a new build; and plain words where the browser cannot run it.
"use strict";

const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const zlib = require("node:zlib");
const { after, before, test } = require("node:test");

const { launch } = require("./support/Browser");
const { openGame, waitForState } = require("./support/GamePage");
const { serveSite } = require("./support/SiteServer");

const ROOT = path.resolve(__dirname, "../..");
const BUILD = path.join(ROOT, "build/web");
const SITE = path.join(ROOT, "build/web-site");

let browser;
let site; // the server of SITE
let version; // the published version's folder, "game/<version>/"

before(async () => {
  assert.ok(fs.existsSync(path.join(SITE, "index.html")),
            `no published site at ${SITE}: run bash scripts/web.sh --build-only first`);
  version = "game/" + fs.readdirSync(path.join(SITE, "game"))[0] + "/";
  site = await serveSite(SITE);
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await site?.close();
});

function filesUnder(folder, prefix = "") {
  return fs.readdirSync(folder, { withFileTypes: true }).flatMap((entry) =>
    entry.isDirectory() ? filesUnder(path.join(folder, entry.name), prefix + entry.name + "/")
                        : [prefix + entry.name]);
}

// A PNG's width and height, from its header.
function pngSize(file) {
  const bytes = fs.readFileSync(file);
  assert.equal(bytes.toString("latin1", 1, 4), "PNG", `${file} is not a PNG`);
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

// GET `address` (a raw path on the site's server) with these request headers.
function get(address, headers = {}) {
  return new Promise((resolve, reject) => {
    const url = new URL(site.url);
    http.get({ host: url.hostname, port: url.port, path: address, headers }, (response) => {
      const chunks = [];
      response.on("data", (chunk) => chunks.push(chunk));
      response.on("end", () => resolve({ status: response.statusCode, headers: response.headers,
                                         body: Buffer.concat(chunks) }));
    }).on("error", reject);
  });
}

test("the published site holds the page, the game's files of one version, the manifest, icons and worker", () => {
  const versions = fs.readdirSync(path.join(SITE, "game"));
  assert.equal(versions.length, 1, `one version folder, not ${versions}`);
  const published = ["index.html", "manifest.webmanifest", "sw.js", "icons/icon-192.png", "icons/icon-512.png",
                     version + "index.js", version + "index.wasm", version + "index.data"];
  const compressedAlso = published.filter((file) => !file.endsWith(".png"));
  const allowed = new Set([...published, ...compressedAlso.flatMap((file) => [file + ".gz", file + ".br"])]);
  const files = filesUnder(SITE);
  assert.deepEqual(files.filter((file) => !allowed.has(file)), []);
  for (const file of published) assert.ok(files.includes(file), `${file} is missing`);
  assert.deepEqual(pngSize(path.join(SITE, "icons/icon-192.png")), [192, 192]);
  assert.deepEqual(pngSize(path.join(SITE, "icons/icon-512.png")), [512, 512]);
  // The worker keeps every other published file (their compressed copies are the same bytes to a browser).
  const worker = fs.readFileSync(path.join(SITE, "sw.js"), "utf8");
  assert.deepEqual(JSON.parse(/const FILES = (\[.*\]);/.exec(worker)[1]),
                   published.filter((file) => file !== "sw.js").sort());
});

test("served files are compressed as the browser accepts, with their types and caching", async () => {
  const cases = [
    // [path, Accept-Encoding, encoding sent, type]
    ["/" + version + "index.wasm", "gzip, deflate, br", "br", "application/wasm"],
    ["/" + version + "index.wasm", "gzip", "gzip", "application/wasm"],
    ["/" + version + "index.wasm", "br;q=0, gzip;q=0.5", "gzip", "application/wasm"],
    ["/" + version + "index.data", "br", "br", "application/octet-stream"],
    ["/" + version + "index.js", "identity", undefined, "text/javascript; charset=utf-8"],
    ["/", "br, gzip", "br", "text/html; charset=utf-8"],
    ["/manifest.webmanifest", "gzip", "gzip", "application/manifest+json"],
    ["/sw.js", "", undefined, "text/javascript; charset=utf-8"],
    ["/icons/icon-512.png", "br, gzip", undefined, "image/png"],
  ];
  for (const [address, accept, encoding, type] of cases) {
    const answer = await get(address, accept ? { "Accept-Encoding": accept } : {});
    const what = `${address} with "${accept}"`;
    assert.equal(answer.status, 200, what);
    assert.equal(answer.headers["content-encoding"], encoding, what);
    assert.equal(answer.headers["content-type"], type, what);
    assert.equal(Number(answer.headers["content-length"]), answer.body.length, what);
    const plain = encoding === "br" ? zlib.brotliDecompressSync(answer.body)
                : encoding === "gzip" ? zlib.gunzipSync(answer.body) : answer.body;
    const file = address === "/" ? "index.html" : address.slice(1);
    assert.ok(plain.equals(fs.readFileSync(path.join(SITE, file))), `${what}: not the file's bytes`);
    if (encoding) assert.ok(answer.body.length < 0.8 * plain.length, `${what}: hardly compressed`);
    // The version's files never change; the page, worker and manifest are asked for again each time.
    assert.equal(answer.headers["cache-control"],
                 address.startsWith("/game/") ? "public, max-age=31536000, immutable" : "no-cache", what);
  }
  // Nothing but published files: no build files, no folder listings, nothing outside the site.
  for (const address of ["/CMakeCache.txt", "/../web/CMakeCache.txt", "/%2e%2e/web/index.html", "/game/",
                         "/icons", "/" + version + "../../../CMakeLists.txt", "/.hidden"])
    assert.equal((await get(address)).status, 404, address);
});

// The first load registers the worker once the game runs; resolves when it controls the page.
async function keptOffline(page) {
  await waitForState(page, "playable", 60);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 60000, polling: 200 });
}

// Records where each response of the page came from.
function recordResponses(page) {
  const responses = [];
  page.on("response", (response) => responses.push({ url: response.url(), worker: response.fromServiceWorker() }));
  return responses;
}

test("Chromium finds the game installable, and after one load it plays with the network off", async () => {
  const page = await openGame(browser, site.url, { own: false }); // a private context cannot install
  try {
    await keptOffline(page);
    const session = await page.createCDPSession();
    const { installabilityErrors } = await session.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, []);
    const manifest = await session.send("Page.getAppManifest");
    assert.deepEqual(manifest.errors, []);
    assert.equal(JSON.parse(manifest.data).name, "Spotless");

    await page.setOfflineMode(true);
    const responses = recordResponses(page);
    page.lines.length = 0;
    await page.goto(site.url + "?headless&autoplay=1");
    await waitForState(page, "ended", 180);
    assert.equal(await page.evaluate(() => window.spotless.exitCode), 0);
    assert.ok(page.lines.some((line) => /^level 1 .*: cleaned in/.test(line)), page.lines.join("\n"));
    const game = responses.filter((r) => r.url.includes("/game/"));
    assert.deepEqual(game.map((r) => r.url.slice(site.url.length)).sort(),
                     ["index.data", "index.js", "index.wasm"].map((file) => version + file));
    assert.deepEqual(responses.filter((r) => !r.worker), [], "answered without the worker");
    assert.deepEqual(page.problems, []);
  } finally {
    await page.closeContext();
  }
});

// The build in `folder` published again with one byte of its script changed: another version.
function publishAnother(folder) {
  const build = path.join(folder, "build");
  fs.mkdirSync(build);
  for (const file of ["index.html", "index.wasm", "index.data"])
    fs.copyFileSync(path.join(BUILD, file), path.join(build, file));
  fs.writeFileSync(path.join(build, "index.js"), fs.readFileSync(path.join(BUILD, "index.js"), "utf8") + "\n;\n");
  const out = path.join(folder, "site");
  execFileSync("/usr/bin/python3", [path.join(ROOT, "scripts/web-site.py"), "publish", build,
                                    path.join(SITE, "icons/icon-512.png"), out], { stdio: "pipe" });
  return out;
}

test("a new build replaces the offline copy whole, on the start after it is published", async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "spotless-site-"));
  const live = path.join(folder, "live");
  fs.cpSync(SITE, live, { recursive: true });
  const host = await serveSite(live);
  const page = await openGame(browser, host.url);
  try {
    const first = version;
    await keptOffline(page);
    const second = publishAnother(folder);
    const secondVersion = "game/" + fs.readdirSync(path.join(second, "game"))[0] + "/";
    assert.notEqual(secondVersion, first);
    fs.rmSync(live, { recursive: true });
    fs.cpSync(second, live, { recursive: true }); // the host's files replaced by the new publication

    // The next start is still the first version throughout, from its copy; the new one is fetched meanwhile.
    let responses = recordResponses(page);
    await page.reload();
    await waitForState(page, "playable", 60);
    assert.equal(await page.evaluate(() => window.spotless.version), first);
    const gameFiles = (list) => list.filter((r) => r.url.includes("/game/"));
    assert.ok(gameFiles(responses).every((r) => r.url.includes(first) && r.worker), JSON.stringify(responses));
    const secondCache = "spotless-" + secondVersion.split("/")[1];
    await page.waitForFunction(async (name) => {
      const registration = await navigator.serviceWorker.getRegistration();
      return (await caches.keys()).includes(name) && !registration.installing && !registration.waiting;
    }, { timeout: 60000, polling: 250 }, secondCache);

    // The start after that is the new version throughout, also with the network off.
    await page.setOfflineMode(true);
    page.removeAllListeners("response");
    responses = recordResponses(page);
    await page.reload();
    await waitForState(page, "playable", 60);
    assert.equal(await page.evaluate(() => window.spotless.version), secondVersion);
    assert.equal(gameFiles(responses).length, 3);
    assert.ok(responses.every((r) => r.worker && !r.url.includes(first)), JSON.stringify(responses));
    assert.deepEqual(page.problems, []);
    // Only the new version's copy is kept now.
    await page.waitForFunction(async (name) => (await caches.keys()).join() === name, { timeout: 10000 },
                               secondCache);
  } finally {
    await page.closeContext();
    await host.close();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});

test("a browser without WebGL 2, WebAssembly or its vectors is told so, centred, with what to try", async () => {
  const cases = [
    ["WebGL 2", () => {
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === "webgl2" ? null : getContext.call(this, kind, ...rest);
      };
    }, "It needs WebGL 2 for its 3D graphics, and this browser does not offer it or has it turned off."],
    ["WebAssembly", () => { delete window.WebAssembly; },
     "It needs WebAssembly to run its code, and this browser does not offer it or has it turned off."],
    ["WebAssembly SIMD", () => {
      const validate = WebAssembly.validate;
      WebAssembly.validate = (bytes) => !new Uint8Array(bytes).includes(253) && validate(bytes); // no 0xfd prefix
    }, "It needs WebAssembly's vector instructions (SIMD), which this browser's version does not have."],
  ];
  for (const [missing, takeAway, reason] of cases) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    try {
      await page.evaluateOnNewDocument(takeAway);
      const requested = [];
      page.on("request", (request) => requested.push(request.url()));
      await page.goto(site.url);
      const shown = await page.evaluate(() => {
        const box = (id) => document.getElementById(id).getBoundingClientRect();
        const message = box("unsupported");
        return { state: window.spotless.state, missing: window.spotless.missing,
                 text: document.getElementById("unsupported").innerText,
                 bar: getComputedStyle(document.getElementById("bar")).display,
                 centre: message.left + message.width / 2, top: document.querySelector("#loading h1")
                   .getBoundingClientRect().top, bottom: message.bottom, width: innerWidth, height: innerHeight };
      });
      assert.equal(shown.state, "unsupported", missing);
      assert.equal(shown.missing, missing);
      assert.equal(shown.bar, "none");
      assert.match(shown.text, /^This browser cannot run Spotless\n/);
      assert.ok(shown.text.includes(reason), shown.text);
      assert.match(shown.text, /current Chrome, Firefox, Safari or Edge/);
      assert.match(shown.text, /hardware acceleration/);
      assert.ok(Math.abs(shown.centre - shown.width / 2) < 2, `not centred across: ${JSON.stringify(shown)}`);
      assert.ok(Math.abs(shown.top - (shown.height - shown.bottom)) < 2, `not centred down: ${JSON.stringify(shown)}`);
      await new Promise((resolve) => setTimeout(resolve, 500));
      assert.deepEqual(requested.filter((url) => url.includes("/game/")), [], "the game's files were loaded");
    } finally {
      await context.close();
    }
  }
});
