// The review page (review.html on the served site, veldamor-review.html from
// file://) against `veldamor --review` and the headless dumps: the same
// records give the same table and CSV, the screen at a step is the dump's
// screen.png at that step, a broken file has its row with its error in the
// page's language, the class table fits and keeps its errors in sight, the
// command line's limits hold (a record's size, its budget, its screens'
// memory), a worker replays on each core, and the page makes no request
// once it has loaded.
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

// The translations of the page's texts, from the catalogues themselves.
function readPo(file) {
  const messages = [];
  for (const block of fs.readFileSync(file, 'utf8').split(/\n\s*\n/)) {
    const fields = {};
    let field = null;
    for (const line of block.split('\n')) {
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
const catalogues = { es: readPo(path.join(root, 'po/es.po')), en: readPo(path.join(root, 'po/en.po')) };
function translation(lang, catalan) {
  if (lang === 'ca') return catalan;
  const found = [...new Set(catalogues[lang].filter((m) => m.id === catalan && m.context.startsWith('page')).map((m) => m.text))];
  assert.equal(found.length, 1, `${catalan} has one translation in po/${lang}.po: ${found}`);
  return found[0];
}
const filledIn = (text, ...values) => text.replace(/%s/g, () => values.shift());
// A key script's fault as the pages word it: line, token and why.
const scriptFault = (lang, line, token, why) => filledIn(translation(lang, 'línia %s del guió de tecles, «%s»: %s'),
  String(line), token, translation(lang, why));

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
// is counted; `init` runs in it before its own scripts.
async function openPage(url, options = {}, init = null, initArgument = undefined) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 }, locale: 'ca-ES',
    acceptDownloads: true, ...options });
  if (init) await context.addInitScript(init, initArgument);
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
  // What the browser fetches for the page itself (its icon) comes with
  // its load, as late as that may be.
  await page.waitForLoadState('networkidle');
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

// Each session of the table, in its order: the cells of its row, and its
// error where it has one (in place of its counts, or on a line under them).
const sessionRows = (page) => page.$$eval('#classtable tbody.session', (groups) => groups.map((group) => {
  const row = group.querySelector('tr');
  const error = group.querySelector('.errortext');
  return { cells: Array.from(row.children, (c) => c.textContent), error: error ? error.textContent : null,
    counts: row.querySelector('td.error') === null };
}));
const classRowCells = (page) => page.$eval('#classtable tfoot tr', (tr) => Array.from(tr.children, (c) => c.textContent));
const fileNames = async (page) => (await sessionRows(page)).map((r) => r.cells[0]);

const counts = ['keys', 'activities', 'signQuestions', 'signRight', 'classQuestions', 'classRightFirst', 'linesJudged',
  'linesFitted', 'linesGivenUp', 'turns', 'predictions', 'predictionsRight', 'pointsMoved'];

