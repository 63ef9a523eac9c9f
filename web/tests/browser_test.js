// The browser tests: both programs' pages in Debian's chromium, driven by
// real key events (the DevTools protocol's Input.dispatchKeyEvent), each
// screen compared cell for cell with the terminal tests' expected screens
// (web-screens prints them) and, for some, the canvas pixel for pixel with
// the font's glyphs.
//
// node browser_test.js GROUP WEB_FOLDER WEB_SCREENS TIEMPORA_DTA FONT_PSF
// GROUP: viewer, pager, menu, touch or offline (their walks), names (the
// pager's ?file= names) or devices (the screen on a phone and a laptop, and
// the ways out of a program that has ended).
'use strict';
const { execFileSync } = require('child_process');
const zlib = require('zlib');
const fs = require('fs');
const path = require('path');
const { startBrowser, keyWaits, serviceWorkerReady } = require('./chromium.js');

const COLUMNS = 80;
// The VGA text mode's 16 colours, by DOS colour number.
const PALETTE = [0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
                 0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff];
const [group, folder, screensProgram, dta, font] = process.argv.slice(2);
if (!fs.existsSync(path.join(folder, 'tiempora.wasm')) || !fs.existsSync(font)) {
  console.error(`no package in ${folder}: run make web first`);
  process.exit(1);
}
const expected = JSON.parse(execFileSync(screensProgram, [dta, font, path.join(folder, 'sample.txt')],
                                         { maxBuffer: 1 << 26, stdio: ['ignore', 'pipe', 'ignore'] }));

const PHONE_SIDEWAYS = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// The middle of the screen's cell at (column, row), in the page's coordinates.
function cellCentre(page, column, row) {
  return page.evaluate((column, row) => {
    const box = document.getElementById('screen').getBoundingClientRect(), rows = window.consoleScreen.rows;
    return { x: box.left + ((column - 0.5) * box.width) / 80, y: box.top + ((row - 0.5) * box.height) / rows };
  }, column, row);
}

