// Lessons in the browser against the headless driver: a lesson given by
// ?play= ends on the canvas where its headless run ends; a key of the user
// takes over; the saved record of the session replays headless to the
// canvas; the screenshot (button and F12) is the headless screen.png.
//
// Environment as for web_test.mjs: VELDAMOR_NATIVE, VELDAMOR_WEB_SITE,
// CHROMIUM, VELDAMOR_WEB_OUT.

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';
import { PNG } from 'pngjs';

import { canvasPixels } from './canvas.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const native = process.env.VELDAMOR_NATIVE;
const site = path.resolve(process.env.VELDAMOR_WEB_SITE || path.join(root, 'build-web/site'));
const outDir = path.join(process.env.VELDAMOR_WEB_OUT || fs.mkdtempSync(path.join(os.tmpdir(), 'veldamor-web-')),
  'lessons');
fs.mkdirSync(outDir, { recursive: true });
const browserPath = process.env.CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
assert.ok(native && fs.existsSync(native), 'VELDAMOR_NATIVE must name the native veldamor binary');

const lessonFile = path.join(root, 'lessons/moving-a-point.keys');
const lesson = fs.readFileSync(lessonFile, 'utf8');

let runs = 0;
// The final screen.png of a headless run of the script, as RGBA.
function headlessFinal(script, args = []) {
  const n = runs++;
  const file = path.join(outDir, `script-${n}.keys`);
  fs.writeFileSync(file, script);
  const dump = path.join(outDir, `native-${n}`);
  execFileSync(native, ['--headless', '--keys', file, '--dump', dump, ...args], { stdio: ['ignore', 'inherit', 'inherit'] });
  return PNG.sync.read(fs.readFileSync(path.join(dump, 'final/screen.png')));
}

function differing(a, b) {
  let n = 0;
  for (let i = 0; i < a.length; i += 4) if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) n++;
  return n;
}

async function expectCanvas(page, expected, where) {
  const got = await canvasPixels(page);
  const n = differing(got, expected.data);
  if (n > 0) {
    const png = new PNG({ width: expected.width, height: expected.height });
    got.copy(png.data);
    fs.writeFileSync(path.join(outDir, where.replace(/[^\w.-]+/g, '_') + '.png'), PNG.sync.write(png));
  }
  assert.equal(n, 0, `${where}: pixels of the canvas that differ from the headless screen.png`);
}

const status = (page) => page.evaluate(() => Module.veldamor.status());

// Until the lesson has stopped and the program waits for a key.
async function lessonDone(page) {
  await page.waitForFunction(() => {
    const s = Module.veldamor.status();
    return !s.playing && s.queued === 0 && s.sleepsSinceKey > 0;
  }, null, { polling: 10, timeout: 60000 });
}

let server;
let browser;
let siteUrl;

