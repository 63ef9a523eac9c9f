// Starts Debian's chromium headless, with the package folder served on
// 127.0.0.1, for the browser tests and the benchmark.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { startServer } = require('../serve.js');

const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';

// A browser on a fresh profile, and the folder served with `extra` files;
// `onRequest` sees the path of every request.
async function startBrowser(folder, extra = {}, viewport = { width: 640, height: 400 }, onRequest = null) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tiempora-chromium-'));
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
                '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const server = await startServer(folder, 0, extra, onRequest);
  const browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: true, args, defaultViewport: viewport,
                                           userDataDir: profile });
  const base = `http://127.0.0.1:${server.address().port}/`;
  browser.on('targetcreated', async target => {
    const page = await target.page();
    if (page) page.setDefaultTimeout(15000);
  });
  return {
    browser, base,
    // Closes the server and every connection to it: nothing answers then.
    stopServer() {
      return new Promise(resolve => {
        server.close(resolve);
        server.closeAllConnections();
      });
    },
    async close() {
      await browser.close();
      if (server.listening) server.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Resolves once the program waits for its `count`-th key (its screen drawn).
function keyWaits(page, count, timeout = 10000) {
  return page.waitForFunction(n => window.consoleScreen && window.consoleScreen.keyWaits >= n, { timeout }, count);
}

// Resolves once the page's service worker has installed: it has kept the
// package folder, and fetches nothing more of its own until the folder changes.
function serviceWorkerReady(page, timeout = 10000) {
  return page.waitForFunction(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return Boolean(registration && registration.active);
  }, { timeout, polling: 50 });
}

module.exports = { startBrowser, keyWaits, serviceWorkerReady };