// The on-screen key of that accessible name, which must be there and seen.
async function onScreenKey(page, name) {
  const button = await page.$(`::-p-aria([name="${name}"][role="button"])`);
  const box = button && (await button.boundingBox());
  if (!box) throw new Error(`no on-screen key named ${JSON.stringify(name)}`);
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

async function press(page, key) {
  if (key.startsWith('resize:')) {
    const [width, height] = key.slice(7).split(',').map(Number);
    return page.setViewport({ ...page.viewport(), width, height });
  }
  if (key.startsWith('tap:')) {
    const [column, row] = key.slice(4).split(',').map(Number);
    const at = await cellCentre(page, column, row);
    return page.touchscreen.tap(at.x, at.y);
  }
  if (key.startsWith('button:')) {
    const at = await onScreenKey(page, key.slice(7));
    return page.touchscreen.tap(at.x, at.y);
  }
  const parts = key.length > 1 && key.includes('+') ? key.split('+') : [key];
  const modifiers = parts.slice(0, -1);
  for (const m of modifiers) await page.keyboard.down(m);
  await page.keyboard.press(parts[parts.length - 1]);
  for (const m of modifiers.reverse()) await page.keyboard.up(m);
}

function readScreen(page) {
  return page.evaluate(() => {
    const s = window.consoleScreen;
    return { rows: s.rows, cells: Array.from(s.cells || []), bells: s.bells, ended: s.ended,
             text: document.getElementById('screen-text').textContent };
  });
}

function rowText(glyphs, row) {
  return String.fromCodePoint(...glyphs.slice((row - 1) * COLUMNS, row * COLUMNS));
}

// Empty when the page shows `want`; otherwise the rows and the cells that differ.
function differences(want, shown) {
  if (shown.rows !== want.rows) return [`${shown.rows} rows shown, ${want.rows} expected`];
  const glyphs = [], problems = [];
  for (let i = 0; i < want.rows * COLUMNS; ++i) {
    const glyph = expected.cp437[shown.cells[2 * i]], attribute = shown.cells[2 * i + 1];
    glyphs.push(glyph);
    if (glyph !== want.glyphs[i] || attribute !== want.attributes[i])
      problems.push(`column ${(i % COLUMNS) + 1} row ${Math.floor(i / COLUMNS) + 1}: ` +
                    `U+${glyph.toString(16)} colours ${attribute}, expected U+${want.glyphs[i].toString(16)} colours ${want.attributes[i]}`);
  }
  if (!problems.length) {
    // The text layer holds the same screen, a line a row, without trailing blanks.
    let text = '';
    for (let row = 1; row <= want.rows; ++row) text += rowText(want.glyphs, row).replace(/ +$/, '') + '\n';
    return shown.text === text ? [] : [`the text layer holds\n${shown.text}`];
  }
  const rows = [];
  for (let row = 1; row <= want.rows; ++row)
    rows.push(`${String(row).padStart(2)} expected |${rowText(want.glyphs, row)}|\n   shown    |${rowText(glyphs, row)}|`);
  return [...rows, ...problems.slice(0, 20)];
}

// Every pixel of every cell on the canvas against the cell's glyph in its colours.
function pixelDifferences(page) {
  return page.evaluate((fontRows, palette) => {
    const canvas = document.getElementById('screen');
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const s = window.consoleScreen, wrong = [];
    for (let cell = 0; cell < s.rows * 80 && wrong.length < 10; ++cell) {
      const ch = s.cells[2 * cell], attribute = s.cells[2 * cell + 1];
      const column = cell % 80, row = Math.floor(cell / 80);
      for (let y = 0; y < 16; ++y)
        for (let x = 0; x < 8; ++x) {
          const want = fontRows[ch][y] & (0x80 >> x) ? palette[attribute & 15] : palette[(attribute >> 4) & 7];
          const at = ((row * 16 + y) * canvas.width + column * 8 + x) * 4;
          const got = (pixels[at] << 16) | (pixels[at + 1] << 8) | pixels[at + 2];
          if (got !== want || pixels[at + 3] !== 255) {
            wrong.push(`cell ${column + 1},${row + 1} pixel ${x},${y}: ${got.toString(16)}, expected ${want.toString(16)}`);
            y = 16;
            break;
          }
        }
    }
    return wrong;
  }, expected.font, PALETTE);
}

// Serves the walk's files, opens its page, and runs it; throws what failed.
async function runWalk(run, extra, walk) {
  for (const key of Object.keys(extra)) delete extra[key];
  for (const [name, bytes] of Object.entries(walk.files)) extra[name] = bytes === null ? null : Buffer.from(bytes, 'hex');
  if (!walk.menu_page) extra['/ardel.html'] = null;
  const page = await run.browser.newPage();
  await page.setViewport(walk.touch ? PHONE_SIDEWAYS : { width: 640, height: walk.rows * 16 });
  const errors = [];
  page.on('pageerror', error => errors.push(error.message));
  // The screen as the program hands off: read when the page asks for the next
  // program's page. Offline, the service worker answers that, out of the page's sight.
  let atHandOff = null;
  if (!walk.offline) {
    // Straight to the server, where the walk's files are, past the kept copies.
    await page.setBypassServiceWorker(true);
    await page.setRequestInterception(true);
    page.on('request', async request => {
      if (request.method() === 'HEAD' && request.url().endsWith('.html') && !atHandOff) atHandOff = await readScreen(page);
      request.continue();
    });
  }
  try {
    // Keys typed while the program loads wait for it.
    await page.goto(run.base + walk.page, { waitUntil: walk.type_ahead ? 'domcontentloaded' : 'load' });
    if (!walk.type_ahead) await keyWaits(page, 1);
    let pressed = 0;
    for (const [index, step] of walk.steps.entries()) {
      for (const key of step.keys) await press(page, key);
      // A resize is no key: the program takes it in the same wait.
      pressed += step.keys.filter(key => !key.startsWith('resize:')).length;
      await keyWaits(page, pressed + 1);
      await page.waitForFunction(rows => window.consoleScreen.rows === rows, {}, step.screen.rows);
      const problems = differences(step.screen, await readScreen(page));
      if (step.pixels && !problems.length) problems.push(...(await pixelDifferences(page)));
      if (problems.length) throw new Error(`step ${index + 1} (after ${JSON.stringify(step.keys)}):\n${problems.join('\n')}`);
    }
    let last;
    if (walk.hand_off) {
      const navigation = page.waitForNavigation({ timeout: 10000 });
      for (const key of walk.last_keys) await press(page, key);
      await navigation;
      const address = new URL(page.url());
      if (address.pathname + address.search !== walk.hand_off)
        throw new Error(`handed off to ${page.url()}, expected ${walk.hand_off}`);
      const history = await page.evaluate(() => history.length);
      if (history !== 2) throw new Error(`${history} entries in the history: the next page must replace the program's`);
      last = walk.offline ? null : atHandOff;
      // The program started in its place shows its first screen.
      if (walk.then_screen) {
        await keyWaits(page, 1);
        const problems = differences(walk.then_screen, await readScreen(page));
        if (problems.length) throw new Error(`the page handed off to:\n${problems.join('\n')}`);
      }
    } else {
      for (const key of walk.last_keys) await press(page, key);
      await page.waitForFunction(() => window.consoleScreen.ended, { timeout: 10000 });
      if (!page.url().endsWith(walk.page)) throw new Error(`went to ${page.url()} with no hand-off expected`);
      last = await readScreen(page);
    }
    if (errors.length) throw new Error(`uncaught in the page: ${errors.join('; ')}`);
    if (!last) return;
    const problems = differences(walk.last_screen, last);
    if (problems.length) throw new Error(`the last screen:\n${problems.join('\n')}`);
    if (last.bells !== walk.bells) throw new Error(`${last.bells} bells rung, expected ${walk.bells}`);
  } finally {
    await page.close();
  }
}

// The pager hands off as soon as its page has loaded; the menu's page is
// then waited for until its program waits for a key, since Chromium may
// never answer a page closed in the middle of a navigation.
async function handedOff(page) {
  for (let tries = 0; tries < 200 && !page.url().includes('/ardel.html'); ++tries)
    await new Promise(resolve => setTimeout(resolve, 50));
  if (page.url().includes('/ardel.html')) await keyWaits(page, 1);
}

// Names the pager's page must refuse without asking for them, and one that
// is plain but missing: each is "Can't find file NAME", then the hand-off.
async function runNames(run, requests) {
  const port = new URL(run.base).port;
  // The service worker installed first, so that the only requests left are the page's.
  const first = await run.browser.newPage();
  await first.goto(run.base + 'index.html');
  await serviceWorkerReady(first);
  await first.close();
  const ownFiles = ['/pager.html', '/pager.js', '/pager.wasm', '/ardel.html', '/ardel.js', '/ardel.wasm', '/favicon.ico', '/sw.js',
                    '/manifest.webmanifest', '/icon-192.png'];
  const names = ['../sample.txt', '..', '.', '/etc/passwd', '/dev/null', 'sub/sample.txt', 'sub\\sample.txt', 'a..b',
                 `http://127.0.0.1:${port}/sample.txt`, `//127.0.0.1:${port}/sample.txt`, 'missing.txt', ''];
  for (const name of names) {
    stage = `at the name ${JSON.stringify(name)}`;
    const page = await run.browser.newPage();
    await page.setBypassServiceWorker(true);
    const said = [];
    page.on('console', message => said.push(message.text()));
    requests.length = 0;
    // The program may hand off before the page's load event, never before its script ran.
    await page.goto(`${run.base}pager.html?file=${encodeURIComponent(name)}`, { waitUntil: 'domcontentloaded' });
    await handedOff(page);
    const address = new URL(page.url());
    if (address.pathname !== '/ardel.html' || address.search !== '?args=ardel.exe,two')
      throw new Error(`${JSON.stringify(name)}: went to ${page.url()}`);
    if (!said.includes(`Can't find file ${name}`)) throw new Error(`${JSON.stringify(name)}: said ${JSON.stringify(said)}`);
    const asked = requests.filter(path => !ownFiles.includes(path));
    const plain = name === 'missing.txt' ? ['/missing.txt'] : [];
    if (JSON.stringify(asked) !== JSON.stringify(plain)) throw new Error(`${JSON.stringify(name)}: asked for ${asked}`);
    await page.close();
  }
}

// The pixels of a PNG of 8-bit RGB or RGBA, as puppeteer's screenshots are.
function decodePng(png) {
  let width = 0, height = 0, channels = 0;
  const packed = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at), type = png.toString('latin1', at + 4, at + 8);
    const data = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      [width, height] = [data.readUInt32BE(0), data.readUInt32BE(4)];
      if (data[8] !== 8 || (data[9] !== 2 && data[9] !== 6) || data[12]) throw new Error('a PNG of another kind');
      channels = data[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      packed.push(data);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(packed)), stride = width * channels, pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = y * (stride + 1) + 1, out = y * stride;
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? pixels[out + x - channels] : 0, b = y ? pixels[out - stride + x] : 0;
      const c = x >= channels && y ? pixels[out - stride + x - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predicted = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      pixels[out + x] = (raw[line + x] + predicted) & 255;
    }
  }
  return { width, height, channels, pixels };
}

