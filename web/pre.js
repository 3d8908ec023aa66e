// Before the game's main(): the saves folder on IndexedDB, loaded before the game reads it.
// The game's data folder is $XDG_DATA_HOME/triform, so /saves is mounted as IDBFS; after
// every flush of a save the game calls Module.triformSyncSaves (platform/prefs/save_sync.h),
// which copies the folder to IndexedDB. When IndexedDB is refused (private
// browsing, a blocked store) the game plays on in memory and the page says so in one line.
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  ENV["XDG_DATA_HOME"] = "/saves";
  FS.mkdir("/saves");
  var kept = typeof indexedDB !== "undefined";
  var storageOff = function () {
    kept = false;
    if (Module["triformStorageOff"]) Module["triformStorageOff"]();
  };
  if (kept) {
    try {
      FS.mount(IDBFS, {}, "/saves");
    } catch (e) {
      storageOff();
    }
  } else {
    storageOff();
  }
  if (!kept) return;
  addRunDependency("saves");
  FS.syncfs(true, function (err) {
    if (err) storageOff();
    removeRunDependency("saves");
  });
  // A save renames its files within one frame: the copy starts after it (a timeout), one
  // copy at a time, and one asked for meanwhile follows. A copy that fails is tried again
  // with the next save; two failures in a row mean the store refuses, and the page says so.
  var running = false, again = false, queued = false, failures = 0;
  var sync = function () {
    if (!kept) return;
    if (running) { again = true; return; }
    running = true;
    FS.syncfs(false, function (err) {
      running = false;
      failures = err ? failures + 1 : 0;
      if (err) console.warn("saves: the copy to IndexedDB failed: " + err);
      if (failures >= 2) storageOff();
      if (again) { again = false; sync(); }
    });
  };
  Module["triformSyncSaves"] = function () {
    if (queued) return;
    queued = true;
    setTimeout(function () { queued = false; sync(); }, 0);
  };
});
