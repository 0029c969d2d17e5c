// Time from navigation to the first frame of the title screen in headless
// Chromium: the first putImageData of the canvas that holds a pixel that is
// not black, in milliseconds of performance.now() (which counts from the
// start of the navigation). Each run has a fresh browser context, so nothing
// is cached between runs.
//
//   node bench/browser_first_frame.cjs SITE_DIR RUNS
//
// Prints "site MS" per run for SITE_DIR/index.html served over HTTP, and
// "file MS" per run for SITE_DIR/veldamor.html opened from file://.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const { chromium } = require('playwright-core');

const [siteDir, runsText] = process.argv.slice(2);
const runs = Number(runsText || '3');
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

function serve(dir) {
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

// Runs in the page before its own scripts.
function hookCanvas() {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
    const result = put.call(this, image, ...rest);
    if (window.firstFrameMs === undefined) {
      const data = image.data;
      for (let i = 0; i < data.length; i += 4) {
        if (data[i] | data[i + 1] | data[i + 2]) {
          window.firstFrameMs = performance.now();
          break;
        }
      }
    }
    return result;
  };
}

async function firstFrame(browser, url) {
  const context = await browser.newContext();
  try {
    const page = await context.newPage();
    await page.addInitScript(hookCanvas);
    await page.goto(url);
    await page.waitForFunction(() => window.firstFrameMs !== undefined, null, { timeout: 20000 });
    return await page.evaluate(() => window.firstFrameMs);
  } finally {
    await context.close();
  }
}

(async () => {
  const server = await serve(siteDir);
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true });
  try {
    const site = `http://127.0.0.1:${server.address().port}/index.html?seed=1`;
    const single = 'file://' + path.resolve(siteDir, 'veldamor.html') + '?seed=1';
    // One unmeasured load, so that the first run does not pay for starting
    // the browser's processes.
    await firstFrame(browser, site);
    for (let i = 0; i < runs; i++) console.log('site ' + (await firstFrame(browser, site)).toFixed(1));
    for (let i = 0; i < runs; i++) console.log('file ' + (await firstFrame(browser, single)).toFixed(1));
  } finally {
    await browser.close();
    server.close();
  }
})().catch((error) => {
  console.error('browser_first_frame: ' + error.message);
  process.exit(1);
});
