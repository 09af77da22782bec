// The page each browser test file drives: the page served from this folder on the
// loopback interface, opened in Debian's Chromium, headless, through playwright-core.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before } from "node:test";

import { chromium } from "playwright-core";

import { startServer } from "../../server.mjs";

const chromiumPath = process.env.CHROMIUM ?? "/usr/bin/chromium";
// Generous, against hangs only.
const timeout = 30000;

// Registers the hooks that start the server and the browser before the file's tests and
// close them after; `ready(page)` is called once the page is ready. Returns the list the
// page's uncaught errors are collected in.
export function usePage(ready) {
  const pageErrors = [];
  let server;
  let context;
  let userDataDir;
  before(async () => {
    server = await startServer();
    userDataDir = mkdtempSync(join(tmpdir(), "shx-chromium-"));
    context = await chromium.launchPersistentContext(userDataDir, {
      executablePath: chromiumPath,
      headless: true,
      viewport: { width: 1400, height: 1100 },
      args: [
        "--no-sandbox",
        "--disable-gpu",
        "--disable-quic",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
      ],
    });
    const page = context.pages()[0] ?? (await context.newPage());
    page.setDefaultTimeout(timeout);
    page.on("pageerror", (e) => pageErrors.push(e.message));
    await page.goto(server.url);
    await page.waitForSelector("body[data-ready=true]");
    ready(page);
  });
  after(async () => {
    await context?.close();
    await server?.close();
    if (userDataDir) {
      rmSync(userDataDir, { recursive: true, force: true });
    }
  });
  return pageErrors;
}
