// A text font numbered by Unicode in the page (headless Chromium, as page.test.mjs): the
// live text, the glyph grid and the placement panel map text to it by code point and draw
// what the native qvshx draws for the same font and text.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";

import { createShx } from "../../src/shx.js";
import { usePage } from "./browser.mjs";
import {
  demoFontDir,
  nativeLayout,
  nativeStrokes,
  nativeUnicodeFont,
  scratchDir,
} from "../support.mjs";

const kst32b = join(demoFontDir, "kst32b.shx");
const romansU = join(demoFontDir, "romans-u.shx");
// Debian's romans.lff has no euro sign; its complex roman has.
const romancU = nativeUnicodeFont(scratchDir(), "romanc");
const text = "12,50 € Łódź";

let page;
const pageErrors = usePage((p) => {
  page = p;
});

async function glyphCount(path) {
  const shx = await createShx();
  try {
    return shx.loadFont(readFileSync(path)).glyphs;
  } finally {
    shx.dispose();
  }
}

async function openFont(path) {
  const name = path.split("/").pop();
  await page.setInputFiles("#file-input", path);
  await page.waitForFunction(
    (n) => document.getElementById("message").textContent.startsWith(`${n}: `),
    name,
  );
  assert.equal(
    await page.textContent("#message"),
    `${name}: text font, ${await glyphCount(path)} glyphs`,
  );
}

// Types text into the live text and reads its drawing once it is stroked anew and has
// `polylines` polylines (the drawing writes y down, to the thousandth).
async function typeAndRead(typed, polylines) {
  const before = await page.getAttribute("#text-svg", "data-strokes");
  await page.fill("#text-input", typed);
  await page.waitForFunction(
    ([n, b]) => {
      const svg = document.getElementById("text-svg");
      return (
        svg.dataset.state === "done" &&
        svg.dataset.strokes !== b &&
        svg.dataset.polylines === String(n)
      );
    },
    [polylines, before],
  );
  return page.$$eval("#text-svg polyline", (lines) => lines.map((l) => l.getAttribute("points")));
}

function assertDrawsNative(drawn, native) {
  assert.equal(drawn.length, native.starts.length);
  const count = native.points.length / 2;
  for (let k = 0; k < drawn.length; ++k) {
    const first = native.starts[k];
    const end = k + 1 < drawn.length ? native.starts[k + 1] : count;
    const pairs = drawn[k].split(" ").map((p) => p.split(",").map(Number));
    assert.equal(pairs.length, Math.max(end - first, 2), `polyline ${k}`);
    for (let i = first; i < end; ++i) {
      const [x, y] = pairs[i - first];
      if (
        !(Math.abs(x - native.points[2 * i]) <= 6e-4) ||
        !(Math.abs(y + native.points[2 * i + 1]) <= 6e-4)
      ) {
        assert.fail(`polyline ${k}, point ${i}: ${x},${y}`);
      }
    }
  }
}

// What the native qvshx draws for the page's live text, at its default height.
function nativeText(textFont, typed) {
  return nativeStrokes({
    textFont,
    ideographFont: kst32b,
    height: 10,
    widthFactor: 1,
    flipY: false,
    text: typed,
  });
}

test("the demo's Unicode romans maps text by code point and lists what it lacks", async () => {
  await openFont(romansU);
  const native = nativeText(romansU, text);
  assert.ok(native.codes.includes(0x141) && native.codes.includes(0x17a));
  assertDrawsNative(await typeAndRead(text, native.starts.length), native);
  // This romans has no euro sign, natively neither.
  assert.deepEqual(native.missing, [0x20ac]);
  assert.match(await page.textContent("#text-status"), /not in the fonts: '€' \(U\+20AC\)$/);
});

test("a Unicode font's euro sign is drawn, by the text view, the grid and the panel", async () => {
  await openFont(romancU);
  const native = nativeText(romancU, text);
  assert.deepEqual(native.missing, []);
  assertDrawsNative(await typeAndRead(text, native.starts.length), native);
  assert.doesNotMatch(await page.textContent("#text-status"), /not in the fonts/);

  // The euro sign alone is its own glyph, not the default shape '?'.
  const euro = nativeText(romancU, "€");
  const question = nativeText(romancU, "?");
  assert.deepEqual(Array.from(euro.codes), [0x20ac]);
  const euroDrawn = await typeAndRead("€", euro.starts.length);
  assertDrawsNative(euroDrawn, euro);
  assert.notDeepEqual(euroDrawn, await typeAndRead("?", question.starts.length));

  // The grid: rows of sixteen code points, the euro sign at 0x20AC.
  await page.click("#tab-text");
  const row = page.locator('#grid canvas[data-label="20A0"]');
  await row.scrollIntoViewIfNeeded();
  await page.waitForFunction(
    () => document.querySelector('#grid canvas[data-label="20A0"]')?.dataset.drawn === "true",
  );
  await row.click({ position: { x: 0xc * 36 + 18, y: 18 } });
  await page.waitForFunction(() =>
    document.getElementById("glyph-title").textContent.startsWith("0x20AC '€'"),
  );
  const shx = await createShx();
  let trace;
  try {
    shx.loadFont(readFileSync(romancU));
    trace = shx.traceGlyph("text", 0x20ac);
  } finally {
    shx.dispose();
  }
  assert.equal(await page.locator("#glyph-commands tbody tr").count(), trace.commands.length);

  // The placement panel, bit for bit with the native layout.
  await page.fill("#placement-text", text);
  await page.fill("#placement-height", "7.5");
  await page.fill("#placement-width", "0.8");
  await page.fill("#placement-oblique", "0");
  await page.fill("#placement-rotation", "0");
  await page.click('#placement-justify button[data-horizontal="1"][data-vertical="2"]');
  const [x, y] = await page
    .locator("#placement-second")
    .evaluate((h) => [h.getAttribute("data-x"), h.getAttribute("data-y")]);
  const layout = nativeLayout({
    textFont: romancU,
    ideographFont: kst32b,
    text,
    style: { height: 7.5, widthFactor: 0.8 },
    placement: { secondPoint: { x: Number(x), y: Number(y), z: 0 }, horizontal: 1, vertical: 2 },
  });
  assert.ok(layout.layout.ok);
  assert.deepEqual(Array.from(layout.layout.missing), []);
  const lists = await page.$$eval("#placement-svg .strokes polyline", (lines) =>
    lines.map((l) => l.getAttribute("points")),
  );
  const points = [];
  const starts = [];
  for (const list of lists) {
    starts.push(points.length / 2);
    const pairs = list.split(" ");
    const unique = pairs.length === 2 && pairs[0] === pairs[1] ? [pairs[0]] : pairs;
    for (const pair of unique) {
      points.push(...pair.split(",").map(Number));
    }
  }
  assert.deepEqual(starts, Array.from(layout.starts));
  assert.equal(points.length, (layout.points.length / 3) * 2);
  for (let i = 0; i < layout.points.length / 3; ++i) {
    for (const axis of [0, 1]) {
      const got = points[2 * i + axis];
      const want = layout.points[3 * i + axis];
      assert.ok(Object.is(got, want), `point ${i} axis ${axis}: ${got} != ${want}`);
    }
  }
  assert.deepEqual(pageErrors, []);
});
