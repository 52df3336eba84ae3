// The web build in real headless Chromium at a phone's size (390 x 844 CSS px, ratio 3, touch):
// the start screen, a game played with taps to its results, progress kept across a reload, a
// reload and a game with the network off, files saved together, a French first visit, read-aloud
// through the browser's speech, the pause of a hidden page, and no offline copy of a mixed build.
// node tests/web/play.mjs SITE_DIR SHOTS_DIR; playwright-core comes from $LUMETTO_WEB_NODE
//  (scripts/web-test installs it), the browser from PATH or $LUMETTO_CHROMIUM.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import { createRequire } from "node:module";
import path from "node:path";

const [site, shots] = process.argv.slice(2);
if (!site || !shots) {
  console.error("usage: play.mjs SITE_DIR SHOTS_DIR");
  process.exit(2);
}
const require = createRequire(path.join(process.env.LUMETTO_WEB_NODE || ".", "node_modules", "x.js"));
const { chromium } = require("playwright-core");
fs.mkdirSync(shots, { recursive: true });

let passed = 0, failed = 0;
const pages = [];
function check(ok, what) {
  if (ok) {
    passed++;
    console.log("ok: " + what);
  } else {
    failed++;
    console.log("FAILED: " + what);
  }
}

// A static server of our own, so that the test can take the network away.
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".webmanifest": "application/manifest+json", ".png": "image/png",
  ".json": "application/json" };
const sockets = new Set();
const serveFrom = (dir) => (req, res) => {
  let p = decodeURIComponent(new URL(req.url, "http://x").pathname);
  if (p.endsWith("/")) p += "index.html";
  const file = path.join(dir, path.normalize(p).replace(/^(\.\.[/\\])+/, ""));
  fs.readFile(file, (err, body) => {
    if (err) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream", "Cache-Control": "no-cache" });
    res.end(body);
  });
};
const server = http.createServer(serveFrom(site));
server.on("connection", (s) => {
  sockets.add(s);
  s.on("close", () => sockets.delete(s));
});
await new Promise((r) => server.listen(0, "127.0.0.1", r));
const url = `http://127.0.0.1:${server.address().port}/`;
function stopServer() {
  server.close();
  for (const s of sockets) s.destroy();
}

function findChromium() {
  if (process.env.LUMETTO_CHROMIUM) return process.env.LUMETTO_CHROMIUM;
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error("no chromium on PATH (scripts/setup installs Debian's chromium)");
}

const browser = await chromium.launch({
  executablePath: findChromium(),
  args: ["--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
    "--disable-quic", "--autoplay-policy=no-user-gesture-required"],
});
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

async function openPage(ctx, name) {
  const page = await ctx.newPage();
  const log = [];
  page.on("console", (m) => log.push(m.text()));
  page.on("pageerror", (e) => log.push("pageerror: " + e.message));
  page.lumettoLog = log;
  page.lumettoName = name;
  pages.push(page);
  return page;
}

async function rect(page, p) {
  return page.evaluate((p) => (window.lumetto ? window.lumetto.rect(p) : null), p);
}
async function pref(page, k) {
  return page.evaluate((k) => window.lumetto.pref(k), k);
}
// Waits for an active object; null after timeout ms.
async function waitFor(page, p, timeout = 60000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    const r = await rect(page, p).catch(() => null);
    if (r && r.w > 0 && r.h > 0) return r;
    await page.waitForTimeout(200);
  }
  return null;
}
async function tap(page, p) {
  const r = await rect(page, p);
  if (!r) return false;
  await page.touchscreen.tap(r.x + r.w / 2, r.y + r.h / 2);
  return true;
}
let shot = 0;
async function screenshot(page, label) {
  const file = path.join(shots, `${String(++shot).padStart(2, "0")}-${label}.png`);
  await page.screenshot({ path: file });
}
// A notice or the rate prompt over the start screen: put off, as a player would.
async function dismissDialogs(page) {
  for (const p of ["DialogRateUs/Body/ImageBackground/Buttons/ButtonNoThanks", "DialogNotification/Body/ImageBackground/Buttons2/Button1",
    "DialogNotification/Body/ImageBackground/Buttons2/Button0"]) {
    if (await rect(page, p)) {
      await tap(page, p);
      await page.waitForTimeout(800);
    }
  }
}

