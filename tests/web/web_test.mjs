// The browser build against the headless driver: each key script runs in
// Debian's chromium (the served site and the single file from file://) and
// in `veldamor --headless`; the canvas must equal every screen.png exactly.
//
// Environment: VELDAMOR_NATIVE (the native binary, required), VELDAMOR_WEB_SITE
// (default build-web/site), CHROMIUM (default: chromium on PATH),
// VELDAMOR_WEB_OUT (where the native dumps and any differing canvas go).

import { after, before, describe, test } from 'node:test';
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
const outDir = process.env.VELDAMOR_WEB_OUT || fs.mkdtempSync(path.join(os.tmpdir(), 'veldamor-web-'));
fs.mkdirSync(outDir, { recursive: true });
const browserPath = process.env.CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
assert.ok(native && fs.existsSync(native), 'VELDAMOR_NATIVE must name the native veldamor binary');

const toOptions = 'SPACE SPACE SPACE ';
// A long list for ?uniform=: the values repeat a fixed, uneven pattern.
const uniformList = Array.from({ length: 300 }, (_, i) => ((i * 0.6180339) % 1).toFixed(4)).join(',');

// Key scripts in the headless driver's notation; dump:NAME compares the
// screen there, and the end of the script compares the final screen.
const cases = [
  {
    name: 'intro screens and menus',
    script: 'dump:title SPACE dump:first SPACE dump:second SPACE dump:options F5 F1 3 dump:ignored ' +
      '2 dump:source 3 dump:examples 1 dump:exercises F10',
  },
  {
    name: 'visualisation mode with F1-F3',
    script: toOptions + '1 1 dump:cloud F1 dump:mean F2 dump:r F3 dump:line F1 dump:mean-hidden F3 F2 ' +
      'dump:all-hidden F9 dump:options-again',
  },
  {
    name: 'visualisation of a chosen example, moving a point',
    script: toOptions + '1 3 2 dump:example F4 dump:move HOME dump:held RIGHT*5 UP*3 dump:moved END dump:placed',
  },
  {
    name: 'sign exercise',
    script: toOptions + '2 1 dump:exercises 1 dump:sign F1 dump:sign-mean 3 dump:answered SPACE dump:next',
  },
  {
    name: 'fit line exercise',
    script: toOptions + '2 2 2 dump:fit + + + + - dump:turned HOME dump:judged',
  },
  {
    name: 'user-built cloud with a refused count (beep)',
    script: toOptions + '1 4 dump:ask 1 ENTER dump:refused 3 ENTER dump:three RIGHT*10 END dump:first-point',
  },
  {
    name: 'random cloud from ?uniform=',
    script: toOptions + '1 1 dump:cloud F2 dump:r',
    uniform: uniformList,
  },
  {
    name: 'touch keys',
    script: toOptions + '1 2 dump:cloud F1 dump:mean F10',
    touch: true,
  },
  // The pointer: the menus' lines, points placed on the plot, labels, a
  // point dragged, an answer inside a sentence; N is typed.
  {
    name: 'pointer: a lesson with the mouse',
    script: 'CLICK:10,10 CLICK:630,390 CLICK:320,200 dump:options CLICK:200,168 CLICK:120,264 3 ENTER ' +
      'CLICK:200,200 CLICK:240,180 CLICK:160,220 dump:placed CLICK:430,95 dump:mean CLICK:430,325 ' +
      'DRAG:160,220,200,300 dump:dragged CLICK:554,385 dump:answered CLICK:430,365',
  },
  {
    name: 'pointer: taps and drags on a touch screen',
    script: 'CLICK:10,10 CLICK:630,390 CLICK:320,200 CLICK:200,200 CLICK:120,264 3 ENTER ' +
      'CLICK:200,200 CLICK:240,180 CLICK:160,220 dump:exercises CLICK:200,200 CLICK:100,100 dump:fit ' +
      'DRAG:300,200,200,100 dump:turned CLICK:420,145 dump:hint CLICK:100,100 CLICK:440,165 dump:given-up ' +
      'CLICK:100,100 CLICK:200,264 DRAG:240,180,300,100 dump:moved CLICK:482,105 dump:answered',
    touch: true,
  },
];

// Playwright's names for the driver's key tokens.
const keyNames = {
  HOME: 'Home', END: 'End', UP: 'ArrowUp', DOWN: 'ArrowDown', LEFT: 'ArrowLeft', RIGHT: 'ArrowRight',
  ENTER: 'Enter', ESC: 'Escape', SPACE: 'Space', BKSP: 'Backspace',
};
// The on-screen key (data-key) for a token.
const touchNames = { ...keyNames, SPACE: ' ' };

// Steps: { key }, { dump } or { pointer: [x1, y1, x2, y2] }; TOKEN*N repeats.
function parseScript(script) {
  const steps = [];
  for (const token of script.split(/\s+/).filter(Boolean)) {
    if (token.startsWith('dump:')) {
      steps.push({ dump: token.slice(5) });
      continue;
    }
    const pointer = /^(CLICK|DRAG):([\d,]+)$/.exec(token);
    if (pointer) {
      const v = pointer[2].split(',').map(Number);
      steps.push({ pointer: v.length === 2 ? [v[0], v[1], v[0], v[1]] : v, drag: pointer[1] === 'DRAG' });
      continue;
    }
    const m = /^(.+)\*(\d+)$/.exec(token);
    const key = m ? m[1] : token;
    for (let i = 0; i < (m ? Number(m[2]) : 1); i++) steps.push({ key });
  }
  return steps;
}

const textPalette = ['000000', '0000aa', '00aa00', '00aaaa', 'aa0000', 'aa00aa', 'aa5500', 'aaaaaa',
  '555555', '5555ff', '55ff55', '55ffff', 'ff5555', 'ff55ff', 'ffff55', 'ffffff'];

function cssColour(hex) {
  const v = parseInt(hex, 16);
  return `rgb(${v >> 16}, ${(v >> 8) & 255}, ${v & 255})`;
}

// Runs the headless driver once per case: its screens by dump name.
function nativeDumps(c, index) {
  const dir = path.join(outDir, `native-${index}`);
  const scriptFile = path.join(outDir, `script-${index}.txt`);
  fs.writeFileSync(scriptFile, c.script + '\n');
  const args = ['--headless', '--keys', scriptFile, '--dump', dir, ...(c.lang ? ['--lang', c.lang] : [])];
  if (c.extensions) args.push('--extensions');
  if (c.data !== undefined) {
    const dataFile = path.join(outDir, `data-${index}.csv`);
    fs.writeFileSync(dataFile, c.data);
    args.push('--data', dataFile);
  }
  args.push(...(c.uniform ? ['--uniform', c.uniform] : ['--seed', '1']));
  execFileSync(native, args, { stdio: ['ignore', 'inherit', 'inherit'] });
  const dumps = {};
  for (const name of fs.readdirSync(dir)) {
    const png = PNG.sync.read(fs.readFileSync(path.join(dir, name, 'screen.png')));
    const state = JSON.parse(fs.readFileSync(path.join(dir, name, 'state.json'), 'utf8'));
    const border = state.mode === 'graphics' ? '000000' : textPalette[state.border];
    dumps[name] = { png, state, border: cssColour(border) };
  }
  return dumps;
}

function serve(folder) {
  const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
    '.webmanifest': 'application/manifest+json', '.png': 'image/png' };
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = path.join(folder, name.endsWith('/') ? name + 'index.html' : name);
    if (!file.startsWith(folder + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'content-type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const status = (page) => page.evaluate(() => Module.veldamor.status());

async function compareScreen(page, expected, where) {
  const got = await canvasPixels(page);
  const { width, height, data } = expected.png;
  assert.equal(got.length, width * height * 4, `${where}: canvas size`);
  let differing = 0;
  let first = null;
  for (let i = 0; i < got.length; i += 4) {
    if (got[i] !== data[i] || got[i + 1] !== data[i + 1] || got[i + 2] !== data[i + 2]) {
      if (first === null) first = i / 4;
      differing++;
    }
  }
  if (differing > 0) {
    const png = new PNG({ width, height });
    got.copy(png.data);
    const file = path.join(outDir, where.replace(/[^\w.-]+/g, '_') + '.png');
    fs.writeFileSync(file, PNG.sync.write(png));
    const at = (buffer, p) => Array.from(buffer.subarray(p * 4, p * 4 + 3)).join(',');
    assert.fail(`${where}: ${differing} pixels differ from screen.png; first at x=${first % width} ` +
      `y=${Math.floor(first / width)}: expected ${at(data, first)}, got ${at(got, first)} (canvas saved as ${file})`);
  }
  const background = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
  assert.equal(background, expected.border, `${where}: page background (the border colour)`);
}

// Sends one key as the headless driver does: once the program has taken it
// and waits again (or has ended), the next may come.
async function sendKey(page, key, touch) {
  const before = (await status(page)).received;
  if (touch) {
    await page.locator(`#touchkeys button[data-key="${touchNames[key] || key}"]`).tap();
  } else if (key.length === 1) {
    await page.keyboard.type(key);
  } else {
    await page.keyboard.press(keyNames[key] || key);
  }
  await page.waitForFunction((b) => {
    const s = Module.veldamor.status();
    return s.ended || (s.received > b && s.queued === 0 && s.sleepsSinceKey > 0);
  }, before, { polling: 5 });
  if (!touch) await assertKeptFromBrowser(page, key);
}

// A CLICK or DRAG token with the mouse, or with a finger on a touch screen,
// at the middle of the image pixels named; then, as for a key, waits until
// the program has taken it and waits again.
async function sendPointer(page, step, touch) {
  const before = (await status(page)).received;
  const r = await page.locator('#screen').boundingBox();
  const at = (x, y) => [r.x + ((x + 0.5) * r.width) / 640, r.y + ((y + 0.5) * r.height) / 400];
  const [x1, y1, x2, y2] = step.pointer;
  const [ax, ay] = at(x1, y1);
  const [bx, by] = at(x2, y2);
  const moves = 5;
  if (!touch) {
    await page.mouse.move(ax, ay);
    await page.mouse.down();
    if (step.drag) await page.mouse.move(bx, by, { steps: moves });
    await page.mouse.up();
  } else if (!step.drag) {
    await page.touchscreen.tap(ax, ay);
  } else {
    const cdp = await page.context().newCDPSession(page);
    const touchAt = (type, x, y) => cdp.send('Input.dispatchTouchEvent',
      { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y }] });
    await touchAt('touchStart', ax, ay);
    for (let k = 1; k <= moves; k++) await touchAt('touchMove', ax + ((bx - ax) * k) / moves, ay + ((by - ay) * k) / moves);
    await touchAt('touchEnd');
    await cdp.detach();
  }
  await page.waitForFunction((b) => {
    const s = Module.veldamor.status();
    return s.ended || (s.received > b && s.queued === 0 && s.sleepsSinceKey > 0);
  }, before, { polling: 5 });
}

async function assertKeptFromBrowser(page, what) {
  const seen = await page.evaluate(() => window.keydownsSeen.splice(0));
  assert.ok(seen.length > 0 && seen.every(([, prevented]) => prevented),
    `${what}: the browser must not act on the key (keydown default prevented: ${JSON.stringify(seen)})`);
}

let server;
let browser;
const targets = {};

before(async () => {
  for (const f of ['index.html', 'index.js', 'index.wasm', 'veldamor.html'])
    assert.ok(fs.existsSync(path.join(site, f)), `${site}/${f} is missing: run scripts/build-web`);
  server = await serve(site);
  targets.site = `http://127.0.0.1:${server.address().port}/`;
  targets['single file'] = pathToFileURL(path.join(site, 'veldamor.html')).href;
  browser = await chromium.launch({
    executablePath: browserPath,
    args: ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
});

// A browser whose language is Catalan: the page then speaks Catalan, as the
// native dumps do, unless a test says otherwise.
const catalan = { locale: 'ca-ES' };

// A page with every error, console error, navigation and new page counted.
async function openPage(url, options = {}) {
  const context = await browser.newContext({ viewport: { width: 1000, height: 600 }, ...catalan, ...options });
  const page = await context.newPage();
  // Runs after the page's own key listener: whether the browser would still
  // act on the key.
  await page.addInitScript(() => {
    window.keydownsSeen = [];
    window.addEventListener('keydown', (e) => window.keydownsSeen.push([e.key, e.defaultPrevented]));
  });
  const problems = [];
  let navigations = 0;
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
  });
  page.on('requestfailed', (r) => problems.push(`failed request: ${r.url()}`));
  page.on('framenavigated', (f) => {
    if (f === page.mainFrame()) navigations++;
  });
  context.on('page', (p) => problems.push(`a new page opened: ${p.url()}`));
  await page.goto(url);
  await page.waitForFunction(() => window.Module?.veldamor?.status().sleepsSinceKey > 0, null, { polling: 5 });
  return {
    page,
    context,
    check(where) {
      assert.deepEqual(problems, [], `${where}: no errors`);
      assert.equal(navigations, 1, `${where}: the page never leaves or reloads`);
      assert.equal(page.url(), url, `${where}: the page's address`);
    },
  };
}

