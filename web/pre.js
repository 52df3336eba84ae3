// Runs before the game's main: the page's command line, persistent storage, the test hooks.
/* global Module, FS, IDBFS, addRunDependency, removeRunDependency, ccall */
(function () {
  const DATA = "/data";
  const params = new URLSearchParams(location.search);
  // The canvas's size in CSS pixels (index.html fits it): SDL makes it sharp at the device pixel ratio.
  const [w, h] = (typeof fitCanvas === "function" ? fitCanvas() : [window.innerWidth, window.innerHeight]).map((v) => Math.max(100, Math.round(v)));
  Module.arguments = ["--package", "/lumetto.pak", "--data-dir", DATA, "--window-size", w + "x" + h,
                      "--system-language", navigator.language || "en"];
  if (params.has("seed")) Module.arguments.push("--seed", params.get("seed"));

  // One sync at a time; a request during one runs once it ends. IDBFS writes each changed file
  // whole, so a sync cut short leaves the previous copy of a file, never half of one.
  let syncing = false, again = false, storageOk = true, waiting = [];
  function sync() {
    if (!storageOk) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.warn("lumetto: saving to the browser's storage failed: " + err);
      if (again) { again = false; sync(); return; }
      const w = waiting; waiting = [];
      w.forEach((f) => f());
    });
  }
  // Resolves once what is written now is in IndexedDB.
  function flush() {
    return new Promise((resolve) => {
      if (!storageOk) return resolve(false);
      waiting.push(() => resolve(true));
      if (syncing) again = true; else sync();
    });
  }
  function notice(text) {
    const n = document.getElementById("notice");
    if (n) { n.textContent = text; n.hidden = false; }
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(DATA);
    try {
      FS.mount(IDBFS, {}, DATA);
    } catch (e) {
      storageOk = false;
    }
    addRunDependency("lumetto-storage");
    const done = (err) => {
      if (err) {
        storageOk = false;
        console.warn("lumetto: the browser's storage is unavailable: " + err);
        notice("This browser keeps no progress here (private mode or no space): the game plays, but what you earn is lost when the tab closes.");
      }
      removeRunDependency("lumetto-storage");
    };
    if (!storageOk) done("IndexedDB is unavailable");
    else FS.syncfs(true, done);
    // The maker's server addresses may be set by a config.json beside index.html (absent: the
    // package's own). Fetched before main, never blocking: the service worker serves it offline.
    addRunDependency("lumetto-config");
    fetch("config.json", { cache: "no-cache" })
      .then((r) => (r.ok ? r.text() : null))
      .then((text) => {
        if (text !== null) {
          try {
            const v = JSON.parse(text);
            if (!v || typeof v !== "object" || Array.isArray(v)) throw new Error("not a JSON object");
            FS.writeFile("/config.json", text);
            Module.arguments.push("--config", "/config.json");
          } catch (e) {
            console.warn("lumetto: config.json is not JSON, ignored: " + e);
          }
        }
      })
      .catch(() => {})
      .finally(() => removeRunDependency("lumetto-config"));
    if (navigator.storage && navigator.storage.persist)
      navigator.storage.persist().then((granted) => console.log("lumetto: persistent storage " + (granted ? "granted" : "not granted")));
  });
  // The stores commit inside frames; what changed goes to IndexedDB soon after, and when the page hides.
  Module.postRun = Module.postRun || [];
  Module.postRun.push(function () {
    setInterval(sync, 500);
    document.addEventListener("visibilitychange", () => { if (document.hidden) sync(); });
    window.addEventListener("pagehide", sync);
  });
  Module.lumettoSync = sync;

  // Test hooks: read-only views of the running game.
  window.lumetto = {
    rect(path) {
      const t = ccall("lumetto_rect", "string", ["string"], [String(path)]);
      if (!t) return null;
      const [x, y, rw, rh] = t.split(" ").map(Number);
      const c = Module.canvas, b = c.getBoundingClientRect();
      const k = b.width / c.width;  // canvas pixels to CSS pixels
      return { x: b.left + x * k, y: b.top + y * k, w: rw * k, h: rh * k };
    },
    pref(key) {
      const v = ccall("lumetto_pref", "number", ["string"], [String(key)]);
      return v ? UTF8ToString(v) : null;
    },
    flush,
  };
})();
