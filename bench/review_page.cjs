// The review page's speed in headless Chromium: a class of 30 records of
// about 5,000 keys each reviewed (from the files picked to the last row),
// by as many workers as the machine has cores, and the slider over a
// session of about 100,000 keys (from the slider's move to its screen on
// the canvas). The records are real ones: the program's --record of
// scripted sessions.
//
//   node bench/review_page.cjs SITE_DIR NATIVE_VELDAMOR WORK_DIR RUNS
//
// Prints "cores N", "class-site MS", "class-file MS" per run, then
// "slider MS" per move, "steps N" and "screen-bytes N" for the long session.
'use strict';

const { execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const path = require('path');
const { chromium } = require('playwright-core');

const [siteDir, native, work, runsText] = process.argv.slice(2);
const runs = Number(runsText || '3');

// One lesson's round: every exercise and a point moved, about 470 keys.
const round = [
  '2 4 3 ENTER CLICK:100,300 CLICK:200,200 CLICK:300,100 1 + SPACE 5 SPACE 2 SPACE HOME SPACE',
  '3 CLICK:300,100 CLICK:300,300 - SPACE + SPACE n',
  '2 4 3 ENTER CLICK:100,300 CLICK:200,100 CLICK:300,200 1 - SPACE 2 SPACE 4 SPACE 3 SPACE',
  '2 SPACE -*12 HOME SPACE - HOME SPACE 2 + + F3 SPACE',
  '1 4 3 ENTER CLICK:100,100 CLICK:200,200 CLICK:300,300 F4 CLICK:300,300 CLICK:300,100 s',
  'CLICK:100,100 CLICK:100,200 n F9',
].join('\n');

function record(name, rounds, seed) {
  const script = path.join(work, name + '.script');
  fs.writeFileSync(script, `seed:${seed}\nSPACE SPACE SPACE\n` + (round + '\n').repeat(rounds) + '4\n');
  const file = path.join(work, name + '.keys');
  execFileSync(native, ['--headless', '--keys', script, '--record', file, '--dump', path.join(work, name + '.dump')]);
  return file;
}

function serve(dir) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
  const server = http.createServer((request, response) => {
    const name = path.join(dir, path.normalize(decodeURIComponent(request.url.split('?')[0])).replace(/^\/+/, ''));
    fs.readFile(name, (error, data) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
      response.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function open(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForSelector('body[data-ready]');
  return { context, page };
}

(async () => {
  fs.mkdirSync(work, { recursive: true });
  const classFiles = [];
  for (let k = 0; k < 30; k++) classFiles.push(record(`student-${String(k + 1).padStart(2, '0')}`, 11, k + 1));
  const long = record('long', 215, 99);
  const server = await serve(siteDir);
  const targets = [['class-site', `http://127.0.0.1:${server.address().port}/review.html`],
    ['class-file', 'file://' + path.resolve(siteDir, 'veldamor-review.html')]];
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--headless', '--disable-gpu', '--no-first-run'] });
  try {
    const { context: first, page: probe } = await open(browser, targets[0][1]);
    console.log(`cores ${await probe.evaluate(() => navigator.hardwareConcurrency)}`);
    await first.close();
    // The slider first, while no other page's workers are being let go.
    {
      const { context, page } = await open(browser, targets[1][1]);
      await page.setInputFiles('#pickfiles', [long]);
      await page.waitForFunction(() => document.body.dataset.reviewed === '1', null, { timeout: 120000 });
      await page.click('#classtable tbody.session tr');
      await page.waitForSelector('#screen[data-shown="0"]');
      const steps = Number(await page.getAttribute('#slider', 'max'));
      console.log(`steps ${steps}`);
      console.log(`screen-bytes ${await page.getAttribute('#classtable tbody.session', 'data-screen-bytes')}`);
      // Moves far apart, each timed in the page from the input event to the
      // canvas holding that step.
      for (let k = 1; k <= 20; k++) {
        const to = Math.floor((steps * ((k * 7919) % 20 + 0.5)) / 20);
        const ms = await page.evaluate((v) => new Promise((resolve) => {
          const canvas = document.getElementById('screen');
          const slider = document.getElementById('slider');
          const t0 = performance.now();
          const seen = new MutationObserver(() => {
            if (canvas.dataset.shown === String(v)) {
              seen.disconnect();
              resolve(performance.now() - t0);
            }
          });
          seen.observe(canvas, { attributes: true });
          slider.value = String(v);
          slider.dispatchEvent(new Event('input'));
        }), to);
        console.log(`slider ${ms.toFixed(1)}`);
      }
      await context.close();
    }
    for (let run = 0; run < runs; run++) {
      for (const [name, url] of targets) {
        const { context, page } = await open(browser, url);
        const started = Date.now();
        await page.setInputFiles('#pickfiles', classFiles);
        await page.waitForFunction(() => document.body.dataset.reviewed === '30', null, { timeout: 120000, polling: 5 });
        console.log(`${name} ${Date.now() - started}`);
        // A row with an error would be a quicker review of nothing.
        const errors = await page.locator('#classtable .errortext').count();
        if (errors > 0) throw new Error(`${errors} sessions of the class were not reviewed`);
        await context.close();
      }
    }
  } finally {
    await browser.close();
    server.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
