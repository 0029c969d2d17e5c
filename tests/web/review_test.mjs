// The review page (review.html on the served site, veldamor-review.html from
// file://) against `veldamor --review` and the headless dumps: the same
// records give the same table and CSV, the screen at a step is the dump's
// screen.png at that step, a broken file has its row with its error, and
// the page makes no request once it has loaded.
//
// Environment: as web_test.mjs (VELDAMOR_NATIVE, VELDAMOR_WEB_SITE, CHROMIUM,
// VELDAMOR_WEB_OUT).

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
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
const outDir = path.join(process.env.VELDAMOR_WEB_OUT || fs.mkdtempSync(path.join(os.tmpdir(), 'veldamor-web-')), 'review');
fs.mkdirSync(outDir, { recursive: true });
const browserPath = process.env.CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
assert.ok(native && fs.existsSync(native), 'VELDAMOR_NATIVE must name the native veldamor binary');

// The class: the review's own test sessions, a file that is no record, one
// that breaks at a token (neither replayed), one whose values run out
// mid-way (replayed up to there), and a session recorded by the program
// itself (keys only, so that its k-th key is its k-th step).
const classDir = path.join(outDir, 'class');
fs.mkdirSync(classDir, { recursive: true });
for (const name of ['ana.keys', 'bernat.keys', 'carla.keys'])
  fs.copyFileSync(path.join(root, 'tests/app/review', name), path.join(classDir, name));
fs.writeFileSync(path.join(classDir, 'dani.keys'), 'seed:4 lang:ca\nSPACE SPACE\nSPACE 1 FLY*3 2\n');
fs.writeFileSync(path.join(classDir, 'notes.keys'), 'Bring the worksheets on Monday.\n');
fs.writeFileSync(path.join(classDir, 'fina.keys'), 'uniform:0.5 lang:es\nSPACE SPACE SPACE\n2 1\n1 +\n');
execFileSync(native, ['--headless', '--keys', path.join(root, 'tests/app/review/carla.keys'), '--record',
  path.join(classDir, 'emma.keys'), '--dump', path.join(outDir, 'emma-run')]);
const classFiles = ['ana.keys', 'bernat.keys', 'carla.keys', 'dani.keys', 'emma.keys', 'fina.keys', 'notes.keys'];

// What the command line says of the same files by the same names.
function cli(format) {
  const run = spawnSync(native, ['--review', ...classFiles, format], { cwd: classDir, encoding: 'utf8' });
  assert.equal(run.status, 1, 'the review fails: two files are no sessions, one breaks');
  return run.stdout;
}
const cliCsv = cli('--csv');
const cliJson = JSON.parse(cli('--json'));