// The cells of the screen shot that show a colour other than their own two:
// blurred by scaling, or covered. Each cell's outermost device pixels are
// left out, where rounding may give them to the next cell.
function unsharpCells(image, shown, ratio) {
  const left = Math.round(shown.box.left * ratio), top = Math.round(shown.box.top * ratio);
  const width = Math.round(shown.box.width * ratio), height = Math.round(shown.box.height * ratio);
  const wrong = [];
  for (let cell = 0; cell < shown.rows * COLUMNS && wrong.length < 10; ++cell) {
    const column = cell % COLUMNS, row = Math.floor(cell / COLUMNS), attribute = shown.cells[2 * cell + 1];
    const colours = [PALETTE[attribute & 15], PALETTE[(attribute >> 4) & 7]];
    const x0 = left + Math.ceil((column * width) / COLUMNS) + 1, x1 = left + Math.floor(((column + 1) * width) / COLUMNS) - 1;
    const y0 = top + Math.ceil((row * height) / shown.rows) + 1, y1 = top + Math.floor(((row + 1) * height) / shown.rows) - 1;
    search: for (let y = y0; y < y1; ++y)
      for (let x = x0; x < x1; ++x) {
        const at = (y * image.width + x) * image.channels, pixels = image.pixels;
        const colour = (pixels[at] << 16) | (pixels[at + 1] << 8) | pixels[at + 2];
        if (!colours.includes(colour)) {
          wrong.push(`cell ${column + 1},${row + 1}: ${colour.toString(16)} at device pixel ${x},${y}`);
          break search;
        }
      }
  }
  return wrong;
}

