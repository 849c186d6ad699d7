// The browser build's load: how soon the first playable frame comes after the page starts loading, in
// headless Chromium from a local static server, and what a player downloads (raw and gzip-compressed).
//   node bench/browser/first-frame.js [RUNS]     (needs build/web and tests/Browser's node_modules)
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const zlib = require("node:zlib");

const { launch } = require("../../tests/Browser/support/Browser");
const { openGame, waitForState } = require("../../tests/Browser/support/GamePage");
const { serve } = require("../../tests/Browser/support/StaticServer");

const PAGE = path.resolve(__dirname, "../../build/web");
const FILES = ["index.html", "index.js", "index.wasm", "index.data"];

function sizes() {
  const rows = FILES.map((name) => {
    const bytes = fs.readFileSync(path.join(PAGE, name));
    return { name, raw: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length };
  });
  rows.push({ name: "total", raw: rows.reduce((s, r) => s + r.raw, 0), gzip: rows.reduce((s, r) => s + r.gzip, 0) });
  return rows;
}

async function main() {
  const runs = Number(process.argv[2] || 5);
  const server = await serve(PAGE);
  const browser = await launch();
  const times = [];
  try {
    for (let run = 0; run < runs; ++run) {
      const page = await openGame(browser, server.url);
      await waitForState(page, "playable", 30);
      // From the start of the navigation, as the browser counts it.
      times.push(await page.evaluate(() => window.spotless.playableAt));
      await page.closeContext();
    }
  } finally {
    await browser.close();
    await server.close();
  }
  times.sort((a, b) => a - b);
  const mb = (bytes) => (bytes / 1048576).toFixed(2) + " MB";
  for (const row of sizes()) console.log(`${row.name.padEnd(11)} ${mb(row.raw).padStart(9)} raw ${mb(row.gzip).padStart(9)} gzip`);
  console.log(`first playable frame: median ${times[times.length >> 1].toFixed(0)} ms, ` +
              `best ${times[0].toFixed(0)} ms, worst ${times[times.length - 1].toFixed(0)} ms over ${runs} loads`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