// A class of which one used the additions' real data sets: Elena's
// Anscombe sets.
const setsDir = path.join(outDir, 'sets');
fs.mkdirSync(setsDir, { recursive: true });
const setsFiles = ['ana.keys', 'carla.keys', 'elena.keys'];  // in the page's first order
for (const name of setsFiles) fs.copyFileSync(path.join(root, 'tests/app/review', name), path.join(setsDir, name));
function setsCli(format) {
  const run = spawnSync(native, ['--review', ...setsFiles, format], { cwd: setsDir, encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  return run.stdout;
}

// A record's key tokens, one per key (TOKEN*N as N), the header apart.
function recordKeys(text) {
  const keys = [];
  let header = '';
  for (const line of text.split('\n')) {
    for (const token of line.replace(/#.*/, '').split(/\s+/).filter(Boolean)) {
      if (/^(seed|uniform|lang):/.test(token)) {
        header += token + ' ';
        continue;
      }
      const m = /^(.+)\*(\d+)$/.exec(token);
      for (let i = 0; i < (m ? Number(m[2]) : 1); i++) keys.push(m ? m[1] : token);
    }
  }
  return { header, keys };
}

// The headless dumps at these steps of a record: dump:sK once the program
// waits after its K-th key.
function dumpsAtSteps(file, steps) {
  const { header, keys } = recordKeys(fs.readFileSync(file, 'utf8'));
  const tokens = [header];
  for (let k = 0; k <= keys.length; k++) {
    if (steps.includes(k)) tokens.push(`dump:s${k}`);
    if (k < keys.length) tokens.push(keys[k]);
  }
  const script = path.join(outDir, 'steps.keys');
  fs.writeFileSync(script, tokens.join(' ') + '\n');
  const dir = path.join(outDir, 'step-dumps');
  fs.rmSync(dir, { recursive: true, force: true });
  execFileSync(native, ['--headless', '--keys', script, '--dump', dir]);
  const pngs = {};
  for (const k of steps) pngs[k] = PNG.sync.read(fs.readFileSync(path.join(dir, `s${k}`, 'screen.png')));
  return { pngs, keys: keys.length };
}

// The translations of the page's texts, from the catalogue itself.
function translation(lang, catalan) {
  const po = fs.readFileSync(path.join(root, `po/${lang}.po`), 'utf8');
  const quoted = (s) => '"' + s.replace(/\\/g, '\\\\').replace(/"/g, '\\"') + '"';
  const at = po.indexOf(`msgid ${quoted(catalan)}\nmsgstr `);
  assert.ok(at >= 0, `${catalan} is in po/${lang}.po`);
  const line = po.slice(at).split('\n')[1];
  return JSON.parse(line.slice('msgstr '.length));
}

function serve(folder) {
  const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
    '.png': 'image/png' };
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = path.join(folder, name);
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

let server;
let browser;
const targets = {};

before(async () => {
  for (const f of ['review.html', 'review-worker.js', 'review-worker.wasm', 'veldamor-review.html'])
    assert.ok(fs.existsSync(path.join(site, f)), `${site}/${f} is missing: run scripts/build-web`);
  server = await serve(site);
  targets.site = `http://127.0.0.1:${server.address().port}/review.html`;
  targets['single file'] = pathToFileURL(path.join(site, 'veldamor-review.html')).href;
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

// A page whose every request after it is ready, error and console error
// is counted.
async function openPage(url, options = {}) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 }, locale: 'ca-ES',
    acceptDownloads: true, ...options });
  const page = await context.newPage();
  const problems = [];
  const requests = [];
  let ready = false;
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
  });
  // The page's and its worker's alike; blob: and data: are the page's own
  // memory.
  context.on('request', (r) => {
    if (ready && !/^(blob|data):/.test(r.url())) requests.push(r.url());
  });
  await page.goto(url);
  await page.waitForSelector('body[data-ready]');
  ready = true;
  return {
    page,
    context,
    check(where) {
      assert.deepEqual(problems, [], `${where}: no errors`);
      assert.deepEqual(requests, [], `${where}: no request after the page loaded`);
    },
  };
}

async function pickFiles(page, selector, files, reviewed) {
  await page.setInputFiles(selector, files);
  await page.waitForFunction((n) => document.body.dataset.reviewed === String(n), reviewed);
}

const tableCells = (page, part) => page.$$eval(`#classtable ${part} tr`,
  (rows) => rows.map((tr) => Array.from(tr.children, (c) => c.textContent)));

const counts = ['keys', 'activities', 'signQuestions', 'signRight', 'classQuestions', 'classRightFirst', 'linesJudged',
  'linesFitted', 'linesGivenUp', 'turns', 'predictions', 'predictionsRight', 'pointsMoved'];