const nativeCache = new Map();

for (const targetName of ['site', 'single file']) {
  describe(`browser build: ${targetName}`, () => {
    cases.forEach((c, index) => {
      test(c.name, async () => {
        if (!nativeCache.has(index)) nativeCache.set(index, nativeDumps(c, index));
        const dumps = nativeCache.get(index);
        const parameters = (c.uniform ? `?uniform=${c.uniform}` : '?seed=1');
        const { page, context, check } = await openPage(targets[targetName] + parameters,
          c.touch ? { hasTouch: true } : {});
        try {
          assert.ok(!(await page.locator('#touchkeys').isVisible()), 'no on-screen keys before a touch');
          if (c.touch) {
            // Beside the canvas: a touch on the canvas would act as a key.
            await page.touchscreen.tap(20, 300);
            assert.ok(await page.locator('#touchkeys').isVisible(), 'a touch shows the on-screen keys');
          }
          for (const step of parseScript(c.script)) {
            if (step.dump) {
              await compareScreen(page, dumps[step.dump], `${c.name}, ${targetName}, dump:${step.dump}`);
            } else if (step.pointer) {
              await sendPointer(page, step, c.touch);
            } else {
              await sendKey(page, step.key, c.touch);
            }
          }
          await compareScreen(page, dumps.final, `${c.name}, ${targetName}, final`);
          const s = await status(page);
          assert.equal(s.ended, dumps.final.state.ended, 'the program has ended as in the headless run');
          assert.equal(s.beeps, dumps.final.state.beeps, 'beeps as in the headless run');
          if (c.touch) {
            await page.keyboard.press('Shift');
            assert.ok(!(await page.locator('#touchkeys').isVisible()), 'a physical key hides the on-screen keys');
          }
          check(`${c.name}, ${targetName}`);
        } finally {
          await context.close();
        }
      });
    });
  });
}

describe('the page', () => {
  test('the canvas takes the window at 4:3 beside the page\'s controls, centred along them, and nothing scrolls', async () => {
    const { page, context, check } = await openPage(targets.site + '?seed=1');
    try {
      for (const [width, height] of [[1000, 600], [600, 1000], [1280, 960]]) {
        await page.setViewportSize({ width, height });
        // The page lays out again on the resize event, before the next frames.
        await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
        const box = await page.evaluate(() => {
          const screen = document.getElementById('screen');
          const r = screen.getBoundingClientRect();
          const s = document.scrollingElement;
          return { x: r.x, y: r.y, w: r.width, h: r.height, pixels: [screen.width, screen.height],
            scroll: [s.scrollWidth, s.scrollHeight], rendering: getComputedStyle(screen).imageRendering,
            touchAction: getComputedStyle(screen).touchAction };
        });
        // The controls take a strip above the screen or beside it.
        const w = Math.min(width, (height * 4) / 3);
        const where = `window ${width}x${height}`;
        assert.deepEqual(box.pixels, [640, 400], `${where}: canvas pixels`);
        assert.ok(box.w >= 0.85 * w && box.w <= w && Math.abs(box.h - (box.w * 3) / 4) < 1, `${where}: size ${box.w}x${box.h}`);
        assert.ok(Math.abs(box.x - (width - box.w) / 2) < 1 || Math.abs(box.y - (height - box.h) / 2) < 1,
          `${where}: centred, at ${box.x},${box.y}`);
        assert.deepEqual(box.scroll, [width, height], `${where}: nothing scrolls`);
        assert.equal(box.rendering, 'pixelated', `${where}: sharp pixels`);
        assert.equal(box.touchAction, 'none', `${where}: a drag on the canvas neither scrolls nor zooms`);
      }
      assert.equal(await page.evaluate(() => document.activeElement.id), 'screen', 'the canvas has the focus');
      check('layout');
    } finally {
      await context.close();
    }
  });

  test('F11 and Alt+Enter switch fullscreen and never reach the program', async () => {
    const { page, context, check } = await openPage(targets.site + '?seed=1');
    try {
      const fullscreen = () => page.evaluate(() => document.fullscreenElement !== null);
      for (const key of ['F11', 'Alt+Enter']) {
        await page.keyboard.press(key);
        await page.waitForFunction(() => document.fullscreenElement !== null);
        await page.keyboard.press(key);
        await page.waitForFunction(() => document.fullscreenElement === null);
        assert.equal(await fullscreen(), false, key);
        await page.evaluate(() => window.keydownsSeen.splice(0, window.keydownsSeen.length - 1));
        await assertKeptFromBrowser(page, key);
      }
      check('fullscreen');
    } finally {
      await context.close();
    }
  });

  test('full screen only on purpose: the button switches it, a double click does not', async () => {
    const { page, context, check } = await openPage(targets.site + '?seed=1');
    try {
      const button = page.locator('#fullscreen');
      assert.ok(await button.isVisible(), 'a full screen button');
      await page.locator('#screen').dblclick();
      // Two frames and a moment for a request that would be under way.
      await page.waitForTimeout(300);
      assert.equal(await page.evaluate(() => document.fullscreenElement), null, 'a double click leaves full screen alone');
      await button.click();
      await page.waitForFunction(() =>
        document.getElementById('fullscreen').getAttribute('aria-label') === 'Surt de la pantalla completa');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'screen', 'the keys go to the program again');
      await button.click();
      await page.waitForFunction(() =>
        document.fullscreenElement === null && document.getElementById('fullscreen').getAttribute('aria-label') === 'Pantalla completa');
      const s = await status(page);
      assert.equal(s.received - s.pointerEvents, 0, 'no key reached the program');
      check('fullscreen button');
    } finally {
      await context.close();
    }
  });
});

// The native screens of a key script run with the page's parameters, by
// script and parameters.
const nativeByScript = new Map();
let nativeRuns = 0;
function nativeFor(script, parameters = {}) {
  const key = JSON.stringify([script, parameters]);
  if (!nativeByScript.has(key)) {
    nativeByScript.set(key, nativeDumps({ script, ...parameters }, `extra-${nativeRuns++}`));
  }
  return nativeByScript.get(key);
}

// Sends a script's keys from the keyboard (or the on-screen keys).
async function sendScript(page, script, touch = false) {
  for (const step of parseScript(script)) if (step.key) await sendKey(page, step.key, touch);
}

const waitForProgramWaiting = (page) => page.waitForFunction(() => {
  const s = Module.veldamor.status();
  return !s.ended && s.queued === 0 && s.sleepsSinceKey > 0;
}, null, { polling: 5 });

describe('the end of a run and the next', () => {
  const parameterCases = [
    { name: '?seed', query: '?seed=1', native: {}, press: 'click' },
    { name: '?uniform', query: `?uniform=${uniformList}`, native: { uniform: uniformList }, press: 'Enter' },
  ];
  for (const targetName of ['site', 'single file']) {
    for (const p of parameterCases) {
      test(`${targetName}, ${p.name}: the page says the program has ended and #restart starts it afresh`, async () => {
        const { page, context, check } = await openPage(targets[targetName] + p.query);
        try {
          const endBox = page.locator('#end');
          assert.ok(!(await endBox.isVisible()), 'no end message while the program runs');
          // The first run leaves a cloud, r and the mean shown, then F10.
          await sendScript(page, toOptions + '1 1 F1 F2 F10');
          await compareScreen(page, nativeFor(toOptions + '1 1 F1 F2 F10', p.native).final, `${p.name}: the end`);
          assert.ok(await endBox.isVisible(), 'the end message shows');
          assert.equal((await page.locator('#end p').textContent()).trim(), 'El programa ha acabat.');
          const restart = page.locator('#restart');
          assert.equal((await restart.textContent()).trim(), 'Torna a començar');
          assert.equal(await page.evaluate(() => document.activeElement.id), 'restart', 'the button has the focus');
          const received = (await status(page)).received;
          // Other keys do nothing now.
          for (const key of ['Escape', 'ArrowDown', 'F9', '1']) await page.keyboard.press(key);
          assert.ok(await endBox.isVisible(), 'only the button starts again');
          if (p.press === 'click') {
            await restart.click();
          } else {
            await page.keyboard.press('Enter');
          }
          await waitForProgramWaiting(page);
          await page.evaluate(() => window.keydownsSeen.splice(0));
          assert.ok(!(await endBox.isVisible()), 'the end message goes');
          assert.equal((await status(page)).received, received, 'the keys at the end reached no program');
          assert.equal(await page.evaluate(() => document.activeElement.id), 'screen', 'the keys go to the program');
          await compareScreen(page, nativeFor('', p.native).final, `${p.name}: the title screen again`);
          // The same cloud as a first run: the same seed or list, from its start.
          await sendScript(page, toOptions + '1 1');
          await compareScreen(page, nativeFor(toOptions + '1 1', p.native).final, `${p.name}: the second run's cloud`);
          assert.equal((await status(page)).beeps, 0);
          // And a second end, after choice 0.
          await sendScript(page, 'F9 0');
          assert.ok(await endBox.isVisible(), 'the end message again');
          check(`restart, ${targetName}, ${p.name}`);
        } finally {
          await context.close();
        }
      });
    }
  }
});

// Touches and holds an element with the browser's touch input, as a finger
// does, for the given time.
async function holdTouch(page, context, selector, milliseconds) {
  const box = await page.locator(selector).boundingBox();
  const point = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  const session = await context.newCDPSession(page);
  await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
  await page.waitForTimeout(milliseconds);
  await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await session.detach();
}

// A touch beside the screen: one on the screen would reach the program.
const touchBesideScreen = (page) => page.touchscreen.tap(5, 5);

