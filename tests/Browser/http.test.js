// The browser build's HTTP client (the browser's fetch under HttpClient) driven from a page against a
// local server: an answer, a timeout, the body cap, a cancel. Needs build/web (bash scripts/web.sh
// --build-only), which holds the client on its own as http-probe.js.
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { after, before, test } = require("node:test");

const { launch } = require("./support/Browser");
const { serve } = require("./support/StaticServer");

const PAGE = path.resolve(__dirname, "../../build/web");
const CANCELLED = "cancelled"; // HttpRequest::CANCELLED_ERROR

let server;
let browser;
let page;
const seen = {}; // requests the server received, by path, and whether each one's client went away
const held = []; // answers never sent (for the timeout)

function count(pathname, response) {
  const entry = (seen[pathname] ??= { requests: 0, aborted: 0 });
  entry.requests++;
  response.on("close", () => {
    if (!response.writableFinished) entry.aborted++;
  });
}

const ROUTES = {
  "/probe.html": (request, response) => {
    response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" });
    response.end('<!doctype html><script>var Module = { onRuntimeInitialized() { window.ready = true; } };' +
                 '</script><script src="http-probe.js"></script>');
  },
  "/http/answer": (request, response) => {
    count("/http/answer", response);
    response.writeHead(200, { "Content-Type": "text/plain" }).end("hello");
  },
  "/http/missing": (request, response) => {
    count("/http/missing", response);
    response.writeHead(404, { "Content-Type": "text/plain" }).end("no such thing");
  },
  "/http/silent": (request, response) => {
    count("/http/silent", response);
    held.push(response); // never answered: the client's timeout ends it
  },
  "/http/big": (request, response) => {
    count("/http/big", response);
    response.writeHead(200, { "Content-Type": "application/octet-stream" }).end(Buffer.alloc(64 * 1024, 120));
  },
  "/http/late": (request, response) => {
    count("/http/late", response);
    setTimeout(() => response.writeHead(200, { "Content-Type": "text/plain" }).end("too late"), 500);
  },
};

before(async () => {
  assert.ok(fs.existsSync(path.join(PAGE, "http-probe.js")),
            `no HTTP probe in ${PAGE}: run bash scripts/web.sh --build-only first`);
  server = await serve(PAGE, ROUTES);
  browser = await launch();
  page = await browser.newPage();
  await page.goto(server.url + "probe.html");
  await page.waitForFunction(() => window.ready === true, { timeout: 30000 });
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// Starts a GET in the page and polls the client every 20 ms (as frames would) until the request is
// done; resolves to its result and the transfers still held after the last poll.
function get(pathname, { timeout = 10, cap = 1 << 20 } = {}) {
  return page.evaluate(async (url, timeoutSeconds, maxBodyBytes) => {
    const id = Module.ccall("probe_get", "number", ["string", "number", "number"], [url, timeoutSeconds, maxBodyBytes]);
    const started = performance.now();
    for (;;) {
      Module._probe_poll();
      const result = JSON.parse(Module.UTF8ToString(Module._probe_result(id)));
      if (result.done) return { ...result, seconds: (performance.now() - started) / 1000, active: Module._probe_active() };
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
  }, server.url + pathname.slice(1), timeout, cap);
}

test("an answer arrives with its status and body, an error status with its status line", async () => {
  const answer = await get("/http/answer");
  assert.deepEqual([answer.error, answer.status, answer.body, answer.active], ["", 200, "hello", 0]);
  const missing = await get("/http/missing");
  assert.deepEqual([missing.error, missing.status, missing.body], ["HTTP 404 Not Found", 404, "no such thing"]);
});

test("a server that never answers ends in the client's timeout", async () => {
  const result = await get("/http/silent", { timeout: 0.5 });
  assert.equal(result.error, "Operation timed out after 500 milliseconds");
  assert.equal(result.status, 0);
  assert.equal(result.body, "");
  assert.ok(result.seconds >= 0.45 && result.seconds < 5, `ended after ${result.seconds} s`);
  assert.equal(result.active, 0);
});

test("a body over the cap is refused, and one at the cap arrives whole", async () => {
  const over = await get("/http/big", { cap: 1024 });
  assert.equal(over.error, "response body exceeds 1024 bytes");
  assert.equal(over.body, "");
  assert.equal(over.active, 0);
  const fits = await get("/http/big", { cap: 64 * 1024 });
  assert.equal(fits.error, "");
  assert.equal(fits.body.length, 64 * 1024);
});

test("a cancel completes at once, stops the transfer, and a late answer changes nothing", async () => {
  const result = await page.evaluate(async (url) => {
    const id = Module.ccall("probe_get", "number", ["string", "number", "number"], [url, 10, 1 << 20]);
    await new Promise((resolve) => setTimeout(resolve, 100)); // the request reaches the server
    Module._probe_cancel(id);
    const atCancel = JSON.parse(Module.UTF8ToString(Module._probe_result(id)));
    Module._probe_poll();
    const activeAfterPoll = Module._probe_active();
    await new Promise((resolve) => setTimeout(resolve, 800)); // past the server's late answer
    Module._probe_poll();
    return { atCancel, activeAfterPoll, later: JSON.parse(Module.UTF8ToString(Module._probe_result(id))) };
  }, server.url + "http/late");
  assert.deepEqual(result.atCancel, { done: true, error: CANCELLED, status: 0, body: "" });
  assert.equal(result.activeAfterPoll, 0);
  assert.deepEqual(result.later, result.atCancel);
  assert.equal(seen["/http/late"].requests, 1);
  assert.equal(seen["/http/late"].aborted, 1, "the browser went on with the cancelled transfer");
});
