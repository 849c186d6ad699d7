// The published game on a phone's screen (390x844 CSS pixels at twice the density, touch): the
// developer panel's password typed through the page's input and the phone's keyboard, and the sound
// suspended while the tab is hidden, and the frame times a run reports. Needs build/web-site (bash scripts/web.sh --build-only).
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { after, before, test } = require("node:test");

const { launch } = require("./support/Browser");
const { countColours, openGame, waitForLine, waitForState } = require("./support/GamePage");
const { serveSite } = require("./support/SiteServer");

const SITE = path.resolve(__dirname, "../../build/web-site");
const PHONE = { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

let browser;
let site;

before(async () => {
  assert.ok(fs.existsSync(path.join(SITE, "index.html")),
            `no published site at ${SITE}: run bash scripts/web.sh --build-only first`);
  site = await serveSite(SITE);
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await site?.close();
});

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The game's text fields in CSS pixels of the page.
async function fieldsOnPage(page) {
  return page.evaluate(() => {
    const bounds = canvas.getBoundingClientRect();
    const scale = canvas.width / bounds.width;
    return window.spotless.fields.map((f) => ({ x: bounds.left + f.x / scale, y: bounds.top + f.y / scale,
                                               width: f.width / scale, height: f.height / scale, text: f.text }));
  });
}

// The page's input: shown, focused, and where it stands.
function pageInput(page) {
  return page.evaluate(() => {
    const input = document.getElementById("field");
    const box = input.getBoundingClientRect();
    return { shown: getComputedStyle(input).display !== "none", focused: document.activeElement === input,
             value: input.value, x: box.left, y: box.top, width: box.width, height: box.height };
  });
}

test("on a phone the developer panel's password is typed through the page's input", async () => {
  const page = await openGame(browser, site.url, { viewport: PHONE });
  try {
    await waitForState(page, "playable", 60);
    await pause(1500); // the level's start animation
    const screen = { x: 0, y: 75, width: 390, height: 690 };
    const before = await countColours(page, screen, { bright: "r + g + b > 450" });
    // Eight taps in the bottom-left corner, above the banner, open the password prompt: one text field.
    for (let tap = 0; tap < 8; ++tap) {
      await page.touchscreen.tap(30, 680);
      await pause(100);
    }
    await page.waitForFunction(() => window.spotless.fields.length === 1, { timeout: 10000 });
    const [password] = await fieldsOnPage(page);
    assert.equal(password.text, "");
    assert.equal((await pageInput(page)).shown, false);

    // A tap on the field lays the focused input exactly over it: the phone's keyboard comes up for it.
    await page.touchscreen.tap(password.x + password.width / 2, password.y + password.height / 2);
    let input = await pageInput(page);
    assert.ok(input.shown && input.focused, JSON.stringify(input));
    for (const side of ["x", "y", "width", "height"])
      assert.ok(Math.abs(input[side] - password[side]) < 1, `input ${JSON.stringify(input)} over ${JSON.stringify(password)}`);

    // What is typed reaches the game's field once (keys do not also reach the canvas); a wrong text keeps
    // the prompt open.
    await page.keyboard.type("hello");
    await page.waitForFunction(() => window.spotless.fields[0]?.text === "hello", { timeout: 10000 });
    assert.equal((await fieldsOnPage(page)).length, 1);

    // The password, in capitals and after a space, opens the panel at once: the prompt's field is gone,
    // and the input with it; the panel darkens the screen.
    await page.evaluate(() => document.getElementById("field").select());
    await page.keyboard.type(" QZW807241");
    await page.waitForFunction(() => window.spotless.fields.length >= 2, { timeout: 10000 });
    input = await pageInput(page);
    assert.ok(!input.shown && !input.focused, JSON.stringify(input));
    await pause(300);
    const after = await countColours(page, screen, { bright: "r + g + b > 450" });
    assert.ok(after.bright < 0.2 * before.bright, `the panel did not darken the screen: ${before.bright} -> ${after.bright}`);
    assert.deepEqual(page.problems, []);
  } finally {
    await page.closeContext();
  }
});

test("a hidden tab suspends the game's audio output, and showing it again resumes it for good", async () => {
  const page = await openGame(browser, site.url, { viewport: PHONE });
  try {
    await waitForState(page, "playable", 60);
    const audio = (state) => page.waitForFunction((wanted) => Module.SDL2?.audioContext?.state === wanted,
                                                  { timeout: 10000, polling: 50 }, state);
    await audio("running");
    const other = await page.browserContext().newPage(); // another tab in front hides the game's
    await other.bringToFront();
    await audio("suspended");
    await page.bringToFront();
    await other.close();
    await audio("running");
    // Nothing suspends it again after the tab is back (such as the window's late focus events).
    for (let check = 0; check < 10; ++check) {
      await pause(100);
      assert.equal(await page.evaluate(() => Module.SDL2.audioContext.state), "running");
    }
  } finally {
    await page.closeContext();
  }
});

test("on a phone a run with ?frame-stats reports its frame times at its end", async () => {
  const page = await openGame(browser, site.url + "?frames=90&frame-stats", { viewport: PHONE });
  try {
    const line = await waitForLine(page, /^frame stats: /, 60);
    const [, frames, p50, p95, max, fps] =
      line.match(/^frame stats: (\d+) frames, p50 ([\d.]+) ms, p95 ([\d.]+) ms, max ([\d.]+) ms, ([\d.]+) fps$/) ?? [];
    assert.ok(frames, `not the frame-stats line: ${line}`);
    assert.ok(Number(frames) >= 60 && Number(frames) <= 90, line);
    assert.ok(0 < Number(p50) && Number(p50) <= Number(p95) && Number(p95) <= Number(max), line);
    assert.ok(Number(fps) > 0, line);
    await waitForState(page, "ended", 30);
    assert.deepEqual(page.problems, []);
  } finally {
    await page.closeContext();
  }
});