const phone = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 };
const phoneLandscape = { viewport: { width: 844, height: 390 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 };
const allTouchKeys = ['F1', 'F2', 'F3', 'F4', 'F9', 'F10', 'Home', 'ArrowUp', 'End', 'ArrowLeft', 'ArrowDown',
  'ArrowRight', '+', '-', '=', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 's', 'n', ' ', 'Enter'];

describe('the on-screen keys', () => {
  test('a held arrow repeats: the cursor goes many steps and stops at the release', async () => {
    const { page, context, check } = await openPage(targets.site + '?seed=1', phone);
    try {
      await touchBesideScreen(page);
      await sendScript(page, toOptions + '1 4 3 ENTER', true);
      const before = (await status(page)).received;
      await holdTouch(page, context, '#touchkeys button[data-key="ArrowRight"]', 1200);
      await waitForProgramWaiting(page);
      const steps = (await status(page)).received - before;
      // 1 press, the first repeat after 400 ms, then about 25 a second.
      assert.ok(steps >= 10 && steps <= 30, `a held arrow for 1.2 s gave ${steps} presses`);
      await page.waitForTimeout(300);
      assert.equal((await status(page)).received - before, steps, 'nothing comes after the release');
      await compareScreen(page, nativeFor(`${toOptions}1 4 3 ENTER RIGHT*${steps}`).final,
        `held arrow, ${steps} steps`);
      // A key that does not repeat: one press however long it is held.
      await holdTouch(page, context, '#touchkeys button[data-key="End"]', 800);
      await waitForProgramWaiting(page);
      assert.equal((await status(page)).received - before, steps + 1, 'END held gives one press');
      check('held arrow');
    } finally {
      await context.close();
    }
  });

  test('a held + turns the line of exercise 2 step after step', async () => {
    const { page, context, check } = await openPage(targets.site + '?seed=1', phone);
    try {
      await touchBesideScreen(page);
      await sendScript(page, toOptions + '2 2 2', true);
      const before = (await status(page)).received;
      await holdTouch(page, context, '#touchkeys button[data-key="+"]', 800);
      await waitForProgramWaiting(page);
      const steps = (await status(page)).received - before;
      assert.ok(steps >= 5 && steps <= 20, `+ held for 0.8 s gave ${steps} presses`);
      await compareScreen(page, nativeFor(`${toOptions}2 2 2 +*${steps}`).final, `held +, ${steps} steps`);
      check('held +');
    } finally {
      await context.close();
    }
  });

  for (const [name, device] of [['390 x 844', phone], ['844 x 390', phoneLandscape]]) {
    test(`on a ${name} touch screen: the arrows form one group, every key is 44 x 44 and in view`, async () => {
      const { page, context, check } = await openPage(targets.site + '?seed=1', device);
      try {
        await touchBesideScreen(page);
        const layout = await page.evaluate(() => {
          const box = (e) => {
            const r = e.getBoundingClientRect();
            return { x: r.x, y: r.y, w: r.width, h: r.height, right: r.right, bottom: r.bottom };
          };
          const keys = [...document.querySelectorAll('#touchkeys button')].map((b) => ({ key: b.dataset.key, ...box(b) }));
          return { keys, screen: box(document.getElementById('screen')), view: [innerWidth, innerHeight] };
        });
        assert.deepEqual(layout.keys.map((k) => k.key), allTouchKeys, 'every key keeps its data-key');
        const [width, height] = layout.view;
        for (const k of layout.keys) {
          assert.ok(k.w >= 44 && k.h >= 44, `${k.key}: ${k.w} x ${k.h}`);
          assert.ok(k.x >= 0 && k.y >= 0 && k.right <= width && k.bottom <= height, `${k.key} in view`);
          const s = layout.screen;
          assert.ok(k.right <= s.x || k.x >= s.x + s.w || k.bottom <= s.y || k.y >= s.y + s.h,
            `${k.key} covers no part of the screen`);
        }
        const at = Object.fromEntries(layout.keys.map((k) => [k.key, k]));
        const { ArrowLeft: left, ArrowUp: up, ArrowDown: down, ArrowRight: right } = at;
        // An inverted T: left, down, right on one row, up right above down.
        assert.ok(left.y === down.y && down.y === right.y, 'left, down and right on one row');
        assert.ok(left.x < down.x && down.x < right.x, 'in that order');
        assert.ok(down.x - left.right < 12 && right.x - down.right < 12, 'side by side');
        assert.ok(Math.abs(up.x - down.x) < 1 && down.y - up.bottom >= 0 && down.y - up.bottom < 12, 'up over down');
        assert.ok(layout.screen.w >= Math.min(width, 500) * 0.6, `the screen keeps its room: ${layout.screen.w} wide`);
        check(`key layout ${name}`);
      } finally {
        await context.close();
      }
    });
  }

  test('a first tap on the screen acts where the finger is; the row comes after the release', async () => {
    const { page, context, check } = await openPage(targets.site + '?seed=1', phone);
    try {
      await sendScript(page, toOptions);
      const [tap] = parseScript('CLICK:200,168');
      await sendPointer(page, tap, true);
      assert.ok(await page.locator('#touchkeys').isVisible(), 'the tap shows the row');
      await compareScreen(page, nativeFor(toOptions + 'CLICK:200,168').final, 'a first tap on the options menu');
      check('first tap');
    } finally {
      await context.close();
    }
  });

  test('the row comes back with a touch after a physical key', async () => {
    const { page, context, check } = await openPage(targets.site + '?seed=1', { hasTouch: true });
    try {
      const row = page.locator('#touchkeys');
      assert.ok(!(await row.isVisible()), 'no row before a touch');
      for (let round = 0; round < 2; round++) {
        await touchBesideScreen(page);
        assert.ok(await row.isVisible(), `round ${round}: a touch shows the row`);
        await page.locator('#touchkeys button[data-key=" "]').tap();
        assert.ok(await row.isVisible(), `round ${round}: the row stays while it is used`);
        await page.keyboard.press('Space');
        assert.ok(!(await row.isVisible()), `round ${round}: a physical key hides it`);
      }
      await touchBesideScreen(page);
      assert.ok(await row.isVisible(), 'and a touch shows it again');
      check('row back');
    } finally {
      await context.close();
    }
  });
});

// A finger reaches 22 CSS pixels, whatever the size of the screen: taps
// beside a point and between two answers, on a phone and on a tablet. The
// mouse's rules (the headless CLICK) would capture nothing there and take
// neither answer.
// What is wrong with the address, or with a run, in the page's words: the
// part of the address, never an option of the command line.
describe('the failure box', () => {
  const cases = [
    { query: '?seed=abc', says: "A l'adreça de la pàgina, ?seed= és «abc», i ha de ser un nombre enter de 0 a 4294967295." },
    { query: '?seed=1&uniform=0.5,x,0.2', says: "A l'adreça de la pàgina, el valor 2 de ?uniform= és «x», i cada valor ha de ser un nombre de 0 a 1 (sense arribar a 1), separat del següent per una coma." },
    { query: '?uniform=0.5,0.25,1', says: "A l'adreça de la pàgina, el valor 3 de ?uniform= és «1», i cada valor" },
    { query: '?pace=fast', says: "A l'adreça de la pàgina, ?pace= és «fast», i ha de ser un nombre enter de mil·lisegons de 0 a 60000." },
    { query: `?play=${encodeURIComponent('SPACE BOGUS')}`, says: "A l'adreça de la pàgina, la lliçó de ?play= no és un guió de tecles correcte (" },
    { query: '?pace=100', says: "A l'adreça de la pàgina hi ha ?pace= sense ?play=: el ritme és el d'una lliçó." },
    // A quoted text holds printable ASCII alone: no record could write the key back.
    { query: `?play=${encodeURIComponent('"\x01" SPACE SPACE')}`, says: "A l'adreça de la pàgina, la lliçó de ?play= no és un guió de tecles correcte (línia 1 del guió de tecles, «\"\\x01\"»: un text entre cometes només té caràcters ASCII imprimibles (i \\\" i \\\\))." },
    // The script's own fault in the page's words, not the command line's.
    { query: '?play=this', says: "A l'adreça de la pàgina, la lliçó de ?play= no és un guió de tecles correcte (línia 1 del guió de tecles, «this»: no és el nom de cap tecla)." },
    { query: '?uniform=0.5', keys: toOptions + '1 1', says: "El programa ha fet servir tots els valors de la llista ?uniform= de l'adreça i en necessita més." },
  ];
  for (const c of cases) {
    test(`${c.query}${c.keys ? ' and keys' : ''}`, async () => {
      const context = await browser.newContext({ viewport: { width: 1000, height: 600 }, ...catalan });
      try {
        const page = await context.newPage();
        const errors = [];
        page.on('pageerror', (e) => errors.push(e.message));
        await page.goto(targets.site + c.query);
        if (c.keys) {
          await page.waitForFunction(() => window.Module?.veldamor?.status().sleepsSinceKey > 0, null, { polling: 5 });
          for (const step of parseScript(c.keys)) await page.keyboard.press(keyNames[step.key] || step.key);
        }
        const box = page.locator('#failure');
        await box.waitFor({ state: 'visible' });
        const text = await box.textContent();
        assert.ok(text.startsWith('El programa no pot continuar. Detall: ' + c.says), text);
        assert.doesNotMatch(text, /--/, 'no option of the command line');
        assert.equal(await box.getAttribute('role'), 'alert');
        assert.ok((await status(page)).ended);
        assert.deepEqual(errors, []);
      } finally {
        await context.close();
      }
    });
  }
});

describe('the reach of a finger', () => {
  const tablet = { viewport: { width: 1024, height: 768 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 };
  // Three points, (100, 100), (120, 110) and (80, 90), and F4: the cursor
  // looks for a point.
  const looking = toOptions + '1 4 3 ENTER END RIGHT*20 UP*10 END LEFT*20 DOWN*10 END F4';
  for (const [name, device] of [['390 x 844', phone], ['1024 x 768', tablet]]) {
    test(`on a ${name} touch screen: a tap 15 CSS pixels from a point captures it, a tap between s and n takes the nearer`, async () => {
      const { page, context, check } = await openPage(targets.site + '?seed=1', device);
      try {
        await touchBesideScreen(page);
        await sendScript(page, looking);
        // At a place of the image (in its pixels, fractions allowed), moved
        // by some CSS pixels.
        const tapAt = async (x, y, dx = 0) => {
          const r = await page.locator('#screen').boundingBox();
          const before = (await status(page)).received;
          await page.touchscreen.tap(r.x + (x * r.width) / 640 + dx, r.y + (y * r.height) / 400);
          await page.waitForFunction((b) => {
            const s = Module.veldamor.status();
            return s.received > b && s.queued === 0 && s.sleepsSinceKey > 0;
          }, before, { polling: 5 });
        };
        // (120, 110) stands on image pixels 240-241, 180-181.
        await tapAt(241, 181, 15);
        await compareScreen(page, nativeFor(looking + ' RIGHT*20 UP*10 HOME').final, `${name}: the point captured`);
        await sendScript(page, 'END');
        // "altre punt (s/n)?": s on image x 536-543, the slash 544-551, n 552-559.
        await tapAt(545.5, 385.5);
        const again = looking + ' RIGHT*20 UP*10 HOME END s';
        await compareScreen(page, nativeFor(again).final, `${name}: s, nearer than n`);
        await sendScript(page, 'HOME END');
        await tapAt(550.5, 385.5);
        await compareScreen(page, nativeFor(again + ' HOME END n').final, `${name}: n, nearer than s`);
        check(`finger's reach ${name}`);
      } finally {
        await context.close();
      }
    });
  }
});

describe('the installable site', () => {
  test('manifest and icons, in each language', async () => {
    const catalan = JSON.parse(fs.readFileSync(path.join(site, 'manifest.webmanifest'), 'utf8'));
    for (const lang of languages) {
      const file = lang === 'ca' ? 'manifest.webmanifest' : `manifest-${lang}.webmanifest`;
      const manifest = JSON.parse(fs.readFileSync(path.join(site, file), 'utf8'));
      assert.equal(manifest.lang, lang, file);
      assert.equal(manifest.display, 'standalone');
      assert.equal(manifest.name, 'Veldamor', 'the program\'s name, as the desktop entry\'s');
      assert.equal(manifest.short_name, 'Veldamor');
      // What the page tells search engines, in the manifest's language.
      assert.equal(manifest.description, only(lang, "Correlació i regressió lineals d'un núvol de punts, de forma gràfica i numèrica."),
        `${file}: its description`);
      assert.match(manifest.background_color, /^#[0-9a-f]{6}$/);
      assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
      assert.equal(manifest.start_url, './');
      assert.deepEqual(manifest.icons, catalan.icons, `${file}: the same icons`);
    }
    const sizes = new Set();
    for (const icon of catalan.icons) {
      const png = PNG.sync.read(fs.readFileSync(path.join(site, icon.src)));
      assert.equal(`${png.width}x${png.height}`, icon.sizes, icon.src);
      sizes.add(icon.sizes);
    }
    assert.ok(sizes.has('192x192') && sizes.has('512x512'), 'icons of 192 and 512 pixels');
  });

  test('after a first visit the served site starts and runs with no network', async () => {
    const own = await serve(site);
    const url = `http://127.0.0.1:${own.address().port}/?seed=1`;
    const context = await browser.newContext({ viewport: { width: 1000, height: 600 }, ...catalan });
    const problems = [];
    try {
      const page = await context.newPage();
      await page.addInitScript(() => {
        window.keydownsSeen = [];
        window.addEventListener('keydown', (e) => window.keydownsSeen.push([e.key, e.defaultPrevented]));
      });
      page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
      page.on('console', (m) => {
        if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
      });
      await page.goto(url);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 10000 });
      // The network goes: the server stops and the browser is offline.
      await context.setOffline(true);
      const closed = new Promise((resolve) => own.close(resolve));
      own.closeAllConnections();
      await closed;
      await page.reload();
      await page.waitForFunction(() => window.Module?.veldamor?.status().sleepsSinceKey > 0, null, { polling: 5 });
      await compareScreen(page, nativeFor('').final, 'offline: the title screen');
      await sendScript(page, toOptions + '1 1 F2');
      await compareScreen(page, nativeFor(toOptions + '1 1 F2').final, 'offline: a cloud and its r');
      assert.deepEqual(problems, [], 'no errors offline');
    } finally {
      await context.close();
      own.close();
    }
  });

  test('the single file fetches nothing and keeps nothing', async () => {
    const context = await browser.newContext();
    try {
      const page = await context.newPage();
      const requests = [];
      page.on('request', (r) => requests.push(r.url()));
      const url = targets['single file'] + '?seed=1';
      await page.goto(url);
      await page.waitForFunction(() => window.Module?.veldamor?.status().sleepsSinceKey > 0, null, { polling: 5 });
      await page.waitForLoadState('load');
      assert.deepEqual(requests.filter((r) => !r.startsWith('data:')), [url], 'one file');
      assert.equal(await page.locator('link[rel="manifest"]').count(), 0, 'no manifest');
    } finally {
      await context.close();
    }
  });
});

describe('the text mirror for screen readers', () => {
  const mirrorLines = (page) => page.evaluate(() =>
    Array.from(document.querySelectorAll('#screenlines > *'), (line) => line.textContent));
  async function waitForMirror(page, expected, where) {
    try {
      await page.waitForFunction((lines) => {
        const shown = Array.from(document.querySelectorAll('#screenlines > *'), (line) => line.textContent);
        return JSON.stringify(shown) === JSON.stringify(lines);
      }, expected, { timeout: 5000 });
    } catch (e) {
      assert.deepEqual(await mirrorLines(page), expected, `${where}: the mirror`);
    }
  }
  // A text screen of one band and the title's frame as the mirror reads it:
  // the screen's texts without frame characters, blanks run together.
  const read = (screenText) => screenText.map((line) => line.replace(/[\u2500-\u259f]/g, ' ').replace(/\s+/g, ' ').trim())
    .filter((line) => line !== '');
  const frames = /[\u2500-\u259f]/;

  for (const targetName of ['site', 'single file']) {
    test(`${targetName}: the mirror reads the screen as it stands, and what a key changed`, async () => {
      const { page, context, check } = await openPage(targets[targetName] + '?seed=1');
      try {
        const canvas = page.locator('#screen');
        assert.equal(await canvas.getAttribute('role'), 'img');
        assert.match(await canvas.getAttribute('aria-label'), /^Pantalla del programa/);
        const region = page.locator('#screentext');
        assert.equal(await region.getAttribute('aria-live'), 'polite');
        const box = await region.boundingBox();
        assert.ok(box.width <= 1 && box.height <= 1, 'not shown on the page');

        // The title: each band on its own, in reading order.
        await waitForMirror(page, ['ORTELMAN BRESKOVIL TULMERAQ', 'V E L D A M O R', 'Quenderlys', 'Varnoth', 'Pelmor',
          'Draskin', 'Ulvreth', 'Per a continuar', 'premeu qualsevol', 'tecla'], 'the title screen');
        // Every line ever added must be one of a screen as it stands.
        await page.evaluate(() => {
          window.mirrorAdded = [];
          new MutationObserver((records) => {
            for (const r of records) for (const n of r.addedNodes) window.mirrorAdded.push(n.textContent);
          }).observe(document.getElementById('screenlines'), { childList: true, subtree: true, characterData: true });
        });
        await sendScript(page, 'SPACE SPACE SPACE');
        const options = read(nativeFor(toOptions).final.state.screenText);
        assert.equal(options[0], 'VELDAMOR');
        await waitForMirror(page, options, 'the options menu');
        const standing = new Set([...read(nativeFor('SPACE').final.state.screenText),
          ...read(nativeFor('SPACE SPACE').final.state.screenText), ...options]);
        const added = await page.evaluate(() => window.mirrorAdded.splice(0));
        assert.deepEqual(added.filter((line) => !standing.has(line)), [], 'no line of a screen half drawn');

        // The labels with what their keys will do, r as shown, and what F2 did.
        await sendScript(page, '1 1 F2');
        const stats = nativeFor(toOptions + '1 1 F2').final.state.stats;
        await page.waitForFunction(() => document.querySelectorAll('#screenlines > *').length === 8);
        const r = (await mirrorLines(page))[2];
        assert.ok(/^-?\d\.\d{1,3}$/.test(r) && Math.abs(Number(r) - stats.r) < 0.001, `r as shown: ${r}, r = ${stats.r}`);
        const labels = (f2) => ['F1 mitjana i eixos: veure', `F2 coef.correlació: ${f2}`];
        const rest = ['F3 recta regressió: veure', 'F4 moure punts', 'F9 acabar exemple', 'F10 acabar programa'];
        await waitForMirror(page, [...labels('esborrar'), r, ...rest, `Coeficient de correlació visible: ${r}`], 'r shown');
        // Only what changes is added: F2 again takes r away, and F2 brings it back.
        await page.evaluate(() => window.mirrorAdded.splice(0));
        await sendScript(page, 'F2');
        await waitForMirror(page, [...labels('veure'), ...rest, 'Coeficient de correlació amagat'], 'r hidden');
        assert.deepEqual(await page.evaluate(() => window.mirrorAdded.splice(0)),
          ['F2 coef.correlació: veure', 'Coeficient de correlació amagat'], 'only the label and the change are read');
        await sendScript(page, 'F2');
        await waitForMirror(page, [...labels('esborrar'), r, ...rest, `Coeficient de correlació visible: ${r}`], 'r again');
        assert.deepEqual(await page.evaluate(() => window.mirrorAdded.splice(0)),
          ['F2 coef.correlació: esborrar', r, `Coeficient de correlació visible: ${r}`], 'r is read again');
        for (const [key, change] of [['F1', 'Mitjana i eixos visibles'], ['F3', 'Recta de regressió visible'],
          ['F1', 'Mitjana i eixos amagats'], ['F3', 'Recta de regressió amagada']]) {
          await sendScript(page, key);
          await page.waitForFunction((c) => document.querySelector('#screenlines > :last-child')?.textContent === c, change);
        }
        const all = await page.evaluate(() => window.mirrorAdded);
        assert.deepEqual(all.filter((line) => frames.test(line) || line === 'veure' || line === 'esborrar'), [],
          'no frame, and the legend is never read alone');
        check(`mirror, ${targetName}`);
      } finally {
        await context.close();
      }
    });
  }

  const pointsTable = (page) => page.evaluate(() => {
    const section = document.querySelector('#screentext #points');
    if (!section) return null;
    return {
      heading: section.querySelector('h2')?.textContent,
      count: section.querySelector('p')?.textContent,
      rows: Array.from(section.querySelectorAll('tbody tr'), (tr) => Array.from(tr.cells, (c) => c.textContent)),
      head: Array.from(section.querySelectorAll('thead th'), (c) => c.textContent),
      text: section.textContent,
    };
  });

  test('Alt+P and the "Punts" button put the cloud into the mirror, and nothing an exercise asks', async () => {
    const { page, context, check } = await openPage(targets.site + '?seed=1');
    try {
      await page.keyboard.press('Alt+P');
      await page.waitForFunction(() => document.querySelector('#points') !== null);
      await page.evaluate(() => window.keydownsSeen.splice(0));
      assert.deepEqual(await pointsTable(page), { heading: 'Punts del núvol', count: 'No hi ha cap núvol a la pantalla.',
        rows: [], head: [], text: 'Punts del núvolNo hi ha cap núvol a la pantalla.' });
      // The first exercise asks for the sign of r: the table gives the points alone.
      await sendScript(page, toOptions + '2 1 1');
      const native = nativeFor(toOptions + '2 1 1').final.state;
      const received = (await status(page)).received;
      const record = await page.evaluate(() => Module.veldamor.recordText());
      for (const ask of [() => page.keyboard.press('Alt+P'), () => page.locator('#pointsbutton').click()]) {
        await page.evaluate(() => document.getElementById('points')?.remove());
        await ask();
        await page.waitForFunction(() => document.querySelector('#points') !== null);
        const table = await pointsTable(page);
        assert.equal(table.heading, 'Punts del núvol');
        assert.equal(table.count, `${native.cloud.n} punts`);
        assert.deepEqual(table.head, ['Punt', 'x', 'y']);
        assert.deepEqual(table.rows, native.cloud.x.map((x, i) => [String(i + 1), String(x), String(native.cloud.y[i])]));
        assert.doesNotMatch(table.text, /correlaci|positiu|negatiu|nul/, 'nothing of what is asked');
      }
      assert.equal((await status(page)).received, received, 'Alt+P and the button never reach the program');
      assert.equal(await page.evaluate(() => Module.veldamor.recordText()), record, 'nor the record');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'screen', 'the keys stay the program\'s');
      // Once the cloud changes, a table of it would mislead: it goes.
      await page.evaluate(() => window.keydownsSeen.splice(0));
      await sendScript(page, 'F9');
      await page.waitForFunction(() => document.querySelector('#points') === null);
      check('points');
    } finally {
      await context.close();
    }
  });
});

