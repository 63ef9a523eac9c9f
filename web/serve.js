// Serves a folder on 127.0.0.1, for `make serve` and the browser tests:
// node serve.js FOLDER [PORT]. Only files inside the folder are served.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.txt': 'text/plain; charset=ibm437', '.dta': 'application/octet-stream',
};

// `extra` answers a request first: a path to its bytes, or to null for "not
// found", for files a test adds to the folder or takes from it.
function startServer(folder, port = 0, extra = {}, onRequest = null) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    const send = (status, bytes, type) => {
      response.writeHead(status, { 'Content-Type': type, 'Cache-Control': 'no-cache' });
      response.end(request.method === 'HEAD' ? undefined : bytes);
    };
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch (error) {
      return send(400, 'Bad request', 'text/plain');
    }
    if (onRequest) onRequest(name);
    const file = path.join(root, path.normalize(name === '/' ? '/index.html' : name));
    if (name in extra) {
      const bytes = extra[name];
      return bytes === null ? send(404, 'Not found', 'text/plain') : send(200, bytes, TYPES[path.extname(name)] || 'application/octet-stream');
    }
    if (!file.startsWith(root + path.sep)) return send(404, 'Not found', 'text/plain');
    fs.readFile(file, (error, bytes) => {
      if (error) return send(404, 'Not found', 'text/plain');
      send(200, bytes, TYPES[path.extname(file)] || 'application/octet-stream');
    });
  });
  return new Promise(resolve => server.listen(port, '127.0.0.1', () => resolve(server)));
}

if (require.main === module) {
  const [folder, port] = process.argv.slice(2);
  if (!folder || !fs.existsSync(path.join(folder, 'index.html'))) {
    console.error('usage: node serve.js FOLDER [PORT] (a folder made by make web)');
    process.exit(2);
  }
  startServer(folder, Number(port || 8437)).then(server => {
    console.log(`Serving ${folder} at http://127.0.0.1:${server.address().port}/ (Ctrl-C to stop)`);
  });
}

module.exports = { startServer };
