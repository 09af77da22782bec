// The inspector page in a real browser: Debian's Chromium, headless, driven by
// playwright-core against the page served from this folder on the loopback interface.
// The expected numbers come from the native library and the Node API, not from the page.
import assert from "node:assert/strict";
import { mkdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";

import { fmt } from "../../page/svg.js";
import { createShx } from "../../src/shx.js";
import { usePage } from "./browser.mjs";
import { demoFontDir, nativeCompile, nativeStrokes, rootDir, scratchDir } from "../support.mjs";

const screenshot = join(rootDir, "build/web/inspector.png");

let page;
const pageErrors = usePage((p) => {
  page = p;
});

const romansPath = join(demoFontDir, "romans.shx");
const kst32bPath = join(demoFontDir, "kst32b.shx");

test("the page starts with the demo fonts and loads one from the file picker", async () => {
  assert.match(
    await page.textContent("#fonts-loaded"),
    /text: romans\.shx, \d+ glyphs · ideograph: kst32b\.shx, \d+ glyphs/,
  );
  await page.setInputFiles("#file-input", romansPath);
  await page.waitForFunction(() =>
    /romans\.shx: text font/.test(document.getElementById("message").textContent),
  );
  const shx = await createShx();
  try {
    const glyphs = shx.loadFont(readFileSync(romansPath)).glyphs;
    assert.equal(await page.textContent("#message"), `romans.shx: text font, ${glyphs} glyphs`);
  } finally {
    shx.dispose();
  }
});

test("typed mixed Latin and Japanese text draws the native polyline count", async () => {
  const text = "Shape 12 日本語テキスト\nABC かな";
  const native = nativeStrokes({
    textFont: romansPath,
    ideographFont: kst32bPath,
    height: 10,
    widthFactor: 1,
    flipY: false,
    text,
  });
  assert.ok(native.starts.length > 10);
  await page.fill("#text-input", "");
  await page.type("#text-input", text);
  await page.waitForFunction(
    (n) => document.querySelectorAll("#text-svg polyline").length === n,
    native.starts.length,
  );
  assert.equal(await page.locator("#text-svg polyline").count(), native.starts.length);
  assert.doesNotMatch(await page.textContent("#text-status"), /not in the fonts/);
});

test("a glyph of the grid opens its commands, and a segment selects the command that drew it", async () => {
  const shx = await createShx();
  let trace;
  try {
    shx.loadFont(readFileSync(romansPath));
    trace = shx.traceGlyph("text", 0x41);
  } finally {
    shx.dispose();
  }
  await page.click("#tab-text");
  // Row 4 holds 0x40..0x4F; 'A' is its second cell.
  const row = page.locator('#grid canvas[data-label="40"]');
  await row.scrollIntoViewIfNeeded();
  await row.click({ position: { x: 36 + 18, y: 18 } });
  await page.waitForFunction(() =>
    document.getElementById("glyph-title").textContent.startsWith("0x41 'A'"),
  );
  const rows = page.locator("#glyph-commands tbody tr");
  assert.equal(await rows.count(), trace.commands.length);
  // The glyph opens complete, at its last command.
  assert.equal(await rows.last().getAttribute("class"), "current");
  await page.click("#step-first");
  assert.equal(await rows.nth(0).getAttribute("class"), "current");

  await page.click("#step-next");
  assert.equal(await rows.nth(1).getAttribute("class"), "current");
  // The first command that draws: its segments, and only they, are highlighted.
  const drawing = trace.commands.findIndex(
    (c, k) =>
      k > 0 &&
      c.points >
        trace.commands[k - 1].points + (c.polylines > trace.commands[k - 1].polylines ? 1 : 0),
  );
  await page.fill("#step-range", String(drawing));
  const segments = await page.locator("#glyph-svg .segment.current").count();
  const drawn = trace.commands[drawing].points - trace.commands[drawing - 1].points;
  assert.ok(segments >= 1 && segments <= drawn, `${segments} highlighted, ${drawn} points added`);
  assert.match(await rows.nth(drawing).getAttribute("class"), /current/);

  // Clicking the last segment selects the command that drew it.
  const last = page.locator("#glyph-svg line.segment").last();
  const owner = Number(await last.getAttribute("data-command"));
  await last.click({ force: true });
  assert.match(await rows.nth(owner).getAttribute("class"), /current/);
  assert.notEqual(owner, drawing);
});

test("an ideograph of the grid opens with each command's source and meaning", async () => {
  const shx = await createShx();
  let code;
  let trace;
  try {
    shx.loadFont(readFileSync(kst32bPath));
    // A glyph near the start of its row, so that its cell is in view.
    code = shx.font("ideograph").codes.find((c) => (c & 0xff) < 0xa1 + 8);
    trace = shx.traceGlyph("ideograph", code);
  } finally {
    shx.dispose();
  }
  const lead = (code >> 8).toString(16).toUpperCase();
  const trail = (code & 0xff).toString(16).toUpperCase();
  await page.click("#tab-ideograph");
  const row = page.locator(`#grid canvas[data-label="${lead}"]`);
  // The row is wider than the grid: bring it into view at its start, then click the cell
  // (26 pixels wide, one per trail byte from 0xA1).
  await row.evaluate((canvas) => {
    canvas.scrollIntoView({ block: "center" });
    document.getElementById("grid").scrollLeft = 0;
  });
  const box = await row.boundingBox();
  await page.mouse.click(box.x + ((code & 0xff) - 0xa1) * 26 + 13, box.y + 13);
  const title = `0x${lead}${trail} (lead ${lead}, trail ${trail}) of the ideograph font`;
  await page.waitForFunction(
    (t) => document.getElementById("glyph-title").textContent.startsWith(t),
    title,
  );
  const sources = await page.locator("#glyph-commands tbody tr td:nth-child(3)").allTextContents();
  assert.deepEqual(
    sources,
    trace.commands.map((c) => c.source),
  );
  const meanings = await page.locator("#glyph-commands tbody tr td:nth-child(4)").allTextContents();
  assert.equal(meanings.at(-1), "end of shape");
  assert.ok(meanings.every((m) => m.length > 0));
  await page.click("#tab-text");
});

test("compile errors are shown with their messages at their lines", async () => {
  // Two errors, on lines 3 and 4: "xyz" is no number, so shape 65 also has fewer bytes
  // than its header says.
  const source = "*0,4,E\n6,2,0,0\n*65,3,a\n2,xyz,0\n";
  const native = nativeCompile(scratchDir(), "bad", source);
  const expected = [];
  for (const line of native.stderr.split("\n")) {
    const m = line.startsWith(native.path)
      ? /^:(\d+): (?!warning: )(.*)$/.exec(line.slice(native.path.length))
      : null;
    if (m) {
      expected.push({ line: Number(m[1]), text: `line ${m[1]}: ${m[2]}` });
    }
  }
  assert.deepEqual(
    expected.map((e) => e.line),
    [3, 4],
    native.stderr,
  );
  await page.fill("#source-editor", source);
  await page.waitForFunction(
    (n) => document.querySelectorAll("#source-errors li:not(.warning)").length === n,
    expected.length,
  );
  assert.deepEqual(
    await page.locator("#source-errors li:not(.warning)").allTextContents(),
    expected.map((e) => e.text),
  );
  const marked = await page
    .locator("#source-gutter span.error")
    .evaluateAll((spans) => spans.map((s) => Number(s.dataset.line)));
  assert.deepEqual(marked, [3, 4]);
  assert.equal(await page.isDisabled("#source-use"), true);
  assert.match(await page.textContent("#source-status"), /^2 errors/);
});

test("a source of 150,000 lines gets its whole gutter and its error marked", async () => {
  // Spreading one node per line into a single call overflows the stack at this size.
  const filler = ";\n".repeat(150000);
  const source = `*0,4,E\n6,2,0,0\n${filler}*65,3,a\n2,xyz,0\n`;
  const errorLine = 150000 + 4;
  const errorsBefore = pageErrors.length;
  // Set in one input event, as a paste would be (typing it would take minutes).
  await page.evaluate((value) => {
    const editor = document.getElementById("source-editor");
    editor.value = value;
    editor.dispatchEvent(new Event("input"));
  }, source);
  await page.waitForFunction(
    (n) => document.querySelector(`#source-gutter span[data-line="${n}"]`) !== null,
    errorLine + 1,
  );
  const marked = await page
    .locator("#source-gutter span.error")
    .evaluateAll((spans) => spans.map((s) => Number(s.dataset.line)));
  assert.ok(marked.includes(errorLine), String(marked));
  assert.deepEqual(pageErrors.slice(errorsBefore), []);
  assert.doesNotMatch(await page.textContent("#message"), /call stack/);
  await page.fill("#source-editor", "");
});

test("a .shp with errors and a warning is refused with each counted", async () => {
  // Four errors (shape 65's byte count and its 'xyz', code 15 in shape 66, shape 043 a
  // second 67) and one warning (no shape 63).
  const source = "*0,4,E\n6,2,0,0\n*65,3,a\n2,xyz,0\n*66,2,b\n15,0\n*67,2,c\n2,0\n*043,2,d\n2,0\n";
  const native = nativeCompile(scratchDir(), "counted", source);
  const lines = native.stderr.split("\n").filter((l) => l.startsWith(`${native.path}:`));
  const warnings = lines.filter((l) => / warning: /.test(l)).length;
  assert.deepEqual([lines.length - warnings, warnings], [4, 1], native.stderr);
  await page.setInputFiles("#file-input", {
    name: "counted.shp",
    mimeType: "text/plain",
    buffer: Buffer.from(source, "latin1"),
  });
  await page.waitForFunction(() => document.getElementById("message").classList.contains("error"));
  assert.equal(
    await page.textContent("#message"),
    "counted.shp not loaded: 4 errors and 1 warning in the source; see the shape source panel",
  );
  assert.equal(await page.locator("#source-errors li:not(.warning)").count(), 4);
  assert.equal(await page.locator("#source-errors li.warning").count(), 1);
  assert.equal(await page.textContent("#source-status"), "4 errors, 1 warning: nothing compiled");
});

// The demo fonts in Node, for what the page should show.
async function demoShx() {
  const shx = await createShx();
  shx.loadFont(readFileSync(romansPath));
  shx.loadFont(readFileSync(kst32bPath));
  return shx;
}

// Each statusline the text panel shows from now on, in order.
async function recordStatus() {
  await page.evaluate(() => {
    window.statusSeen = [];
    new MutationObserver(() =>
      window.statusSeen.push(document.getElementById("text-status").textContent),
    ).observe(document.getElementById("text-status"), { childList: true, characterData: true });
  });
}

test("a pasted text of 90,000 characters is drawn whole, slice by slice, with its counts", async () => {
  const unit = "ReZarizede SHX 1.0 日本語テキスト ☃ ABC\n";
  const text = unit.repeat(Math.ceil(90000 / unit.length)).slice(0, 90000);
  const options = { height: 10, widthFactor: 1 };
  const shx = await demoShx();
  let expected;
  try {
    const stroked = shx.strokeText(text, options);
    expected = { ...stroked, width: shx.codeWidth(stroked.codes, options) };
  } finally {
    shx.dispose();
  }
  const total = expected.starts.length;
  assert.ok(total > 100000, `${total} polylines`);
  await recordStatus();
  // As a paste gives it: the whole text, one input event. (Typing it with page.fill takes
  // the browser's text editing longer than the test's timeout.)
  await page.evaluate((t) => {
    const input = document.getElementById("text-input");
    input.value = t;
    input.dispatchEvent(new Event("input"));
  }, text);
  await page.waitForFunction((n) => {
    const svg = document.getElementById("text-svg");
    return svg.dataset.state === "done" && svg.dataset.polylines === String(n);
  }, total);
  const status = await page.textContent("#text-status");
  assert.ok(
    status.startsWith(
      `${total} polylines, ${expected.points.length / 2} points, advance width ${fmt(expected.width)} · not in the fonts: '☃' (U+2603)`,
    ),
    status,
  );
  const seen = await page.evaluate(() => window.statusSeen);
  assert.equal(seen[0], "stroking 90000 characters …");
  const drawn = seen.map((t) => /^drawing (\d+) of (\d+) polylines …$/.exec(t)).filter(Boolean);
  assert.ok(drawn.length > 1, seen.join(" | "));
  assert.ok(
    drawn.every(
      (m, k) => Number(m[2]) === total && (k === 0 || Number(m[1]) > Number(drawn[k - 1][1])),
    ),
  );
  assert.equal(await page.isHidden("#text-progress"), true);
  // Every polyline, each point to the thousandth the drawing writes (and a rounding's
  // error in that).
  const drawnPoints = (
    await page.evaluate(() =>
      Array.from(document.querySelectorAll("#text-svg polyline"), (l) =>
        l.getAttribute("points"),
      ).join("\n"),
    )
  ).split("\n");
  assert.equal(drawnPoints.length, total);
  const count = expected.points.length / 2;
  for (let k = 0; k < total; ++k) {
    const first = expected.starts[k];
    const end = k + 1 < total ? expected.starts[k + 1] : count;
    const pairs = drawnPoints[k].split(" ").map((p) => p.split(",").map(Number));
    assert.equal(pairs.length, Math.max(end - first, 2), `polyline ${k}`);
    for (let i = first; i < end; ++i) {
      const [x, y] = pairs[i - first];
      if (
        !(Math.abs(x - expected.points[2 * i]) <= 6e-4) ||
        !(Math.abs(y + expected.points[2 * i + 1]) <= 6e-4)
      ) {
        assert.fail(`polyline ${k}, point ${i}: ${x},${y}`);
      }
    }
  }
  // Nothing went wrong on the way (the message bar may still hold an earlier test's
  // failure).
  assert.doesNotMatch(await page.textContent("#message"), /text/i);
  assert.deepEqual(pageErrors, []);
});

test("a burst of typing is stroked once, when it pauses", async () => {
  const before = Number(await page.getAttribute("#text-svg", "data-strokes"));
  const typed = "Hello 日本";
  // Twenty input events in one task: no pause between them.
  await page.evaluate((t) => {
    const input = document.getElementById("text-input");
    input.value = "";
    for (let i = 0; i < 20; ++i) {
      input.value += t[i % t.length];
      input.dispatchEvent(new Event("input"));
    }
  }, typed);
  const text = await page.inputValue("#text-input");
  const shx = await demoShx();
  let total;
  try {
    total = shx.strokeText(text, { height: 10 }).starts.length;
  } finally {
    shx.dispose();
  }
  await page.waitForFunction((n) => {
    const svg = document.getElementById("text-svg");
    return svg.dataset.state === "done" && svg.dataset.polylines === String(n);
  }, total);
  assert.equal(await page.locator("#text-svg polyline").count(), total);
  assert.equal(Number(await page.getAttribute("#text-svg", "data-strokes")), before + 1);
});

test("a truncated font file is refused with the reader's reason, and the page goes on working", async () => {
  const romans = readFileSync(romansPath);
  await page.setInputFiles("#file-input", {
    name: "truncated.shx",
    mimeType: "application/octet-stream",
    buffer: romans.subarray(0, romans.length - 7),
  });
  await page.waitForFunction(() => document.getElementById("message").classList.contains("error"));
  assert.match(
    await page.textContent("#message"),
    /^truncated\.shx not loaded: the definition of entry \d+ does not fit the file$/,
  );
  await page.fill("#text-input", "ABC");
  await page.waitForFunction(() => document.querySelectorAll("#text-svg polyline").length > 0);
  mkdirSync(join(rootDir, "build/web"), { recursive: true });
  await page.screenshot({ path: screenshot, fullPage: true });
  assert.deepEqual(pageErrors, []);
});