describe('the page by keyboard', () => {
  test('Tab reaches every button of the page and the language, each with a focus ring, and no key of it reaches the program', async () => {
    const { page, context, check } = await openPage(targets.site + '?seed=1', { hasTouch: true });
    try {
      await touchBesideScreen(page);
      assert.ok(await page.locator('#touchkeys').isVisible(), 'the on-screen keys are shown, and passed by');
      await page.locator('#screen').focus();
      const reached = [];
      for (let i = 0; i < 7; i++) {
        await page.keyboard.press('Tab');
        reached.push(await page.evaluate(() => {
          const e = document.activeElement;
          const style = getComputedStyle(e);
          return { id: e.id, button: e.tagName === 'BUTTON' || e.tagName === 'SELECT', label: e.getAttribute('aria-label'),
            ring: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2 };
        }));
      }
      const buttons = reached.filter((b) => b.button);
      assert.deepEqual(buttons.slice(0, 5).map((b) => b.label),
        ['Pantalla completa', 'Llengua', 'Captura', 'Desa la sessió', 'Punts'], JSON.stringify(reached));
      for (const b of buttons) assert.ok(b.ring, `${b.label}: a focus ring`);
      // Enter on "Punts" reads the points, and is no key of the program.
      while (await page.evaluate(() => document.activeElement.id) !== 'pointsbutton') await page.keyboard.press('Tab');
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => document.querySelector('#points') !== null);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'pointsbutton', 'the button keeps the focus');
      assert.equal((await status(page)).received, 0, 'Tab and Enter on a button never reached the program');
      check('tab');
    } finally {
      await context.close();
    }
  });

  test('Ctrl+S saves the session, and reaches neither the program nor the record', async () => {
    const { page, context, check } = await openPage(targets.site + '?seed=1');
    try {
      await sendScript(page, toOptions + '1 1 F1');
      const received = (await status(page)).received;
      const record = await page.evaluate(() => Module.veldamor.recordText());
      const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Control+S')]);
      assert.match(download.suggestedFilename(), /^veldamor-\d{8}-\d{6}\.keys$/);
      assert.equal(fs.readFileSync(await download.path(), 'utf8'), record);
      assert.match(record, /SPACE\*3 1 1 F1\n$/, record);
      await page.waitForTimeout(100);
      assert.equal((await status(page)).received, received, 'Ctrl+S never reached the program');
      assert.equal(await page.evaluate(() => Module.veldamor.recordText()), record, 'nor the record');
      await compareScreen(page, nativeFor(toOptions + '1 1 F1').final, 'after Ctrl+S');
      check('ctrl+s');
    } finally {
      await context.close();
    }
  });

  // After an end by the pointer the restart button has the focus too, the
  // mirror says the program has ended, and Enter starts it again.
  for (const [name, device, script, ending] of [
    ['a click on "F10 acabar programa"', {}, toOptions + '1 1', 'CLICK:430,365'],
    ['a tap on "0.- Abandonar"', phone, toOptions, 'CLICK:200,232'],
  ]) {
    test(`after ${name}: the restart button has the focus, the mirror says so, Enter restarts`, async () => {
      const { page, context, check } = await openPage(targets.site + '?seed=1', device);
      try {
        await sendScript(page, script);
        const [end] = parseScript(ending);
        await sendPointer(page, end, device.hasTouch === true);
        assert.ok((await status(page)).ended, 'the program has ended');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'restart', 'the button has the focus');
        await page.waitForFunction(() =>
          Array.from(document.querySelectorAll('#screenlines > *'), (l) => l.textContent).join('|') === 'El programa ha acabat.');
        await page.keyboard.press('Enter');
        await waitForProgramWaiting(page);
        assert.ok(!(await page.locator('#end').isVisible()), 'Enter started the program again');
        await compareScreen(page, nativeFor('').final, `${name}: the title again`);
        check(`end by ${name}`);
      } finally {
        await context.close();
      }
    });
  }
});

