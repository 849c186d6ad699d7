// The browser build's load, for one or more published sites side by side: what a player downloads (each
// file raw, gzip and brotli as the site holds them, and what index.data packs), and how soon the first
// playable frame comes after the page starts loading, in headless Chromium from scripts/web-site.py's
// server (the precompressed files, as a static host sends them).
//   node bench/browser/first-frame.js [--runs N] NAME=SITE [NAME=SITE ...]
// (needs tests/Browser's node_modules; bench/browser/first-frame.sh builds the sites and pins the cores).
// Each site is loaded once first (the browser's own start-up is not the game's), then N times (default 3),
// the sites taking turns; then the frames are timed N times each, in turns. The figures are medians of
// the N, with the load average beside them.
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const zlib = require("node:zlib");

const { launch } = require("../../tests/Browser/support/Browser");
const { openGame, waitForLine, waitForState } = require("../../tests/Browser/support/GamePage");
const { serveSite } = require("../../tests/Browser/support/SiteServer");

function fail(message) {
  console.error("first-frame.js: " + message);
  process.exit(2);
}

function parseArguments(argv) {
  let runs = 3;
  const sites = [];
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === "--runs") {
      runs = Number(argv[++i]);
      if (!Number.isInteger(runs) || runs < 1 || runs > 50) fail("--runs must be a whole number from 1 to 50");
    } else {
      const [name, folder] = argv[i].split(/=(.*)/s);
      if (!folder) fail(`'${argv[i]}' is not NAME=SITE (a published site, from bash scripts/web.sh --build-only)`);
      if (!fs.existsSync(path.join(folder, "index.html"))) fail(`${folder}: no published site (no index.html)`);
      sites.push({ name, folder: path.resolve(folder), runs: [], frames: [] });
    }
  }
  if (sites.length === 0) fail("usage: first-frame.js [--runs N] NAME=SITE [NAME=SITE ...]");
  return { runs, sites };
}

function size(file) {
  return fs.existsSync(file) ? fs.statSync(file).size : null;
}

// The site's files as sent: each with its raw size and its precompressed copies (the raw size where the
// site keeps none, as the server then sends the file itself).
function siteFiles(folder) {
  const walk = (dir, prefix) => fs.readdirSync(dir, { withFileTypes: true }).flatMap((entry) =>
    entry.isDirectory() ? walk(path.join(dir, entry.name), prefix + entry.name + "/") : [prefix + entry.name]);
  return walk(folder, "").filter((name) => !/\.(gz|br)$/.test(name)).map((name) => {
    const file = path.join(folder, name);
    const raw = size(file);
    return { name, raw, gzip: size(file + ".gz") ?? raw, brotli: size(file + ".br") ?? size(file + ".gz") ?? raw };
  });
}