// Where the page put the screen and the on-screen keys, in CSS pixels.
function layoutOf(page) {
  return page.evaluate(() => {
    const rect = element => {
      const r = element.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
    };
    const keys = document.getElementById('keys');
    return { box: rect(document.getElementById('screen')), keys: rect(keys), keysShown: getComputedStyle(keys).display !== 'none',
             rows: window.consoleScreen.rows, cells: Array.from(window.consoleScreen.cells),
             width: window.innerWidth, height: window.innerHeight };
  });
}

async function openProgram(run, address, viewport) {
  const page = await run.browser.newPage();
  await page.setViewport(viewport);
  await page.setBypassServiceWorker(true);
  const errors = [];
  page.on('pageerror', error => errors.push(error.message));
  await page.goto(run.base + address);
  await keyWaits(page, 1);
  return { page, errors };
}

const PHONE_UPRIGHT = { ...PHONE_SIDEWAYS, width: 390, height: 844 };
const DEVICES = [
  ['a phone held sideways', PHONE_SIDEWAYS, PHONE_UPRIGHT],
  ['a phone held upright', PHONE_UPRIGHT, PHONE_SIDEWAYS],
  ['a 1366 x 768 laptop', { width: 1366, height: 768, deviceScaleFactor: 1 }, { width: 1024, height: 600, deviceScaleFactor: 1 }],
];