// The page's texts against the catalogues: every text of the page is a
// message of po/, and in Spanish and English each is its translation there
// (the Catalan where it has none yet).
function readPo(file) {
  const messages = [];
  for (const block of fs.readFileSync(file, 'utf8').split(/\n\s*\n/)) {
    const lines = block.split('\n').filter((line) => !line.startsWith('#~'));
    if (lines.some((line) => line.startsWith('#,') && line.includes('fuzzy'))) continue;
    const fields = {};
    let field = null;
    for (const line of lines) {
      const m = /^(msgctxt|msgid|msgstr) (".*")$/.exec(line);
      if (m) {
        field = m[1];
        fields[field] = JSON.parse(m[2]);
      } else if (field && line.startsWith('"')) {
        fields[field] += JSON.parse(line);
      }
    }
    if (fields.msgid) messages.push({ context: fields.msgctxt ?? '', id: fields.msgid, text: fields.msgstr ?? '' });
  }
  return messages;
}
const catalogues = {
  ca: readPo(path.join(root, 'po/veldamor.pot')).map((m) => ({ ...m, text: m.id })),
  es: readPo(path.join(root, 'po/es.po')),
  en: readPo(path.join(root, 'po/en.po')),
};
const languages = ['ca', 'es', 'en'];
const languageNames = { ca: 'Català', es: 'Español', en: 'English' };
const pageMessages = (lang) => catalogues[lang].filter((m) => m.context.startsWith('page'));
// What a page message of this Catalan may read in the language.
function translations(lang, catalan, context = null) {
  const found = pageMessages(lang).filter((m) => m.id === catalan && (context === null || m.context === context));
  assert.ok(found.length > 0, `no page message of po/ reads ${JSON.stringify(catalan)}`);
  return found.map((m) => m.text || m.id);
}
const only = (lang, catalan, context = null) => {
  const all = [...new Set(translations(lang, catalan, context))];
  assert.equal(all.length, 1, `one translation of ${JSON.stringify(catalan)}: ${all}`);
  return all[0];
};
// The program's keys for yes and no: one lower-case letter, else the Catalan.
function answerKey(lang, catalan, which) {
  const key = only(lang, catalan, `page and screens: the key that answers ${which}, one lower-case letter`);
  return /^[a-z]$/.test(key) ? key : catalan;
}
const filledIn = (text, ...values) => text.replace(/%s/g, () => values.shift());

// Every text of the page but the program's (the mirror, the failure box),
// by element and attribute.
const pageTexts = (page) => page.evaluate(() => {
  const texts = {};
  const name = (e) => (e.id ? `#${e.id}` : e.dataset.key !== undefined ? `key "${e.dataset.key}"`
    : e.tagName === 'OPTION' ? `option ${e.value}` : e.tagName.toLowerCase());
  for (const e of document.querySelectorAll('meta[name="description"], body *')) {
    if (e.closest('#screentext, #failure, script, style, svg')) continue;
    for (const attribute of ['aria-label', 'title', 'content', 'alt', 'placeholder']) {
      if (e.hasAttribute(attribute)) texts[`${name(e)} ${attribute}`] = e.getAttribute(attribute);
    }
    const own = Array.from(e.childNodes, (n) => (n.nodeType === Node.TEXT_NODE ? n.textContent : '')).join('').trim();
    if (own !== '') texts[`${name(e)} text`] = own;
  }
  return texts;
});
// Texts that are no words of a language: the program's key names on the
// touch row and the languages' names, each in its own language.
const notWords = (key, text) => /^key /.test(key) && /^(HOME|END)$/.test(text) || /^option /.test(key) ||
  !/\p{L}{2}/u.test(text);

async function waitForRestartIn(page, lang) {
  await page.waitForFunction((code) => {
    const s = Module.veldamor.status();
    return !s.switching && !s.ended && s.queued === 0 && s.sleepsSinceKey > 0 && document.documentElement.lang === code;
  }, lang, { polling: 5 });
}

// A page of its own for a comparison: the canvas and the mirror once the
// keys have been taken.
async function standing(url, script, options = {}) {
  const { page, context } = await openPage(url, options);
  try {
    await sendScript(page, script);
    await page.waitForTimeout(250);  // the mirror follows 150 ms after the screen
    return { canvas: await canvasPixels(page), mirror: await page.evaluate(() =>
      Array.from(document.querySelectorAll('#screenlines > *'), (line) => line.textContent)) };
  } finally {
    await context.close();
  }
}

function sameCanvas(got, expected, where) {
  let differing = 0;
  for (let i = 0; i < got.length; i += 4) {
    if (got[i] !== expected[i] || got[i + 1] !== expected[i + 1] || got[i + 2] !== expected[i + 2]) differing++;
  }
  assert.equal(differing, 0, `${where}: pixels that differ`);
}

// The page's own controls (full screen, the language, the tools, the
// additions' switch and "Obre dades…", and on a touch screen its keys) stand
// beside the screen, never over it: at every size from a small phone to a
// large monitor, portrait and landscape, in every language (their words take
// their room), with the additions on and off. Exercise 2's panel is shown:
// its legend and its keys' texts reach the canvas's right and top edges.
describe("the page's controls and the screen", () => {
  const sizes = [[320, 480], [360, 640], [390, 844], [600, 800], [768, 1024], [800, 600], [1024, 768],
    [1280, 1024], [1366, 768], [1920, 1080], [2560, 1440]];
  const everySize = sizes.flatMap(([w, h]) => [[w, h], [h, w]]);
  const boxes = () => {
    const box = (e) => {
      const r = e.getBoundingClientRect();
      return { x: r.x, y: r.y, right: r.right, bottom: r.bottom };
    };
    const controls = [...document.querySelectorAll('#fullscreen, #tools button, #tools select, #tools label, #touchkeys button')]
      .filter((e) => e.getClientRects().length > 0)
      .map((e) => ({ name: e.id || `key ${e.dataset.key}`, ...box(e), room: box(e.closest('#bar, #touchkeys') || document.body) }));
    return { screen: box(document.getElementById('screen')), controls, view: [innerWidth, innerHeight] };
  };
  const inside = (a, b) => a.x >= b.x - 0.5 && a.y >= b.y - 0.5 && a.right <= b.right + 0.5 && a.bottom <= b.bottom + 0.5;
  for (const lang of languages) {
    for (const touch of [false, true]) {
      for (const additions of [true, false]) {
        test(`?lang=${lang}, ${touch ? 'a touch screen' : 'a mouse'}, additions ${additions ? 'on' : 'off'}`, async () => {
          const { page, context, check } = await openPage(
            `${targets.site}?lang=${lang}&seed=1&extensions=${additions ? 1 : 0}`, touch ? { hasTouch: true } : {});
          try {
            await sendScript(page, toOptions + '2 2 2');
            if (touch) {
              await touchBesideScreen(page);
              assert.ok(await page.locator('#touchkeys').isVisible(), 'the on-screen keys are shown');
            }
            for (const [width, height] of everySize) {
              await page.setViewportSize({ width, height });
              await page.evaluate(() => new Promise(requestAnimationFrame));
              const { screen, controls, view } = await page.evaluate(boxes);
              const at = `${width} x ${height}`;
              const whole = { x: 0, y: 0, right: view[0], bottom: view[1] };
              assert.ok(inside(screen, whole), `${at}: the screen is in view`);
              assert.ok(controls.length >= (additions ? 7 : 6) + (touch ? 29 : 0), `${at}: ${controls.length} controls`);
              for (const c of controls) {
                assert.ok(c.right <= screen.x || c.x >= screen.right || c.bottom <= screen.y || c.y >= screen.bottom,
                  `${at}: ${c.name} covers part of the screen`);
                // Where the keys and the controls cannot all be seen at once
                // (a small phone's touch row) they scroll in their place.
                if (!touch || Math.min(width, height) >= 390)
                  assert.ok(inside(c, whole) && inside(c, c.room), `${at}: ${c.name} is in view`);
              }
              // Without the touch row the controls take no more than a strip.
              if (!touch && Math.min(width, height) >= 390)
                assert.ok(screen.right - screen.x >= 0.85 * Math.min(width, (height * 4) / 3),
                  `${at}: the screen keeps its room (${screen.right - screen.x} wide)`);
            }
            check(`${lang} controls`);
          } finally {
            await context.close();
          }
        });
      }
    }
  }
});

