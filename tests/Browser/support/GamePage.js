// The game's page in a browser context of its own: its printed lines, its state, its pixels.
"use strict";

// A page at `address` (the server's URL plus "?autoplay=1" and the like) in a fresh context, so no
// test sees another's stored data (or with `{ own: false }` in the browser's own context, where a web
// app can be installed), on the default phone or `viewport`. Resolves to the page with `lines` (what
// the game printed) and `problems` (page errors and failed loads) gathered as it runs.
async function openGame(browser, address, { own = true, viewport = null } = {}) {
  const context = own ? await browser.createBrowserContext() : browser.defaultBrowserContext();
  const page = await context.newPage();
  if (viewport) await page.setViewport(viewport);
  page.lines = [];
  page.problems = [];
  page.on("console", (message) => {
    if (message.type() === "log") page.lines.push(message.text());
  });
  page.on("pageerror", (error) => page.problems.push(String(error)));
  page.on("requestfailed", (request) => page.problems.push("failed to load " + request.url()));
  page.closeContext = () => (own ? context.close() : page.close());
  await page.goto(address);
  return page;
}

// Waits until the game reports `state` ("started", "playable", "ended"); fails early when it ended. A
// state it went through counts: a short headless run can become playable and end between two polls.
async function waitForState(page, state, seconds) {
  const reached = (wanted) => window.spotless.state === wanted ||
    (window.spotless.playableAt !== null && (wanted === "playable" || wanted === "started"));
  await page.waitForFunction(
    `(${reached})(${JSON.stringify(state)}) || window.spotless.state === "ended"`,
    { timeout: seconds * 1000, polling: 100 });
  if (!(await page.evaluate(reached, state)))
    throw new Error(`the game ended (exit code ${await page.evaluate(() => window.spotless.exitCode)}) ` +
                    `before it was ${state}; it printed:\n${page.lines.join("\n")}\n${page.problems.join("\n")}`);
}

// Waits for a printed line matching `pattern`; resolves to it.
async function waitForLine(page, pattern, seconds) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const line = page.lines.find((text) => pattern.test(text));
    if (line) return line;
    if (Date.now() > deadline)
      throw new Error(`no line matching ${pattern} within ${seconds} s; the game printed:\n${page.lines.join("\n")}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// Counts the screenshot's pixels of each named colour class inside a rectangle of the page.
// `classes` maps a name to the text of a test on r, g, b (0..255), e.g. "r > 200 && b < 90".
async function countColours(page, rect, classes) {
  const png = await page.screenshot({ encoding: "base64" });
  return page.evaluate(async (png, rect, classes) => {
    const image = new Image();
    image.src = "data:image/png;base64," + png;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    const { data } = context.getImageData(rect.x, rect.y, rect.width, rect.height);
    const tests = Object.entries(classes).map(([name, test]) => [name, new Function("r", "g", "b", "return " + test)]);
    const counts = Object.fromEntries(tests.map(([name]) => [name, 0]));
    for (let i = 0; i < data.length; i += 4)
      for (const [name, test] of tests)
        if (test(data[i], data[i + 1], data[i + 2])) counts[name]++;
    counts.total = rect.width * rect.height;
    return counts;
  }, png, rect, classes);
}

module.exports = { openGame, waitForState, waitForLine, countColours };
