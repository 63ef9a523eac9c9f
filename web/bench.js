// The package in a browser, for make bench: page load to the first screen,
// key press to the frame drawn, and the folder's gzipped size, in Debian's
// chromium on this machine. Prints a Markdown section and writes it to
// RESULTS_FILE.
// node web/bench.js WEB_FOLDER RESULTS_FILE
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { startBrowser, keyWaits } = require('./tests/chromium.js');

const LOADS = 20, KEY_ROUNDS = 50;
const GOALS = { loadMs: 100, keyMs: 16, gzipKb: 150 };

const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const max = values => Math.max(...values);
const ms = value => value.toFixed(1);

// From the start of the navigation (the page's time origin) to the program's
// first frame on the canvas.
async function loadTimes(run, page, address) {
  const times = [];
  for (let i = 0; i < LOADS; ++i) {
    await page.goto(run.base + address);
    await keyWaits(page, 1);
    times.push(await page.evaluate(() => window.consoleScreen.firstFrameAt));
  }
  return times;
}

// From the key event to the frame drawn, both timed inside the page.
async function keyTimes(page, keys) {
  const times = [];
  let waits = await page.evaluate(() => window.consoleScreen.keyWaits);
  for (let round = 0; round < KEY_ROUNDS; ++round)
    for (const key of keys) {
      await page.keyboard.press(key);
      await keyWaits(page, ++waits);
      times.push(await page.evaluate(() => window.consoleScreen.lastFrameAt - window.consoleScreen.lastKeyAt));
    }
  return times;
}

function gzippedSizes(folder) {
  return fs.readdirSync(folder).filter(name => fs.statSync(path.join(folder, name)).isFile()).map(name => {
    const bytes = fs.readFileSync(path.join(folder, name));
    return { name, bytes: bytes.length, gzipped: zlib.gzipSync(bytes, { level: 9 }).length };
  });
}

async function main() {
  const [folder, resultsFile] = process.argv.slice(2);
  if (!folder || !resultsFile) throw new Error('usage: node web/bench.js WEB_FOLDER RESULTS_FILE');
  const started = new Date();
  const pages = 40;
  let text = '';
  for (let i = 1; i <= pages * 24; ++i) text += `line ${i}\r\n`;
  const run = await startBrowser(folder, { '/bench.txt': Buffer.from(text) });
  const page = await run.browser.newPage();
  let viewerLoad, pagerLoad, menuKeys, pageKeys, version;
  try {
    viewerLoad = await loadTimes(run, page, 'tiempora.html');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter');
    await keyWaits(page, 3);
    menuKeys = await keyTimes(page, ['b', 'Enter']);  // a form screen, then the menu again
    pagerLoad = await loadTimes(run, page, 'pager.html?file=bench.txt');
    pageKeys = [];
    for (let round = 0; round < 5; ++round) {
      await page.goto(run.base + 'pager.html?file=bench.txt');
      await keyWaits(page, 1);
      let waits = 1;
      for (let p = 1; p < pages; ++p) {
        await page.keyboard.press(' ');
        await keyWaits(page, ++waits);
        pageKeys.push(await page.evaluate(() => window.consoleScreen.lastFrameAt - window.consoleScreen.lastKeyAt));
      }
    }
    version = (await run.browser.version()).split('/').pop();
  } finally {
    await run.close();
  }
  const sizes = gzippedSizes(folder);
  const totalGzip = sizes.reduce((sum, file) => sum + file.gzipped, 0) / 1000;
  const out = [];
  const when = started.toISOString().slice(0, 16).replace('T', ' ');
  out.push('## The package in a browser', '');
  out.push(`Measured by \`make bench\` (web/bench.js) on ${when} UTC; ${os.cpus().length} processors.`, '');
  out.push(`Debian's chromium ${version}, headless, on this machine; the folder served from 127.0.0.1. ` +
           `Load: ${LOADS} loads of each page, from the start of the navigation to the first frame on the canvas. ` +
           'Key: from the page\'s key event to the frame drawn on the canvas, both timed in the page.', '');
  out.push('| measure | median | max | goal |', '|---|---|---|---|');
  out.push(`| viewer: load to first screen (ms) | ${ms(median(viewerLoad))} | ${ms(max(viewerLoad))} | ≤ ${GOALS.loadMs} |`);
  out.push(`| pager: load to first page (ms) | ${ms(median(pagerLoad))} | ${ms(max(pagerLoad))} | ≤ ${GOALS.loadMs} |`);
  out.push(`| viewer: key to frame, menu and form screens (ms, ${menuKeys.length} keys) | ${ms(median(menuKeys))} | ${ms(max(menuKeys))} | ≤ ${GOALS.keyMs} |`);
  out.push(`| pager: key to next page (ms, ${pageKeys.length} keys) | ${ms(median(pageKeys))} | ${ms(max(pageKeys))} | ≤ ${GOALS.keyMs} |`);
  out.push('', '| file | bytes | gzipped (-9) |', '|---|---|---|');
  for (const file of sizes) out.push(`| ${file.name} | ${file.bytes} | ${file.gzipped} |`);
  out.push(`| all, both programs and the font | | ${totalGzip.toFixed(1)} KB (goal ≤ ${GOALS.gzipKb} KB) |`);
  const met = max(viewerLoad) <= GOALS.loadMs && max(pagerLoad) <= GOALS.loadMs && median(menuKeys) <= GOALS.keyMs &&
              median(pageKeys) <= GOALS.keyMs && totalGzip <= GOALS.gzipKb;
  out.push('', met ? 'Every goal met.' : 'A goal was missed.');
  const results = out.join('\n') + '\n';
  process.stdout.write(results);
  fs.writeFileSync(resultsFile, results);
  console.error(`web bench: written to ${resultsFile}`);
}

main().catch(error => {
  console.error(error);
  process.exit(1);
});
