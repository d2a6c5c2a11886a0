// The odds board's page in a real browser (Debian's chromium through
// puppeteer-core, which downloads no browser of its own): served by
// `torvik2pat board` from a history that `convert --history` records, and
// written by `history --html` and opened through file://.
//
//   TORVIK2PAT_BINARY=build/torvik2pat node --test tests/browser/
// Optional: CHROMIUM (default /usr/bin/chromium), SCREENSHOT (a PNG path
// for the page at a phone's size).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawn, execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");
const binary = path.resolve(process.env.TORVIK2PAT_BINARY || path.join(root, "build/torvik2pat"));
const chromium = process.env.CHROMIUM || "/usr/bin/chromium";
// Every wait is bounded.
const WAIT_MS = 15000;
const RACE = "06801";

let folder;
let board;
let url;
let browser;

function run(...args) {
  return execFileSync(binary, args, { cwd: folder, encoding: "utf8", timeout: WAIT_MS });
}

// The sample day with one horse's win odds changed (same width), as a
// writer's next download would bring it.
function nextVersion(from, to) {
  const bytes = fs.readFileSync(path.join(root, "examples/nif1224.jra"));
  const text = bytes.toString("latin1");
  assert.ok(text.includes(from), "the sample day holds " + from);
  fs.writeFileSync(path.join(folder, "nif1224.jra"), Buffer.from(text.replace(from, to), "latin1"));
}

// The win odds of the race's horses as its "zo-" file holds them, read by
// `show --json`: horse -> number (null when scratched or blank).
function winOddsOfFile() {
  const shown = JSON.parse(run("show", "--json", path.join("out", "zo-" + RACE + ".jra")));
  return new Map(shown.horses.map((h) => [h.horse, h.scratched ? null : h.win]));
}

function waitForFirstLine(child) {
  return new Promise((resolve, reject) => {
    let text = "";
    const timer = setTimeout(() => reject(new Error("no address from board")), WAIT_MS);
    child.stdout.on("data", (chunk) => {
      text += chunk;
      const end = text.indexOf("\n");
      if (end >= 0) {
        clearTimeout(timer);
        resolve(text.slice(0, end));
      }
    });
    child.on("exit", (code) => reject(new Error("board ended with " + code)));
  });
}

async function rowsOf(page) {
  return page.$$eval("[data-horse]", (rows) =>
    rows.map((row) => ({
      horse: Number(row.dataset.horse),
      odds: row.dataset.odds,
      struck: getComputedStyle(row.querySelector("td.odds")).textDecorationLine,
    })),
  );
}

function checkRows(rows, expected) {
  assert.ok(rows.length > 0);
  for (const row of rows) {
    assert.ok(expected.has(row.horse), "horse " + row.horse + " is in the file");
    const win = expected.get(row.horse);
    if (win === null) {
      assert.equal(row.odds, "", "horse " + row.horse);
    } else {
      assert.match(row.odds, /^\d+\.\d$/, "horse " + row.horse + " with one decimal");
      assert.equal(Number(row.odds), win, "horse " + row.horse);
    }
  }
  // No rows for the blank records past the last runner.
  const listed = [...expected].filter(([, win]) => win !== null).map(([horse]) => horse);
  assert.equal(rows[rows.length - 1].horse >= Math.max(...listed), true);
}

async function phonePage(width) {
  const page = await browser.newPage();
  // A Japanese phone, as a bettor's is (headless chromium says en-US).
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(navigator, "language", { get: () => "ja-JP" });
    Object.defineProperty(navigator, "languages", { get: () => ["ja-JP", "ja"] });
  });
  await page.setViewport({ width, height: 800, deviceScaleFactor: 1, isMobile: true });
  page.setDefaultTimeout(WAIT_MS);
  return page;
}

before(async () => {
  folder = fs.mkdtempSync(path.join(os.tmpdir(), "torvik2pat-board-"));
  fs.mkdirSync(path.join(folder, "out"));
  fs.copyFileSync(path.join(root, "examples/nif1224.jra"), path.join(folder, "nif1224.jra"));
  run("convert", "-q", "--history", "day.sqlite", "-o", "out", "nif1224.jra");
  board = spawn(binary, ["board", "--listen", "127.0.0.1:0", "day.sqlite"], {
    cwd: folder,
    stdio: ["ignore", "pipe", "inherit"],
  });
  url = await waitForFirstLine(board);
  assert.match(url, /^http:\/\/127\.0\.0\.1:\d+\/$/);
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage"],
    timeout: WAIT_MS,
  });
});

