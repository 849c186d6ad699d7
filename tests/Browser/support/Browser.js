// Headless Chromium for the browser tests: found on PATH (or at SPOTLESS_CHROMIUM), WebGL 2 on its
// software renderer, nothing reaching out to the network, a fresh profile per launch.
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const puppeteer = require("puppeteer-core");

const NAMES = ["chromium", "chromium-browser", "google-chrome", "google-chrome-stable"];

function chromiumPath() {
  if (process.env.SPOTLESS_CHROMIUM) return process.env.SPOTLESS_CHROMIUM;
  for (const folder of (process.env.PATH || "").split(path.delimiter))
    for (const name of NAMES) {
      const file = path.join(folder, name);
      if (fs.existsSync(file)) return file;
    }
  throw new Error("no Chromium found on PATH (install Debian's chromium, or set SPOTLESS_CHROMIUM to its path)");
}

// The phone the page is shown on: a portrait screen, touch, as headless as CI needs.
const PHONE = { width: 540, height: 960, deviceScaleFactor: 1, hasTouch: true, isMobile: false };

async function launch() {
  const args = [
    "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
    "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--disable-quic", "--autoplay-policy=no-user-gesture-required",
  ];
  // Chromium refuses to start as root with its sandbox on; users' runs keep it.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "spotless-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(), headless: true, args, userDataDir: profile, defaultViewport: PHONE,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

module.exports = { launch, PHONE };
