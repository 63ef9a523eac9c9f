// The page's side of the browser console (console/web/web.cc) and of the
// hand-off (handoff/handoff_web.cc), built into each program's .js ahead of
// the program. The page sets Module.package: fileFromAddress (the program's
// one argument is the page's ?file=NAME, fetched before it starts) and
// fetchBeforeKeys (names fetched while the program starts, in place before
// it gets its first key). Only plain names inside the package folder can be
// opened: no slash, no "..", no other site.
//
// The screen is scaled to the room the page gives it, by any factor, with
// nearest-neighbour sampling (each cell stays its two colours), placed on
// whole device pixels. Taps and clicks on it are keys, from the table the
// program's current screen declares (console/taps.h); on touch devices a
// row of on-screen keys sends the keyboard's keys. When a program ends
// without handing off, the page says so and offers a way back.
var webConsole = (function () {
  const settings = Module['package'] || {};
  const stage = document.getElementById('stage');
  const consoleBox = document.getElementById('console');
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const textLayer = document.getElementById('screen-text');
  const cursor = document.getElementById('cursor');
  const PACKAGE = '/package';
  const ENOENT = 44;  // in the numbering of emscripten's C library
  const CELL_WIDTH = 8, CELL_HEIGHT = 16, COLUMNS = 80, ROWS = 25, MAX_ROWS = 255;
  const SCREEN_WIDTH = COLUMNS * CELL_WIDTH;

  // What the page shows, for tests and measurements.
  const screen = {
    rows: 0, cells: null, cursorX: 1, cursorY: 1, frames: 0, bells: 0, keyWaits: 0,
    ended: false, handOff: null, firstFrameAt: 0, lastKeyAt: 0, lastFrameAt: 0, menuMissing: false,
  };
  window.consoleScreen = screen;

  // Keys typed, as the program's keys (code | scan << 8), and its wait for one.
  const keys = [];
  let keyWaiter = null;
  // Keys typed while the program loads wait for it, as in a PC's keyboard buffer.
  let earlyKeys = [];

  // A key event as the program's key, or -1 for none.
  function pcKey(key, modifiers) {
    stringToUTF8(key, Module['_web_key_buffer'](), 32);
    return Module['_web_key_code'](modifiers);
  }

  function plainName(name) {
    return name !== '' && name !== '.' && !/[\/\\]/.test(name) && !name.includes('..');
  }

  function fetchFile(name) {
    return fetch(encodeURIComponent(name), { mode: 'same-origin', cache: 'no-cache' })
      .then(response => (response.ok ? response.arrayBuffer() : null))
      .catch(() => null)
      .then(bytes => [name, bytes]);
  }

  function store([name, bytes]) {
    try {
      if (bytes) FS.writeFile(PACKAGE + '/' + name, new Uint8Array(bytes));
    } catch (e) {}  // not stored: the program finds no such file
  }

  let packageMade;
  const packageReady = new Promise(resolve => { packageMade = resolve; });
  const startFetches = [];
  if (settings.fileFromAddress) {
    const name = new URLSearchParams(location.search).get('file');
    Module['arguments'] = name === null ? [] : [name];
    if (name !== null && plainName(name)) startFetches.push(fetchFile(name));
  }
  const keyFiles = Promise.all([packageReady, ...(settings.fetchBeforeKeys || []).map(fetchFile)])
    .then(([, ...files]) => files.forEach(store));

  // A program that opens no file (the menu) is built without a file system;
  // one with it has FS by the time it runs.
  const hasFiles = () => typeof FS !== 'undefined';

  Module['preRun'] = [function () {
    if (!hasFiles()) return packageMade();
    FS.mkdir(PACKAGE);
    FS.chdir(PACKAGE);
    packageMade();
    if (!startFetches.length) return;
    addRunDependency('package-files');
    Promise.all(startFetches).then(files => {
      files.forEach(store);
      removeRunDependency('package-files');
    });
  }];

  // The program opens nothing outside the package folder's own files.
  Module['onRuntimeInitialized'] = function () {
    const open = hasFiles() ? FS.open : null;
    if (open) FS.open = function (path, flags, mode) {
      if (typeof path === 'string') {
        const resolved = PATH_FS.resolve(path);
        if (resolved.slice(0, PACKAGE.length + 1) !== PACKAGE + '/' || resolved.indexOf('/', PACKAGE.length + 1) >= 0)
          throw new FS.ErrnoError(ENOENT);
      }
      return open.apply(FS, arguments);
    };
    earlyKeys.forEach(([key, modifiers]) => {
      const packed = pcKey(key, modifiers);
      if (packed >= 0) keys.push(packed);
    });
    earlyKeys = [];
  };

  // The room for the screen and the scale at which `rows` rows fill it, in
  // device pixels.
  function room(rows) {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.floor(stage.clientWidth * ratio), height = Math.floor(stage.clientHeight * ratio);
    return { ratio, width, height, scale: Math.min(width / SCREEN_WIDTH, height / (rows * CELL_HEIGHT)) };
  }

  // The rows the room holds at the scale at which 25 fill it: 25 where the
  // height limits, more where the width does.
  function roomRows() {
    const { height, scale } = room(ROWS);
    const rows = Math.floor(height / (CELL_HEIGHT * scale) + 1e-9);
    return Math.min(MAX_ROWS, Math.max(ROWS, rows || ROWS));
  }

  // The scale the canvas is shown at, in device pixels a font pixel.
  const placed = { scaleX: 0, scaleY: 0, ratio: 1 };
  function fit() {
    if (!screen.rows) return;
    const { ratio, width, height, scale } = room(screen.rows);
    const shownWidth = Math.max(1, Math.floor(SCREEN_WIDTH * scale));
    const shownHeight = Math.max(1, Math.floor(screen.rows * CELL_HEIGHT * scale));
    placed.scaleX = shownWidth / SCREEN_WIDTH;
    placed.scaleY = shownHeight / (screen.rows * CELL_HEIGHT);
    placed.ratio = ratio;
    canvas.style.width = shownWidth / ratio + 'px';
    canvas.style.height = shownHeight / ratio + 'px';
    consoleBox.style.left = Math.floor((width - shownWidth) / 2) / ratio + 'px';
    consoleBox.style.top = Math.floor((height - shownHeight) / 2) / ratio + 'px';
    placeCursor();
  }
  // A window that changes size rescales the screen at once; where it now
  // holds another number of rows, the program's key wait is told (RESIZED).
  const RESIZED = -2;
  let resized = false, lastWaitResized = false;
  window.addEventListener('resize', () => {
    fit();
    if (!screen.rows || screen.ended || roomRows() === screen.rows) return;
    if (!answerWait(RESIZED)) resized = true;
  });

  // Answers the program's key wait, if it waits: false when it does not.
  function answerWait(value) {
    if (!keyWaiter) return false;
    const wake = keyWaiter;
    keyWaiter = null;
    wake(value);
    return true;
  }

  // A key for the program (code | scan << 8): to its wait, or queued.
  function deliver(packed) {
    if (packed < 0 || screen.ended) return false;
    screen.lastKeyAt = performance.now();
    if (!answerWait(packed)) keys.push(packed);
    return true;
  }

  // A key event's key value and modifier bits, or an on-screen key's.
  function sendKey(key, modifiers) {
    if (!runtimeInitialized) {
      earlyKeys.push([key, modifiers]);
      return true;
    }
    return deliver(pcKey(key, modifiers));
  }

  // The cursor: the two bottom pixel rows of its cell but one, on the device
  // pixels the scaled canvas gives those font pixels.
  const CURSOR_TOP = 14, CURSOR_BOTTOM = 16;
  function placeCursor(colour) {
    const shown = screen.cursorX >= 1 && screen.cursorX <= COLUMNS && screen.cursorY >= 1 && screen.cursorY <= screen.rows;
    cursor.style.display = shown && !screen.ended ? 'block' : 'none';
    if (!shown || !placed.scaleX) return;
    const across = font => Math.round(font * placed.scaleX) / placed.ratio;
    const down = font => Math.round(font * placed.scaleY) / placed.ratio;
    const x = (screen.cursorX - 1) * CELL_WIDTH, y = (screen.cursorY - 1) * CELL_HEIGHT;
    cursor.style.left = across(x) + 'px';
    cursor.style.width = across(x + CELL_WIDTH) - across(x) + 'px';
    cursor.style.top = down(y + CURSOR_TOP) + 'px';
    cursor.style.height = down(y + CURSOR_BOTTOM) - down(y + CURSOR_TOP) + 'px';
    if (colour !== undefined) cursor.style.background = '#' + colour.toString(16).padStart(6, '0');
  }

  window.addEventListener('keydown', event => {
    if (screen.ended) {
      if (event.key === 'Enter' || event.key === 'Escape') {
        event.preventDefault();
        wayBack();
      }
      return;
    }
    const modifiers = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0);
    if (sendKey(event.key, modifiers)) event.preventDefault();
  });

  // A tap or a click on the screen: the key its cell gives on this screen.
  consoleBox.addEventListener('click', event => {
    if (screen.ended) return wayBack();
    if (!runtimeInitialized || !screen.rows) return;
    const box = canvas.getBoundingClientRect();
    const column = Math.floor(((event.clientX - box.left) / box.width) * COLUMNS) + 1;
    const row = Math.floor(((event.clientY - box.top) / box.height) * screen.rows) + 1;
    if (column >= 1 && column <= COLUMNS && row >= 1 && row <= screen.rows) deliver(Module['_web_tap_key'](column, row));
  });

  // The on-screen keys send the keyboard's keys; they never take the focus.
  document.querySelectorAll('[data-key]').forEach(button => {
    button.addEventListener('mousedown', event => event.preventDefault());
    button.addEventListener('click', () => sendKey(button.dataset.key, 0));
  });

  // The screen's text to the clipboard, for devices without Select All.
  function copyText() {
    const text = textLayer.textContent;
    if (navigator.clipboard && navigator.clipboard.writeText)
      return navigator.clipboard.writeText(text).catch(() => copyBySelection());
    copyBySelection();
  }
  function copyBySelection() {
    const range = document.createRange();
    range.selectNodeContents(textLayer);
    const selection = window.getSelection();
    selection.removeAllRanges();
    selection.addRange(range);
    try { document.execCommand('copy'); } catch (e) {}
  }
  document.querySelectorAll('[data-copy]').forEach(button => {
    button.addEventListener('mousedown', event => event.preventDefault());
    button.addEventListener('click', copyText);
  });

  // After the program has ended: the menu page where there is one, else the
  // program again.
  const ended = document.getElementById('ended'), back = document.getElementById('back');
  function wayBack() {
    if (screen.menuMissing) location.reload();
    else location.assign(back.href);
  }
  document.getElementById('again').addEventListener('click', () => location.reload());
  function showEnded() {
    if (!ended.hidden) return;
    back.hidden = screen.menuMissing;
    ended.hidden = false;
    fit();
  }

  // A program's end throws emscripten's ExitStatus out of the awaited key
  // wait; that is an ending like any other, not an error.
  function programEnded(event) {
    const reason = event.reason || event.error;
    if (!(reason instanceof ExitStatus)) return;
    event.preventDefault();
    screen.ended = true;
    placeCursor();
    showEnded();
  }
  window.addEventListener('unhandledrejection', programEnded);
  window.addEventListener('error', programEnded);
  Module['onAbort'] = () => {
    screen.ended = true;
    showEnded();
  };

  if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol))
    navigator.serviceWorker.register('sw.js').catch(() => {});

  let audio = null;
  function beep() {
    if (!audio && window.AudioContext) audio = new AudioContext();
    if (!audio || audio.state !== 'running') {
      if (audio) audio.resume();
      return false;
    }
    const tone = audio.createOscillator(), gain = audio.createGain();
    tone.type = 'square';
    tone.frequency.value = 800;
    gain.gain.value = 0.05;
    tone.connect(gain).connect(audio.destination);
    tone.start();
    tone.stop(audio.currentTime + 0.12);
    return true;
  }

  return {
    textRows() {
      return roomRows();
    },

    showFrame(pixels, width, firstLine, endLine, cells, rows, cursorX, cursorY, cursorColour, text) {
      if (rows !== screen.rows) {
        screen.rows = rows;
        canvas.height = rows * CELL_HEIGHT;
        fit();
      }
      if (endLine > firstLine) {
        const lines = endLine - firstLine;
        const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels + firstLine * width * 4, lines * width * 4);
        context.putImageData(new ImageData(bytes, width, lines), 0, firstLine);
      }
      screen.cells = HEAPU8.slice(cells, cells + rows * COLUMNS * 2);
      screen.cursorX = cursorX;
      screen.cursorY = cursorY;
      screen.frames++;
      screen.lastFrameAt = performance.now();
      if (!screen.firstFrameAt) screen.firstFrameAt = screen.lastFrameAt;
      textLayer.textContent = UTF8ToString(text);
      placeCursor(cursorColour);
    },

    // The program's next key, or RESIZED; waits after a RESIZED are the same
    // key's wait, counted once.
    async nextKey() {
      if (!lastWaitResized) screen.keyWaits++;
      await keyFiles;
      let next = RESIZED;
      if (resized) resized = false;
      else if (keys.length) next = keys.shift();
      else next = await new Promise(resolve => { keyWaiter = resolve; });
      lastWaitResized = next === RESIZED;
      return next;
    },

    bell() {
      screen.bells++;
      if (beep()) return;
      canvas.classList.add('flash');
      setTimeout(() => canvas.classList.remove('flash'), 150);
    },

    end() {
      screen.ended = true;
      placeCursor();
      showEnded();
    },

    async replaceWith(page, address) {
      let found = false;
      try {
        found = plainName(page) && (await fetch(page, { method: 'HEAD', cache: 'no-store' })).ok;
      } catch (e) {}
      if (!found) {
        if (page === back.getAttribute('href')) screen.menuMissing = true;
        return 0;
      }
      screen.handOff = address;
      location.replace(address);
      return new Promise(() => {});
    },
  };
})();