before(async () => {
  server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = path.join(site, name.endsWith('/') ? name + 'index.html' : name);
    if (!file.startsWith(site + path.sep) || !fs.existsSync(file)) {
      response.writeHead(404);
      response.end();
      return;
    }
    const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm' };
    response.writeHead(200, { 'content-type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  siteUrl = `http://127.0.0.1:${server.address().port}/`;
  browser = await chromium.launch({
    executablePath: browserPath,
    args: ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
});

// The page once the program waits for a key, or has ended. The browser
// speaks Spanish: a lesson plays in Catalan all the same.
async function open(url) {
  const context = await browser.newContext({ viewport: { width: 1000, height: 600 }, acceptDownloads: true,
    locale: 'es-ES' });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(m.text());
  });
  await page.goto(url);
  await page.waitForFunction(() => {
    const s = window.Module?.veldamor?.status();
    return s !== undefined && (s.sleepsSinceKey > 0 || s.ended);
  }, null, { polling: 5 });
  return { page, context, problems };
}

async function downloaded(page, action) {
  const [download] = await Promise.all([page.waitForEvent('download'), action()]);
  return { name: download.suggestedFilename(), bytes: fs.readFileSync(await download.path()) };
}

test('?play= plays the lesson to where its headless run ends, on the site and the single file', async () => {
  const expected = headlessFinal(lesson);
  const query = `?play=${encodeURIComponent(lesson)}&pace=0`;
  for (const url of [siteUrl + query, pathToFileURL(path.join(site, 'veldamor.html')).href + query]) {
    const { page, context, problems } = await open(url);
    try {
      await lessonDone(page);
      await expectCanvas(page, expected, `?play= at ${url.slice(0, 30)}`);
      assert.equal(await page.title(), 'Veldamor', 'the title once the lesson has ended');
      assert.equal((await status(page)).received, 0, 'no key of the page reached the program');
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  }
});

test('a key of the user stops the lesson and acts; the saved record replays to the canvas', async () => {
  const { page, context, problems } = await open(siteUrl + `?play=${encodeURIComponent(lesson)}&pace=60000`);
  try {
    assert.match(await page.title(), /lliçó/, 'the title while the lesson plays');
    assert.equal((await status(page)).playing, true);
    // The lesson's first key is a minute away: the user's keys come first.
    for (const key of ['Space', 'Space', 'Space', '1', '1', 'F1', 'F3']) {
      const before = (await status(page)).received;
      await page.keyboard.press(key);
      await page.waitForFunction((b) => {
        const s = Module.veldamor.status();
        return s.received > b && s.queued === 0 && s.sleepsSinceKey > 0;
      }, before, { polling: 5 });
    }
    await lessonDone(page);
    assert.equal(await page.title(), 'Veldamor', 'the title once the user has taken over');
    const canvas = await canvasPixels(page);

    const record = await downloaded(page, () => page.locator('#save').click());
    assert.match(record.name, /^veldamor-\d{8}-\d{6}\.keys$/);
    const text = record.bytes.toString('utf8');
    assert.match(text, /^seed:1 lang:ca {2}# Veldamor session recorded on /, `the record's first line: ${text}`);
    const replayed = headlessFinal(text);
    assert.equal(differing(canvas, replayed.data), 0, `the record replays to the canvas:\n${text}`);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen', 'the canvas keeps the focus');

    // The picture: the button and F12, neither reaching the program.
    const received = (await status(page)).received;
    for (const action of [() => page.locator('#shot').click(), () => page.keyboard.press('F12')]) {
      const shot = await downloaded(page, action);
      assert.match(shot.name, /^veldamor-\d{8}-\d{6}\.png$/);
      const png = PNG.sync.read(shot.bytes);
      assert.deepEqual([png.width, png.height], [640, 400]);
      assert.equal(differing(png.data, replayed.data), 0, 'the picture is the headless screen.png');
    }
    assert.equal((await status(page)).received, received, 'F12 and the buttons never reach the program');
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

// A click or a drag with the mouse at the middle of image pixels, then a
// wait until the program has taken what it stood for and waits again.
async function mouse(page, x1, y1, x2 = x1, y2 = y1) {
  const before = (await status(page)).received;
  const r = await page.locator('#screen').boundingBox();
  const at = (x, y) => [r.x + ((x + 0.5) * r.width) / 640, r.y + ((y + 0.5) * r.height) / 400];
  await page.mouse.move(...at(x1, y1));
  await page.mouse.down();
  if (x2 !== x1 || y2 !== y1) await page.mouse.move(...at(x2, y2), { steps: 5 });
  await page.mouse.up();
  await page.waitForFunction((b) => {
    const s = Module.veldamor.status();
    return s.ended || (s.received > b && s.queued === 0 && s.sleepsSinceKey > 0);
  }, before, { polling: 5 });
}

// The title and the explanations, the options, three points placed, F1 and
// F4 by their labels, a point dragged away: as the window's pointer test.
const pointerLesson = 'seed:1\n' +
  'CLICK:10,10 CLICK:630,390 CLICK:320,200 CLICK:200,168 CLICK:120,264 "3" ENTER\n' +
  'CLICK:200,200 CLICK:240,180 CLICK:160,220 CLICK:430,95 CLICK:430,325 DRAG:160,220,200,300\n';

test('?play= with clicks and drags ends where its headless run ends', async () => {
  const expected = headlessFinal(pointerLesson);
  const { page, context, problems } = await open(siteUrl + `?play=${encodeURIComponent(pointerLesson)}&pace=0`);
  try {
    await lessonDone(page);
    await expectCanvas(page, expected, '?play= of pointer actions');
    assert.equal((await status(page)).received, 0, 'no key or pointer event of the page reached the program');
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

test('a click stops the lesson; clicks and a drag are recorded as their keys and replay', async () => {
  const { page, context, problems } = await open(siteUrl + `?play=${encodeURIComponent(lesson)}&pace=60000`);
  try {
    assert.equal((await status(page)).playing, true);
    for (const [x, y] of [[10, 10], [630, 390], [320, 200], [200, 168], [120, 264]]) await mouse(page, x, y);
    assert.equal((await status(page)).playing, false, 'the first click stopped the lesson');
    for (const key of ['3', 'Enter']) {
      const before = (await status(page)).received;
      await page.keyboard.press(key);
      await page.waitForFunction((b) => {
        const s = Module.veldamor.status();
        return s.received > b && s.queued === 0 && s.sleepsSinceKey > 0;
      }, before, { polling: 5 });
    }
    for (const [x, y] of [[200, 200], [240, 180], [160, 220], [430, 95], [430, 325]]) await mouse(page, x, y);
    await mouse(page, 160, 220, 200, 300);
    await lessonDone(page);
    const canvas = await canvasPixels(page);
    const text = (await downloaded(page, () => page.locator('#save').click())).bytes.toString('utf8');
    assert.doesNotMatch(text, /CLICK|DRAG/, `the record holds keys, not pointer actions:\n${text}`);
    assert.match(text, /HOME/, `the drag's capture is in the record:\n${text}`);
    assert.equal(differing(canvas, headlessFinal(text).data), 0, `the record replays to the canvas:\n${text}`);
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

test('a run started again plays no lesson and keeps a record of its own', async () => {
  const ending = 'seed:5 SPACE SPACE SPACE 1 1 F1 F10\n';
  const { page, context, problems } = await open(siteUrl + `?play=${encodeURIComponent(ending)}&pace=0`);
  try {
    await page.waitForFunction(() => Module.veldamor.status().ended, null, { polling: 10, timeout: 30000 });
    const first = await page.evaluate(() => Module.veldamor.recordText());
    assert.match(first, /^seed:5 lang:ca {2}# Veldamor session recorded on [^\n]*\nSPACE\*3 1 1 F1 F10\n$/, first);
    await page.locator('#restart').click();
    await page.waitForFunction(() => {
      const s = Module.veldamor.status();
      return !s.ended && s.sleepsSinceKey > 0;
    }, null, { polling: 10 });
    // Long enough for a lesson that played again to give its first keys.
    await page.waitForTimeout(300);
    assert.equal((await status(page)).playing, false, 'the lesson plays once');
    for (const key of ['Space', 'Space', 'Space', '1', '1', 'F2']) {
      const before = (await status(page)).received;
      await page.keyboard.press(key);
      await page.waitForFunction((b) => {
        const s = Module.veldamor.status();
        return s.received > b && s.queued === 0 && s.sleepsSinceKey > 0;
      }, before, { polling: 5 });
    }
    const canvas = await canvasPixels(page);
    const text = (await downloaded(page, () => page.locator('#save').click())).bytes.toString('utf8');
    // The lesson's seed, the keys of this run alone.
    assert.match(text, /^seed:5 lang:ca {2}# Veldamor session recorded on [^\n]*\n(wait:\d+ )?SPACE\*3 1 1 F2\n$/, text);
    assert.equal(differing(canvas, headlessFinal(text).data), 0, `the new run's record replays to the canvas:\n${text}`);
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});
