// Serves the built page: node web/serve.js FOLDER [--port N] [--host H]. Plain files from FOLDER
// (nothing outside it), gzip-compressed for a browser that accepts it, with the types a
// browser needs for wasm, the manifest and the service worker. Prints the address to open.
"use strict";
const http = require("http");
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");

const args = process.argv.slice(2);
const root = path.resolve(args[0] || ".");
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const port = Number(option("--port", "8080"));
const host = option("--host", "127.0.0.1");
const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm", ".data": "application/octet-stream",
  ".webmanifest": "application/manifest+json", ".png": "image/png", ".json": "application/json",
};
const packed = new Map();  // file -> {mtime, gzip}

function gzipped(file, stat) {
  const hit = packed.get(file);
  if (hit && hit.mtime === stat.mtimeMs) return hit.gzip;
  const gzip = zlib.gzipSync(fs.readFileSync(file), { level: 9 });
  packed.set(file, { mtime: stat.mtimeMs, gzip });
  return gzip;
}

const server = http.createServer((req, res) => {
  let name;
  try {
    name = decodeURIComponent(new URL(req.url, "http://x").pathname);
  } catch (e) {
    res.writeHead(400).end();
    return;
  }
  if (name.endsWith("/")) name += "index.html";
  const file = path.join(root, path.normalize(name));
  if (!file.startsWith(root + path.sep) || (req.method !== "GET" && req.method !== "HEAD")) {
    res.writeHead(404).end();
    return;
  }
  fs.stat(file, (err, stat) => {
    if (err || !stat.isFile()) {
      res.writeHead(404).end();
      return;
    }
    const headers = {
      "Content-Type": types[path.extname(file)] || "application/octet-stream",
      "Cache-Control": "no-cache",
      "X-Content-Type-Options": "nosniff",
    };
    let body;
    if (/\bgzip\b/.test(req.headers["accept-encoding"] || "") && path.extname(file) !== ".png") {
      body = gzipped(file, stat);
      headers["Content-Encoding"] = "gzip";
    } else {
      body = fs.readFileSync(file);
    }
    headers["Content-Length"] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === "HEAD" ? undefined : body);
  });
});
server.listen(port, host, () => {
  console.log(`Triform is served on http://${host}:${server.address().port}/ (Ctrl-C stops)`);
});