// The viewer's menu on the device, turned to it from another shape (a phone
// rotated, a laptop's window made larger): all of it and the on-screen keys
// in sight, cells that use the room and keep their two colours.
async function fitsTheDevice(run, viewport, before) {
  const { page } = await openProgram(run, 'tiempora.html', before);
  try {
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter');
    await keyWaits(page, 3);
    await page.setViewport(viewport);
    await page.waitForFunction(() => new Promise(resolve => requestAnimationFrame(() => resolve(true))));
    const shown = await layoutOf(page), { box, keys } = shown, problems = [];
    const inside = r => r.left >= -0.01 && r.top >= -0.01 && r.right <= shown.width + 0.01 && r.bottom <= shown.height + 0.01;
    if (!inside(box)) problems.push(`the screen ${JSON.stringify(box)} leaves the ${shown.width} x ${shown.height} window`);
    if (shown.keysShown !== Boolean(viewport.hasTouch)) problems.push(`on-screen keys shown: ${shown.keysShown}`);
    if (shown.keysShown && (!inside(keys) || keys.top < box.bottom - 0.01)) problems.push(`the keys ${JSON.stringify(keys)} are out of sight or over the screen`);
    const keysHeight = shown.keysShown ? keys.height : 0;
    const largest24 = Math.min(shown.width / COLUMNS, (shown.height - keysHeight) / 24 / 2);
    const cellWidth = box.width / COLUMNS, cellHeight = box.height / shown.rows;
    if (cellWidth < 0.85 * largest24) problems.push(`cells ${cellWidth.toFixed(2)} px wide, under 85 % of ${largest24.toFixed(2)}`);
    if (!viewport.hasTouch) {
      if (cellHeight < 24) problems.push(`cells ${cellHeight.toFixed(2)} px tall`);
      if (box.height < shown.height - 1 && box.width < shown.width - 1) problems.push('the screen fills neither side');
    }
    const image = decodePng(Buffer.from(await page.screenshot({ type: 'png' })));
    problems.push(...unsharpCells(image, shown, viewport.deviceScaleFactor));
    if (problems.length) throw new Error(problems.join('\n'));
  } finally {
    await page.close();
  }
}

// Ctrl-C ends the pager at either prompt: the page says so, and Enter goes
// back to the menu page; without one, the program ended there starts again.
async function endsWithAWayBack(run, extra, { address, keys, menuPage, goesTo }) {
  for (const key of Object.keys(extra)) delete extra[key];
  extra['/text.txt'] = Buffer.from(Array.from({ length: 60 }, (_, i) => `line ${i + 1}\r\n`).join(''));
  if (!menuPage) extra['/ardel.html'] = null;
  const { page, errors } = await openProgram(run, address, { width: 640, height: 400 });
  try {
    for (const key of keys) await press(page, key);
    await page.waitForFunction(() => window.consoleScreen.ended);
    const bar = await page.evaluate(() => ({
      shown: !document.getElementById('ended').hidden,
      back: !document.getElementById('back').hidden, again: !document.getElementById('again').hidden,
    }));
    if (!bar.shown || bar.back !== menuPage || !bar.again) throw new Error(`the ending shows ${JSON.stringify(bar)}`);
    const navigation = page.waitForNavigation();
    await page.keyboard.press('Enter');
    await navigation;
    if (!new URL(page.url()).pathname.endsWith(goesTo)) throw new Error(`Enter went to ${page.url()}`);
    if (!menuPage) await keyWaits(page, 1);  // the program again, waiting for its first key
    if (errors.length) throw new Error(`uncaught in the page: ${errors.join('; ')}`);
  } finally {
    await page.close();
  }
}

