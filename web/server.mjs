// A static file server for the inspector page, on the loopback interface only.
//   node web/server.mjs [PORT]      (default 8080; 0 picks a free port)
// The Node tests start it in-process with startServer().
import { createReadStream, statSync } from "node:fs";
import { createServer } from "node:http";
import { extname, join, normalize, sep } from "node:path";
import { fileURLToPath } from "node:url";

const root = fileURLToPath(new URL(".", import.meta.url));

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json",
  ".png": "image/png",
  ".svg": "image/svg+xml",
};

/** A request the server cannot make sense of: answered with 400, the server goes on. */
class BadRequest extends Error {}

// The file a request path names, or null for one outside what is served. Throws
// BadRequest for a path that is not a path: a malformed URL or escape ("%ZZ", "%C0"),
// or a NUL byte.
function resolvePath(url) {
  let path;
  try {
    path = decodeURIComponent(new URL(url, "http://localhost").pathname);
  } catch {
    throw new BadRequest("malformed URL");
  }
  if (path.includes("\0")) {
    throw new BadRequest("NUL in the path");
  }
  const file = normalize(join(root, path.endsWith("/") ? path + "index.html" : path));
  // Nothing outside the web folder, and not its node_modules.
  if (!file.startsWith(root) || file.slice(root.length).split(sep).includes("node_modules")) {
    return null;
  }
  return file;
}

function reply(res, status, text) {
  res.writeHead(status, { "content-type": "text/plain; charset=utf-8" });
  res.end(`${text}\n`);
}

function serve(req, res) {
  let file;
  try {
    file = resolvePath(req.url);
  } catch (e) {
    if (e instanceof BadRequest) {
      reply(res, 400, `bad request: ${e.message}`);
      return;
    }
    throw e;
  }
  let stat;
  try {
    stat = file && statSync(file);
  } catch {
    stat = null;
  }
  if (!stat || !stat.isFile()) {
    reply(res, 404, "not found");
    return;
  }
  const stream = createReadStream(file);
  // A file that goes away or cannot be read between stat and read ends this response only.
  stream.once("error", () => res.destroy());
  res.writeHead(200, {
    "content-type": types[extname(file)] ?? "application/octet-stream",
    "content-length": stat.size,
    "cache-control": "no-store",
  });
  stream.pipe(res);
}

/** Starts the server; resolves to {url, close()}. */
export function startServer({ port = 0, host = "127.0.0.1" } = {}) {
  const server = createServer((req, res) => {
    try {
      serve(req, res);
    } catch (e) {
      // Whatever else goes wrong is this request's failure, never the server's end.
      console.error(e);
      if (!res.headersSent) {
        reply(res, 500, "internal error");
      } else {
        res.destroy();
      }
    }
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => {
      const { port: actual } = server.address();
      resolve({
        url: `http://${host}:${actual}/`,
        close: () => new Promise((done) => server.close(done)),
      });
    });
  });
}

/** The port argument: a whole number 0..65535, or undefined when it is not one. */
export function parsePort(arg) {
  if (!/^\d{1,5}$/.test(arg)) {
    return undefined;
  }
  const port = Number(arg);
  return port <= 65535 ? port : undefined;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const port = args.length === 0 ? 8080 : parsePort(args[0]);
  if (args.length > 1 || port === undefined) {
    console.error(
      "usage: node server.mjs [PORT]   (PORT 0..65535, default 8080; 0 picks a free one)",
    );
    process.exit(2);
  }
  let url;
  try {
    ({ url } = await startServer({ port }));
  } catch (e) {
    console.error(`server.mjs: cannot listen on port ${port}: ${e.message}`);
    process.exit(1);
  }
  console.log(`Serving the SHX inspector at ${url} (Ctrl-C stops it)`);
}