// What index.data packs, from the package list index.js holds: each file raw and compressed on its own.
function packedFiles(folder, game) {
  const script = fs.readFileSync(path.join(folder, game, "index.js"), "utf8");
  const data = fs.readFileSync(path.join(folder, game, "index.data"));
  const list = /loadPackage\((\{"files":.*?\]),"remote_package_size"/s.exec(script);
  if (!list) return [];
  return JSON.parse(list[1] + "}").files.map((entry) => {
    const bytes = data.subarray(entry.start, entry.end);
    return { name: entry.filename, raw: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length,
             brotli: zlib.brotliCompressSync(bytes).length };
  });
}

// The frame's own cost, where the build's optimisation shows: a fixed-time level cleared by the built-in
// player as fast as the page runs (ms from playable to its end), and a window run's frame times.
async function timeFrames(browser, site) {
  const headless = await openGame(browser, site.url + "?headless&autoplay=1");
  let level;
  try {
    await waitForState(headless, "playable", 60);
    const start = await headless.evaluate(() => performance.now());
    await waitForState(headless, "ended", 300);
    level = (await headless.evaluate(() => performance.now())) - start;
  } finally {
    await headless.closeContext();
  }
  const page = await openGame(browser, site.url + "?autoplay=1&frames=180&frame-stats");
  try {
    const line = await waitForLine(page, /^frame stats: /, 120);
    const [, p50, p95] = /p50 ([\d.]+) ms, p95 ([\d.]+) ms/.exec(line);
    return { level, p50: Number(p50), p95: Number(p95) };
  } finally {
    await page.closeContext();
  }
}

async function load(browser, site) {
  const page = await openGame(browser, site.url);
  try {
    await waitForState(page, "playable", 60);
    return await page.evaluate(() => {
      const timing = (name) => {
        const entry = performance.getEntriesByType("resource").find((e) => e.name.endsWith("/" + name));
        return entry ? entry.responseEnd : null;
      };
      const s = window.spotless;
      // Older pages only say when the game became playable.
      return { wasm: timing("index.wasm"), data: timing("index.data"), files: s.filesAt ?? null,
               runtime: s.runtimeAt ?? null, started: s.startedAt ?? null, playable: s.playableAt };
    });
  } finally {
    await page.closeContext();
  }
}

const median = (values) => {
  const known = values.filter((v) => v !== null).sort((a, b) => a - b);
  return known.length ? known[(known.length - 1) >> 1] : null;
};

async function main() {
  const { runs, sites } = parseArguments(process.argv.slice(2));
  const browser = await launch();
  const load1 = [];
  try {
    for (const site of sites) {
      const server = await serveSite(site.folder);
      site.server = server;
      site.url = server.url;
      await load(browser, site); // the browser's first page: its own start-up, not counted
    }
    for (let run = 0; run < runs; ++run)
      for (const site of sites) {
        load1.push(os.loadavg()[0]);
        site.runs.push(await load(browser, site));
      }
    for (let run = 0; run < runs; ++run)
      for (const site of sites) {
        load1.push(os.loadavg()[0]);
        site.frames.push(await timeFrames(browser, site));
      }
  } finally {
    await browser.close();
    for (const site of sites) await site.server?.close();
  }

  const mb = (bytes) => (bytes / 1e6).toFixed(3);
  const kb = (bytes) => (bytes / 1e3).toFixed(1);
  const pad = (text, width) => String(text).padStart(width);
  for (const site of sites) {
    const files = siteFiles(site.folder);
    const game = files.find((f) => /^game\/[^/]+\/index\.wasm$/.test(f.name)).name.replace(/index\.wasm$/, "");
    console.log(`== ${site.name}: ${site.folder}`);
    console.log(`${"file".padEnd(34)} ${pad("raw kB", 9)} ${pad("gzip kB", 9)} ${pad("brotli kB", 9)}`);
    const first = ["index.html", game + "index.js", game + "index.wasm", game + "index.data"];
    const rows = [...files].sort((a, b) => first.indexOf(b.name) - first.indexOf(a.name) || b.raw - a.raw);
    for (const f of rows) console.log(`${f.name.padEnd(34)} ${pad(kb(f.raw), 9)} ${pad(kb(f.gzip), 9)} ${pad(kb(f.brotli), 9)}`);
    for (const f of packedFiles(site.folder, game))
      console.log(`  in index.data: ${f.name.padEnd(18).slice(-60)} ${pad(kb(f.raw), 9)} ${pad(kb(f.gzip), 9)} ${pad(kb(f.brotli), 9)}`);
    const sum = (list, key) => list.reduce((s, f) => s + f[key], 0);
    const loaded = files.filter((f) => first.includes(f.name));
    console.log(`first frame's files (page, js, wasm, data): ${mb(sum(loaded, "raw"))} MB raw, ` +
                `${mb(sum(loaded, "gzip"))} MB gzip, ${mb(sum(loaded, "brotli"))} MB brotli`);
    console.log(`whole site: ${mb(sum(files, "raw"))} MB raw, ${mb(sum(files, "gzip"))} MB gzip, ` +
                `${mb(sum(files, "brotli"))} MB brotli`);
  }
  console.log(`\nfirst playable frame, ms from the start of the navigation (median of ${runs} loads; ` +
              `load average ${Math.min(...load1).toFixed(1)}-${Math.max(...load1).toFixed(1)}, ${os.cpus().length} cores seen)`);
  const columns = [["wasm", "wasm loaded"], ["data", "data loaded"], ["files", "files ready"],
                   ["runtime", "runtime ready"], ["started", "first frame"], ["playable", "first playable frame"]];
  console.log("site".padEnd(12) + columns.map(([, title]) => pad(title, title.length + 2)).join(""));
  for (const site of sites) {
    const cells = columns.map(([key, title]) => {
      const m = median(site.runs.map((r) => r[key]));
      return pad(m === null ? "-" : m.toFixed(0), title.length + 2);
    });
    console.log(site.name.padEnd(12) + cells.join("") +
                `   (each: ${site.runs.map((r) => r.playable.toFixed(0)).join(", ")})`);
  }
  console.log(`\nframes (median of ${runs}): level 1 cleared on the fixed-time clock as fast as the page runs ` +
              "(?headless&autoplay=1), and a window run's frame times (?autoplay=1&frames=180&frame-stats)");
  console.log("site".padEnd(12) + pad("headless level ms", 19) + pad("window p50 ms", 15) + pad("window p95 ms", 15));
  for (const site of sites) {
    const m = (key) => median(site.frames.map((f) => f[key]));
    console.log(site.name.padEnd(12) + pad(m("level").toFixed(0), 19) + pad(m("p50").toFixed(2), 15) +
                pad(m("p95").toFixed(2), 15) + `   (levels: ${site.frames.map((f) => f.level.toFixed(0)).join(", ")})`);
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
