// The page's static file server: a request it cannot make sense of is answered with 400
// and the server goes on serving; the port argument is checked.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { request } from "node:http";
import { join } from "node:path";
import { after, before, test } from "node:test";

import { parsePort, startServer } from "../server.mjs";
import { webDir } from "./support.mjs";

let server;
before(async () => {
  server = await startServer();
});
after(() => server?.close());

// GET of a raw request target, sent as it is (fetch would normalise it first).
function get(target) {
  const { hostname, port } = new URL(server.url);
  return new Promise((resolve, reject) => {
    const req = request({ hostname, port, path: target, method: "GET" }, (res) => {
      res.resume();
      res.on("end", () => resolve(res.statusCode));
    });
    // Against a server that never answers: fail rather than hang.
    req.setTimeout(10000, () => req.destroy(new Error(`no answer to ${target}`)));
    req.on("error", reject);
    req.end();
  });
}

test("malformed request paths get 400, and the server goes on serving", async () => {
  const cases = [
    { target: "/%ZZ", status: 400 },
    { target: "/page/%E0%A4%A.js", status: 400 },
    { target: "/%C0%AF", status: 400 },
    { target: "/index.html%00.js", status: 400 },
    { target: "/..%2F..%2Fetc%2Fpasswd", status: 404 },
    { target: "/node_modules/prettier/package.json", status: 404 },
    { target: "/no-such-file.js", status: 404 },
  ];
  for (const c of cases) {
    assert.equal(await get(c.target), c.status, c.target);
    assert.equal(await get("/index.html"), 200, `after ${c.target}`);
  }
  assert.equal(await get("/"), 200);
});

// Runs server.mjs with arguments until it prints its first line or exits.
function runServer(args) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [join(webDir, "server.mjs"), ...args], {
      stdio: ["ignore", "pipe", "pipe"],
    });
    let stdout = "";
    let stderr = "";
    child.stderr.on("data", (d) => (stderr += d));
    child.stdout.on("data", (d) => {
      stdout += d;
      if (stdout.includes("\n")) {
        child.kill();
      }
    });
    child.on("error", reject);
    child.on("exit", (code) => resolve({ code, stdout, stderr }));
  });
}

test("the port argument is a number 0..65535", async () => {
  assert.deepEqual(["0", "8080", "65535", "65536", "", "80x", "-1", "1e3", " 80"].map(parsePort), [
    0,
    8080,
    65535,
    undefined,
    undefined,
    undefined,
    undefined,
    undefined,
    undefined,
  ]);
  const bad = await runServer(["http"]);
  assert.equal(bad.code, 2);
  assert.match(bad.stderr, /usage: node server\.mjs \[PORT\]/);
  const good = await runServer(["0"]);
  assert.match(good.stdout, /^Serving the SHX inspector at http:\/\/127\.0\.0\.1:\d+\//);
});
