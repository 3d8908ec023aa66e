// The game in headless Chromium as a phone holds it: 844x390 CSS pixels in landscape, device
// scale 3, touch, mobile. It opens the page, answers the consent, reaches the menu, starts
// level 1 with taps, sees a hidden tab pause the level, drives to the goal with two fingers
// (the accelerator held while the other steers), sees the complete dialogue, reloads and
// finds the XP kept, then cuts the network (the server stops) and loads again from the
// service worker's cache. What the game shows is read through the page's probe
// (app/page_probe.h); every wait is on clock time, with room for a slow machine.
//   node tests/web/browser_test.js PAGE_DIR SCREENS_DIR
// Chromium and puppeteer-core as tests/web/chromium.js finds them.
"use strict";
const fs = require("fs");
const path = require("path");
const { sleep, serve, launch, driver } = require("./chromium");

const [pageDir, screensDir] = process.argv.slice(2);
if (!pageDir || !screensDir) {
  console.error("usage: node browser_test.js PAGE_DIR SCREENS_DIR");
  process.exit(2);
}
fs.rmSync(screensDir, { recursive: true, force: true });
fs.mkdirSync(screensDir, { recursive: true });

let passed = 0, failed = 0;
function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  ok ? passed++ : failed++;
  return ok;
}

async function main() {
  const { server, address } = await serve(pageDir);
  const browser = await launch();
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  // The game's error lines (its log-error journal lines and aborts) go to the test's output.
  page.on("console", (m) => {
    if (process.env.TRIFORM_TRACE || m.type() === "error" || /log-error|Aborted/.test(m.text())) console.log(`page: ${m.text()}`);
  });
  // TRIFORM_WINDOW_SIZE=1280x720: the desktop window's size at scale 1 instead of the phone, for
  // pictures beside the window's own (touch stays on).
  const size = /^(\d+)x(\d+)$/.exec(process.env.TRIFORM_WINDOW_SIZE || "");
  await page.emulate({
    viewport: size ? { width: +size[1], height: +size[2], deviceScaleFactor: 1, hasTouch: true }
      : { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
        isLandscape: true },
    userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) " +
      "Chrome/156.0 Mobile Safari/537.36",
  });
  let shot = 0;
  const screenshot = async (name) =>
    page.screenshot({ path: path.join(screensDir, `${String(++shot).padStart(2, "0")}-${name}.png`) });

  const { probe, until, shown, press, lift, tapAt, closeAds, tap } = driver(page);

  // Taps `name` until `next` shows (at most 90 s).
  const advance = async (name, next) => until(`${next} after tapping ${name}`, 90, async () => {
    await closeAds();
    let s = await probe(name, next);
    if (s && s.objects[next].active && s.objects[next].w > 0) return true;
    if (s && s.objects[name].active) {
      await tapAt(s.objects[name]);
      for (let i = 0; i < 20; i++) {
        await sleep(100);
        s = await probe(next);
        if (s && s.objects[next].active && s.objects[next].w > 0) return true;
      }
    }
    return false;
  });

  try {
    // Open, consent, menu.
    const t0 = Date.now();
    await page.goto(address, { waitUntil: "load" });
    await shown("UserConsentManager.OnClickYes", 90);
    console.log(`the consent screen after ${((Date.now() - t0) / 1000).toFixed(1)} s`);
    await screenshot("consent");
    await tap("UserConsentManager.OnClickYes");
    await shown("Menus_Script_Handler.playButton", 90);
    check(true, "the consent answered by touch leads to the menu");
    await screenshot("menu");

    // Level 1 by taps: play, the robot, the first level. A screen may still be sliding in
    // when its button shows: a tap that changed nothing is given again.
    await advance("Menus_Script_Handler.playButton", "RobotSelection.SelectButton");
    await advance("RobotSelection.SelectButton", "Menus_Script_Handler.PlayLevel#0");
    await advance("Menus_Script_Handler.PlayLevel#0", "/Canvas/TruckCanvas/Accelerate");
    const gas = await shown("/Canvas/TruckCanvas/Accelerate");
    check(true, "level 1 starts from the level selection by taps");
    await sleep(1500);
    await screenshot("level1-start");

    // A hidden tab pauses the level, as focus loss does; resume goes on.
    await page.evaluate(() => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
      Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
      document.dispatchEvent(new Event("visibilitychange"));
    });
    const paused = await until("the pause", 30, async () => {
      const s = await probe("/Canvas/PauseDialogue");
      return s && s.timeScale === 0 && s.objects["/Canvas/PauseDialogue"].active ? s : null;
    }).catch(() => null);
    check(paused !== null, "a hidden tab pauses the level and shows the pause dialogue");
    await page.evaluate(() => {
      delete document.hidden;
      delete document.visibilityState;
      document.dispatchEvent(new Event("visibilitychange"));
    });
    await screenshot("hidden-tab-paused");
    await until("the level to run again after resume", 60, async () => {
      await closeAds();
      const s = await probe("PauseScript.ResumeButtonClicked");
      if (s && s.timeScale > 0) return true;
      if (s && s.objects["PauseScript.ResumeButtonClicked"].active)
        await tapAt(s.objects["PauseScript.ResumeButtonClicked"]);
      await sleep(1000);
      return false;
    });

    // Drive to the goal: one finger holds the accelerator throughout, the other steers
    // whenever the car points away from its line (left round the last barrel and back).
    const left = await shown("/Canvas/TruckCanvas/Left");
    const right = await shown("/Canvas/TruckCanvas/Right");
    await press("gas", gas);
    const driveStart = Date.now();
    let steering = null, reached = false, complete = false, drivingShot = false, last = null;
    const end = Date.now() + 300000;
    while (Date.now() < end && !complete) {
      const s = await probe("/Canvas/LevelCompleteDialogue");
      complete = !!s && s.objects["/Canvas/LevelCompleteDialogue"].active;
      if (complete) break;
      if (!s || !s.player) { await sleep(50); continue; }
      if (s.adClose) {  // an interstitial: the fingers come off, close it, the foot goes down again
        await lift("steer");
        await lift("gas");
        steering = null;
        await closeAds();
        await press("gas", gas);
        continue;
      }
      last = s.player;
      if (process.env.TRIFORM_TRACE) console.log(JSON.stringify(s.player), steering);
      const { x, z, forwardX } = s.player;
      reached = reached || (Math.abs(x) < 3.4 && Math.abs(z - 397.5) < 5.1);
      const line = z > 295 && z < 352 ? -1.6 : 0;
      const want = Math.max(-0.08, Math.min(0.08, (line - x) * 0.04));
      const need = forwardX < want - 0.015 ? "right" : forwardX > want + 0.015 ? "left" : null;
      if (need !== steering) {
        if (steering) await lift("steer");
        if (need) await press("steer", need === "left" ? left : right);
        steering = need;
      }
      if (!drivingShot && z > 60) {
        await screenshot("level1-driving-two-fingers");
        drivingShot = true;
      }
      await sleep(40);
    }
    await lift("steer");
    await lift("gas");
    console.log(`the drive took ${((Date.now() - driveStart) / 1000).toFixed(1)} s`);
    check(reached || complete, `two fingers drive the car to level 1's goal (${JSON.stringify(last)})`);
    const done = await shown("/Canvas/LevelCompleteDialogue", 30).then(() => true, () => false);
    check(done, "the level complete dialogue shows");
    await sleep(2500);  // the dialogue's count-up
    await screenshot("level1-complete");
    const won = await probe();
    check(won && won.xp === 300, `the win pays 300 XP (${won && won.xp})`);

    // Reload: the XP was kept in IndexedDB.
    await page.reload({ waitUntil: "load" });
    const again = await until("the game after a reload", 90, async () => {
      const s = await probe("Menus_Script_Handler.playButton");
      return s && s.objects["Menus_Script_Handler.playButton"].active ? s : null;
    }).catch(() => null);
    check(again !== null && again.xp === 300, `after a reload the menu shows with the XP kept (${again && again.xp})`);
    await screenshot("reloaded-menu");

    // The network cut: the server stops, and the service worker's cache serves the game.
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    server.kill();
    await sleep(500);
    const offline = await page.reload({ waitUntil: "load", timeout: 60000 }).then(() =>
      until("the game without a network", 90, async () => {
        const s = await probe("Menus_Script_Handler.playButton");
        return s && s.objects["Menus_Script_Handler.playButton"].active ? s : null;
      }), (e) => { console.log(e.message); return null; }).catch(() => null);
    check(offline !== null, "with the network cut a second visit starts from the service worker");
    await screenshot("offline-menu");
    check(errors.length === 0, `no page errors${errors.length ? ": " + errors.join("; ") : ""}`);
  } catch (e) {
    check(false, e.message);
    await screenshot("failure").catch(() => {});
  } finally {
    server.kill();
    await browser.close();
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
