// The published site (build/web-site) served by scripts/web-site.py, the server scripts/web.sh runs: its
// precompressed files, types and caching headers, as a static host sends them.
"use strict";

const { spawn } = require("node:child_process");
const path = require("node:path");

const ROOT = path.resolve(__dirname, "../../..");
const SCRIPT = path.join(ROOT, "scripts/web-site.py");

// Serves `site` on a free port; resolves to { url, close }.
function serveSite(site) {
  const server = spawn("python3", [SCRIPT, "serve", site, "0"], { stdio: ["ignore", "pipe", "pipe"] });
  let output = "";
  return new Promise((resolve, reject) => {
    const gather = (chunk) => {
      output += chunk;
      const address = /served at (http:\/\/127\.0\.0\.1:\d+\/)/.exec(output);
      if (!address) return;
      server.stdout.off("data", gather);
      const closed = new Promise((done) => server.once("exit", done));
      resolve({ url: address[1], close: () => { server.kill(); return closed; } });
    };
    server.stdout.setEncoding("utf8");
    server.stdout.on("data", gather);
    server.stderr.on("data", (chunk) => { output += chunk; });
    server.once("exit", (code) => reject(new Error(`web-site.py serve ended (${code}):\n${output}`)));
  });
}

module.exports = { serveSite };