describe('the page in three languages', () => {
  const catalanTexts = new Map();
  for (const targetName of ['site', 'single file']) {
    for (const lang of languages) {
      test(`${targetName}, ?lang=${lang}: every text of the page, the end, the points and the failure box`, async () => {
        // A browser that prefers another language: ?lang= decides.
        const { page, context, check } = await openPage(`${targets[targetName]}?lang=${lang}&seed=1`,
          { locale: lang === 'en' ? 'es-ES' : 'en-GB' });
        try {
          assert.equal(await page.evaluate(() => document.documentElement.lang), lang, '<html lang>');
          const texts = await pageTexts(page);
          if (lang === 'ca') {
            for (const [key, text] of Object.entries(texts)) {
              if (!notWords(key, text)) translations('ca', text);
            }
            catalanTexts.set(targetName, texts);
          } else {
            const catalan = catalanTexts.get(targetName);
            assert.ok(catalan, 'the Catalan page is read first');
            assert.deepEqual(Object.keys(texts).sort(), Object.keys(catalan).sort(), 'the same texts');
            for (const [key, text] of Object.entries(catalan)) {
              if (notWords(key, text)) {
                if (!/^#(yes|no)key/.test(key)) assert.equal(texts[key], text, key);
              } else {
                assert.ok(translations(lang, text).includes(texts[key]), `${key}: ${JSON.stringify(texts[key])}`);
              }
            }
          }
          // The site links the manifest of its language, whose description is the page's.
          if (targetName === 'site') {
            const manifest = await page.evaluate(() => document.querySelector('link[rel="manifest"]').href);
            const { description } = JSON.parse(fs.readFileSync(path.join(site, path.basename(new URL(manifest).pathname)), 'utf8'));
            assert.equal(description, texts['meta content'], `${manifest}: the page's description`);
            assert.equal(path.basename(new URL(manifest).pathname),
              lang === 'ca' ? 'manifest.webmanifest' : `manifest-${lang}.webmanifest`);
          }
          // The select: the three names in their own language, this one chosen.
          assert.deepEqual(await page.evaluate(() => Array.from(document.querySelectorAll('#language option'),
            (o) => [o.value, o.lang, o.textContent, o.selected])),
          languages.map((code) => [code, code, languageNames[code], code === lang]));
          // The touch row answers with the program's keys.
          const yes = answerKey(lang, 's', 'yes');
          const no = answerKey(lang, 'n', 'no');
          for (const [id, key] of [['yeskey', yes], ['nokey', no]]) {
            assert.deepEqual(await page.locator(`#${id}`).evaluate((b) => [b.dataset.key, b.textContent]), [key, key], id);
          }
          // Full screen: the button's name while the page fills the screen.
          const fullscreenNamed = (name) => page.waitForFunction((n) =>
            document.getElementById('fullscreen').getAttribute('aria-label') === n, name);
          await page.locator('#fullscreen').click();
          await fullscreenNamed(only(lang, 'Surt de la pantalla completa'));
          await page.locator('#fullscreen').click();
          await fullscreenNamed(only(lang, 'Pantalla completa'));
          // The points with no cloud, and the end.
          await page.keyboard.press('Alt+P');
          await page.waitForFunction(() => document.querySelector('#points') !== null);
          assert.deepEqual(await page.evaluate(() => Array.from(document.querySelectorAll('#points h2, #points p'),
            (e) => e.textContent)), [only(lang, 'Punts del núvol'), only(lang, 'No hi ha cap núvol a la pantalla.')]);
          await page.evaluate(() => window.keydownsSeen.splice(0));
          await sendScript(page, 'F10');
          assert.equal(await page.locator('#endmessage').textContent(), only(lang, 'El programa ha acabat.'));
          assert.equal(await page.locator('#restart').textContent(), only(lang, 'Torna a començar'));
          await page.waitForFunction((end) => document.querySelector('#screenlines')?.textContent === end,
            only(lang, 'El programa ha acabat.'));
          check(`texts, ${targetName}, ${lang}`);
        } finally {
          await context.close();
        }
      });
    }
  }

  // A cloud of 3 points read as a table: the count and the heading of
  // the column of numbers in the language.
  for (const lang of languages) {
    test(`?lang=${lang}: the table of points`, async () => {
      const { page, context, check } = await openPage(`${targets.site}?lang=${lang}&seed=1`);
      try {
        await sendScript(page, toOptions + '1 4');
        await page.keyboard.press('Alt+P');
        await page.waitForFunction(() => document.querySelector('#points') !== null);
        assert.equal(await page.locator('#points p').textContent(), only(lang, 'Encara no hi ha cap punt al gràfic.'));
        await page.evaluate(() => window.keydownsSeen.splice(0));
        await sendScript(page, '3 ENTER END RIGHT*20 END');
        await page.keyboard.press('Alt+P');
        await page.waitForFunction(() => document.querySelector('#points table') !== null);
        assert.equal(await page.locator('#points p').textContent(), filledIn(only(lang, '%s punts'), '2'));
        assert.equal(await page.locator('#points thead th').first().textContent(), only(lang, 'Punt'));
        check(`points, ${lang}`);
      } finally {
        await context.close();
      }
    });
  }

  // What is wrong with the address, in the language the rest of the page
  // picks; an unknown ?lang= is one of those faults.
  const languageList = languages.map((code) => `${code} (${languageNames[code]})`).join(', ');
  const failures = [
    { query: '?lang=es&seed=abc', locale: 'en-GB', lang: 'es', says: (l) => filledIn(only(l,
      "A l'adreça de la pàgina, ?seed= és «%s», i ha de ser un nombre enter de 0 a 4294967295."), 'abc') },
    { query: '?lang=en&pace=100', locale: 'ca-ES', lang: 'en', says: (l) => only(l,
      "A l'adreça de la pàgina hi ha ?pace= sense ?play=: el ritme és el d'una lliçó.") },
    { query: '?lang=fr', locale: 'es-ES', lang: 'es', says: (l) => filledIn(only(l,
      "A l'adreça de la pàgina, ?lang= és «%s», i ha de ser una d'aquestes llengües: %s."), 'fr', languageList) },
    { query: '?lang=', locale: 'en-US', lang: 'en', says: (l) => filledIn(only(l,
      "A l'adreça de la pàgina, ?lang= és «%s», i ha de ser una d'aquestes llengües: %s."), '', languageList) },
    // A code is lower case, as --lang takes it.
    { query: '?lang=EN', locale: 'ca-ES', lang: 'ca', says: (l) => filledIn(only(l,
      "A l'adreça de la pàgina, ?lang= és «%s», i ha de ser una d'aquestes llengües: %s."), 'EN', languageList) },
    // A lesson speaks Catalan unless the address says otherwise, whatever the browser says.
    { query: `?lang=de&play=${encodeURIComponent('SPACE')}`, locale: 'en-US', lang: 'ca', says: (l) => filledIn(only(l,
      "A l'adreça de la pàgina, ?lang= és «%s», i ha de ser una d'aquestes llengües: %s."), 'de', languageList) },
    // A lesson's faults, in the language the rest picks: a token that is
    // no key, a lang: the program does not speak.
    { query: `?lang=en&play=${encodeURIComponent('SPACE\nBOGUS')}`, locale: 'ca-ES', lang: 'en', says: (l) =>
      filledIn(only(l, "A l'adreça de la pàgina, la lliçó de ?play= no és un guió de tecles correcte (%s)."),
        filledIn(only(l, 'línia %s del guió de tecles, «%s»: %s'), '2', 'BOGUS', only(l, 'no és el nom de cap tecla'))) },
    { query: '?lang=es&play=this', locale: 'ca-ES', lang: 'es', says: (l) =>
      filledIn(only(l, "A l'adreça de la pàgina, la lliçó de ?play= no és un guió de tecles correcte (%s)."),
        filledIn(only(l, 'línia %s del guió de tecles, «%s»: %s'), '1', 'this', only(l, 'no és el nom de cap tecla'))) },
    { query: `?lang=es&play=${encodeURIComponent('lang:fr SPACE')}`, locale: 'en-GB', lang: 'es', says: (l) =>
      filledIn(only(l, "A l'adreça de la pàgina, la lliçó de ?play= no és un guió de tecles correcte (%s)."),
        filledIn(only(l, 'línia %s del guió de tecles, «%s»: %s'), '1', 'lang:fr',
          filledIn(only(l, 'el programa parla aquestes llengües: %s'), languageList))) },
    { query: '?lang=es&uniform=0.5', keys: toOptions + '1 1', locale: 'en-GB', lang: 'es', says: (l) => only(l,
      "El programa ha fet servir tots els valors de la llista ?uniform= de l'adreça i en necessita més.") },
  ];
  for (const c of failures) {
    test(`the failure box: ${c.query}${c.keys ? ' and keys' : ''} in a browser of ${c.locale}`, async () => {
      const context = await browser.newContext({ viewport: { width: 1000, height: 600 }, locale: c.locale });
      try {
        const page = await context.newPage();
        const errors = [];
        page.on('pageerror', (e) => errors.push(e.message));
        await page.goto(targets.site + c.query);
        if (c.keys) {
          await page.waitForFunction(() => window.Module?.veldamor?.status().sleepsSinceKey > 0, null, { polling: 5 });
          for (const step of parseScript(c.keys)) await page.keyboard.press(keyNames[step.key] || step.key);
        }
        const box = page.locator('#failure');
        await box.waitFor({ state: 'visible' });
        const text = await box.textContent();
        const expected = filledIn(only(c.lang, 'El programa no pot continuar. Detall: %s'), c.says(c.lang));
        assert.ok(text.startsWith(expected), `${text}\nexpected: ${expected}`);
        assert.equal(await page.evaluate(() => document.documentElement.lang), c.lang, '<html lang>');
        assert.ok((await status(page)).ended);
        assert.deepEqual(errors, []);
      } finally {
        await context.close();
      }
    });
  }
});

describe('choosing the language', () => {
  const languageOf = (page) => page.evaluate(() => document.documentElement.lang);

  // Chooses a language on the page's select with the pointer, as a user
  // does, and waits for the program at the title in it.
  async function choose(page, lang) {
    await page.locator('#language').dispatchEvent('pointerdown');
    await page.locator('#language').selectOption(lang);
    await waitForRestartIn(page, lang);
  }

  // A visit before, on which the language was chosen on the page.
  async function chosenBefore(context, url, lang) {
    const page = await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => window.Module?.veldamor?.status().sleepsSinceKey > 0, null, { polling: 5 });
    if (await languageOf(page) === lang) await choose(page, languages.find((other) => other !== lang));
    await choose(page, lang);
    await page.close();
  }

  // The order: ?lang=, else (not for a lesson) the choice remembered from
  // an earlier visit, else the browser's languages (the first the program
  // speaks, by primary subtag), else Catalan. A lesson is Catalan unless
  // ?lang= says otherwise.
  const lesson = `play=${encodeURIComponent('seed:1 SPACE')}&pace=60000`;
  const orders = [
    { query: '', languages: ['es-ES'], expected: 'es' },
    { query: '', languages: ['en-GB'], expected: 'en' },
    { query: '', languages: ['fr-FR', 'de', 'en-US', 'es'], expected: 'en' },
    { query: '', languages: ['ca-ES-valencia', 'es'], expected: 'ca' },
    { query: '', languages: ['fr-FR', 'de-DE'], expected: 'ca' },
    { query: '', languages: ['es-ES'], chosen: 'en', expected: 'en' },
    { query: '', languages: ['es-ES'], chosen: 'ca', expected: 'ca' },
    { query: 'lang=es', languages: ['en-GB'], chosen: 'ca', expected: 'es' },
    { query: 'lang=ca', languages: ['es-ES'], expected: 'ca' },
    { query: lesson, languages: ['es-ES'], expected: 'ca' },
    { query: lesson, languages: ['es-ES'], chosen: 'en', expected: 'ca' },
    { query: `${lesson}&lang=en`, languages: ['es-ES'], chosen: 'ca', expected: 'en' },
    // A lesson's own lang: wins over ?lang=: a record replays as it was made.
    { query: `play=${encodeURIComponent('lang:es seed:1 SPACE')}&pace=60000`, languages: ['en-GB'], chosen: 'en',
      expected: 'es' },
    { query: `play=${encodeURIComponent('seed:1 lang:en SPACE')}&pace=60000&lang=es`, languages: ['ca-ES'],
      expected: 'en' },
  ];
  for (const targetName of ['site', 'single file']) {
    for (const c of orders) {
      const name = `${targetName}: ?${c.query.replace(/play=[^&]*&pace=\d+/, 'play=…')} in a browser of ` +
        `${c.languages.join(', ')}${c.chosen ? `, ${c.chosen} chosen before` : ''}: ${c.expected}`;
      test(name, async () => {
        const context = await browser.newContext({ viewport: { width: 1000, height: 600 }, locale: c.languages[0] });
        await context.addInitScript((list) => {
          Object.defineProperty(navigator, 'languages', { get: () => list });
        }, c.languages);
        try {
          if (c.chosen) await chosenBefore(context, targets[targetName], c.chosen);
          const page = await context.newPage();
          await page.goto(`${targets[targetName]}?${c.query}`);
          await page.waitForFunction(() => window.Module?.veldamor?.status().sleepsSinceKey > 0, null, { polling: 5 });
          assert.equal(await languageOf(page), c.expected);
          assert.equal(await page.locator('#language').inputValue(), c.expected, 'the select shows it');
        } finally {
          await context.close();
        }
      });
    }
  }

  for (const targetName of ['site', 'single file']) {
    test(`${targetName}: the select starts the program again at the title in the language, afresh, and remembers it`,
      async () => {
        const { page, context } = await openPage(`${targets[targetName]}?seed=1`);
        try {
          await sendScript(page, toOptions + '1 1 F1 F2');
          const before = await status(page);
          await choose(page, 'en');
          const now = await status(page);
          assert.equal(now.beeps, 0);
          assert.ok(now.received === before.received, 'the choice is no key of the program');
          assert.match(await page.evaluate(() => Module.veldamor.recordText()),
            /^seed:1 lang:en {2}# [^\n]*\n(wait:\d+\n)?$/, 'a record of its own, in English, with no key yet');
          // As a page opened in English at the title, and the same clouds as
          // the headless run in English.
          const fresh = `${targets[targetName]}?lang=en&seed=1`;
          await page.waitForTimeout(250);
          const title = await standing(fresh, '');
          await compareScreen(page, nativeFor('', { lang: 'en' }).final, 'the title in English');
          assert.deepEqual(await page.evaluate(() =>
            Array.from(document.querySelectorAll('#screenlines > *'), (line) => line.textContent)), title.mirror,
          'the mirror reads the title afresh');
          await sendScript(page, toOptions + '1 1 F2');
          await compareScreen(page, nativeFor(toOptions + '1 1 F2', { lang: 'en' }).final, 'a cloud in English');
          assert.equal(await page.evaluate(() => document.activeElement.id), 'screen',
            'the keys went to the program after the choice');
          // The next visit speaks English.
          const again = await context.newPage();
          await again.goto(targets[targetName]);
          await again.waitForFunction(() => window.Module?.veldamor?.status().sleepsSinceKey > 0, null, { polling: 5 });
          assert.equal(await languageOf(again), 'en', 'remembered');
        } finally {
          await context.close();
        }
      });
  }

  test('at the end the select starts the next run in the language; during a lesson it stops the lesson', async () => {
    const { page, context, check } = await openPage(`${targets.site}?seed=1`);
    try {
      await sendScript(page, toOptions + 'F10');
      assert.ok(await page.locator('#end').isVisible());
      await choose(page, 'es');
      assert.ok(!(await page.locator('#end').isVisible()), 'the end message goes');
      sameCanvas(await canvasPixels(page), (await standing(`${targets.site}?lang=es&seed=1`, '')).canvas, 'the title');
      check('select at the end');
    } finally {
      await context.close();
    }
    const played = await openPage(`${targets.site}?${lesson}`);
    try {
      assert.equal((await status(played.page)).playing, true);
      await choose(played.page, 'en');
      assert.equal((await status(played.page)).playing, false, 'the lesson plays no more');
      assert.equal(await played.page.title(), 'Veldamor');
      await played.page.waitForTimeout(300);
      assert.equal((await status(played.page)).received, 0, 'no key of the lesson came');
      sameCanvas(await canvasPixels(played.page), (await standing(`${targets.site}?lang=en&seed=1`, '')).canvas,
        'the title, the lesson stopped');
      played.check('select during a lesson');
    } finally {
      await played.context.close();
    }
  });

  test('with ?lang= in the address the select names its choice there, and after a failure it loads the page again', async () => {
    const { page, context } = await openPage(`${targets.site}?lang=es&seed=1`);
    try {
      await choose(page, 'en');
      assert.equal(new URL(page.url()).searchParams.get('lang'), 'en', 'a reload keeps the choice');
      await page.reload();
      await waitForRestartIn(page, 'en');
    } finally {
      await context.close();
    }
    const failing = await browser.newContext({ viewport: { width: 1000, height: 600 }, ...catalan });
    try {
      const failed = await failing.newPage();
      await failed.goto(`${targets.site}?lang=es&seed=abc`);
      await failed.locator('#failure').waitFor({ state: 'visible' });
      await Promise.all([failed.waitForEvent('load'), failed.locator('#language').selectOption('en')]);
      await failed.locator('#failure').waitFor({ state: 'visible' });
      assert.ok((await failed.locator('#failure').textContent()).startsWith(
        filledIn(only('en', 'El programa no pot continuar. Detall: %s'), '')), 'the failure in English');
      assert.equal(new URL(failed.url()).searchParams.get('seed'), 'abc');
    } finally {
      await failing.close();
    }
  });

  test('the select by keyboard: Tab reaches it, its keys never reach the program, the choice keeps the focus', async () => {
    const { page, context, check } = await openPage(`${targets.site}?seed=1`);
    try {
      await page.locator('#screen').focus();
      while (await page.evaluate(() => document.activeElement.id) !== 'language') await page.keyboard.press('Tab');
      await page.keyboard.press('ArrowDown');
      await waitForRestartIn(page, 'es');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'language', 'the select keeps the focus');
      assert.equal((await status(page)).received, 0, 'Tab and the arrow never reached the program');
      check('select by keyboard');
    } finally {
      await context.close();
    }
  });

  // The yes and no of the touch row in English are the program's keys for
  // them: a tap on the row's yes answers "move another point?" as that key
  // does in the headless run in English, and the no as its own.
  test('in English the touch row answers yes and no with the English keys', async () => {
    const url = `${targets.site}?lang=en&seed=1`;
    // Three points, F4, one moved: "move another point?"
    const asking = toOptions + '1 4 3 ENTER END RIGHT*20 UP*10 END LEFT*20 DOWN*10 END F4 RIGHT*20 UP*10 HOME END';
    const yes = answerKey('en', 's', 'yes');
    const no = answerKey('en', 'n', 'no');
    for (const [button, key] of [['#yeskey', yes], ['#nokey', no]]) {
      const { page, context, check } = await openPage(url, phone);
      try {
        await sendScript(page, asking);
        await touchBesideScreen(page);
        const before = (await status(page)).received;
        await page.locator(button).tap();
        await page.waitForFunction((b) => {
          const s = Module.veldamor.status();
          return s.received > b && s.queued === 0 && s.sleepsSinceKey > 0;
        }, before, { polling: 5 });
        await compareScreen(page, nativeFor(`${asking} ${key}`, { lang: 'en' }).final, `${button} as ${key}`);
        assert.match(await page.evaluate(() => Module.veldamor.recordText()), new RegExp(` ${key}\\n$`), 'recorded as it');
        check(`touch ${key}`);
      } finally {
        await context.close();
      }
    }
  });
});