// The copy button puts the screen's text on the clipboard.
async function copiesTheText(run) {
  await run.browser.defaultBrowserContext().overridePermissions(run.base.replace(/\/$/, ''),
                                                                  ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  const { page } = await openProgram(run, 'tiempora.html', { width: 1366, height: 768 });
  try {
    const at = await onScreenKey(page, 'Copy text');
    await page.mouse.click(at.x, at.y);
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    const text = await page.evaluate(() => document.getElementById('screen-text').textContent);
    if (copied !== text || !copied.includes('There are fifteen tenses of verbs in Spanish.'))
      throw new Error(`copied ${JSON.stringify(copied.slice(0, 200))}`);
  } finally {
    await page.close();
  }
}

// The package can be added to a home screen: Chromium finds nothing missing,
// and each icon is the size the manifest says, drawn in the panel's VGA
// colours alone (blue, black, light grey and red), with no blending.
async function installable(run) {
  const page = await run.browser.newPage();
  try {
    await page.goto(run.base + 'index.html');
    await serviceWorkerReady(page);
    const client = await page.createCDPSession();
    const { installabilityErrors } = await client.send('Page.getInstallabilityErrors');
    if (installabilityErrors.length) throw new Error(`not installable: ${JSON.stringify(installabilityErrors)}`);
    const manifest = JSON.parse(fs.readFileSync(path.join(folder, 'manifest.webmanifest'), 'utf8'));
    if (!['standalone', 'fullscreen'].includes(manifest.display)) throw new Error(`display ${manifest.display}`);
    const panelColours = [1, 0, 7, 4].map(colour => PALETTE[colour]);
    for (const icon of manifest.icons) {
      const image = decodePng(fs.readFileSync(path.join(folder, icon.src)));
      if (`${image.width}x${image.height}` !== icon.sizes) throw new Error(`${icon.src} is ${image.width}x${image.height}`);
      const seen = new Set();
      for (let at = 0; at < image.pixels.length; at += image.channels)
        seen.add((image.pixels[at] << 16) | (image.pixels[at + 1] << 8) | image.pixels[at + 2]);
      const colours = [...seen].sort();
      if (JSON.stringify(colours) !== JSON.stringify([...panelColours].sort()))
        throw new Error(`${icon.src} has the colours ${colours.map(c => c.toString(16))}`);
    }
  } finally {
    await page.close();
  }
}

const DEVICE_CHECKS = [
  ['the package can be added to a home screen', run => installable(run)],
  ...DEVICES.map(([name, viewport, before]) => [`the screen fits ${name}, sharp`, run => fitsTheDevice(run, viewport, before)]),
  ['Ctrl-C at the More prompt', (run, extra) => endsWithAWayBack(run, extra,
    { address: 'pager.html?file=text.txt', keys: ['Control+c'], menuPage: true, goesTo: '/ardel.html' })],
  ['Ctrl-C at the End prompt', (run, extra) => endsWithAWayBack(run, extra,
    { address: 'pager.html?file=text.txt', keys: [' ', ' ', 'Control+c'], menuPage: true, goesTo: '/ardel.html' })],
  ['a failed hand-off', (run, extra) => endsWithAWayBack(run, extra,
    { address: 'tiempora.html', keys: ['Enter', 'Escape'], menuPage: false, goesTo: '/tiempora.html' })],
  ['the copy button', run => copiesTheText(run)],
];

// One visit to each page while the server is up, until the service worker has
// kept the folder; then the server stops and refuses every connection.
async function visitOnceThenStopServer(run) {
  const page = await run.browser.newPage();
  for (const address of ['index.html', 'tiempora.html', 'pager.html?file=sample.txt']) {
    await page.goto(run.base + address);
    await serviceWorkerReady(page);
  }
  await page.close();
  await run.stopServer();
}

// What the test is doing, said if it is still at it when the watchdog bites.
let stage = 'starting chromium';
const WATCHDOG_MS = 240000;
setTimeout(() => {
  console.log(`FAILED: still ${stage} after ${WATCHDOG_MS / 1000} s`);
  process.exit(1);
}, WATCHDOG_MS).unref();

async function main() {
  const extra = {}, requests = [];
  const run = await startBrowser(folder, extra, undefined, path => requests.push(path));
  let failed = 0, passed = 0;
  const report = (name, error) => {
    if (error) ++failed; else ++passed;
    console.log(`${error ? 'FAILED' : 'passed'}: ${name}${error ? '\n' + (error.stack || error) : ''}`);
  };
  try {
    if (group === 'names') {
      await runNames(run, requests).then(() => report('refused names'), error => report('refused names', error));
    } else if (group === 'devices') {
      for (const [name, check] of DEVICE_CHECKS) {
        stage = `at ${name}`;
        await check(run, extra).then(() => report(name), error => report(name, error));
      }
    } else {
      if (group === 'offline') await visitOnceThenStopServer(run);
      const walks = expected.walks.filter(walk => walk.name.startsWith(group + ':'));
      if (!walks.length) throw new Error(`no walks in group ${group}`);
      for (const walk of walks) {
        stage = `on the walk ${walk.name}`;
        await runWalk(run, extra, walk).then(() => report(walk.name), error => report(walk.name, error));
      }
    }
  } finally {
    stage = 'closing chromium';
    await run.close();
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main().catch(error => {
  console.error(error);
  process.exit(1);
});