const kSkipRules = "DialogRules/Body/ImageBackground/ButtonSkip";

// Starts a game of topic 1 with a tap; true once its first question shows. A first game's rules
// cards are skipped with a tap (rulesSeen says whether they came).
async function startGame(page, label, rulesSeen = {}) {
  await dismissDialogs(page);
  if (!(await tap(page, "ButtonMode1"))) return false;
  if (!(await waitFor(page, "Answer1", 30000))) return false;
  await page.waitForTimeout(1500);
  if (await rect(page, kSkipRules)) {
    rulesSeen.shown = true;
    await screenshot(page, label + "-rules");
    await tap(page, kSkipRules);
    await page.waitForTimeout(1000);
    rulesSeen.skipped = !(await rect(page, kSkipRules));
  }
  await screenshot(page, label + "-game");
  return true;
}

// Plays one game of topic 1 with taps until the results show (a game ends when its overall time
// runs out, so this takes that long). A wrong answer sends the game back to level 1, where the same
// questions come back: the answer that was wrong on a level is not tapped there again.
async function playGame(page, label, rulesSeen) {
  if (!(await startGame(page, label, rulesSeen))) return false;
  const wrong = {};
  // Game time stops in frames slower than a third of a second: a loaded machine takes longer.
  const end = Date.now() + 900000;
  while (Date.now() < end) {
    if (await rect(page, "ButtonNextGame")) {
      await page.waitForTimeout(1500);
      await screenshot(page, label + "-results");
      return true;
    }
    const level = await pref(page, "NIVELL_GAMEen");
    const pick = wrong[level] === "Answer1" ? "Answer2" : "Answer1";
    await tap(page, pick);
    // The verdict: the level goes up, or to 0 for a moment when wrong.
    for (let i = 0; i < 30; i++) {
      const now = await pref(page, "NIVELL_GAMEen");
      if (now === "0") {
        wrong[level] = pick;
        break;
      }
      if (now !== level) break;
      await page.waitForTimeout(100);
    }
    await page.waitForTimeout(300);
  }
  return false;
}

