// The page around the game's canvas: what a phone's browser needs beside the game itself.
// - Sound: browsers keep WebAudio locked until a touch, click or key; the first one resumes
//   SDL's audio context. A hidden tab suspends it (the game pauses itself: SDL tells the host
//   the window is hidden), a visible one resumes it.
// - On a phone (a coarse pointer) the first touch asks for fullscreen and a landscape lock;
//   in portrait a notice covers the game, which is paused through the focus it loses.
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

(function () {
  var audio = function () {
    var sdl = Module["SDL2"];
    return sdl && sdl.audioContext ? sdl.audioContext : null;
  };
  var phone = window.matchMedia("(pointer: coarse)").matches;
  var first = true;
  var unlock = function () {
    var ctx = audio();
    if (ctx && ctx.state === "suspended" && !document.hidden) ctx.resume();
    if (!first) return;
    first = false;
    if (phone && document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen({ navigationUI: "hide" }).then(function () {
        if (screen.orientation && screen.orientation.lock)
          return screen.orientation.lock("landscape");
      }).catch(function () {});
    }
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
  var portrait = window.matchMedia("(orientation: portrait) and (pointer: coarse)");
  var onTurn = function () {
    if (portrait.matches) window.dispatchEvent(new FocusEvent("blur"));
  };
  if (portrait.addEventListener) portrait.addEventListener("change", onTurn);
  window.addEventListener("pagehide", function () {
    if (Module["triformSyncSaves"]) Module["triformSyncSaves"]();
  });
  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    navigator.serviceWorker.register("sw.js").catch(function () {});
  }
})();
