// What the browser test and the web benchmark share: the page server (web/serve.js) on a free
// port, headless Chromium drawing WebGL with SwiftShader, the page's probe (app/page_probe.h),
// waits on clock time, and fingers on the canvas.
// Chromium: $TRIFORM_CHROMIUM, else chromium on PATH; puppeteer-core from $NODE_PATH.
"use strict";
const { spawn, execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The page server on a free port; resolves with it and its address.
function serve(pageDir) {
  const server = spawn(process.execPath, [path.join(__dirname, "../../web/serve.js"), pageDir,
    "--port", "0"], { stdio: ["ignore", "pipe", "inherit"] });
  return new Promise((resolve, reject) => {
    server.stdout.on("data", (d) => {
      const m = /http:\/\/[\d.]+:\d+\//.exec(d.toString());
      if (m) resolve({ server, address: m[0] });
    });
    server.on("exit", () => reject(new Error("the page server stopped")));
  });
}

// Headless Chromium with a fresh profile, WebGL on SwiftShader, pop-ups blocked as a phone's
// browser blocks them (a tab opens only just after a real touch).
async function launch() {
  const chromium = process.env.TRIFORM_CHROMIUM ||
    execFileSync("sh", ["-c", "command -v chromium || command -v chromium-browser"]).toString().trim();
  const args = ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--no-first-run", "--autoplay-policy=user-gesture-required",
    `--user-data-dir=${fs.mkdtempSync(path.join(os.tmpdir(), "triform-chromium-"))}`];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");  // Chromium refuses root otherwise
  return puppeteer.launch({ executablePath: chromium, args, headless: true, protocolTimeout: 120000,
    ignoreDefaultArgs: ["--disable-popup-blocking"] });
}

// The game's state through its probe, null until the game runs; waits; the touch screen.
function driver(page) {
  const probe = async (...names) => page.evaluate((list) => {
    if (typeof Module === "undefined" || !Module.calledRun || !Module.ccall) return null;
    return JSON.parse(Module.ccall("triform_probe", "string", ["string"], [list]));
  }, names.join("\n")).catch(() => null);
  const until = async (what, seconds, test) => {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      const state = await test();
      if (state) return state;
      if (Date.now() > end) throw new Error(`waited ${seconds} s for ${what}`);
      await sleep(100);
    }
  };
  const shown = (name, seconds = 60) => until(`${name} on screen`, seconds, async () => {
    const s = await probe(name);
    return s && s.objects[name].active && s.objects[name].w > 0 ? s.objects[name] : null;
  });
  // Fingers on the canvas: touch events as a phone's browser sends them, several fingers at
  // once (`down` is the set held now; each event lists them all, and the changed one).
  const down = new Map();
  let nextId = 1;
  const touch = async (type, changed) => page.evaluate((kind, held, moved) => {
    const canvas = document.getElementById("canvas");
    const make = (p) => new Touch({ identifier: p.id, target: canvas, clientX: p.x, clientY: p.y,
      pageX: p.x, pageY: p.y, screenX: p.x, screenY: p.y, radiusX: 4, radiusY: 4, force: 1 });
    const touches = held.map(make);
    canvas.dispatchEvent(new TouchEvent(kind, { bubbles: true, cancelable: true, touches,
      targetTouches: touches, changedTouches: [make(moved)] }));
  }, type, [...down.values()], changed);
  const centre = (r) => ({ x: r.x + r.w / 2, y: r.y + r.h / 2 });
  const press = async (finger, rect) => {
    const point = { ...centre(rect), id: nextId++ };
    down.set(finger, point);
    await touch("touchstart", point);
  };
  const lift = async (finger) => {
    const point = down.get(finger);
    if (!point || !down.delete(finger)) return;
    await touch("touchend", point);
  };
  const tapAt = async (r) => {
    await press("tap", r);
    await sleep(80);
    await lift("tap");
  };
  // A full-screen ad covers what is under it: close it first, as a player does.
  const closeAds = async () => {
    for (let i = 0; i < 5; i++) {
      const s = await probe();
      if (!s || !s.adClose) return;
      await tapAt(s.adClose);
      await sleep(300);
    }
  };
  // A touch from the browser's own input (the page sees it as the player's: it may open a tab
  // or ask for fullscreen), one finger only.
  const realTap = async (r) => {
    const { x, y } = centre(r);
    await page.touchscreen.touchStart(x, y);
    await sleep(80);
    await page.touchscreen.touchEnd();
  };
  const tap = async (name) => {
    await closeAds();
    const r = await shown(name);
    await closeAds();
    await tapAt(r);
  };
  return { probe, until, shown, press, lift, tapAt, realTap, closeAds, tap };
}

module.exports = { sleep, serve, launch, driver };
