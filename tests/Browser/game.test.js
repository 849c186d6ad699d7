// The browser build played in headless Chromium, its published site served by a plain static server (no
// cross-origin isolation headers, nothing compressed). Needs build/web-site (bash scripts/web.sh
// --build-only); the desktop comparison runs the desktop binary at SPOTLESS_DESKTOP_BINARY (default
// build/test/spotless).
"use strict";

const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { after, before, test } = require("node:test");

const { launch } = require("./support/Browser");
const { countColours, openGame, waitForLine, waitForState } = require("./support/GamePage");
const { serve } = require("./support/StaticServer");

const ROOT = path.resolve(__dirname, "../..");
const PAGE = path.join(ROOT, "build/web-site");
const DESKTOP = process.env.SPOTLESS_DESKTOP_BINARY || path.join(ROOT, "build/test/spotless");

// Where the object and the HUD's level title sit on the 540x960 page, and the colours that tell the
// object's grime from its clean paint (the duck's yellow) and the title's white letters.
const OBJECT = { x: 40, y: 260, width: 460, height: 400 };
const TITLE = { x: 150, y: 15, width: 240, height: 60 };
const GRIME = "r > g && g > b && r > 45 && r < 150 && g < 110 && b < 75";
const CLEAN = "r > 200 && g > 170 && b < 110";
const WHITE = "r > 235 && g > 235 && b > 235";

let server;
let browser;

