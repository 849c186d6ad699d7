// A local HTTP peer for browser tests: serves a folder (the built page) and answers the paths the
// HTTP client's cases need, on 127.0.0.1 and the same origin as the page (so no CORS is involved).
//
//   node http-peer.js PORT FOLDER        (PORT 0: any free port; prints "listening PORT")
//
//   /ok             200 "hello"               /missing   404 "not here"     /broken  500 "oops"
//   /redirect       302 to /ok                /exact     200, 1024 bytes "y"
//   /big            200, 64 KiB "x" with a Content-Length
//   /big-chunked    200, 64 KiB "x" chunked (no Content-Length)
//   /huge-chunked   200, 32 MiB in 256 KiB pieces 10 ms apart; /huge-sent tells how many bytes went
//                   out before the client closed the connection
//   /hang?id=ID     never answers; /closed?id=ID says "closed" once the client has closed that request
//                   (a cancelled transfer must be stopped in the browser, not only forgotten), else "open"
//   /slow?ms=N&n=T  answers T after N milliseconds
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const PIECE = 256 * 1024;
const HUGE_BYTES = 32 * 1024 * 1024;
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };

const root = path.resolve(process.argv[3] || '.');
const closedIds = new Set();
let hugeSent = 0;

function text(res, status, body, headers = {}) {
  res.writeHead(status, { 'Content-Type': 'text/plain', ...headers });
  res.end(body);
}

function sendHuge(res) {
  res.writeHead(200, { 'Content-Type': 'application/octet-stream' });
  const piece = Buffer.alloc(PIECE, 0x61);
  hugeSent = 0;
  const timer = setInterval(() => {
    if (hugeSent >= HUGE_BYTES) {
      clearInterval(timer);
      res.end();
      return;
    }
    res.write(piece);
    hugeSent += piece.length;
  }, 10);
  res.on('close', () => clearInterval(timer));
}

function serveFile(res, pathname) {
  const file = path.resolve(root, '.' + (pathname === '/' ? '/index.html' : pathname));
  if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    return text(res, 404, 'no such file');
  }
  res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
}

const answers = {
  '/ok': (req, res) => text(res, 200, 'hello'),
  '/missing': (req, res) => text(res, 404, 'not here'),
  '/broken': (req, res) => text(res, 500, 'oops'),
  '/redirect': (req, res) => text(res, 302, '', { Location: '/ok' }),
  '/exact': (req, res) => text(res, 200, 'y'.repeat(1024)),
  '/big': (req, res) => text(res, 200, 'x'.repeat(64 * 1024)),
  '/big-chunked': (req, res) => {
    res.writeHead(200, { 'Content-Type': 'text/plain' });
    for (let i = 0; i < 16; ++i) res.write('x'.repeat(4096));
    res.end();
  },
  '/huge-chunked': (req, res) => sendHuge(res),
  '/huge-sent': (req, res) => text(res, 200, String(hugeSent)),
  '/hang': (req, res, url) => {
    const id = url.searchParams.get('id');
    res.on('close', () => closedIds.add(id));
  },
  '/closed': (req, res, url) => text(res, 200, closedIds.has(url.searchParams.get('id')) ? 'closed' : 'open'),
  '/slow': (req, res, url) => {
    setTimeout(() => text(res, 200, url.searchParams.get('n') || ''), Number(url.searchParams.get('ms')) || 0);
  },
};

const server = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://127.0.0.1');
  const answer = answers[url.pathname];
  if (answer) return answer(req, res, url);
  serveFile(res, url.pathname);
});
server.listen(Number(process.argv[2]) || 0, '127.0.0.1', () => console.log(`listening ${server.address().port}`));