// A session on the page in Spanish is recorded with its language and
// replays headless in Spanish to the canvas, whatever --lang says: a
// record replays as it was made.
test('a Spanish session saved on the page replays headless in Spanish', async () => {
  const { page, context, check } = await openPage(`${targets.site}?lang=es&seed=1`);
  try {
    const script = toOptions + '1 4 3 ENTER END RIGHT*20 UP*10 END LEFT*20 DOWN*10 END F4 RIGHT*20 UP*10 HOME END';
    await sendScript(page, script + ` ${answerKey('es', 's', 'yes')} F1`);
    const record = await page.evaluate(() => Module.veldamor.recordText());
    assert.match(record, /^seed:1 lang:es {2}# /, record);
    for (const lang of ['ca', 'en']) {
      await compareScreen(page, nativeFor(record, { lang }).final, `the record replayed with --lang ${lang}`);
    }
    check('spanish record');
  } finally {
    await context.close();
  }
});

// The additions: off unless chosen. The switch beside the language (its
// choice remembered, the address's ?extensions= winning, a lesson playing as
// it was recorded), F5 on the touch row while they are on, and a teacher's
// file of data, checked by the program before the page takes it.
describe('the additions on the page', () => {
  const switchOf = (page) => page.evaluate(() => ({
    on: Module.veldamor.status().additions,
    checked: document.getElementById('extensions').checked,
    f5: document.querySelectorAll('#touchkeys button[data-key="F5"]').length,
    dataButton: !document.getElementById('opendata').hidden,
  }));
  const expectSwitch = async (page, on, where) => assert.deepEqual(await switchOf(page),
    { on, checked: on, f5: on ? 1 : 0, dataButton: on }, where);
  // Until the program waits at the title of a run with the additions so.
  const waitForRunWith = (page, on) => page.waitForFunction((o) => {
    const s = Module.veldamor.status();
    return !s.switching && !s.ended && s.queued === 0 && s.sleepsSinceKey > 0 && s.additions === o;
  }, on, { polling: 5 });
  async function toggleByPointer(page, on) {
    await page.locator('#additions').click();
    await waitForRunWith(page, on);
  }
  const record = (page) => page.evaluate(() => Module.veldamor.recordText());

  // Where the additions come from: the address, then (not for a lesson) the
  // choice remembered from an earlier visit, then off.
  const lessonQuery = (script) => `play=${encodeURIComponent(script)}&pace=60000`;
  const orders = [
    { query: 'seed=1', expected: false },
    { query: 'seed=1', remembered: '1', expected: true },
    { query: 'seed=1', remembered: '0', expected: false },
    { query: 'seed=1&extensions=1', expected: true },
    { query: 'seed=1&extensions=0', remembered: '1', expected: false },
    { query: 'seed=1&extensions=1', remembered: '0', expected: true },
    { query: lessonQuery('seed:1 SPACE'), remembered: '1', expected: false },
    { query: `${lessonQuery('seed:1 SPACE')}&extensions=1`, expected: true },
    // A lesson's own extensions:on wins: a record replays as it was made.
    { query: `${lessonQuery('seed:1 extensions:on SPACE')}&extensions=0`, remembered: '0', expected: true },
    // Given data turns them on.
    { query: `seed=1&data=${encodeURIComponent('1,2\n2,3\n')}`, expected: true },
    { query: lessonQuery('seed:1 data:"1,2\\x0A2,3\\x0A" SPACE'), expected: true },
  ];
  for (const c of orders) {
    const name = `?${c.query.replace(/play=[^&]*&pace=\d+/, 'play=…')}${c.remembered ? `, ${c.remembered} remembered` : ''}: ` +
      (c.expected ? 'on' : 'off');
    test(name, async () => {
      const context = await browser.newContext({ viewport: { width: 1000, height: 600 }, ...catalan });
      try {
        // As chosen on an earlier visit.
        if (c.remembered) await context.addInitScript((kept) => localStorage.setItem('veldamor-extensions', kept), c.remembered);
        const page = await context.newPage();
        await page.goto(`${targets.site}?${c.query}`);
        await page.waitForFunction(() => window.Module?.veldamor?.status().sleepsSinceKey > 0, null, { polling: 5 });
        await expectSwitch(page, c.expected, name);
      } finally {
        await context.close();
      }
    });
  }

  for (const targetName of ['site', 'single file']) {
    test(`${targetName}: the switch starts the program again at the title, afresh, is remembered, and the address follows it`,
      async () => {
        const { page, context, check } = await openPage(`${targets[targetName]}?seed=1`);
        try {
          await expectSwitch(page, false, 'off at first');
          assert.equal(await page.locator('#additions').textContent(), 'Addicions');
          await sendScript(page, toOptions + '1 1 F1');
          const before = await status(page);
          await toggleByPointer(page, true);
          const now = await status(page);
          assert.equal(now.received, before.received, 'the switch is no key of the program');
          assert.equal(now.beeps, 0);
          await expectSwitch(page, true, 'on');
          assert.match(await record(page), /^seed:1 lang:ca extensions:on {2}# [^\n]*\n(wait:\d+\n)?$/,
            'a record of its own, with the additions, and no key yet');
          await compareScreen(page, nativeFor('', { extensions: true }).final, 'the title with the additions');
          assert.equal(await page.evaluate(() => document.activeElement.id), 'screen', 'the keys go to the program');
          await sendScript(page, toOptions + '1 1 F2');
          await compareScreen(page, nativeFor(toOptions + '1 1 F2', { extensions: true }).final, 'a cloud with them');
          // Off again: the program as without them, and a record that says nothing of them.
          await toggleByPointer(page, false);
          await expectSwitch(page, false, 'off again');
          assert.match(await record(page), /^seed:1 lang:ca {2}# /);
          await compareScreen(page, nativeFor('').final, 'the title without them');
          await toggleByPointer(page, true);
          check(`switch, ${targetName}`);
          // The next visit has them.
          const again = await context.newPage();
          await again.goto(targets[targetName]);
          await again.waitForFunction(() => window.Module?.veldamor?.status().sleepsSinceKey > 0, null, { polling: 5 });
          await expectSwitch(again, true, 'remembered');
        } finally {
          await context.close();
        }
        // An address that names them names the choice, so that a reload keeps it.
        const named = await openPage(`${targets[targetName]}?extensions=1&seed=1`);
        try {
          await toggleByPointer(named.page, false);
          assert.equal(new URL(named.page.url()).searchParams.get('extensions'), '0');
          await named.page.reload();
          await named.page.waitForFunction(() => window.Module?.veldamor?.status().sleepsSinceKey > 0, null, { polling: 5 });
          await expectSwitch(named.page, false, 'after a reload');
        } finally {
          await named.context.close();
        }
      });
  }

  test('at the end the switch starts the next run; during a lesson it stops the lesson', async () => {
    const { page, context, check } = await openPage(`${targets.site}?seed=1`);
    try {
      await sendScript(page, toOptions + 'F10');
      assert.ok(await page.locator('#end').isVisible());
      await toggleByPointer(page, true);
      assert.ok(!(await page.locator('#end').isVisible()), 'the end message goes');
      await compareScreen(page, nativeFor('', { extensions: true }).final, 'the title');
      check('switch at the end');
    } finally {
      await context.close();
    }
    const played = await openPage(`${targets.site}?${lessonQuery('seed:1 SPACE')}`);
    try {
      assert.equal((await status(played.page)).playing, true);
      await toggleByPointer(played.page, true);
      assert.equal((await status(played.page)).playing, false, 'the lesson plays no more');
      await played.page.waitForTimeout(300);
      assert.equal((await status(played.page)).received, 0, 'no key of the lesson came');
      await compareScreen(played.page, nativeFor('', { extensions: true }).final, 'the title, the lesson stopped');
      played.check('switch during a lesson');
    } finally {
      await played.context.close();
    }
  });

  test('the switch by keyboard: Tab reaches it with a focus ring, space switches it, no key reaches the program', async () => {
    const { page, context, check } = await openPage(`${targets.site}?seed=1`);
    try {
      await page.locator('#screen').focus();
      for (let i = 0; i < 10 && await page.evaluate(() => document.activeElement.id) !== 'extensions'; i++) {
        await page.keyboard.press('Tab');
      }
      const focused = await page.evaluate(() => {
        const e = document.activeElement;
        const style = getComputedStyle(e);
        return { id: e.id, name: e.labels[0].textContent, ring: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2 };
      });
      assert.deepEqual(focused, { id: 'extensions', name: 'Addicions', ring: true });
      await page.keyboard.press('Space');
      await waitForRunWith(page, true);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'extensions', 'the switch keeps the focus');
      // The data's button comes after it.
      await page.keyboard.press('Tab');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'opendata');
      assert.equal((await status(page)).received, 0, 'Tab and space never reached the program');
      check('switch by keyboard');
    } finally {
      await context.close();
    }
  });

  // F5 on the touch row while the additions are on, and only then: a key
  // like the others, between F4 and F9, pressed it gives F5.
  for (const [name, device] of [['390 x 844', phone], ['844 x 390', phoneLandscape]]) {
    test(`on a ${name} touch screen: F5 is on the row with the additions, 44 x 44 and in view, and gives F5`, async () => {
      const { page, context, check } = await openPage(`${targets.site}?seed=1`, device);
      try {
        await toggleByPointer(page, true);
        await touchBesideScreen(page);
        const layout = await page.evaluate(() => Array.from(document.querySelectorAll('#touchkeys button'), (b) => {
          const r = b.getBoundingClientRect();
          return { key: b.dataset.key, text: b.textContent, x: r.x, y: r.y, w: r.width, h: r.height, right: r.right, bottom: r.bottom,
            tab: b.tabIndex };
        }));
        assert.deepEqual(layout.map((k) => k.key), [...allTouchKeys.slice(0, 4), 'F5', ...allTouchKeys.slice(4)]);
        const screen = await page.locator('#screen').boundingBox();
        const view = page.viewportSize();
        for (const k of layout) {
          assert.ok(k.w >= 44 && k.h >= 44, `${k.key}: ${k.w} x ${k.h}`);
          assert.ok(k.x >= 0 && k.y >= 0 && k.right <= view.width && k.bottom <= view.height, `${k.key} in view`);
          assert.ok(k.right <= screen.x || k.x >= screen.x + screen.width || k.bottom <= screen.y ||
            k.y >= screen.y + screen.height, `${k.key} covers no part of the screen`);
        }
        const f5 = layout.find((k) => k.key === 'F5');
        assert.deepEqual([f5.text, f5.tab], ['F5', -1], 'labelled as the others, passed by Tab');
        await sendScript(page, 'F5', true);
        assert.match(await record(page), / F5\n$/, 'recorded as F5');
        await compareScreen(page, nativeFor('F5', { extensions: true }).final, 'after F5');
        // Off, the row is as it always was.
        await toggleByPointer(page, false);
        assert.deepEqual(await page.evaluate(() => Array.from(document.querySelectorAll('#touchkeys button'),
          (b) => b.dataset.key)), allTouchKeys);
        check(`F5 key ${name}`);
      } finally {
        await context.close();
      }
    });
  }

  // A teacher's file: a refusal is one line in the page's message area, in
  // its language, naming the row and the column, and nothing of the file is
  // used (the run goes on as it was); a file taken starts the program again
  // with it.
  const refused = [
    { file: 'x;y\n1;2\n3;abc\n', catalan: 'fila %s, columna %s: no és un nombre (un nombre decimal, amb punt, o amb coma si les columnes se separen amb «;», un tabulador o espais o si el nombre és entre cometes, i de 15 xifres com a molt a cada banda)', at: ['3', '2'] },
    { file: '1;2\n3;4;5\n', catalan: 'fila %s, columna %s: una tercera columna; les dades tenen dues columnes, x i y', at: ['2', '3'] },
    { file: '1,2\n3,4,5\n', catalan: 'fila %s, columna %s: una tercera columna, o comes decimals on les columnes se separen amb comes (escriviu aquests nombres amb punt, o entre cometes)', at: ['2', '3'] },
    { file: '"x,y\r1,2\r3,4\r', catalan: 'fila %s, columna %s: les cometes que obren el camp no es tanquen a la mateixa línia', at: ['1', '1'] },
    { file: '1 2\n3\n4 5\n', catalan: 'fila %s, columna %s: hi falta el valor; cada fila ha de tenir dues columnes', at: ['2', '2'] },
    { file: '', catalan: 'el fitxer és buit', at: [] },
    { file: 'x,y\n1,2\n', catalan: 'hi ha menys de 2 files de nombres', at: [] },
    { file: Array.from({ length: 21 }, (_, i) => `${i},${2 * i}`).join('\n'), catalan: 'fila %s: més de 20 files de nombres', at: ['21'] },
    { file: '1,2\n1,3\n1,4\n', catalan: 'columna 1: totes les x són iguals, i cap recta no s\'hi pot ajustar', at: [] },
    { file: Buffer.from([0x31, 0x2c, 0x32, 0x0a, 0x33, 0x2c, 0xff, 0x0a]), catalan: 'fila %s: el fitxer no és text UTF-8', at: ['2'] },
    { file: '1,2\n'.repeat(16385), catalan: 'el fitxer passa de 64 KiB', at: [], unread: true },
  ];
  async function chooseFile(page, name, contents) {
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.locator('#opendata').click()]);
    await chooser.setFiles({ name, mimeType: 'text/csv', buffer: Buffer.from(contents) });
  }
  for (const lang of languages) {
    test(`?lang=${lang}: each bad file gives its line in the message area, and nothing of it is used`, async () => {
      const { page, context, check } = await openPage(`${targets.site}?lang=${lang}&seed=1&extensions=1`);
      try {
        // Which files the page reads.
        await page.evaluate(() => {
          window.filesRead = 0;
          const read = Blob.prototype.arrayBuffer;
          Blob.prototype.arrayBuffer = function () {
            window.filesRead++;
            return read.call(this);
          };
        });
        const script = toOptions + '1 1 F1';
        await sendScript(page, script);
        const before = { status: await status(page), record: await record(page), canvas: await canvasPixels(page) };
        const message = page.locator('#message');
        assert.ok(!(await message.isVisible()), 'no message yet');
        for (const c of refused) {
          const reads = await page.evaluate(() => window.filesRead);
          await chooseFile(page, 'dades.csv', c.file);
          const expected = filledIn(only(lang, "No s'han fet servir les dades: %s."), filledIn(only(lang, c.catalan), ...c.at));
          await page.waitForFunction((text) => document.getElementById('message').textContent === text, expected,
            { timeout: 5000 }).catch(async () => assert.equal(await message.textContent(), expected, c.catalan));
          assert.ok(await message.isVisible(), `${c.catalan}: shown`);
          assert.equal(await message.getAttribute('role'), 'alert');
          assert.equal(await page.evaluate(() => window.filesRead) - reads, c.unread ? 0 : 1,
            `${c.catalan}: ${c.unread ? 'refused unread' : 'read once'}`);
          const now = await status(page);
          assert.equal(now.switching, false, `${c.catalan}: the run goes on`);
          assert.equal(now.received, before.status.received, `${c.catalan}: no key reached the program`);
          assert.equal(await record(page), before.record, `${c.catalan}: the record is as it was`);
        }
        sameCanvas(await canvasPixels(page), before.canvas, 'the screen as before the files');
        // The next key takes the message away, and reaches the program.
        await sendScript(page, 'F2');
        assert.ok(!(await message.isVisible()), 'the next key takes the message away');
        await compareScreen(page, nativeFor(script + ' F2', { lang, extensions: true }).final, 'the run went on');
        check(`bad files, ${lang}`);
      } finally {
        await context.close();
      }
    });
  }
});