for (const targetName of ['site', 'single file']) {
  describe(`the review page (${targetName})`, () => {
    test('the class table and its CSV are the command line\'s, a broken file has its row with its error', async () => {
      const { page, check } = await openPage(targets[targetName]);
      await pickFiles(page, '#pickfiles', classFiles.map((f) => path.join(classDir, f)), classFiles.length);
      const rows = await tableCells(page, 'tbody');
      const spans = await page.$$eval('#classtable tbody tr', (trs) => trs.map((tr) => Array.from(tr.children, (c) => c.colSpan)));
      const columns = await page.locator('#headings th').count();
      // By the file's name at first, as the command line was given them.
      assert.deepEqual(rows.map((r) => r[0]), classFiles);
      cliJson.sessions.forEach((expected, i) => {
        const row = rows[i];
        assert.equal(row[0], expected.file);
        assert.equal(row[2], expected.date, `${expected.file}: date`);
        if (expected.replayed) {
          // Its counts, an error where it broke mid-way.
          counts.forEach((key, k) => assert.equal(row[3 + k], String(expected[key]), `${expected.file}: ${key}`));
          assert.equal(row[16], expected.error ? expected.error.message : '', `${expected.file}: error`);
          assert.deepEqual(spans[i], Array(columns).fill(1), `${expected.file}: a cell a column`);
        } else {
          // No counts: its error in one cell from the keys' column on.
          assert.equal(row.length, 4, `${expected.file}: ${row}`);
          assert.equal(row[3], expected.error.message, `${expected.file}: error`);
          assert.deepEqual(spans[i], [1, 1, 1, columns - 3], `${expected.file}: the error across the counts`);
        }
      });
      assert.deepEqual(cliJson.sessions.map((s) => s.replayed), [true, true, true, false, true, true, false]);
      assert.match(rows[3][3], /line 3.*FLY/, 'the broken file names its line and token');
      assert.match(rows[5][16], /line 3.*exhausted/, 'the session broken mid-way names its line');
      assert.equal(rows[5][1], 'Español', 'its language');
      assert.equal(rows[5][3], String(cliJson.sessions[5].keys), 'and keeps its keys');
      assert.ok(cliJson.sessions[5].keys > 0);
      assert.match(rows[6][3], /line 1/, 'the file that is no record says so');
      // Nothing to open in a file not replayed.
      await page.click('#rows tr:nth-child(7)');
      assert.equal(await page.isHidden('#student'), true, 'no student opened');
      const total = (await tableCells(page, 'tfoot'))[0];
      assert.match(total[0], /7/);
      assert.equal(total[3], String(cliJson.class.keys));
      const percent = new Intl.NumberFormat('ca', { style: 'percent' });
      assert.equal(total[6], `${cliJson.class.signRight} (${percent.format(cliJson.class.signShare)})`);
      assert.match(total[16], /3/, 'the class row counts the files not reviewed');
      assert.equal(await page.locator('#headings button[data-key="dataSets"]').count(), 0,
        'no data sets\' column where no session used one');

      const [download] = await Promise.all([page.waitForEvent('download'), page.click('#exportcsv')]);
      assert.match(download.suggestedFilename(), /^veldamor-review-\d{8}-\d{6}\.csv$/);
      assert.equal(fs.readFileSync(await download.path(), 'utf8'), cliCsv, 'the CSV of veldamor --review --csv');

      // A click on a heading sorts by it, a second the other way, the files
      // not replayed after the others either way; the CSV follows the table.
      await page.click('#headings button[data-key="keys"]');
      const byKeys = (await tableCells(page, 'tbody')).map((r) => r[0]);
      const ofKeys = (replayed) => cliJson.sessions.filter((s) => s.replayed === replayed)
        .sort((a, b) => a.keys - b.keys || a.file.localeCompare(b.file)).map((s) => s.file);
      assert.deepEqual(byKeys, [...ofKeys(true), ...ofKeys(false)]);
      await page.click('#headings button[data-key="keys"]');
      const downByKeys = [...ofKeys(true).reverse(), ...ofKeys(false).reverse()];
      assert.deepEqual((await tableCells(page, 'tbody')).map((r) => r[0]), downByKeys);
      assert.equal(await page.getAttribute('#headings th:nth-child(4)', 'aria-sort'), 'descending');
      const [sorted] = await Promise.all([page.waitForEvent('download'), page.click('#exportcsv')]);
      const sortedCsv = fs.readFileSync(await sorted.path(), 'utf8').split('\r\n');
      assert.deepEqual(sortedCsv.slice(1, -2).map((line) => line.split(',')[0]), downByKeys);
      check('the table');
    });

    test('a session on data sets: their column, sortable, the class\'s sets, the CSV, the outcomes name them', async () => {
      const { page, check } = await openPage(targets[targetName]);
      await pickFiles(page, '#pickfiles', setsFiles.map((f) => path.join(setsDir, f)), setsFiles.length);
      const keys = await page.$$eval('#headings button', (b) => b.map((button) => button.dataset.key));
      const column = keys.indexOf('dataSets');
      assert.equal(column, keys.indexOf('error') - 1, 'the data sets\' column, before the error\'s');
      assert.equal(await page.textContent('#headings button[data-key="dataSets"]'), 'Conjunts de dades');
      const expected = JSON.parse(setsCli('--json'));
      const byFile = (rows) => Object.fromEntries(rows.map((r) => [r[0], r[column]]));
      const wanted = Object.fromEntries(expected.sessions.map((s) => [s.file, s.dataSets.join(', ')]));
      assert.deepEqual(byFile(await tableCells(page, 'tbody')), wanted);
      assert.deepEqual(wanted['elena.keys'], 'anscombe-1, anscombe-3');
      assert.equal((await tableCells(page, 'tfoot'))[0][column], expected.class.dataSets.join(', '));

      // Sorted by the sets, the sessions without any first.
      await page.click('#headings button[data-key="dataSets"]');
      assert.deepEqual((await tableCells(page, 'tbody')).map((r) => r[0]), ['ana.keys', 'carla.keys', 'elena.keys']);
      await page.click('#headings button[data-key="dataSets"]');
      assert.deepEqual((await tableCells(page, 'tbody')).map((r) => r[0]), ['elena.keys', 'carla.keys', 'ana.keys']);
      await page.click('#headings button[data-key="file"]');

      const [download] = await Promise.all([page.waitForEvent('download'), page.click('#exportcsv')]);
      assert.equal(fs.readFileSync(await download.path(), 'utf8'), setsCli('--csv'), 'the CSV of veldamor --review --csv');

      // Elena's outcomes: each activity entered names its set, in the
      // page's language.
      await page.click('#rows tr:nth-child(3)');
      await page.waitForSelector('#screen[data-shown]');
      const entered = (await page.$$eval('#outcomerows tr', (rows) => rows.map((tr) => tr.children[2].textContent)))
        .filter((what) => what.startsWith('Hi entra'));
      assert.deepEqual(entered, ['Hi entra amb el conjunt de dades anscombe-1',
        'Hi entra amb el conjunt de dades anscombe-3']);
      await page.selectOption('#language', 'en');
      assert.equal(await page.textContent('#headings button[data-key="dataSets"]'), translation('en', 'Conjunts de dades'));
      // The status line, written before the choice, follows it too.
      assert.equal(await page.textContent('#progress'), translation('en', 'Sessions revisades: %s.').replace('%s', '3'));
      const what = await page.$$eval('#outcomerows tr', (rows) => rows.map((tr) => tr.children[2].textContent));
      assert.ok(what.includes(translation('en', 'Hi entra amb el conjunt de dades %s').replace('%s', 'anscombe-3')), what);
      check('the data sets');
    });

    test('the screen at a step is the headless dump\'s at that step, outcomes mark their steps', async () => {
      const { page, check } = await openPage(targets[targetName]);
      await pickFiles(page, '#pickfiles', [path.join(classDir, 'emma.keys')], 1);
      await page.click('#rows tr');
      await page.waitForSelector('#screen[data-shown="0"]');
      const steps = Number(await page.getAttribute('#slider', 'max'));
      const wanted = [0, 1, 2, 9, 60, Math.floor(steps / 2), steps - 1, steps];
      const { pngs, keys } = dumpsAtSteps(path.join(classDir, 'emma.keys'), wanted);
      assert.equal(steps, keys, 'a step for every key of the record');
      for (const k of wanted) {
        await page.$eval('#slider', (s, v) => {
          s.value = String(v);
          s.dispatchEvent(new Event('input'));
        }, k);
        await page.waitForSelector(`#screen[data-shown="${k}"]`);
        assert.match(await page.textContent('#stepinfo'), new RegExp(`\\b${k}\\b.*\\b${keys}\\b.*\\b${k}\\b`));
        const got = await canvasPixels(page);
        const { data } = pngs[k];
        let differing = 0;
        for (let i = 0; i < got.length; i += 4)
          if (got[i] !== data[i] || got[i + 1] !== data[i + 1] || got[i + 2] !== data[i + 2]) differing++;
        if (differing > 0) {
          const png = new PNG({ width: 640, height: 400 });
          got.copy(png.data);
          fs.writeFileSync(path.join(outDir, `step-${k}.png`), PNG.sync.write(png));
        }
        assert.equal(differing, 0, `step ${k}: pixels that differ from the dump's screen.png`);
      }
      // Each outcome's mark and row move the slider to its step.
      const session = cliJson.sessions.find((s) => s.file === 'emma.keys');
      const marks = await page.$$eval('#marks button', (b) => b.map((m) => Number(m.dataset.screen)));
      assert.equal(marks.length, session.pointsMoved + session.signQuestions, 'a mark per judgement');
      const outcomeRows = page.locator('#outcomerows tr');
      for (let i = 0; i < await outcomeRows.count(); i++) {
        const row = outcomeRows.nth(i);
        const key = Number(await row.locator('td').first().textContent());
        await row.click();
        await page.waitForSelector(`#screen[data-shown="${key}"]`);
        assert.equal(await page.inputValue('#slider'), String(key), 'a record\'s key is its step');
        assert.ok(await row.evaluate((r) => r.classList.contains('current')));
      }
      await page.locator('#marks button').first().click();
      await page.waitForSelector(`#screen[data-shown="${marks[0]}"]`);
      check('the screens');
    });

    test('files dropped and a folder picked', async () => {
      const { page, check } = await openPage(targets[targetName]);
      // A drop of two files: the page reads them, the browser opens none.
      await page.evaluate(async (texts) => {
        const transfer = new DataTransfer();
        for (const [name, text] of texts) transfer.items.add(new File([text], name));
        document.getElementById('drop').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true,
          cancelable: true }));
      }, ['ana.keys', 'dani.keys'].map((f) => [f, fs.readFileSync(path.join(classDir, f), 'utf8')]));
      await page.waitForFunction(() => document.body.dataset.reviewed === '2');
      assert.deepEqual((await tableCells(page, 'tbody')).map((r) => [r[0], r[3]]),
        [['ana.keys', String(cliJson.sessions[0].keys)], ['dani.keys', cliJson.sessions[3].error.message]]);
      // A folder gives its records, in its subfolders too, and nothing else;
      // a file of the same name takes the place of the one before.
      const folder = path.join(outDir, 'folder', 'group-b');
      fs.mkdirSync(path.join(folder, 'late'), { recursive: true });
      fs.copyFileSync(path.join(classDir, 'bernat.keys'), path.join(folder, 'bernat.keys'));
      fs.copyFileSync(path.join(classDir, 'carla.keys'), path.join(folder, 'late', 'carla.keys'));
      fs.writeFileSync(path.join(folder, 'marks.csv'), 'name,mark\n');
      await pickFiles(page, '#pickfolder', folder, 4);
      assert.deepEqual((await tableCells(page, 'tbody')).map((r) => r[0]),
        ['ana.keys', 'dani.keys', 'group-b/bernat.keys', 'group-b/late/carla.keys']);
      await page.click('#clear');
      assert.equal(await page.locator('#rows tr').count(), 0);
      check('dropped and picked');
    });

    test('in each language, the choice kept, nothing else stored', async () => {
      const languages = [
        { query: '?lang=es', lang: 'es' },
        { query: '?lang=en', lang: 'en' },
        { query: '', locale: 'en-GB', lang: 'en' },
        { query: '', locale: 'ca-ES', lang: 'ca' },
      ];
      for (const l of languages) {
        const { page, check } = await openPage(targets[targetName] + l.query, l.locale ? { locale: l.locale } : {});
        assert.equal(await page.getAttribute('html', 'lang'), l.lang, `${l.query || l.locale}`);
        const heading = 'Revisió de les sessions de la classe';
        const button = 'Exporta CSV';
        assert.equal(await page.textContent('#heading'), l.lang === 'ca' ? heading : translation(l.lang, heading));
        assert.equal(await page.textContent('#exportcsv'), l.lang === 'ca' ? button : translation(l.lang, button));
        check(l.query || l.locale);
        await page.context().close();
      }
      // A choice on the select speaks at once and is the page's next time;
      // the language is all that is kept, and the sessions leave nothing.
      const { page, check } = await openPage(targets[targetName]);
      await pickFiles(page, '#pickfiles', [path.join(classDir, 'ana.keys')], 1);
      await page.selectOption('#language', 'es');
      assert.equal(await page.textContent('#exportcsv'), translation('es', 'Exporta CSV'));
      assert.equal(await page.textContent('#headings th:first-child'), translation('es', 'Fitxer'));
      const stored = await page.evaluate(async () => ({
        local: Object.keys(localStorage),
        session: Object.keys(sessionStorage),
        databases: indexedDB.databases ? (await indexedDB.databases()).length : 0,
        caches: window.caches ? (await caches.keys()).length : 0,
      }));
      assert.deepEqual(stored, { local: ['veldamor-language'], session: [], databases: 0, caches: 0 });
      check('the choice');
      await page.reload();
      await page.waitForSelector('body[data-ready]');
      assert.equal(await page.getAttribute('html', 'lang'), 'es', 'the choice after a reload');
    });
  });
}

test('the review page at desktop and phone sizes (screenshots in the test output)', async () => {
  for (const [name, viewport] of [['desktop', { width: 1280, height: 900 }], ['phone', { width: 390, height: 844 }]]) {
    const { page, check } = await openPage(targets.site, { viewport, hasTouch: name === 'phone',
      isMobile: name === 'phone' });
    await pickFiles(page, '#pickfiles', classFiles.map((f) => path.join(classDir, f)), classFiles.length);
    await page.click('#rows tr:nth-child(1)');
    await page.waitForSelector('#screen[data-shown]');
    await page.locator('#outcomerows tr').nth(2).click();
    await page.waitForTimeout(100);
    await page.screenshot({ path: path.join(outDir, `review-${name}.png`), fullPage: true });
    // The page never needs scrolling sideways: a wide table scrolls in its box.
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth), `${name}: width`);
    check(name);
  }
});
