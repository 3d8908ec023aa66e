// The page on level 6 in headless Chromium with SwiftShader, 1280 x 720 CSS pixels at scale 1:
// the page opened with ?level=6 (straight into level 6's GamePlay) on a fresh profile, the
// accelerator held. It reports, it does not judge:
//   first_frame_s  from the navigation to the first frame the game drew (goal: under 2)
//   fps            frames the game drew per second over SECONDS of play, after the level has
//                  settled for 3 s (goal: at least 60)
//   download_mb    the bytes of every response the page got, compressed as web/serve.js serves
//                  them (goal: under 4 MB); the service worker's own copy is not counted
//   files_mb       the same files as they are on disk, uncompressed
//   slowest_frame_ms  the longest animation frame callback (the game's own work in that frame)
//                  before the play is measured: the level's load and first steps, which read the
//                  navigation mesh or build it
//   navmesh        where the level's navigation mesh came from: the page's baked files (packed as
//                  /navmesh), or Recast when no file matched; a level built by Recast is an error,
//                  as the build bakes every level's mesh
// A frame is a requestAnimationFrame callback in which the game drew with WebGL (a hook put
// into the page before its scripts run); headless Chromium runs those at 60 a second at most,
// so 60 fps is a page that never misses one. TRIFORM_WEB_BENCH_SHOT=FILE saves the page at the
// end; TRIFORM_TRACE=1 prints the probe before and after the play.
//   node bench/web_bench.js PAGE_DIR [SECONDS]     (puppeteer-core from $NODE_PATH)
"use strict";
const fs = require("fs");
const path = require("path");
const { sleep, serve, launch, driver } = require("../tests/web/chromium");

const [pageDir, secondsArg] = process.argv.slice(2);
if (!pageDir) {
  console.error("usage: node bench/web_bench.js PAGE_DIR [SECONDS]");
  process.exit(2);
}
const seconds = Number(secondsArg || 5);

// In the page: counts the animation frames in which anything was drawn.
function countFrames() {
  const counter = { frames: 0, first: 0, drew: false, slowest: 0 };
  window.triformFrames = counter;
  const gl = WebGL2RenderingContext.prototype;
  for (const name of ["drawArrays", "drawElements", "drawArraysInstanced", "drawElementsInstanced",
    "drawRangeElements", "clear"]) {
    const original = gl[name];
    gl[name] = function (...args) {
      counter.drew = true;
      return original.apply(this, args);
    };
  }
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((time) => {
    counter.drew = false;
    const began = performance.now();
    const result = callback(time);
    counter.slowest = Math.max(counter.slowest, performance.now() - began);
    if (counter.drew) {
      counter.frames++;
      if (!counter.first) counter.first = performance.now();
    }
    return result;
  });
}

async function main() {
  const { server, address } = await serve(pageDir);
  const browser = await launch();
  let status = 0;
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1, hasTouch: true });
    await page.evaluateOnNewDocument(countFrames);
    const bytes = new Map(), files = new Map();  // url -> compressed length, file size
    page.on("response", (r) => {
      if (r.fromServiceWorker()) return;
      bytes.set(r.url(), Number(r.headers()["content-length"] || 0));
      let name = new URL(r.url()).pathname;
      if (name.endsWith("/")) name += "index.html";
      try {
        files.set(r.url(), fs.statSync(path.join(pageDir, name)).size);
      } catch (e) {
        files.set(r.url(), 0);
      }
    });
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    const { probe, until, shown, press, closeAds } = driver(page);

    await page.goto(`${address}?level=6`, { waitUntil: "load" });
    const gas = await shown("/Canvas/TruckCanvas/Accelerate", 120);
    const first = await until("the first frame", 60, () => page.evaluate(() => triformFrames.first));
    const firstFrame = first / 1000;
    await press("gas", gas);
    await sleep(3000);  // the level settles
    await closeAds();
    const start = await probe();
    const slowest = await page.evaluate(() => triformFrames.slowest);
    const count = () => page.evaluate(() => [triformFrames.frames, performance.now()]);
    const [framesBefore, before] = await count();
    await sleep(seconds * 1000);
    const [framesAfter, after] = await count();
    const s = await probe();
    const meshes = JSON.parse(await page.evaluate(
      () => Module.ccall("triform_navmesh_counts", "string", [], [])));
    if (process.env.TRIFORM_TRACE) console.log(JSON.stringify(start), JSON.stringify(s), JSON.stringify(gas));
    if (process.env.TRIFORM_WEB_BENCH_SHOT) await page.screenshot({ path: process.env.TRIFORM_WEB_BENCH_SHOT });
    const fps = (framesAfter - framesBefore) / ((after - before) / 1000);
    const sum = (m) => [...m.values()].reduce((a, b) => a + b, 0);
    const downloaded = sum(bytes);
    console.log(`web_first_frame_s   ${firstFrame.toFixed(2)}   (goal < 2)`);
    console.log(`web_slowest_frame_ms ${slowest.toFixed(0)}   (the level's load, before the play)`);
    console.log(`web_fps             ${fps.toFixed(1)}   (goal >= 60; ${framesAfter - framesBefore} frames in ${((after - before) / 1000).toFixed(1)} s)`);
    console.log(`web_download_mb     ${(downloaded / 1e6).toFixed(2)}   (goal < 4; ${bytes.size} responses, ${downloaded} bytes)`);
    console.log(`web_files_mb        ${(sum(files) / 1e6).toFixed(2)}   (uncompressed, ${sum(files)} bytes)`);
    console.log(`web_navmesh_files   ${meshes.fromFile}   (built by Recast: ${meshes.built}; files refused: ${meshes.badFiles})`);
    if (!s || !s.player) {
      console.log("ERROR OCCURRED: level 6 has no player");
      status = 1;
    }
    if (meshes.built || meshes.badFiles || !meshes.fromFile) {
      console.log("ERROR OCCURRED: level 6's navigation mesh was not read from the baked files");
      status = 1;
    }
    if (errors.length) {
      console.log(`ERROR OCCURRED: page errors: ${errors.join("; ")}`);
      status = 1;
    }
  } catch (e) {
    console.log(`ERROR OCCURRED: ${e.message}`);
    status = 1;
  } finally {
    server.kill();
    await browser.close();
  }
  process.exit(status);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
