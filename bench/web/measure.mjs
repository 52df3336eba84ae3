// The web build against a bare SDL2 WebAssembly page, both built by scripts/web and served the same
// way on 127.0.0.1, in headless Chromium at 390 x 844, ratio 3:
//   - navigation to the first drawn frame (a fresh browser profile each time, so nothing is cached)
//   - the median frame's work on the game screen against the bare page's clear and present
// node bench/web/measure.mjs GAME_SITE BARE_SITE [RUNS]; prints the medians and their ratios.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import { createRequire } from "node:module";
import path from "node:path";

const [gameSite, bareSite, runsArg] = process.argv.slice(2);
if (!gameSite || !bareSite) {
  console.error("usage: measure.mjs GAME_SITE BARE_SITE [RUNS]");
  process.exit(2);
}
const runs = Number(runsArg || 5);
const require = createRequire(path.join(process.env.LUMETTO_WEB_NODE || ".", "node_modules", "x.js"));
const { chromium } = require("playwright-core");

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".webmanifest": "application/manifest+json", ".png": "image/png" };
async function serve(root) {
  const server = http.createServer((req, res) => {
    let p = decodeURIComponent(new URL(req.url, "http://x").pathname);
    if (p.endsWith("/")) p += "index.html";
    fs.readFile(path.join(root, path.normalize(p).replace(/^(\.\.[/\\])+/, "")), (err, body) => {
      if (err) {
        res.writeHead(404);
        return res.end();
      }
      res.writeHead(200, { "Content-Type": types[path.extname(p)] || "application/octet-stream" });
      res.end(body);
    });
  });
  await new Promise((r) => server.listen(0, "127.0.0.1", r));
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

const chromiumPath = process.env.LUMETTO_CHROMIUM || execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
const browser = await chromium.launch({ executablePath: chromiumPath,
  args: ["--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-quic"] });
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const game = await serve(gameSite), bare = await serve(bareSite);
const median = (a) => [...a].sort((x, y) => x - y)[Math.floor(a.length / 2)];

async function firstFrame(url) {
  const ctx = await browser.newContext(phone);
  const page = await ctx.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.lumettoFirstFrame !== undefined, null, { timeout: 60000 });
  const t = await page.evaluate(() => window.lumettoFirstFrame);
  return { ctx, page, t };
}

const gameFirst = [], bareFirst = [], gameFrame = [], bareFrame = [];
for (let i = 0; i < runs; i++) {
  const b = await firstFrame(bare.url);
  bareFirst.push(b.t);
  await b.page.waitForTimeout(4000);
  bareFrame.push(await b.page.evaluate(() => Module._bare_frame_median()));
  await b.ctx.close();

  const g = await firstFrame(game.url);
  gameFirst.push(g.t);
  // The game screen: a game of topic 1, its frames sampled once the question shows.
  await g.page.waitForFunction(() => window.lumetto && window.lumetto.rect("ButtonMode1"), null, { timeout: 60000 });
  await g.page.waitForTimeout(1500);
  const r = await g.page.evaluate(() => window.lumetto.rect("ButtonMode1"));
  await g.page.touchscreen.tap(r.x + r.w / 2, r.y + r.h / 2);
  await g.page.waitForFunction(() => window.lumetto.rect("Answer1"), null, { timeout: 30000 });
  await g.page.waitForTimeout(5000);
  gameFrame.push(await g.page.evaluate(() => Module._lumetto_frame_median()));
  await g.ctx.close();
}
await browser.close();
game.server.close();
bare.server.close();

const f = (x) => x.toFixed(2);
console.log(`first drawn frame after navigation (median of ${runs}): game ${f(median(gameFirst))} ms, bare SDL2 ${f(median(bareFirst))} ms, ratio ${f(median(gameFirst) / median(bareFirst))}`);
console.log(`game-screen frame work (median of ${runs} medians): game ${f(median(gameFrame))} ms, bare clear+present ${f(median(bareFrame))} ms, ratio ${f(median(gameFrame) / median(bareFrame))}`);