try {
  // First visit, a game, progress across a reload, then the same with the network off.
  const ctx = await browser.newContext({ ...phone, locale: "en-US" });
  const page = await openPage(ctx, "first");
  await page.goto(url);
  check(await waitFor(page, "ButtonMode1"), "the start screen shows");
  await page.waitForTimeout(1500);
  await screenshot(page, "start");

  const rules = {};
  check(await playGame(page, "first", rules), "a game played with taps reaches its results");
  check(rules.shown && rules.skipped, "the first game's rules cards show and a tap skips them");
  const keys = ["game_coins", "IDIOMA", "LEVEL11en", "2en"];
  // The results count their coins in: read once two reads a second apart agree.
  let before = {};
  for (let i = 0; i < 30; i++) {
    const now = {};
    for (const k of keys) now[k] = await pref(page, k);
    if (JSON.stringify(now) === JSON.stringify(before)) break;
    before = now;
    await page.waitForTimeout(1000);
  }
  await page.evaluate(() => window.lumetto.flush());
  check(before.game_coins !== null, `coins are stored (${before.game_coins})`);
  check(before["2en"] !== null || before.LEVEL11en !== null, `the topic's best is stored (${before["2en"]}, ${before.LEVEL11en})`);

  await page.reload();
  check(await waitFor(page, "ButtonMode1"), "the start screen shows after a reload");
  const after = {};
  for (const k of keys) after[k] = await pref(page, k);
  check(JSON.stringify(after) === JSON.stringify(before), `a reload keeps the progress (${JSON.stringify(after)})`);
  await screenshot(page, "reloaded");

  // Files written together are saved together: a pair written while a save waits for IndexedDB is
  // saved from one moment, never one file old and one new.
  const pair = await page.evaluate(async () => {
    const FS = Module.FS, pause = () => new Promise((r) => setTimeout(r, 20));
    const stored = () => new Promise((resolve, reject) => {
      const open = indexedDB.open("/data");
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const out = {}, tx = open.result.transaction(["FILE_DATA"], "readonly"), st = tx.objectStore("FILE_DATA");
        for (const f of ["a", "b"]) st.get("/data/pair-" + f).onsuccess = (e) =>
          (out[f] = e.target.result ? new TextDecoder().decode(e.target.result.contents) : null);
        tx.oncomplete = () => { open.result.close(); resolve(out); };
      };
    });
    FS.writeFile("/data/pair-a", "1");
    FS.writeFile("/data/pair-b", "1");
    await window.lumetto.flush();
    await pause();
    FS.writeFile("/data/pair-b", "2");
    const saving = window.lumetto.flush();
    FS.writeFile("/data/pair-a", "2");
    await saving;
    const seen = await stored();
    FS.unlink("/data/pair-a");
    FS.unlink("/data/pair-b");
    await window.lumetto.flush();
    return seen;
  });
  check(pair.a === "2" && pair.b === "2", `files written together are saved together (${JSON.stringify(pair)})`);

  // The offline copy: once the service worker has cached the build, the network goes away.
  const cached = await page.evaluate(async () => {
    if (!("serviceWorker" in navigator)) return false;
    await navigator.serviceWorker.ready;
    for (let i = 0; i < 100; i++) {
      const names = await caches.keys();
      for (const n of names) {
        const c = await caches.open(n);
        if (await c.match("lumetto.wasm")) return true;
      }
      await new Promise((r) => setTimeout(r, 200));
    }
    return false;
  });
  check(cached, "the service worker keeps the build");
  stopServer();
  await ctx.setOffline(true);
  await page.reload();
  check(await waitFor(page, "ButtonMode1"), "with the network off a reload starts");
  check(await startGame(page, "offline"), "with the network off a game starts");
  // An answer moves the level: up when right; when wrong, to 0 for a moment, then back to 1.
  const level = await pref(page, "NIVELL_GAMEen");
  await tap(page, "Answer1");
  const seen = new Set([level]);
  for (let i = 0; i < 40; i++) {
    seen.add(await pref(page, "NIVELL_GAMEen"));
    await page.waitForTimeout(100);
  }
  check(seen.size > 1, `with the network off an answer plays (levels ${[...seen].join(", ")})`);
  await ctx.close();
} catch (e) {
  check(false, "the run: " + (e && e.stack ? e.stack : e));
}