describe('a teacher\'s data on the page', () => {
  const waitForRunWith = (page, on) => page.waitForFunction((o) => {
    const s = Module.veldamor.status();
    return !s.switching && !s.ended && s.queued === 0 && s.sleepsSinceKey > 0 && s.additions === o;
  }, on, { polling: 5 });
  const record = (page) => page.evaluate(() => Module.veldamor.recordText());
  // A file's text as a record's header writes it: printable ASCII but the
  // quote and the backslash as it is, every other byte \xNN.
  const dataToken = (text) => 'data:"' + Array.from(Buffer.from(text), (b) => (b === 0x22 || b === 0x5c ? '\\' : '') +
    (b >= 0x20 && b <= 0x7e ? String.fromCharCode(b) : `\\x${b.toString(16).toUpperCase().padStart(2, '0')}`)).join('') + '"';
  // Chooses a file with the data's button, and waits for the program at the
  // title of a run with its data.
  async function takeFile(page, contents) {
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.locator('#opendata').click()]);
    await chooser.setFiles({ name: 'classe.csv', mimeType: 'text/csv', buffer: Buffer.from(contents) });
    await page.waitForFunction((token) => Module.veldamor.recordText().split('\n')[0].includes(` ${token}  # `),
      dataToken(contents), { polling: 5 });
    await waitForRunWith(page, true);
  }
  // Heights and weights with a decimal comma, and a header of names with
  // marks: the menu of the data sets gives them under 9, then the
  // description and the plot.
  const heights = 'alçada (m);pes (kg)\n1,52;50\n1,60;56\n1,71;65\n1,80;79\n';
  const toData = toOptions + '1 5 9';
  const toPlot = toData + ' SPACE';

  test('a file taken starts the program again at the title with it: its menu, its plot, and a record that replays it', async () => {
    const { page, context, check } = await openPage(`${targets.site}?seed=1&extensions=1`);
    try {
      await sendScript(page, toOptions + '1 1 F1');
      await takeFile(page, heights);
      assert.ok(!(await page.locator('#message').isVisible()), 'no message');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'screen', 'the keys go to the program');
      await compareScreen(page, nativeFor('', { extensions: true, data: heights }).final, 'the title');
      await sendScript(page, toData);
      await compareScreen(page, nativeFor(toData, { extensions: true, data: heights }).final, 'the description of the data');
      await sendScript(page, 'SPACE F2 F3');
      const native = nativeFor(toPlot + ' F2 F3', { extensions: true, data: heights }).final;
      await compareScreen(page, native, 'the plot of the data');
      // The record holds the data, byte for byte, and replays with nothing else given.
      const saved = await record(page);
      assert.ok(saved.startsWith(`seed:1 lang:ca extensions:on ${dataToken(heights)}  # `), saved);
      await compareScreen(page, nativeFor(saved).final, 'the record replayed headless');
      // The address gave no data: it stays as it was.
      check('a file taken');
    } finally {
      await context.close();
    }
  });

  test('a file taken replaces the address\'s ?data=; switched off, the data goes from the run and the address', async () => {
    const first = '1,2\n2,3\n';
    const url = `${targets.site}?seed=1&data=${encodeURIComponent(first)}`;
    const { page, context } = await openPage(url);
    try {
      assert.equal((await status(page)).additions, true, '?data= turns the additions on');
      await sendScript(page, toPlot);
      await compareScreen(page, nativeFor(toPlot, { extensions: true, data: first }).final, 'the plot of ?data=');
      await sendScript(page, 'F9');
      await takeFile(page, heights);
      assert.equal(new URL(page.url()).searchParams.get('data'), heights, 'the address names the file taken');
      await sendScript(page, toPlot);
      await compareScreen(page, nativeFor(toPlot, { extensions: true, data: heights }).final, 'the plot of the file');
      await page.locator('#additions').click();
      await waitForRunWith(page, false);
      assert.equal(new URL(page.url()).searchParams.has('data'), false, 'no data in the address');
      assert.match(await record(page), /^seed:1 lang:ca {2}# /, 'a record with no data');
      await page.locator('#additions').click();
      await waitForRunWith(page, true);
      assert.doesNotMatch(await record(page), /data:/, 'switched on again, the data is gone');
      await sendScript(page, toOptions + '1 5');
      await compareScreen(page, nativeFor(toOptions + '1 5', { extensions: true }).final, 'the sets without the data');
    } finally {
      await context.close();
    }
  });

  // ?data= refused: the failure box in the page's language, with the row
  // and the column; ?extensions= neither 1 nor 0 likewise.
  const failures = [
    { query: `?data=${encodeURIComponent('x,y\n1,2\nabc,3\n')}`, lang: 'ca', fault: 'fila %s, columna %s: no és un nombre (un nombre decimal, amb punt, o amb coma si les columnes se separen amb «;», un tabulador o espais o si el nombre és entre cometes, i de 15 xifres com a molt a cada banda)', at: ['3', '1'] },
    { query: `?lang=es&data=${encodeURIComponent('1;2\n2;3;4\n')}`, lang: 'es', fault: 'fila %s, columna %s: una tercera columna; les dades tenen dues columnes, x i y', at: ['2', '3'] },
    { query: '?lang=en&data=', lang: 'en', fault: 'el fitxer és buit', at: [] },
  ];
  for (const c of failures) {
    test(`the failure box: ${c.query.slice(0, 40)}`, async () => {
      const context = await browser.newContext({ viewport: { width: 1000, height: 600 }, ...catalan });
      try {
        const page = await context.newPage();
        await page.goto(targets.site + c.query);
        const box = page.locator('#failure');
        await box.waitFor({ state: 'visible' });
        const expected = filledIn(only(c.lang, 'El programa no pot continuar. Detall: %s'),
          filledIn(only(c.lang, "A l'adreça de la pàgina, ?data= no són dades que el programa pugui fer servir: %s."),
            filledIn(only(c.lang, c.fault), ...c.at)));
        assert.equal(await box.textContent(), expected);
        assert.ok(!(await page.locator('#opendata').isVisible()), 'no data to open after a failure');
      } finally {
        await context.close();
      }
    });
  }
  test('the failure box: ?extensions= neither 1 nor 0', async () => {
    const context = await browser.newContext({ viewport: { width: 1000, height: 600 }, locale: 'es-ES' });
    try {
      const page = await context.newPage();
      await page.goto(`${targets.site}?extensions=yes`);
      const box = page.locator('#failure');
      await box.waitFor({ state: 'visible' });
      assert.equal(await box.textContent(), filledIn(only('es', 'El programa no pot continuar. Detall: %s'),
        filledIn(only('es', "A l'adreça de la pàgina, ?extensions= és «%s», i ha de ser 1 (amb les addicions) o 0 (sense)."), 'yes')));
    } finally {
      await context.close();
    }
  });
});
