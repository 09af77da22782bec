// The text-placement panel in a real browser (headless Chromium, as page.test.mjs): the
// test clicks the justification, types the style, drags the alignment points and checks
// that what the panel draws is, coordinate for coordinate, what the native library's
// text layout draws for the same text, style and points. The panel writes each number of
// its polylines and handles in full, so that the SVG reads back as the layout's doubles.
import assert from "node:assert/strict";
import { join } from "node:path";
import { test } from "node:test";

import { fmt } from "../../page/svg.js";
import { usePage } from "./browser.mjs";
import { demoFontDir, nativeCompile, nativeLayout, scratchDir } from "../support.mjs";

const romans = join(demoFontDir, "romans.shx");
const kst32b = join(demoFontDir, "kst32b.shx");
const deg = (d) => (d * Math.PI) / 180;

// A font with modes 2: the 'D' of the shape-font documentation, with its vertical start
// and end moves guarded by code 14.
const dualSource =
  "*0,4,DUAL\n6,2,2,0\n*68,22,D\n" +
  "2,14,8,(-2,-6),1,030,012,044,016,038,2,010,1,06C,2,050,14,8,(-4,-3),0\n";

let page;
const pageErrors = usePage((p) => {
  page = p;
});

// What the panel draws: its polylines as starts and x, y pairs, parsed from the SVG.
async function drawn() {
  const lists = await page.$$eval("#placement-svg .strokes polyline", (lines) =>
    lines.map((l) => l.getAttribute("points")),
  );
  const starts = [];
  const points = [];
  for (const list of lists) {
    starts.push(points.length / 2);
    const pairs = list.split(" ");
    // A one-point polyline is drawn with its point twice.
    const unique = pairs.length === 2 && pairs[0] === pairs[1] ? [pairs[0]] : pairs;
    for (const pair of unique) {
      points.push(...pair.split(",").map(Number));
    }
  }
  return { starts, points };
}

async function handle(which) {
  const [x, y] = await page
    .locator(`#placement-${which}`)
    .evaluate((h) => [h.getAttribute("data-x"), h.getAttribute("data-y")]);
  return { x: Number(x), y: Number(y), z: 0 };
}

async function measure(name) {
  return page.textContent(`#placement-measures tr[data-measure="${name}"] td:nth-child(2)`);
}

// The panel's drawing against the native layout of the same text, style and points.
async function assertDrawsNative({ fonts, text, style, horizontal, vertical }) {
  const placement = {
    firstPoint: await handle("first"),
    secondPoint: await handle("second"),
    rotation: style.rotation,
    horizontal,
    vertical,
  };
  const native = nativeLayout({
    ...fonts,
    text,
    style: { ...style, rotation: undefined },
    placement,
  });
  assert.ok(native.layout.ok, JSON.stringify(native.layout));
  const web = await drawn();
  assert.deepEqual(web.starts, Array.from(native.starts));
  assert.equal(web.points.length, (native.points.length / 3) * 2);
  for (let i = 0; i < native.points.length / 3; ++i) {
    for (const axis of [0, 1]) {
      const got = web.points[2 * i + axis];
      const want = native.points[3 * i + axis];
      assert.ok(Object.is(got, want), `point ${i} axis ${axis}: ${got} != ${want}`);
    }
  }
  const first = native.layout.firstPoint;
  assert.equal(await measure("first point (recomputed)"), `${fmt(first.x)}, ${fmt(first.y)}`);
  assert.equal(await measure("advance"), fmt(native.layout.lines[0].advance));
  return native;
}

async function setStyle({ height, widthFactor, obliqueDegrees, rotationDegrees }) {
  await page.fill("#placement-height", String(height));
  await page.fill("#placement-width", String(widthFactor));
  await page.fill("#placement-oblique", String(obliqueDegrees));
  await page.fill("#placement-rotation", String(rotationDegrees));
}

async function drag(which, dx, dy) {
  const box = await page.locator(`#placement-${which}`).boundingBox();
  const x = box.x + box.width / 2;
  const y = box.y + box.height / 2;
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x + dx / 2, y + dy / 2, { steps: 3 });
  await page.mouse.move(x + dx, y + dy, { steps: 3 });
  await page.mouse.up();
}