before(async () => {
  assert.ok(fs.existsSync(path.join(PAGE, "index.html")),
            `no published browser build at ${PAGE}: run bash scripts/web.sh --build-only first`);
  server = await serve(PAGE);
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// A run on the fixed-time clock: the built-in player clears `levels` levels, a line each, and the run
// ends; resolves to the page.
async function playLevels(page, levels) {
  await waitForState(page, "playable", 30);
  await waitForState(page, "ended", 120 * levels);
  const played = page.lines.filter((line) => /^level \d+ .*: cleaned in/.test(line));
  assert.equal(played.length, levels, `the player's lines:\n${page.lines.join("\n")}`);
  return page;
}

test("the built-in player clears a level; the page shows the object's grime and clean paint and the HUD", async () => {
  // The frame a run stopped at stays on the canvas. A headless run is as fast as the machine, so the
  // half-clean frame is the one the fixed-time run stops at, not one caught on the way.
  const half = await openGame(browser, server.url + "?headless&autoplay=1&frames=300");
  try {
    await waitForState(half, "playable", 30);
    await waitForState(half, "ended", 60);
    const object = await countColours(half, OBJECT, { grime: GRIME, clean: CLEAN });
    // Five seconds in, the duck's grime covers 5-6% of this rectangle and its clean paint about a quarter.
    assert.ok(object.grime > 0.03 * object.total && object.clean > 0.05 * object.total,
              `the object is not part grimy, part clean: ${JSON.stringify(object)}`);
    const title = await countColours(half, TITLE, { white: WHITE, dark: "r < 80 && g < 80 && b < 100" });
    assert.ok(title.white > 300 && title.dark > 100, `no level title in the HUD: ${JSON.stringify(title)}`);
    assert.deepEqual(half.problems, []);
  } finally {
    await half.closeContext();
  }
  const page = await openGame(browser, server.url + "?headless&autoplay=1");
  try {
    await waitForState(page, "playable", 30);
    // Neither threads nor shared memory: the page works from any static server.
    assert.deepEqual(await page.evaluate(() => [crossOriginIsolated, typeof SharedArrayBuffer]), [false, "undefined"]);
    const line = await waitForLine(page, /^level 1 Rubber Duck: cleaned in [\d.]+ s, [123] stars?/, 120);
    assert.match(line, /interstitial|no interstitial/);
    await waitForState(page, "ended", 30);
    assert.equal(await page.evaluate(() => window.spotless.exitCode), 0);
    assert.deepEqual(page.problems, []);
  } finally {
    await page.closeContext();
  }
});

// The next-level press stores level 2; the page loaded again starts there.
test("the stored level survives a reload", async () => {
  const page = await openGame(browser, server.url + "?headless&autoplay=2");
  try {
    await playLevels(page, 2);
    await page.waitForFunction(() => window.spotless.savesRunning === 0, { timeout: 10000 });
    assert.equal(await page.evaluate(() => window.spotless.savesFailed), 0);
    page.lines.length = 0;
    await page.goto(server.url + "?headless&autoplay=1");
    await playLevels(page, 1);
    assert.match(page.lines.find((line) => line.startsWith("level ")), /^level 2 Bicycle: cleaned in/);
  } finally {
    await page.closeContext();
  }
});

test("a finger held on the object sprays it clean", async () => {
  const page = await openGame(browser, server.url);
  try {
    await waitForState(page, "playable", 30);
    await new Promise((resolve) => setTimeout(resolve, 1500)); // the level's start animation
    const before = await countColours(page, OBJECT, { grime: GRIME, clean: CLEAN });
    // A slow zigzag across the duck's body, as a thumb would, for three seconds.
    await page.touchscreen.touchStart(170, 480);
    for (let step = 0; step < 60; ++step) {
      await page.touchscreen.touchMove(170 + 200 * Math.abs(Math.sin(step / 10)), 430 + (step % 20) * 6);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    await page.touchscreen.touchEnd();
    const after = await countColours(page, OBJECT, { grime: GRIME, clean: CLEAN });
    assert.ok(after.clean > before.clean + 0.03 * after.total,
              `the spray cleaned too little: ${JSON.stringify({ before, after })}`);
    assert.ok(after.grime < before.grime, `no grime went: ${JSON.stringify({ before, after })}`);
    assert.deepEqual(page.problems, []);
  } finally {
    await page.closeContext();
  }
});

test("a hidden tab pauses the game, which stores its data at once", async () => {
  const page = await openGame(browser, server.url);
  try {
    await waitForState(page, "playable", 30);
    const saves = await page.evaluate(() => window.spotless.saves);
    const other = await page.browserContext().newPage(); // another tab in front hides the game's
    await other.bringToFront();
    await page.waitForFunction((before) => document.visibilityState === "hidden" && window.spotless.saves > before,
                               { timeout: 10000 }, saves);
    await other.close();
  } finally {
    await page.closeContext();
  }
});

test("a second tab of the game says it is open in another tab, and starts once that one is closed", async () => {
  const page = await openGame(browser, server.url);
  const context = page.browserContext();
  try {
    await waitForState(page, "playable", 30);
    const second = await context.newPage(); // the same profile: the same store
    await second.goto(server.url);
    await second.waitForFunction(() => window.spotless.state === "other-tab", { timeout: 10000 });
    assert.match(await second.evaluate(() => document.getElementById("status").textContent), /open in another tab/);
    assert.equal(await page.evaluate(() => window.spotless.state), "playable", "the first tab plays on");
    await page.close();
    await waitForState(second, "playable", 60);
    assert.equal(await second.evaluate(() => document.getElementById("loading").classList.contains("failed")), false);
  } finally {
    await context.close();
  }
});

// The glTF extensions a shipped model file requires.
function requiredExtensions(file) {
  const glb = fs.readFileSync(path.join(ROOT, "assets/levels", file));
  const json = JSON.parse(glb.subarray(20, 20 + glb.readUInt32LE(12)).toString("utf8"));
  return json.extensionsRequired || [];
}

// The same seeded level, played by the built-in player on the fixed-time clock: the clean fraction
// every 30 frames and the level's line are the same in the browser as on the desktop. Level 9 is the
// toy robot, a Draco-packed glTF: both builds decode it, prepare its mesh and play it alike.
for (const [level, what] of [[1, "a built-in shape"], [9, "a Draco-packed model"]]) {
  test(`level ${level}, ${what}, cleans frame for frame as on the desktop`, async () => {
    if (level === 9) {
      const entry = JSON.parse(fs.readFileSync(path.join(ROOT, "assets/levels/levels.json"), "utf8")).levels[8];
      assert.deepEqual(requiredExtensions(entry.model), ["KHR_draco_mesh_compression"], entry.model);
    }
    const data = fs.mkdtempSync(path.join(os.tmpdir(), "spotless-desktop-"));
    const desktop = execFileSync(DESKTOP, ["--headless", "--autoplay", "1", "--level", String(level),
                                           "--clean-trace", "30", "--data-dir", data],
                                 { encoding: "utf8", env: { ...process.env, ASAN_OPTIONS: "detect_leaks=0" } });
    fs.rmSync(data, { recursive: true, force: true });
    const page = await openGame(browser, server.url + `?headless&autoplay=1&level=${level}&clean-trace=30`);
    try {
      await playLevels(page, 1);
      const played = (lines) => lines.filter((line) => /^(frame \d+: clean|level \d)/.test(line));
      const expected = played(desktop.split("\n"));
      assert.ok(expected.length > 20, `the desktop run traced too little:\n${desktop}`);
      assert.deepEqual(played(page.lines), expected);
    } finally {
      await page.closeContext();
    }
  });
}
