// The page around the game's canvas: what a phone's browser needs beside the game itself.
// - Sound: browsers keep WebAudio locked until a touch, click or key; the first one resumes
//   SDL's audio context. A hidden tab suspends it (the game pauses itself: SDL tells the host
//   the window is hidden), a visible one resumes it.
// - On a phone (a coarse pointer) a touch asks for fullscreen and a landscape lock (until
//   granted; a link's tab goes first); in portrait a notice covers the game, which is paused
//   through the focus it loses.
// - An empty list of gamepads where the browser has no gamepad API.
// - The saves' notice when storage is refused, the loading line, the service worker.
var Module = {
  canvas: document.getElementById("canvas"),
  setStatus: function (text) {
    var status = document.getElementById("status");
    status.textContent = text;
    status.style.display = text ? "block" : "none";
  },
  triformStorageOff: function () {
    document.getElementById("storage").style.display = "block";
  },
  print: function (text) { console.log(text); },
  printErr: function (text) { console.warn(text); },
};

// Browsers without the gamepad API (Firefox off https, for one) would fail SDL's start: an empty
// list of pads instead.
if (!navigator.getGamepads) navigator.getGamepads = function () { return []; };

(function () {
  var audio = function () {
    var sdl = Module["SDL2"];
    return sdl && sdl.audioContext ? sdl.audioContext : null;
  };
  var phone = window.matchMedia("(pointer: coarse)").matches;
  var root = document.documentElement;
  // Fullscreen is asked for on a phone's touches until it is granted. A browser lets a page
  // open a tab or enter fullscreen only just after a touch, and only one of them: a touch on a
  // link opens its tab (the game calls window.open in the frame after the touch), so the ask
  // waits two frames and gives way to a link. Opening one leaves fullscreen: the next touch
  // back in the game asks again. A player who leaves fullscreen is not asked again.
  var wantFullscreen = phone && !!root.requestFullscreen;
  var linkOpened = false;
  var openTab = window.open;
  window.open = function () {
    linkOpened = true;
    if (document.fullscreenElement) wantFullscreen = true;
    return openTab.apply(window, arguments);
  };
  var askFullscreen = function () {
    if (!wantFullscreen || document.fullscreenElement) return;
    linkOpened = false;
    requestAnimationFrame(function () {
      requestAnimationFrame(function () {
        if (linkOpened || document.fullscreenElement) return;
        Promise.resolve().then(function () {
          return root.requestFullscreen({ navigationUI: "hide" });
        }).then(function () {
          wantFullscreen = false;
          if (screen.orientation && screen.orientation.lock)
            return screen.orientation.lock("landscape");
        }).catch(function () {});  // refused: the game plays on in the page, asked again
      });
    });
  };
  var first = true;
  var unlock = function (event) {
    var ctx = audio();
    if (ctx && ctx.state === "suspended" && !document.hidden) ctx.resume();
    first = false;
    if (event.type === "touchend") askFullscreen();
  };
  ["touchend", "mouseup", "keydown"].forEach(function (name) {
    window.addEventListener(name, unlock, true);
  });
  document.addEventListener("visibilitychange", function () {
    var ctx = audio();
    if (!ctx) return;
    if (document.hidden) ctx.suspend(); else if (!first) ctx.resume();
    if (document.hidden && Module["triformSyncSaves"]) Module["triformSyncSaves"]();
  });
  // Turned upright, the notice covers the game (shell.html's style) and the game takes it as
  // lost focus: a level pauses. Turned back, the focus comes back (SDL's window reads as
  // focused again) and the pause dialogue waits for the player.
  var portrait = window.matchMedia("(orientation: portrait) and (pointer: coarse)");
  var onTurn = function () {
    window.dispatchEvent(new FocusEvent(portrait.matches ? "blur" : "focus"));
  };
  if (portrait.addEventListener) portrait.addEventListener("change", onTurn);
  window.addEventListener("pagehide", function () {
    if (Module["triformSyncSaves"]) Module["triformSyncSaves"]();
  });
  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    navigator.serviceWorker.register("sw.js").catch(function () {});
  }
})();
