// Serves a folder on 127.0.0.1, for `make serve` and the browser tests:
// node serve.js FOLDER [PORT]. Only regular files that really lie inside the
// folder are served: a symbolic link that leads out of it, a directory, a FIFO
// or a device is "not found", and no request can stop or stall the server.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.txt': 'text/plain; charset=ibm437', '.dta': 'application/octet-stream', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};
const DEFAULT_PORT = 8437;
const METHODS = ['GET', 'HEAD'];

const typeOf = name => TYPES[path.extname(name)] || 'application/octet-stream';

// The request's path, decoded; null for one that is not a well-formed,
// decodable path free of NUL and other control characters.
function requestPath(url) {
  if (typeof url !== 'string' || !url.startsWith('/')) return null;
  let name;
  try {
    name = decodeURIComponent(new URL(url, 'http://localhost').pathname);
  } catch (error) {
    return null;
  }
  return /[\u0000-\u001f\u007f]/.test(name) ? null : name;
}

// Opens `name` under `root` (a real path) without blocking: the file's
// descriptor and size, or null when it is not a regular file inside root.
function openInside(root, name, done) {
  fs.realpath(path.join(root, path.normalize(name)), (error, real) => {
    if (error || !real.startsWith(root + path.sep)) return done(null);
    // Non-blocking, so that a FIFO put in place of the file cannot hold the open.
    fs.open(real, fs.constants.O_RDONLY | fs.constants.O_NONBLOCK | fs.constants.O_NOFOLLOW, (openError, fd) => {
      if (openError) return done(null);
      fs.fstat(fd, (statError, stats) => {
        if (statError || !stats.isFile()) return fs.close(fd, () => done(null));
        done({ fd, size: stats.size });
      });
    });
  });
}

// `extra` answers a request first: a path to its bytes, or to null for "not
// found", for files a test adds to the folder or takes from it.
function startServer(folder, port = 0, extra = {}, onRequest = null) {
  const root = fs.realpathSync(folder);
  const server = http.createServer((request, response) => {
    const send = (status, bytes, type, headers = {}) => {
      response.writeHead(status, { 'Content-Type': type, 'Cache-Control': 'no-cache',
                                   'X-Content-Type-Options': 'nosniff', ...headers });
      response.end(request.method === 'HEAD' ? undefined : bytes);
    };
    if (!METHODS.includes(request.method))
      return send(405, 'Method not allowed', 'text/plain', { Allow: METHODS.join(', ') });
    const name = requestPath(request.url);
    if (name === null) return send(400, 'Bad request', 'text/plain');
    if (onRequest) onRequest(name);
    if (Object.prototype.hasOwnProperty.call(extra, name)) {
      const bytes = extra[name];
      return bytes === null ? send(404, 'Not found', 'text/plain') : send(200, bytes, typeOf(name));
    }
    openInside(root, name === '/' ? '/index.html' : name, file => {
      if (!file) return send(404, 'Not found', 'text/plain');
      response.writeHead(200, { 'Content-Type': typeOf(name === '/' ? 'index.html' : name), 'Content-Length': file.size,
                                'Cache-Control': 'no-cache', 'X-Content-Type-Options': 'nosniff' });
      if (request.method === 'HEAD') return fs.close(file.fd, () => response.end());
      fs.createReadStream(null, { fd: file.fd }).on('error', () => response.destroy()).pipe(response);
    });
  });
  server.on('clientError', (error, socket) => {
    if (socket.writable) socket.end('HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n');
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      server.removeListener('error', reject);
      resolve(server);
    });
  });
}

// A port as `make serve` takes it: decimal digits only, 1 to 65535.
function parsePort(text) {
  if (text === undefined || text === '') return DEFAULT_PORT;
  if (!/^[0-9]{1,5}$/.test(text)) return null;
  const port = Number(text);
  return port >= 1 && port <= 65535 ? port : null;
}

function fail(message, status = 1) {
  console.error(`serve: ${message}`);
  process.exit(status);
}

if (require.main === module) {
  const [folder, portText] = process.argv.slice(2);
  if (!folder || !fs.existsSync(path.join(folder, 'index.html')))
    fail('usage: node serve.js FOLDER [PORT] (a folder made by make web)', 2);
  const port = parsePort(portText);
  if (port === null) fail(`the port must be a number from 1 to 65535, not ${JSON.stringify(portText)}`);
  startServer(folder, port).then(
    server => console.log(`Serving ${folder} at http://127.0.0.1:${server.address().port}/ (Ctrl-C to stop)`),
    error => fail(error.code === 'EADDRINUSE' ? `port ${port} is in use` : `cannot listen on port ${port}: ${error.message}`));
}

module.exports = { startServer };
