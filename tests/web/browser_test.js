// The game in headless Chromium as a phone holds it: 844x390 CSS pixels in landscape, device
// scale 3, touch, mobile, pop-ups blocked. It opens the page, checks the manifest's icons, taps
// the consent's privacy link first (a new tab, the game stays), answers the consent with
// fullscreen refused, reaches the menu, opens a link of the about panel, starts level 1 with
// taps, turns the phone upright and back (the notice, the pause), sees a hidden tab pause the
// level, plugs in a gamepad and drives and pauses with it, drives to the goal with two fingers
// (the accelerator held while the other steers), sees the complete dialogue, shows the F1
// overlay, reloads and finds the XP kept, starts in a browser without the gamepad API, then
// cuts the network (the server stops) and loads again from the service worker's cache. What
// the game shows is read through the page's probe (app/page_probe.h); every wait is on clock
// time, with room for a slow machine.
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
  const errors = [], glErrors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  page.on("console", (m) => { if (/WebGL|GL_INVALID|GL error/i.test(m.text())) glErrors.push(m.text()); });
  // A gamepad of the standard layout, unplugged until the test plugs it in: the browser's
  // gamepad list is the page's own (window.triformPad sets buttons and sticks).
  await page.evaluateOnNewDocument(() => {
    const pad = { id: "Test pad (STANDARD GAMEPAD)", index: 0, connected: true, mapping: "standard",
      timestamp: 0, axes: [0, 0, 0, 0], buttons: [] };
    for (let i = 0; i < 17; i++) pad.buttons.push({ pressed: false, touched: false, value: 0 });
    let plugged = false;
    navigator.getGamepads = () => (plugged ? [pad] : []);
    window.triformPad = {
      plug() {
        plugged = true;
        pad.timestamp = performance.now();
        const e = new Event("gamepadconnected");
        Object.defineProperty(e, "gamepad", { value: pad });
        window.dispatchEvent(e);
      },
      button(i, value) {
        pad.buttons[i] = { pressed: value > 0.5, touched: value > 0, value };
        pad.timestamp = performance.now();
      },
      axis(i, v) { pad.axes[i] = v; pad.timestamp = performance.now(); },
    };
  });
  // The game's error lines (its log-error journal lines and aborts) go to the test's output.
  page.on("console", (m) => {
    if (process.env.TRIFORM_TRACE || m.type() === "error" || /log-error|Aborted/.test(m.text())) console.log(`page: ${m.text()}`);
  });
  // TRIFORM_WINDOW_SIZE=1280x720: the desktop window's size at scale 1 instead of the phone, for
  // pictures beside the window's own (touch stays on).
  const size = /^(\d+)x(\d+)$/.exec(process.env.TRIFORM_WINDOW_SIZE || "");
  const viewport = size ? { width: +size[1], height: +size[2], deviceScaleFactor: 1, hasTouch: true }
    : { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };
  await page.emulate({
    viewport,
    userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) " +
      "Chrome/156.0 Mobile Safari/537.36",
  });
  let shot = 0;
  const screenshot = async (name) =>
    page.screenshot({ path: path.join(screensDir, `${String(++shot).padStart(2, "0")}-${name}.png`) });

  const { probe, until, shown, press, lift, tapAt, realTap, closeAds, tap } = driver(page);
  // A tab the game opens: the next page target, and the game's page still at its address.
  const newTab = () => new Promise((resolve) => {
    const seen = (t) => {
      if (t.type() !== "page") return;
      browser.off("targetcreated", seen);
      resolve(t);
    };
    browser.on("targetcreated", seen);
  });
  const opensTab = async (what, touch, address) => {
    const tab = newTab();
    await touch();
    const t = await Promise.race([tab, sleep(15000).then(() => null)]);
    const url = t ? t.url() : "";
    check(t !== null && url.includes(address) && page.url().startsWith(gameAddress),
      `${what} opens ${address} in a new tab, the game stays (${url || "no tab"}; ${page.url()})`);
    // The player closes the tab and is back in the game's.
    if (t) await t.page().then((p) => p && p.close()).catch(() => {});
    await page.bringToFront();
    return t !== null;
  };
  let gameAddress = "";
  // The level running again: resume taps until the time scale is back.
  const resume = (what) => until(what, 60, async () => {
    await closeAds();
    const s = await probe("PauseScript.ResumeButtonClicked");
    if (s && s.timeScale > 0) return true;
    if (s && s.objects["PauseScript.ResumeButtonClicked"].active)
      await tapAt(s.objects["PauseScript.ResumeButtonClicked"]);
    await sleep(1000);
    return false;
  });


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
    gameAddress = page.url();
    await shown("UserConsentManager.OnClickYes", 90);
    console.log(`the consent screen after ${((Date.now() - t0) / 1000).toFixed(1)} s`);
    await screenshot("consent");

    // The manifest's install icons: PNG files of the sizes it names, 192 and 512 px.
    const icons = await page.evaluate(async () => {
      const manifest = await (await fetch("manifest.webmanifest")).json();
      return Promise.all(manifest.icons.map(async (icon) => {
        const b = new Uint8Array(await (await fetch(icon.src)).arrayBuffer());
        const v = new DataView(b.buffer);
        const png = b.length > 24 && b[1] === 0x50 && b[2] === 0x4e && b[3] === 0x47;
        return { src: icon.src, sizes: icon.sizes, bytes: b.length,
          size: png ? `${v.getUint32(16)}x${v.getUint32(20)}` : "not a PNG" };
      }));
    });
    const sizes = icons.filter((i) => i.size === i.sizes).map((i) => i.sizes);
    check(sizes.includes("192x192") && sizes.includes("512x512"),
      `the manifest's icons are PNGs of 192 and 512 px (${JSON.stringify(icons)})`);

    // The player's first touch is on the privacy link (the end of its line): the tab opens,
    // the fullscreen that a first touch asks for gives way to it.
    const policy = await shown("/Consent/TermsPanel/PolicyLink");
    await opensTab("the consent's privacy link, as the first touch,",
      () => realTap({ x: policy.x + policy.w * 0.83, y: policy.y, w: 0, h: policy.h }),
      "privacy-policy");
    // Fullscreen refused (a browser may): the answer still leads to the menu.
    await page.evaluate(() => {
      document.documentElement.requestFullscreen = () => Promise.reject(new TypeError("refused"));
    });
    await realTap(await shown("UserConsentManager.OnClickYes"));
    await shown("Menus_Script_Handler.playButton", 90);
    check(true, "the consent answered by touch leads to the menu, fullscreen refused");
    await screenshot("menu");

    // The about panel's link, fullscreen granted this time by the touch that opens the panel.
    await page.evaluate(() => { delete document.documentElement.requestFullscreen; });
    await realTap(await shown("Menus_Script_Handler.AboutUsClicked"));
    const facebook = await shown("aboutUsScript.facebookButtonClicked");
    await sleep(800);  // the panel slides in
    const full = await until("fullscreen", 10, () => page.evaluate(() => !!document.fullscreenElement))
      .catch(() => false);
    console.log(`fullscreen after a touch on the menu: ${full}`);
    await opensTab("the about panel's Facebook button", () => realTap(facebook), "facebook");
    await tap("Menus_Script_Handler.AboutUsOff");

    // Level 1 by taps: play, the robot, the first level. A screen may still be sliding in
    // when its button shows: a tap that changed nothing is given again.
    await advance("Menus_Script_Handler.playButton", "RobotSelection.SelectButton");
    await advance("RobotSelection.SelectButton", "Menus_Script_Handler.PlayLevel#0");
    await advance("Menus_Script_Handler.PlayLevel#0", "/Canvas/TruckCanvas/Accelerate");
    const gas = await shown("/Canvas/TruckCanvas/Accelerate");
    check(true, "level 1 starts from the level selection by taps");
    await sleep(1500);
    await screenshot("level1-start");

    // Turned upright: the notice covers the game and the level pauses; turned back, the notice
    // goes, the level waits paused where it was, and resume goes on.
    const notice = () => page.evaluate(() => {
      const turn = document.getElementById("turn");
      const top = document.elementFromPoint(innerWidth / 2, innerHeight / 2);
      return { shown: getComputedStyle(turn).display !== "none", covers: turn.contains(top) };
    });
    const before = (await probe()).player;
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    const upright = await until("the portrait notice and the pause", 30, async () => {
      const n = await notice();
      const s = await probe("/Canvas/PauseDialogue");
      return n.shown && n.covers && s && s.timeScale === 0 && s.objects["/Canvas/PauseDialogue"].active;
    }).catch(() => false);
    check(upright, "upright, the turn-your-phone notice covers the game and the level pauses");
    await sleep(500);
    await screenshot("portrait-notice");
    await page.setViewport(viewport);
    const sideways = await until("the landscape game", 30, async () => {
      const n = await notice();
      const s = await probe("/Canvas/PauseDialogue");
      return !n.shown && s && s.timeScale === 0 && s.objects["/Canvas/PauseDialogue"].active &&
        s.objects["/Canvas/PauseDialogue"].w > 0 ? s : null;
    }).catch(() => null);
    const kept = sideways && Math.hypot(sideways.player.x - before.x, sideways.player.z - before.z) < 1;
    check(!!kept, `sideways again the notice goes and the level waits paused where it was ` +
      `(${JSON.stringify(before)} -> ${JSON.stringify(sideways && sideways.player)})`);
    await screenshot("landscape-paused");
    await resume("the level to run again after turning back");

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
    await resume("the level to run again after resume");

    // A gamepad plugged in mid-level: the right trigger accelerates, the left stick steers,
    // Start pauses and resumes (README's table). A trigger or stick moves over a few of the
    // pad's reports, as a thumb moves it (SDL takes a stick's first report for its rest).
    const pad = async (kind, index, to) => {
      for (const k of [0.3, 0.6, 1]) {
        await page.evaluate((kd, i, v) => window.triformPad[kd](i, v), kind, index, to * k);
        await sleep(60);
      }
    };
    await page.evaluate(() => window.triformPad.plug());
    await sleep(500);  // the game opens the pad in its next frame
    const start = (await probe()).player;
    await pad("button", 7, 1);
    const moved = await until("the car to move on the trigger", 10, async () => {
      const s = await probe();
      return s && s.player && s.player.z - start.z > 4 ? s.player : null;
    }).catch(() => null);
    await pad("axis", 0, -1);
    const turned = await until("the car to turn left on the stick", 10, async () => {
      const s = await probe();
      return s && s.player && s.player.forwardX < start.forwardX - 0.03 ? s.player : null;
    }).catch(() => null);
    await pad("axis", 0, 0);
    await pad("button", 7, 0);
    check(moved !== null && turned !== null, `a gamepad's right trigger drives the car and its ` +
      `left stick steers (${JSON.stringify(start)} -> ${JSON.stringify(moved)} -> ${JSON.stringify(turned)})`);
    const startButton = async (then) => {
      await page.evaluate(() => window.triformPad.button(9, 1));
      await sleep(150);
      await page.evaluate(() => window.triformPad.button(9, 0));
      return until("Start's effect", 10, async () => {
        const s = await probe("/Canvas/PauseDialogue");
        return s && then(s);
      }).then(() => true, () => false);
    };
    const padPaused = await startButton((s) => s.timeScale === 0 && s.objects["/Canvas/PauseDialogue"].active);
    const padResumed = padPaused && await startButton((s) => s.timeScale > 0);
    check(padPaused && padResumed, `the gamepad's Start pauses the level and resumes it (${padPaused}, ${padResumed})`);
    await resume("the level to run after the gamepad");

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

    // F1: the developer overlay draws over the game without WebGL errors. Its window's body
    // (ImGui's dark style) is read back from the frame just drawn.
    const pixel = () => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => {
      const gl = GL.currentContext.GLctx, px = new Uint8Array(4);
      gl.readPixels(200, gl.drawingBufferHeight - 1 - 200, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, px);
      resolve({ px: Array.from(px), error: gl.getError() });
    })));
    await page.keyboard.press("F1");
    const overlay = await until("the overlay", 10, async () => {
      const p = await pixel();
      return p.px[0] < 40 && p.px[1] < 40 && p.px[2] < 40 ? p : null;
    }).catch(() => null);
    await sleep(500);
    await screenshot("dev-overlay");
    const after = await pixel();
    await page.keyboard.press("F1");
    check(overlay !== null && after.error === 0 && glErrors.length === 0,
      `F1 draws the developer overlay without WebGL errors (${JSON.stringify(after)}; ${glErrors.join("; ")})`);

    // Reload: the XP was kept in IndexedDB.
    await page.reload({ waitUntil: "load" });
    const again = await until("the game after a reload", 90, async () => {
      const s = await probe("Menus_Script_Handler.playButton");
      return s && s.objects["Menus_Script_Handler.playButton"].active ? s : null;
    }).catch(() => null);
    check(again !== null && again.xp === 300, `after a reload the menu shows with the XP kept (${again && again.xp})`);
    await screenshot("reloaded-menu");

    // A browser without the gamepad API (Firefox off https): the game starts all the same.
    const bare = await browser.newPage();
    await bare.evaluateOnNewDocument(() => {
      Object.defineProperty(Navigator.prototype, "getGamepads", { value: undefined, writable: true, configurable: true });
    });
    await bare.goto(address, { waitUntil: "load" });
    const bareGame = await driver(bare).shown("Menus_Script_Handler.playButton", 90).then(() => true, () => false);
    check(bareGame, "a browser without the gamepad API starts the game");
    await bare.close();
    await page.bringToFront();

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
