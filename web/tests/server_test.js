// The server of make serve against requests that must not stop it, stall it
// or reach outside its folder: after each, a good request is still answered.
// node server_test.js
'use strict';
const { execFileSync, spawnSync } = require('child_process');
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');
const { startServer } = require('../serve.js');

const SERVE = path.join(__dirname, '..', 'serve.js');

// A package folder with a file, a folder, a FIFO and links out of it and
// within it, beside a secret outside it.
function makeFolders() {
  const top = fs.mkdtempSync(path.join(os.tmpdir(), 'tiempora-serve-'));
  const folder = path.join(top, 'web'), outside = path.join(top, 'outside');
  fs.mkdirSync(path.join(folder, 'sub'), { recursive: true });
  fs.mkdirSync(outside);
  fs.writeFileSync(path.join(folder, 'index.html'), 'index');
  fs.writeFileSync(path.join(folder, 'sub', 'inner.txt'), 'inner');
  fs.writeFileSync(path.join(outside, 'secret.txt'), 'secret');
  fs.symlinkSync(path.join(outside, 'secret.txt'), path.join(folder, 'out-file.txt'));
  fs.symlinkSync(outside, path.join(folder, 'out-dir'));
  fs.symlinkSync('sub/inner.txt', path.join(folder, 'in-link.txt'));
  execFileSync('mkfifo', [path.join(folder, 'pipe.txt')]);
  return { top, folder };
}

// Sends `head` as it stands and resolves to the answer's status line and body.
function rawRequest(port, head) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1', () => socket.write(Buffer.from(head, 'latin1')));
    let answer = '';
    socket.setTimeout(5000, () => {
      socket.destroy();
      reject(new Error(`no answer to ${JSON.stringify(head)}`));
    });
    socket.on('data', data => { answer += data.toString('latin1'); });
    socket.on('error', reject);
    socket.on('close', () => {
      const [top, body = ''] = answer.split('\r\n\r\n');
      resolve({ status: Number((top.match(/^HTTP\/1\.[01] (\d{3})/) || [])[1] || 0), body });
    });
  });
}

const get = target => `GET ${target} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n`;

// Each request and the status it must get.
const REQUESTS = [
  ['a good request', get('/sub/inner.txt'), 200, 'inner'],
  ['the folder itself', get('/'), 200, 'index'],
  ['a link within the folder', get('/in-link.txt'), 200, 'inner'],
  ['an encoded NUL', get('/%00'), 400],
  ['a NUL among other bytes', get('/pager.html%E2%80%AE%00x'), 400],
  ['an undecodable byte', get('/%FF'), 400],
  ['a broken escape', get('/%zz'), 400],
  ['an encoded control character', get('/a%0d%0ab'), 400],
  ['an absolute address', get('http://127.0.0.1/index.html'), 400],
  ['an asterisk', get('*'), 400],
  ['a raw NUL', 'GET /\u0000 HTTP/1.1\r\nHost: x\r\n\r\n', 400],
  ['no request line at all', '\u0000\u0001\u0002\r\n\r\n', 400],
  ['a link to a file outside', get('/out-file.txt'), 404],
  ['a link to a folder outside', get('/out-dir/secret.txt'), 404],
  ['climbing out', get('/../outside/secret.txt'), 404],
  ['climbing out, encoded', get('/%2e%2e/outside/secret.txt'), 404],
  ['a directory', get('/sub'), 404],
  ['a FIFO', get('/pipe.txt'), 404],
  ['a device by its absolute path', get('//dev/zero'), 404],
  ['a missing file', get('/missing.txt'), 404],
  ['HEAD', 'HEAD /sub/inner.txt HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n', 200, ''],
  ['POST', 'POST /index.html HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n', 405],
  ['PUT', 'PUT /new.txt HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\nConnection: close\r\n\r\nx', 405],
  ['DELETE', 'DELETE /index.html HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n', 405],
  ['OPTIONS', 'OPTIONS * HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n', 405],
];

// `node serve.js FOLDER PORT` must end at once with status 1 and one line.
function serveRefuses(folder, port) {
  const run = spawnSync(process.execPath, [SERVE, folder, port], { encoding: 'utf8', timeout: 10000 });
  const lines = run.stderr.trim().split('\n');
  if (run.status !== 1 || lines.length !== 1 || !lines[0].startsWith('serve: ') || run.stdout !== '')
    throw new Error(`port ${JSON.stringify(port)}: status ${run.status}, said ${JSON.stringify(run.stderr)}`);
}

async function main() {
  const { top, folder } = makeFolders();
  const server = await startServer(folder);
  const port = server.address().port;
  const failures = [];
  const check = async (name, work) => {
    try {
      await work();
      console.log(`passed: ${name}`);
    } catch (error) {
      failures.push(name);
      console.log(`FAILED: ${name}\n${error.message}`);
    }
  };
  const answersGood = async () => {
    const good = await rawRequest(port, get('/sub/inner.txt'));
    if (good.status !== 200 || good.body !== 'inner') throw new Error(`then a good request got ${good.status}`);
  };
  try {
    for (const [name, head, status, body] of REQUESTS)
      await check(name, async () => {
        const answer = await rawRequest(port, head);
        if (answer.status !== status) throw new Error(`status ${answer.status}, expected ${status}`);
        if (body !== undefined && answer.body !== body) throw new Error(`body ${JSON.stringify(answer.body)}`);
        if (status !== 200 && /secret/.test(answer.body)) throw new Error('the secret was sent');
        await answersGood();
      });
    await check('five requests at once for a FIFO', async () => {
      const answers = await Promise.all(Array.from({ length: 5 }, () => rawRequest(port, get('/pipe.txt'))));
      if (answers.some(answer => answer.status !== 404)) throw new Error(`statuses ${answers.map(a => a.status)}`);
      await answersGood();
    });
    for (const bad of ['abc', '99999', '-1', '1e3', '0x4a25', '0', ' 80'])
      await check(`the port ${JSON.stringify(bad)} is refused in one line`, async () => serveRefuses(folder, bad));
    await check('a port in use is said in one line', async () => serveRefuses(folder, String(port)));
  } finally {
    server.close();
    fs.rmSync(top, { recursive: true, force: true });
  }
  console.log(failures.length ? `${failures.length} failed` : 'all passed');
  process.exit(failures.length ? 1 : 0);
}

main().catch(error => {
  console.error(error);
  process.exit(1);
});