after(async () => {
  if (browser) await browser.close();
  if (board && board.exitCode === null) {
    const ended = new Promise((resolve) => board.on("exit", resolve));
    process.kill(board.pid, "SIGTERM");
    await Promise.race([ended, new Promise((resolve) => setTimeout(resolve, WAIT_MS))]);
  }
  if (folder) fs.rmSync(folder, { recursive: true, force: true });
});

test("the served page shows the race's rows and the next version by itself", async () => {
  const page = await phonePage(360);
  await page.goto(url + "#race=" + RACE);
  await page.waitForSelector("[data-horse]");
  checkRows(await rowsOf(page), winOddsOfFile());
  const struck = (await rowsOf(page)).filter((row) => row.odds === "");
  assert.ok(struck.length > 0 && struck.every((row) => row.struck === "line-through"));
  assert.equal(await page.$eval("#race-picker", (picker) => picker.value), RACE);

  // One column on a phone: nothing wider than the screen, no text below
  // 15 px.
  for (const width of [360, 390]) {
    await page.setViewport({ width, height: 800, isMobile: true });
    const fits = await page.evaluate(
      () => document.documentElement.scrollWidth <= window.innerWidth,
    );
    assert.ok(fits, "no horizontal scrolling at " + width + " px");
  }
  const smallest = await page.evaluate(() => {
    let least = Infinity;
    for (const element of document.querySelectorAll("body *")) {
      if (!element.childNodes.length || element.closest("svg")) continue;
      const hasText = [...element.childNodes].some(
        (node) => node.nodeType === Node.TEXT_NODE && node.textContent.trim(),
      );
      if (hasText) least = Math.min(least, parseFloat(getComputedStyle(element).fontSize));
    }
    return least;
  });
  assert.ok(smallest >= 15, "smallest text " + smallest + " px");

  nextVersion(" 1 82.2", " 1 41.0");
  run("convert", "-q", "--history", "day.sqlite", "-o", "out", "nif1224.jra");
  await page.waitForSelector('[data-horse="1"][data-odds="41.0"]');
  checkRows(await rowsOf(page), winOddsOfFile());
  // The change since the first version, in the colour of a fall.
  const fall = await page.$eval('[data-horse="1"]', (row) => row.cells[2].className);
  assert.equal(fall, "fall");

  // Printed: the race's table and chart, no controls.
  await page.emulateMediaType("print");
  const printed = await page.evaluate(() => ({
    picker: document.getElementById("race-picker").getClientRects().length,
    table: getComputedStyle(document.getElementById("horses")).display,
    chart: document.querySelectorAll("#chart svg polyline").length,
  }));
  assert.equal(printed.picker, 0, "the race picker is not printed");
  assert.equal(printed.table, "table");
  assert.ok(printed.chart > 0);
  await page.emulateMediaType("screen");

  if (process.env.SCREENSHOT) {
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true });
    await page.screenshot({ path: process.env.SCREENSHOT, fullPage: true });
  }
  await page.close();
});

test("the page that history --html writes shows the same rows from a file", async () => {
  run("history", "--html", "board.html", "day.sqlite");
  const page = await phonePage(390);
  const requests = [];
  page.on("request", (request) => requests.push(request.url()));
  const file = pathToFileURL(path.join(folder, "board.html")).href;
  await page.goto(file);
  await page.waitForSelector("[data-horse]");
  // Without a race in the address, the first race whose odds are not final,
  // put into the address.
  const first = await page.evaluate(() => location.hash);
  assert.match(first, /^#race=[0-9A-Za-z]+$/);
  await page.goto(file + "#race=" + RACE);
  await page.waitForFunction((race) => document.getElementById("race-picker").value === race, {}, RACE);
  checkRows(await rowsOf(page), winOddsOfFile());
  assert.deepEqual(
    requests.filter((address) => !address.startsWith(file)),
    [],
    "the page fetches nothing",
  );
  assert.equal(await page.$eval("#freshness", (p) => p.classList.contains("stale")), false);
  await page.close();

  // Sixteen minutes later the last version's time turns red.
  const later = await phonePage(390);
  await later.evaluateOnNewDocument(() => {
    const now = Date.now;
    Date.now = () => now() + 16 * 60 * 1000;
  });
  await later.goto(file + "#race=" + RACE);
  await later.waitForSelector("#freshness.stale");
  await later.close();
});
