// The page's side of the browser console (console/web/web.cc) and of the
// hand-off (handoff/handoff_web.cc), built into each program's .js ahead of
// the program. The page sets Module.package: fileFromAddress (the program's
// one argument is the page's ?file=NAME, fetched before it starts) and
// fetchBeforeKeys (names fetched while the program starts, in place before
// it gets its first key). Only plain names inside the package folder can be
// opened: no slash, no "..", no other site.
var webConsole = (function () {
  const settings = Module['package'] || {};
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const textLayer = document.getElementById('screen-text');
  const cursor = document.getElementById('cursor');
  const PACKAGE = '/package';
  const ENOENT = 44;  // in the numbering of emscripten's C library
  const CELL_WIDTH = 8, CELL_HEIGHT = 16, COLUMNS = 80, ROWS = 25;

  // What the page shows, for tests and measurements.
  const screen = {
    rows: 0, cells: null, cursorX: 1, cursorY: 1, frames: 0, bells: 0, keyWaits: 0,
    ended: false, handOff: null, firstFrameAt: 0, lastKeyAt: 0, lastFrameAt: 0,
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

  // The whole-number scale at which `rows` rows fit the window, in device pixels.
  function deviceScale(rows) {
    const ratio = window.devicePixelRatio || 1;
    const width = window.innerWidth * ratio, height = window.innerHeight * ratio;
    return Math.max(1, Math.floor(Math.min(width / (COLUMNS * CELL_WIDTH), height / (rows * CELL_HEIGHT))));
  }

  function fit() {
    if (!screen.rows) return;
    const ratio = window.devicePixelRatio || 1, scale = deviceScale(screen.rows);
    canvas.style.width = (COLUMNS * CELL_WIDTH * scale) / ratio + 'px';
    canvas.style.height = (screen.rows * CELL_HEIGHT * scale) / ratio + 'px';
  }
  window.addEventListener('resize', fit);

  function placeCursor(colour) {
    const shown = screen.cursorX >= 1 && screen.cursorX <= COLUMNS && screen.cursorY >= 1 && screen.cursorY <= screen.rows;
    cursor.style.display = shown && !screen.ended ? 'block' : 'none';
    if (!shown) return;
    cursor.style.left = ((screen.cursorX - 1) * 100) / COLUMNS + '%';
    cursor.style.top = ((screen.cursorY - 1) * 100) / screen.rows + '%';
    cursor.style.height = 100 / screen.rows / 8 + '%';
    if (colour !== undefined) cursor.style.background = '#' + colour.toString(16).padStart(6, '0');
  }

  window.addEventListener('keydown', event => {
    if (screen.ended) return;
    const modifiers = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0);
    if (!runtimeInitialized) {
      earlyKeys.push([event.key, modifiers]);
      return;
    }
    const packed = pcKey(event.key, modifiers);
    if (packed < 0) return;
    event.preventDefault();
    screen.lastKeyAt = performance.now();
    if (keyWaiter) {
      const wake = keyWaiter;
      keyWaiter = null;
      wake(packed);
    } else {
      keys.push(packed);
    }
  });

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
      return Math.max(ROWS, Math.floor((window.innerHeight * (window.devicePixelRatio || 1)) / (CELL_HEIGHT * deviceScale(ROWS))));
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

    async nextKey() {
      screen.keyWaits++;
      await keyFiles;
      if (keys.length) return keys.shift();
      return new Promise(resolve => { keyWaiter = resolve; });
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
    },

    async replaceWith(page, address) {
      let found = false;
      try {
        found = plainName(page) && (await fetch(page, { method: 'HEAD', cache: 'no-store' })).ok;
      } catch (e) {}
      if (!found) return 0;
      screen.handOff = address;
      location.replace(address);
      return new Promise(() => {});
    },
  };
})();