for (const targetName of ['site', 'single file']) {
  describe(`the review page (${targetName})`, () => {
    test('the class table and its CSV are the command line\'s, a broken file has its error in the page\'s words', async () => {
      const { page, check } = await openPage(targets[targetName]);
      await pickFiles(page, '#pickfiles', classFiles.map((f) => path.join(classDir, f)), classFiles.length);
      const rows = await sessionRows(page);
      // By the file's name at first, as the command line was given them.
      assert.deepEqual(rows.map((r) => r.cells[0]), classFiles);
      cliJson.sessions.forEach((expected, i) => {
        const row = rows[i];
        assert.equal(row.cells[0], expected.file);
        if (expected.replayed) {
          // Its counts, and where it broke mid-way its error on a line of
          // its own under them.
          assert.equal(row.cells[2], expected.date, `${expected.file}: date`);
          counts.forEach((key, k) => assert.equal(row.cells[3 + k], String(expected[key]), `${expected.file}: ${key}`));
          assert.equal(row.cells.length, 3 + counts.length, `${expected.file}: a cell a column`);
          assert.equal(row.error !== null, expected.error !== null, `${expected.file}: its error`);
        } else {
          // No counts: its error in one cell across every column after its name.
          assert.equal(row.counts, false, `${expected.file}: ${row.cells}`);
          assert.deepEqual(row.cells, [expected.file, row.error], `${expected.file}: its name and its error`);
        }
      });
      assert.deepEqual(cliJson.sessions.map((s) => s.replayed), [true, true, true, false, true, true, false]);
      // Each error in the page's language, the command line's English nowhere.
      assert.equal(rows[3].error, scriptFault('ca', 3, 'FLY*3', 'no és el nom de cap tecla'));
      assert.equal(rows[6].error, scriptFault('ca', 1, 'Bring', 'no és el nom de cap tecla'));
      assert.equal(rows[5].error, filledIn(translation('ca',
        "línia %s del guió de tecles: la sessió s'atura aquí, perquè la llista uniform: ja no té més valors (en tenia %s)"),
      '3', '1'));
      assert.doesNotMatch(await page.textContent('#classtable'), /key script line|token '/);
      assert.equal(rows[5].cells[1], 'Español', 'its language');
      assert.equal(rows[5].cells[3], String(cliJson.sessions[5].keys), 'and keeps its keys');
      assert.ok(cliJson.sessions[5].keys > 0);
      // Nothing to open in a file not replayed.
      await page.click('#classtable tbody.session:nth-of-type(7) tr');
      assert.equal(await page.isHidden('#student'), true, 'no student opened');
      // The class row and the status line count the same sessions, of them
      // the same not reviewed: those not replayed and the one broken mid-way.
      const { sessions, failed } = cliJson.class;
      assert.deepEqual([sessions, failed], [7, 3]);
      const total = await classRowCells(page);
      assert.equal(total[0], filledIn('Classe (sessions: %s; revisades: %s; no revisades: %s)', sessions, sessions - failed,
        failed));
      assert.equal(await page.textContent('#progress'), filledIn(
        "Sessions: %s; revisades: %s; no revisades: %s (cadascuna amb l'error a la seva fila).", sessions, sessions - failed,
        failed));
      assert.equal(total[3], String(cliJson.class.keys));
      const percent = new Intl.NumberFormat('ca', { style: 'percent' });
      assert.equal(total[6], `${cliJson.class.signRight} (${percent.format(cliJson.class.signShare)})`);
      assert.equal(total.length, 3 + counts.length);
      assert.equal(await page.locator('#classtable button[data-key="dataSets"]').count(), 0,
        'no data sets\' column where no session used one');

      const [download] = await Promise.all([page.waitForEvent('download'), page.click('#exportcsv')]);
      assert.match(download.suggestedFilename(), /^veldamor-review-\d{8}-\d{6}\.csv$/);
      assert.equal(fs.readFileSync(await download.path(), 'utf8'), cliCsv, 'the CSV of veldamor --review --csv');

      // A click on a heading sorts by it, a second the other way, the files
      // not replayed after the others either way; the CSV follows the table.
      await page.click('#classtable button[data-key="keys"]');
      const ofKeys = (replayed) => cliJson.sessions.filter((s) => s.replayed === replayed)
        .sort((a, b) => a.keys - b.keys || a.file.localeCompare(b.file)).map((s) => s.file);
      assert.deepEqual(await fileNames(page), [...ofKeys(true), ...ofKeys(false)]);
      await page.click('#classtable button[data-key="keys"]');
      const downByKeys = [...ofKeys(true).reverse(), ...ofKeys(false).reverse()];
      assert.deepEqual(await fileNames(page), downByKeys);
      assert.equal(await page.$eval('#classtable button[data-key="keys"]', (b) => b.parentElement.getAttribute('aria-sort')),
        'descending');
      const [sorted] = await Promise.all([page.waitForEvent('download'), page.click('#exportcsv')]);
      const sortedCsv = fs.readFileSync(await sorted.path(), 'utf8').split('\r\n');
      assert.deepEqual(sortedCsv.slice(1, -2).map((line) => line.split(',')[0]), downByKeys);
      check('the table');
    });

    test('a session on data sets: their column, sortable, the class\'s sets, the CSV, the outcomes name them', async () => {
      const { page, check } = await openPage(targets[targetName]);
      await pickFiles(page, '#pickfiles', setsFiles.map((f) => path.join(setsDir, f)), setsFiles.length);
      // The columns in the table's order, the grouped ones under their group.
      const keys = await page.$$eval('#classtable thead button', (b) => b.map((button) => button.dataset.key)
        .sort((x, y) => document.querySelector(`[data-key="${x}"]`).getBoundingClientRect().left -
          document.querySelector(`[data-key="${y}"]`).getBoundingClientRect().left));
      const column = keys.indexOf('dataSets');
      assert.equal(column, keys.length - 1, 'the data sets\' column, last');
      assert.equal(await page.textContent('#classtable button[data-key="dataSets"]'), 'Conjunts de dades');
      const expected = JSON.parse(setsCli('--json'));
      const byFile = (rows) => Object.fromEntries(rows.map((r) => [r.cells[0], r.cells[column]]));
      const wanted = Object.fromEntries(expected.sessions.map((s) => [s.file, s.dataSets.join(', ')]));
      assert.deepEqual(byFile(await sessionRows(page)), wanted);
      assert.deepEqual(wanted['elena.keys'], 'anscombe-1, anscombe-3');
      assert.equal((await classRowCells(page))[column], expected.class.dataSets.join(', '));

      // Sorted by the sets, the sessions without any first.
      await page.click('#classtable button[data-key="dataSets"]');
      assert.deepEqual(await fileNames(page), ['ana.keys', 'carla.keys', 'elena.keys']);
      await page.click('#classtable button[data-key="dataSets"]');
      assert.deepEqual(await fileNames(page), ['elena.keys', 'carla.keys', 'ana.keys']);
      await page.click('#classtable button[data-key="file"]');

      const [download] = await Promise.all([page.waitForEvent('download'), page.click('#exportcsv')]);
      assert.equal(fs.readFileSync(await download.path(), 'utf8'), setsCli('--csv'), 'the CSV of veldamor --review --csv');

      // Elena's outcomes: each activity entered names its set, in the
      // page's language.
      await page.click('#classtable tbody.session:nth-of-type(3) tr');
      await page.waitForSelector('#screen[data-shown]');
      const entered = (await page.$$eval('#outcomerows tr', (rows) => rows.map((tr) => tr.children[2].textContent)))
        .filter((what) => what.startsWith('Hi entra'));
      assert.deepEqual(entered, ['Hi entra amb el conjunt de dades anscombe-1',
        'Hi entra amb el conjunt de dades anscombe-3']);
      await page.selectOption('#language', 'en');
      assert.equal(await page.textContent('#classtable button[data-key="dataSets"]'), translation('en', 'Conjunts de dades'));
      // The status line, written before the choice, follows it too.
      assert.equal(await page.textContent('#progress'), translation('en', 'Sessions revisades: %s.').replace('%s', '3'));
      const what = await page.$$eval('#outcomerows tr', (rows) => rows.map((tr) => tr.children[2].textContent));
      assert.ok(what.includes(translation('en', 'Hi entra amb el conjunt de dades %s').replace('%s', 'anscombe-3')), what);
      check('the data sets');
    });

    test('the screen at a step is the headless dump\'s at that step, outcomes mark their steps', async () => {
      const { page, check } = await openPage(targets[targetName]);
      await pickFiles(page, '#pickfiles', [path.join(classDir, 'emma.keys')], 1);
      await page.click('#classtable tbody.session tr');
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
      const marks = await page.$$eval('#marks button', (b) => b.map((m) => Number(m.dataset.step)));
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
      assert.deepEqual((await sessionRows(page)).map((r) => [r.cells[0], r.counts ? r.cells[3] : r.error]),
        [['ana.keys', String(cliJson.sessions[0].keys)], ['dani.keys', scriptFault('ca', 3, 'FLY*3', 'no és el nom de cap tecla')]]);
      // A folder gives its records, in its subfolders too, and nothing else;
      // a file of the same name takes the place of the one before.
      const folder = path.join(outDir, 'folder', 'group-b');
      fs.mkdirSync(path.join(folder, 'late'), { recursive: true });
      fs.copyFileSync(path.join(classDir, 'bernat.keys'), path.join(folder, 'bernat.keys'));
      fs.copyFileSync(path.join(classDir, 'carla.keys'), path.join(folder, 'late', 'carla.keys'));
      fs.writeFileSync(path.join(folder, 'marks.csv'), 'name,mark\n');
      await pickFiles(page, '#pickfolder', folder, 4);
      assert.deepEqual(await fileNames(page), ['ana.keys', 'dani.keys', 'group-b/bernat.keys', 'group-b/late/carla.keys']);
      await page.click('#clear');
      assert.equal(await page.locator('#classtable tbody').count(), 0);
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
      assert.equal(await page.textContent('#classtable button[data-key="file"]'), translation('es', 'Fitxer'));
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

    test('the errors in the page\'s language, worded again at a choice without replaying', async () => {
      const { page, check } = await openPage(targets[targetName], { locale: 'en-GB' });
      await pickFiles(page, '#pickfiles', ['dani.keys', 'fina.keys', 'notes.keys'].map((f) => path.join(classDir, f)), 3);
      const errors = async () => (await sessionRows(page)).map((r) => r.error);
      const words = (lang) => [
        scriptFault(lang, 3, 'FLY*3', 'no és el nom de cap tecla'),
        filledIn(translation(lang,
          "línia %s del guió de tecles: la sessió s'atura aquí, perquè la llista uniform: ja no té més valors (en tenia %s)"),
        '3', '1'),
        scriptFault(lang, 1, 'Bring', 'no és el nom de cap tecla'),
      ];
      assert.deepEqual(await errors(), words('en'));
      await page.selectOption('#language', 'es');
      assert.deepEqual(await errors(), words('es'));
      await page.selectOption('#language', 'ca');
      assert.deepEqual(await errors(), words('ca'));
      check('the errors');
    });
  });
}

// A record as big as the issue's: three million F1 presses in 35 bytes.
const limitsDir = path.join(outDir, 'limits');
fs.mkdirSync(limitsDir, { recursive: true });
const toggles = path.join(limitsDir, 'toggles.keys');
fs.writeFileSync(toggles, 'seed:1 SPACE*3 1 1 F1*3000000\n');
const mebibyte = 1 << 20;

test('a record of three million keys is reviewed, its screens within 64 MiB, a step let go replayed', async () => {
  const cli = JSON.parse(spawnSync(native, ['--review', 'toggles.keys', '--json'], { cwd: limitsDir, encoding: 'utf8' }).stdout);
  const { page, check } = await openPage(targets.site);
  await page.setInputFiles('#pickfiles', [toggles]);
  await page.waitForFunction(() => document.body.dataset.reviewed === '1', null, { timeout: 300000 });
  const [row] = await sessionRows(page);
  assert.equal(row.error, null, 'no error: not out of memory');
  assert.equal(row.cells[3], String(cli.sessions[0].keys));
  assert.ok(cli.sessions[0].keys > 3000000);
  const bytes = Number(await page.getAttribute('#classtable tbody.session', 'data-screen-bytes'));
  assert.ok(bytes > 0 && bytes <= 64 * mebibyte, `its screens take ${bytes} bytes`);
  // A step kept and the steps next to it, let go and replayed when asked:
  // each the headless dump's at that step.
  const steps = [2000000, 2000001, 2000003];
  const script = path.join(limitsDir, 'steps.keys');
  fs.writeFileSync(script, 'seed:1 SPACE*3 1 1 F1*1999995 dump:s2000000 F1 dump:s2000001 F1*2 dump:s2000003\n');
  const dumps = path.join(limitsDir, 'dumps');
  fs.rmSync(dumps, { recursive: true, force: true });
  execFileSync(native, ['--headless', '--keys', script, '--dump', dumps]);
  await page.click('#classtable tbody.session tr');
  await page.waitForSelector('#screen[data-shown="0"]');
  for (const k of steps) {
    await page.$eval('#slider', (s, v) => {
      s.value = String(v);
      s.dispatchEvent(new Event('input'));
    }, k);
    await page.waitForSelector(`#screen[data-shown="${k}"]`, { timeout: 120000 });
    const { data } = PNG.sync.read(fs.readFileSync(path.join(dumps, `s${k}`, 'screen.png')));
    const got = await canvasPixels(page);
    let differing = 0;
    for (let i = 0; i < got.length; i += 4)
      if (got[i] !== data[i] || got[i + 1] !== data[i + 1] || got[i + 2] !== data[i + 2]) differing++;
    assert.equal(differing, 0, `step ${k}: pixels that differ from the dump's screen.png`);
    assert.equal(await page.textContent('#stepinfo'), filledIn('Pas %s de %s (tecles preses: %s)', k,
      cli.sessions[0].keys, k));
  }
  check('three million keys');
});

// What the page reads of the files it is given.
const countReads = () => {
  window.readSizes = [];
  for (const [kind, method] of [[Blob, 'arrayBuffer'], [Blob, 'text'], [Blob, 'stream'], [FileReader, 'readAsArrayBuffer'],
    [FileReader, 'readAsText'], [FileReader, 'readAsBinaryString'], [FileReader, 'readAsDataURL']]) {
    const original = kind.prototype[method];
    kind.prototype[method] = function (...given) {
      window.readSizes.push(kind === Blob ? this.size : given[0].size);
      return original.apply(this, given);
    };
  }
};

test('the command line\'s limits: a file over 64 MiB refused unread, a record past the budget stopped', async () => {
  const big = path.join(limitsDir, 'big.keys');
  fs.writeFileSync(big, Buffer.concat([Buffer.from('seed:1\n'), Buffer.alloc(70 * mebibyte, ' '), Buffer.from('SPACE\n')]));
  fs.copyFileSync(path.join(classDir, 'ana.keys'), path.join(limitsDir, 'ana.keys'));
  fs.writeFileSync(path.join(limitsDir, 'long.keys'), 'seed:1\nSPACE*3 1 1\nwait:100000000\nF1\n');
  const files = ['ana.keys', 'big.keys', 'long.keys'];
  const run = spawnSync(native, ['--review', ...files, '--csv'], { cwd: limitsDir, encoding: 'utf8' });
  assert.equal(run.status, 1);
  assert.match(run.stdout, /big\.keys is larger than 64 MiB/);
  assert.match(run.stdout, /stops after 20000000 keys and empty polls/);
  for (const target of ['site', 'single file']) {
    const { page, context, check } = await openPage(targets[target], {}, countReads);
    await pickFiles(page, '#pickfiles', files.map((f) => path.join(limitsDir, f)), files.length);
    const rows = await sessionRows(page);
    assert.deepEqual(rows.map((r) => [r.cells[0], r.counts, r.error]), [
      ['ana.keys', true, null],
      ['big.keys', false, 'el fitxer passa de 64 MiB'],
      ['long.keys', true, filledIn(translation('ca',
        "línia %s del guió de tecles: la revisió s'atura després de %s tecles i esperes, el límit de cada registre"),
      '3', '20000000')],
    ], target);
    assert.equal(rows[2].cells[3], '5', 'the keys taken before the budget ran out');
    const sizes = await page.evaluate(() => window.readSizes);
    assert.ok(sizes.length >= 2 && sizes.every((size) => size <= 64 * mebibyte), `${target}: read ${sizes}`);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#exportcsv')]);
    assert.equal(fs.readFileSync(await download.path(), 'utf8'), run.stdout, `${target}: the CSV of veldamor --review --csv`);
    check(target);
    await context.close();
  }
});

// The class row's shares are rounded once, from their two counts, as the
// command line's table rounds them: 1 sign right of 201 is 0 %, where the
// JSON's four decimals (0.0050) would round up again.
test('the class row\'s shares are the command line\'s, rounded once from the counts', async () => {
  const dir = path.join(outDir, 'shares');
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, 'signs.keys'), 'seed:1 lang:ca\nSPACE SPACE SPACE\n2 3\n1 1 + SPACE 5 SPACE\n' +
    '1 1 - SPACE 5 SPACE\n'.repeat(200) + '4 0\n');
  const review = (...format) => spawnSync(native, ['--review', 'signs.keys', ...format], { cwd: dir, encoding: 'utf8' });
  const json = JSON.parse(review('--json').stdout);
  assert.deepEqual([json.class.signRight, json.class.signQuestions, json.class.signShare], [1, 201, 0.005]);
  const table = review().stdout.split('\n').find((line) => line.startsWith('class'));
  assert.match(table, / 1 0% /, table);
  const { page, context, check } = await openPage(targets.site);
  await pickFiles(page, '#pickfiles', [path.join(dir, 'signs.keys')], 1);
  const percent = new Intl.NumberFormat('ca', { style: 'percent' });
  const total = await classRowCells(page);
  assert.equal(total[6], `1 (${percent.format(0)})`);
  assert.equal(total[8], `201 (${percent.format(1)})`);
  check('site');
  await context.close();
});

// As many workers as the machine has cores, up to the sessions to replay,
// each taking the next session as it is free: the table is the same.
test('the sessions are replayed by a worker per core', async () => {
  for (const cores of [1, 3]) {
    const { page, context, check } = await openPage(targets.site, {}, (n) => {
      Object.defineProperty(Navigator.prototype, 'hardwareConcurrency', { get: () => n });
      const Original = window.Worker;
      window.workersStarted = 0;
      window.Worker = class extends Original {
        constructor(...given) {
          super(...given);
          window.workersStarted++;
        }
      };
    }, cores);
    await pickFiles(page, '#pickfiles', classFiles.map((f) => path.join(classDir, f)), classFiles.length);
    assert.equal(await page.evaluate(() => window.workersStarted), cores);
    const rows = await sessionRows(page);
    assert.deepEqual(rows.map((r) => (r.counts ? r.cells[3] : null)),
      cliJson.sessions.map((s) => (s.replayed ? String(s.keys) : null)), `${cores} workers: the keys of each`);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#exportcsv')]);
    assert.equal(fs.readFileSync(await download.path(), 'utf8'), cliCsv, `${cores} workers: the CSV`);
    check(`${cores} workers`);
    await context.close();
  }
});

// The class table at a table of sizes: it never makes the page scroll
// sideways, fits where there is room for it, keeps the file's column in
// sight while the rest scrolls, and every error in sight beside its file's
// name, however far the table is scrolled; each heading short, its whole
// name its tip. A student's outcomes are not cut where the screen stands
// beside them. Screenshots in the test's output.
test('the class table fits and keeps every error in sight, from a phone to a wide screen', async () => {
  const sizes = [
    { name: 'wide', viewport: { width: 1920, height: 1080 }, files: [...classFiles, 'elena.keys'], fits: true },
    { name: 'desktop', viewport: { width: 1280, height: 900 }, files: classFiles, fits: true },
    { name: 'laptop', viewport: { width: 1024, height: 768 }, files: classFiles, fits: false },
    { name: 'phone', viewport: { width: 390, height: 844 }, files: classFiles, fits: false, phone: true },
  ];
  fs.copyFileSync(path.join(root, 'tests/app/review/elena.keys'), path.join(classDir, 'elena.keys'));
  for (const size of sizes) {
    const { page, check } = await openPage(targets.site, { viewport: size.viewport, hasTouch: !!size.phone,
      isMobile: !!size.phone });
    await pickFiles(page, '#pickfiles', size.files.map((f) => path.join(classDir, f)), size.files.length);
    const layout = () => page.evaluate(() => {
      const box = document.querySelector('.tablebox').getBoundingClientRect();
      const rect = (e) => {
        const r = e.getBoundingClientRect();
        return { left: r.left, right: r.right };
      };
      return {
        page: document.documentElement.scrollWidth <= window.innerWidth,
        fits: document.querySelector('.tablebox').scrollWidth <= document.querySelector('.tablebox').clientWidth,
        box: { left: box.left, right: box.right },
        files: Array.from(document.querySelectorAll('#classtable tbody th.file'), rect),
        errors: Array.from(document.querySelectorAll('#classtable .errortext'), rect),
      };
    });
    for (const scrolled of [false, true]) {
      const where = `${size.name}${scrolled ? ', scrolled to the right' : ''}`;
      if (scrolled) await page.$eval('.tablebox', (b) => b.scrollTo(b.scrollWidth, 0));
      const l = await layout();
      assert.ok(l.page, `${where}: the page never scrolls sideways`);
      if (!scrolled) assert.equal(l.fits, size.fits, `${where}: the table fits its box`);
      assert.ok(l.files.every((f) => Math.abs(f.left - l.box.left) < 2), `${where}: the file's column in sight`);
      assert.equal(l.errors.length, 3, `${where}: three errors`);
      for (const e of l.errors) {
        assert.ok(e.left >= l.files[0].right - 1 && e.right <= l.box.right + 1, `${where}: an error in sight ${JSON.stringify(e)}`);
      }
    }
    await page.$eval('.tablebox', (b) => b.scrollTo(0, 0));
    const headings = await page.$$eval('#classtable thead button', (b) => b.map((button) =>
      ({ text: button.textContent, tip: button.title, name: button.getAttribute('aria-label') })));
    for (const h of headings) {
      assert.ok(h.tip.startsWith(h.name + '\n') && h.name !== h.text && h.name.length > h.text.length,
        `${size.name}: the heading ${h.text} has its whole name as its tip`);
    }
    // A student whose verdicts are long.
    await page.click('#classtable tbody.session:nth-of-type(2) tr');
    await page.waitForSelector('#screen[data-shown]');
    await page.locator('#outcomerows tr').nth(2).click();
    await page.waitForTimeout(100);
    if (!size.phone) {
      const cut = await page.evaluate(() => {
        const box = document.getElementById('outcomesbox');
        const right = box.getBoundingClientRect().right;
        return box.scrollWidth > box.clientWidth ||
          Array.from(document.querySelectorAll('#outcomes td.verdict'), (c) => c.getBoundingClientRect().right > right + 1)
            .some(Boolean);
      });
      assert.equal(cut, false, `${size.name}: the verdicts are not cut`);
    }
    await page.screenshot({ path: path.join(outDir, `review-${size.name}.png`), fullPage: true });
    check(size.name);
  }
});