// The later checks serve again: a new context has no offline copy. A French browser's first visit:
const server2 = http.createServer(server.listeners("request")[0]);
await new Promise((r) => server2.listen(0, "127.0.0.1", r));
const url2 = `http://127.0.0.1:${server2.address().port}/`;
try {
  const fr = await browser.newContext({ ...phone, locale: "fr-FR" });
  await fr.addInitScript(() => Object.defineProperty(navigator, "language", { get: () => "fr-FR" }));
  const page = await openPage(fr, "french");
  await page.goto(url2);
  check(await waitFor(page, "ButtonMode1"), "a French first visit starts");
  await page.waitForTimeout(1500);
  const idioma = await pref(page, "IDIOMA");
  check(idioma === "fr", `a French first visit is in French (IDIOMA=${idioma})`);
  await screenshot(page, "french");
  await fr.close();

  // Read-aloud: the browser's speech, stubbed to record what is said and with which voice.
  const sp = await browser.newContext({ ...phone, locale: "en-US" });
  await sp.addInitScript(() => {
    // The game reads English with a British voice: the American one is there to be passed over.
    const voices = [{ name: "Stub US", lang: "en-US", default: true, localService: true, voiceURI: "stub-us" },
      { name: "Stub GB", lang: "en-GB", default: false, localService: true, voiceURI: "stub-gb" }];
    window.__spoken = [];
    window.SpeechSynthesisUtterance = class {
      constructor(text) { this.text = text; this.lang = ""; this.voice = null; }
    };
    Object.defineProperty(window, "speechSynthesis", { value: {
      getVoices: () => voices,
      speak: (u) => window.__spoken.push({ text: u.text, lang: u.lang, voice: u.voice && u.voice.lang }),
      cancel: () => {}, pause: () => {}, resume: () => {}, speaking: false, pending: false,
      addEventListener: () => {}, removeEventListener: () => {},
    } });
  });
  const page2 = await openPage(sp, "speech");
  await page2.goto(url2);
  check(await waitFor(page2, "ButtonMode1"), "the start screen shows (read-aloud)");
  await dismissDialogs(page2);
  await tap(page2, "ButtonMenu");
  await page2.waitForTimeout(1000);
  const toggled = await tap(page2, "SwitchReadAloud");
  await page2.waitForTimeout(800);
  await screenshot(page2, "read-aloud-on");
  check(toggled, "the read-aloud switch is there");
  await tap(page2, "ButtonMenu");
  await page2.waitForTimeout(800);
  await startGame(page2, "read-aloud");
  await tap(page2, "ButtonSpeak");
  await page2.waitForTimeout(1500);
  const spoken = await page2.evaluate(() => window.__spoken);
  check(spoken.length >= 1 && spoken.every((s) => s.lang === "en-GB" && s.voice === "en-GB"),
    `read-aloud speaks with the language's voice (${JSON.stringify(spoken).slice(0, 300)})`);
  await screenshot(page2, "read-aloud-game");
  // The page hidden (another app, a call): the game pauses and shows its card.
  const visibility = (hidden) => page2.evaluate((hidden) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => hidden });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (hidden ? "hidden" : "visible") });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  await visibility(true);
  await page2.waitForTimeout(500);
  await visibility(false);
  check(await waitFor(page2, "DialogPause/Body", 20000), "a hidden page pauses the game");
  await screenshot(page2, "paused");
  await sp.close();
} catch (e) {
  check(false, "the run: " + (e && e.stack ? e.stack : e));
}
server2.close();

// A host that hands out a package other than the build's (its cache still holding the previous
// build's, a cut download): the service worker keeps no offline copy of such a mix.
const mixed = fs.mkdtempSync(path.join(os.tmpdir(), "lumetto-mixed-"));
const server3 = http.createServer(serveFrom(mixed));
try {
  fs.cpSync(site, mixed, { recursive: true });
  const data = fs.readFileSync(path.join(mixed, "lumetto.data"));
  data[data.length - 1] ^= 0xff;
  fs.writeFileSync(path.join(mixed, "lumetto.data"), data);
  await new Promise((r) => server3.listen(0, "127.0.0.1", r));
  const ctx = await browser.newContext({ ...phone, locale: "en-US" });
  // The page's own registration, caught as it is made: a failed install drops it at once.
  await ctx.addInitScript(() => {
    const sw = navigator.serviceWorker, register = sw.register.bind(sw);
    sw.register = (...a) => register(...a).then((r) => ((window.__worker = r.installing || r.waiting || r.active), r));
  });
  const page = await openPage(ctx, "mixed");
  await page.goto(`http://127.0.0.1:${server3.address().port}/`);
  const outcome = await page.evaluate(async () => {
    const end = Date.now() + 120000;
    while (Date.now() < end) {
      const w = window.__worker;
      if (w) {
        await new Promise((r) => {
          const settled = () => (w.state === "activated" || w.state === "redundant") && r();
          w.addEventListener("statechange", settled);
          settled();
        });
        const kept = (await caches.keys()).filter((n) => n.startsWith("lumetto-"));
        return w.state + (kept.length ? " with " + kept.join(",") : " with no cache");
      }
      await new Promise((r) => setTimeout(r, 100));
    }
    return "no service worker";
  });
  check(outcome === "redundant with no cache", `a package that is not the build's is not kept offline (${outcome})`);
  await ctx.close();
} catch (e) {
  check(false, "the run: " + (e && e.stack ? e.stack : e));
}
server3.close();
fs.rmSync(mixed, { recursive: true, force: true });
await browser.close();
// What the game logged, for a failed run.
if (failed)
  for (const p of pages) console.log(`--- ${p.lumettoName}:\n` + p.lumettoLog.slice(-25).join("\n"));
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
