// The browser tests: both programs' pages in Debian's chromium, driven by
// real key events (the DevTools protocol's Input.dispatchKeyEvent), each
// screen compared cell for cell with the terminal tests' expected screens
// (web-screens prints them) and, for some, the canvas pixel for pixel with
// the font's glyphs.
//
// node browser_test.js GROUP WEB_FOLDER WEB_SCREENS TIEMPORA_DTA FONT_PSF
// GROUP: viewer, pager or menu (their walks), or names (the pager's ?file=
// names).
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { startBrowser, keyWaits } = require('./chromium.js');

const COLUMNS = 80;
// The VGA text mode's 16 colours, by DOS colour number.
const PALETTE = [0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
                 0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff];
const [group, folder, screensProgram, dta, font] = process.argv.slice(2);
if (!fs.existsSync(path.join(folder, 'tiempora.wasm')) || !fs.existsSync(font)) {
  console.error(`no package in ${folder}: run make web first`);
  process.exit(1);
}
const expected = JSON.parse(execFileSync(screensProgram, [dta, font, path.join(folder, 'sample.txt')], { maxBuffer: 1 << 26, stdio: ['ignore', 'pipe', 'ignore'] }));

async function press(page, key) {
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
  await page.setViewport({ width: 640, height: walk.rows * 16 });
  // The screen as the program hands off: read when the page asks for the next program's page.
  let atHandOff = null;
  await page.setRequestInterception(true);
  page.on('request', async request => {
    if (request.method() === 'HEAD' && request.url().endsWith('.html') && !atHandOff) atHandOff = await readScreen(page);
    request.continue();
  });
  try {
    // Keys typed while the program loads wait for it.
    await page.goto(run.base + walk.page, { waitUntil: walk.type_ahead ? 'domcontentloaded' : 'load' });
    if (!walk.type_ahead) await keyWaits(page, 1);
    let pressed = 0;
    for (const [index, step] of walk.steps.entries()) {
      for (const key of step.keys) await press(page, key);
      pressed += step.keys.length;
      await keyWaits(page, pressed + 1);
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
      last = atHandOff;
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
    const problems = differences(walk.last_screen, last);
    if (problems.length) throw new Error(`the last screen:\n${problems.join('\n')}`);
    if (last.bells !== walk.bells) throw new Error(`${last.bells} bells rung, expected ${walk.bells}`);
  } finally {
    await page.close();
  }
}

// The pager hands off as soon as its page has loaded.
async function handedOff(page) {
  for (let tries = 0; tries < 200 && !page.url().includes('/ardel.html'); ++tries)
    await new Promise(resolve => setTimeout(resolve, 50));
}

// Names the pager's page must refuse without asking for them, and one that
// is plain but missing: each is "Can't find file NAME", then the hand-off.
async function runNames(run, requests) {
  const port = new URL(run.base).port;
  const names = ['../sample.txt', '..', '.', '/etc/passwd', '/dev/null', 'sub/sample.txt', 'sub\\sample.txt', 'a..b',
                 `http://127.0.0.1:${port}/sample.txt`, `//127.0.0.1:${port}/sample.txt`, 'missing.txt', ''];
  for (const name of names) {
    stage = `at the name ${JSON.stringify(name)}`;
    const page = await run.browser.newPage();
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
    const asked = requests.filter(path => !['/pager.html', '/pager.js', '/pager.wasm', '/ardel.html', '/ardel.js', '/ardel.wasm', '/favicon.ico'].includes(path));
    const plain = name === 'missing.txt' ? ['/missing.txt'] : [];
    if (JSON.stringify(asked) !== JSON.stringify(plain)) throw new Error(`${JSON.stringify(name)}: asked for ${asked}`);
    await page.close();
  }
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
    } else {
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