test("the justification, the style and a dragged point draw the native layout", async () => {
  const fonts = { textFont: romans, ideographFont: kst32b };
  const text = "Shape 12 %%c25 日本gy";
  await page.fill("#placement-text", text);
  await setStyle({ height: 7.5, widthFactor: 0.8, obliqueDegrees: 15, rotationDegrees: 30 });
  const style = {
    height: 7.5,
    widthFactor: 0.8,
    oblique: deg(15),
    rotation: deg(30),
    backward: false,
    upsideDown: false,
  };
  // Middle center, then right on the baseline: each placed by the second point.
  await page.click('#placement-justify button[data-horizontal="1"][data-vertical="2"]');
  assert.equal(
    await page.getAttribute(
      '#placement-justify button[data-horizontal="1"][data-vertical="2"]',
      "aria-pressed",
    ),
    "true",
  );
  await assertDrawsNative({ fonts, text, style, horizontal: 1, vertical: 2 });
  await page.click('#placement-justify button[data-horizontal="2"][data-vertical="0"]');
  const before = await handle("second");
  await assertDrawsNative({ fonts, text, style, horizontal: 2, vertical: 0 });

  await drag("second", 90, 40);
  const after = await handle("second");
  assert.ok(after.x > before.x && after.y < before.y, `${JSON.stringify(after)}`);
  const native = await assertDrawsNative({ fonts, text, style, horizontal: 2, vertical: 0 });
  assert.equal(await measure("reference point"), `${fmt(after.x)}, ${fmt(after.y)}`);
  assert.deepEqual(native.layout.referencePoint, after);

  // Mirrored both ways about the reference point.
  await page.check("#placement-backward");
  await page.check("#placement-upside-down");
  await assertDrawsNative({
    fonts,
    text,
    style: { ...style, backward: true, upsideDown: true },
    horizontal: 2,
    vertical: 0,
  });

  // Left text goes by the first point: drag that one, and the second stops counting.
  await page.uncheck("#placement-backward");
  await page.uncheck("#placement-upside-down");
  await page.click('#placement-justify button[data-horizontal="0"][data-vertical="0"]');
  await drag("first", -50, 70);
  assert.match(await page.getAttribute("#placement-second", "class"), /unused/);
  await assertDrawsNative({ fonts, text, style, horizontal: 0, vertical: 0 });
  assert.equal(await page.locator("#placement-svg .guide.ink-box").count(), 1);
  assert.equal(await page.locator("#placement-svg .guide.reference").count(), 1);
  assert.deepEqual(pageErrors, []);
});

test("aligned and fit span the two points", async () => {
  const fonts = { textFont: romans, ideographFont: kst32b };
  const text = "Aligned";
  await page.fill("#placement-text", text);
  await setStyle({ height: 5, widthFactor: 1, obliqueDegrees: 0, rotationDegrees: 0 });
  const style = { height: 5, widthFactor: 1, oblique: 0, rotation: 0 };
  for (const horizontal of [3, 5]) {
    await page.click(`#placement-justify button[data-horizontal="${horizontal}"]`);
    const native = await assertDrawsNative({ fonts, text, style, horizontal, vertical: 0 });
    const used = horizontal === 3 ? "height used" : "width factor used";
    const value = horizontal === 3 ? native.layout.height : native.layout.widthFactor;
    assert.equal(await measure(used), fmt(value));
    assert.notEqual(value, horizontal === 3 ? 5 : 1);
  }
});

test("vertical text is offered only by a font that can be drawn vertically", async () => {
  assert.equal(await page.isDisabled("#placement-vertical"), true);
  const dual = nativeCompile(scratchDir(), "dual", dualSource).path;
  await page.setInputFiles("#file-input", dual);
  await page.waitForFunction(() => !document.getElementById("placement-vertical").disabled);
  await page.fill("#placement-text", "DD");
  await setStyle({ height: 10, widthFactor: 1, obliqueDegrees: 0, rotationDegrees: 270 });
  await page.click('#placement-justify button[data-horizontal="1"][data-vertical="0"]');
  await page.check("#placement-vertical");
  const native = await assertDrawsNative({
    fonts: { textFont: dual, ideographFont: kst32b },
    text: "DD",
    style: { height: 10, widthFactor: 1, oblique: 0, rotation: deg(270), vertical: true },
    horizontal: 1,
    vertical: 0,
  });
  assert.equal(native.layout.notes, 0);
  assert.equal(await measure("notes"), "none");
  assert.deepEqual(pageErrors, []);
});
