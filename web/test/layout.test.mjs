// The text layout of the package is the library's, bit for bit: texts converted to codes
// by the package (JavaScript strings through the generated tables) and by qvshx's
// FontCoder (UTF-8 through the machine's iconv), laid out by the WebAssembly module and
// by the native build with the same style, placement and options, and every point and
// measure compared by its bits. The fields are named in JavaScript as in C++, and
// shx_native reads them by those names.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, test } from "node:test";

import {
  QvTextAttachment,
  QvTextHorizontal,
  QvTextLineSpacing,
  QvTextNote,
  QvTextSpan,
  QvTextStatus,
  QvTextVertical,
  createShx,
} from "../src/shx.js";
import { demoFontDir, nativeCompile, nativeLayout, scratchDir } from "./support.mjs";

const deg = (d) => (d * Math.PI) / 180;

// A dual-orientation font (modes 2): 'A' and the 'D' of the shape-font documentation,
// each with its vertical start and end moves guarded by code 14, and a line feed shape.
const dualSource = [
  "*0,4,DUAL",
  "6,2,2,0",
  "*10,5,lf",
  "2,8,(0,-10),0",
  "*65,29,A",
  "2,14,8,(-2,-6),1,8,(2,6),8,(2,-6),2,8,(-3,3),1,8,(2,0),2,8,(3,-3),14,8,(-4,-3),0",
  "*68,22,D",
  "2,14,8,(-2,-6),1,030,012,044,016,038,2,010,1,06C,2,050,14,8,(-4,-3),0",
  "",
].join("\n");

const dir = scratchDir();
const romans = join(demoFontDir, "romans.shx");
const kst32b = join(demoFontDir, "kst32b.shx");
const dual = nativeCompile(dir, "dual", dualSource).path;
const demo = { textFont: romans, ideographFont: kst32b };

async function webShx({ textFont, ideographFont }, ideographEncoding = "EUC-JP") {
  const shx = await createShx({ ideographEncoding });
  if (textFont) {
    shx.loadTextFont(readFileSync(textFont));
  }
  if (ideographFont) {
    shx.loadIdeographFont(readFileSync(ideographFont));
  }
  return shx;
}

function assertSameBits(web, native, what) {
  assert.equal(web.length, native.length, `${what}: length`);
  for (let i = 0; i < native.length; ++i) {
    assert.ok(Object.is(web[i], native[i]), `${what} ${i}: ${web[i]} != ${native[i]}`);
  }
}

// Lays the case out both ways and compares everything; returns the web result.
async function compareWithNative(c) {
  const fonts = c.fonts ?? demo;
  const kind = c.kind ?? "text";
  const native = nativeLayout({ ...fonts, ...c, kind });
  const shx = await webShx(fonts, c.ideographEncoding);
  try {
    const call = kind === "paragraphs" ? "layoutParagraphs" : "layout";
    const web = shx[call](c.text, c.style, c.placement, c.options);
    assert.deepEqual(web.codes, native.codes);
    const missing = [...new Set(web.missingCharacters.map((m) => m.codePoint))];
    assert.deepEqual(missing, native.missing);
    const { codes, missingCharacters, points, starts, ...measures } = web;
    assert.ok(codes && missingCharacters);
    assert.deepEqual(starts, native.starts);
    assertSameBits(points, native.points, "coordinate");
    // Strict: -0 and 0 differ, as every number went through %.17g and JSON.parse.
    assert.deepStrictEqual(measures, native.layout);
    assert.deepStrictEqual(shx.fontMetrics("text"), native.metrics.text);
    assert.deepStrictEqual(shx.fontMetrics("ideograph"), native.metrics.ideograph);
    return web;
  } finally {
    shx.dispose();
  }
}

const H = QvTextHorizontal;
const V = QvTextVertical;

// Each case: what it shows, and what the result must say beyond equalling the native one.
// The rotations and obliques are ones for which the C library of the native build
// (glibc) and that of the WebAssembly build (musl) give the same bits for the sin, cos and
// tan a layout takes: for some arguments the two differ in the last bit, and every point
// then differs by as much. The test below on arbitrary angles shows how far. Aligned and
// fit text takes no trigonometry and is compared at any points.
const cases = [
  {
    name: "center, rotated and oblique, with %% codes and ideographs",
    text: "日本 %%c25%%p0.1%%d AB",
    style: { height: 2.5, widthFactor: 0.8, oblique: deg(15) },
    placement: { horizontal: H.kCenter, secondPoint: { x: 100, y: 50 }, rotation: deg(30) },
    expect: (r) => assert.ok(r.ok && r.polylineCount > 10),
  },
  {
    name: "aligned between two points, backward and upside down",
    text: "Aligned 日本",
    style: { height: 3.7, backward: true, upsideDown: true },
    placement: {
      horizontal: H.kAligned,
      firstPoint: { x: 1.5, y: 2.25 },
      secondPoint: { x: 31.5, y: 42.25 },
    },
    expect: (r) => assert.notEqual(r.height, 3.7),
  },
  {
    name: "fit between two points keeps the height",
    text: "Fit text",
    style: { height: 3.7, widthFactor: 0.85 },
    placement: { horizontal: H.kFit, firstPoint: { x: -2 }, secondPoint: { x: 22, y: -18 } },
    expect: (r) => assert.ok(r.height === 3.7 && r.widthFactor !== 0.85),
  },
  {
    name: "middle, over two lines with decorations",
    text: "%%uUnder%%u and %%oover\nsecond %%kline",
    style: { height: 1.3 },
    placement: { horizontal: H.kMiddle, secondPoint: { x: -3.3, y: 7.1 }, rotation: 2.2 },
    expect: (r) => assert.ok(r.lines.length === 2 && r.decorationStart < r.starts.length),
  },
  {
    name: "the advance as the span and moved decoration lines",
    text: "  %%uspaced  ",
    style: { height: 0.7 },
    placement: { horizontal: H.kRight, vertical: V.kBottom, secondPoint: { x: 0.1, y: 0.2 } },
    options: { span: QvTextSpan.kAdvance, underline: -0.35, overline: 1.1, strikeThrough: 0.45 },
    expect: (r) => assert.equal(r.lines[0].span, r.lines[0].advance),
  },
  {
    name: "in a tilted coordinate system at an elevation",
    text: "Tilted",
    style: { height: 2 },
    placement: {
      horizontal: H.kLeft,
      firstPoint: { x: 2.5, y: -1.25, z: 7.7 },
      normal: { x: 0.3, y: -0.4, z: 0.866 },
    },
    expect: (r) => assert.ok(r.points.some((v, i) => i % 3 === 2 && v !== 7.7)),
  },
  {
    name: "with the text font alone",
    fonts: { textFont: romans },
    text: "Latin only, 日 missing",
    placement: { horizontal: H.kCenter, vertical: V.kTop, secondPoint: { x: 1, y: 1 } },
    expect: (r) => assert.equal(r.missingCharacters[0].char, "日"),
  },
  {
    name: "with the ideograph font alone",
    fonts: { ideographFont: kst32b },
    text: "日本語 A",
    style: { height: 5 },
    placement: { horizontal: H.kRight, vertical: V.kMiddle, secondPoint: { x: 3, y: -4 } },
    expect: (r) => assert.ok(r.notes & QvTextNote.kTextNoteMissingCharacters),
  },
  {
    name: "vertical in a dual-orientation font",
    fonts: { textFont: dual },
    text: "DA\nAD",
    style: { vertical: true, height: 2.5, oblique: deg(10) },
    placement: { rotation: deg(270), horizontal: H.kCenter, secondPoint: { x: 4, y: 9 } },
    expect: (r) => assert.equal(r.notes & QvTextNote.kTextNoteVerticalRefused, 0),
  },
  {
    name: "vertical refused by fonts without it",
    text: "ABC 日本",
    style: { vertical: true },
    expect: (r) => assert.ok(r.notes & QvTextNote.kTextNoteVerticalRefused),
  },
  {
    name: "drawing-file escapes",
    ideographEncoding: "GB2312",
    text: "\\U+00C9t\\U+00e9^Jnext^Iline \\M+5B0A1 \\U+D800 \\U+41",
    options: { drawingEscapes: true },
    expect: (r) => {
      assert.equal(r.codes[0], 0xc9);
      assert.ok(r.codes.includes(0xb0a1));
      assert.ok(r.notes & QvTextNote.kTextNoteControlDropped);
    },
  },
  {
    name: "measures only",
    text: "日本 ABC",
    style: { height: 2.5, oblique: deg(-20) },
    placement: { horizontal: H.kCenter, secondPoint: { x: 5, y: 5 } },
    options: { keepPoints: false },
    expect: (r) => assert.ok(r.points.length === 0 && r.pointCount > 0),
  },
  {
    name: "a NaN height draws nothing",
    text: "ABC",
    style: { height: NaN },
    expect: (r) => assert.ok(!r.ok && r.status === QvTextStatus.kBadHeight && r.pointCount === 0),
  },
  {
    name: "an oblique beyond 85 degrees draws nothing",
    text: "ABC",
    style: { oblique: deg(85.5) },
    expect: (r) => assert.equal(r.status, QvTextStatus.kBadOblique),
  },
  {
    name: "an infinite second point where the justification uses it",
    text: "ABC",
    placement: { horizontal: H.kRight, secondPoint: { x: Infinity, y: 0 } },
    expect: (r) => assert.equal(r.status, QvTextStatus.kBadSecondPoint),
  },
  {
    name: "coincident aligned points fall back to left text",
    text: "ABC",
    placement: {
      horizontal: H.kAligned,
      firstPoint: { x: 1, y: 1 },
      secondPoint: { x: 1, y: 1 },
      rotation: 0.3,
    },
    expect: (r) => assert.ok(r.ok && r.notes & QvTextNote.kTextNoteAlignmentFallback),
  },
  {
    name: "paragraphs: wrapping, groups, inline height, width and oblique, exact spacing",
    kind: "paragraphs",
    text: "First paragraph {\\H1.5x;big} words\\Psecond \\W0.8;narrow \\Q12;slanted\\~joined wraps here 日本語",
    style: { height: 2.5 },
    placement: {
      insertionPoint: { x: 5, y: 5 },
      attachment: QvTextAttachment.kMiddleCenter,
      referenceWidth: 30,
      lineSpacingFactor: 1.25,
      lineSpacingStyle: QvTextLineSpacing.kExact,
      rotation: deg(-20),
    },
    expect: (r) => assert.ok(r.lines.length >= 3),
  },
  {
    name: "paragraphs: at-least spacing, decorations, a code it skips",
    kind: "paragraphs",
    text: "\\LUnder\\l and \\Oover\\o\\P{\\H4;Tall} line \\S1/2; \\T1.5;tracked",
    style: { height: 1.8, widthFactor: 1.1 },
    placement: { attachment: QvTextAttachment.kBottomRight, insertionPoint: { x: -1, y: 2 } },
    expect: (r) => assert.ok(r.notes & QvTextNote.kTextNoteCodeSkipped),
  },
  {
    name: "paragraphs: a line spacing factor out of range",
    kind: "paragraphs",
    text: "ABC",
    placement: { lineSpacingFactor: 5 },
    expect: (r) => assert.equal(r.status, QvTextStatus.kBadParagraph),
  },
];

describe("the layout equals the native layer's", () => {
  for (const c of cases) {
    test(c.name, async () => {
      c.expect(await compareWithNative(c));
    });
  }

  test("every justification, by the second point, rotated", async () => {
    const rows = [V.kBaseline, V.kBottom, V.kMiddle, V.kTop];
    const combinations = [];
    for (const vertical of rows) {
      for (const horizontal of [H.kLeft, H.kCenter, H.kRight]) {
        combinations.push({ horizontal, vertical });
      }
    }
    for (const horizontal of [H.kAligned, H.kMiddle, H.kFit]) {
      combinations.push({ horizontal, vertical: V.kBaseline });
    }
    assert.equal(combinations.length, 15);
    for (const j of combinations) {
      const r = await compareWithNative({
        text: "Shape 12 日本gy",
        style: { height: 3.7, widthFactor: 0.85, oblique: deg(-7) },
        placement: {
          ...j,
          firstPoint: { x: -4.4, y: 1.1 },
          secondPoint: { x: 12.6, y: 8.3 },
          rotation: 1.1,
        },
      });
      assert.ok(r.ok, JSON.stringify(j));
    }
  });
});

test("aligned and fit text between any two points is the native layout bit for bit", async () => {
  // The layer turns aligned and fit text by dx / d and dy / d, with no trigonometry of the
  // C library, so no pair of points may differ; the points are not representable in
  // binary and cover every octant. The characters are drawn of straight strokes: an arc's
  // points take the C library's sine and cosine.
  const shx = await webShx(demo);
  try {
    for (let k = 0; k < 24; ++k) {
      const angle = 7.3 + k * 15.1;
      const length = 0.37 + k * 3.3;
      for (const horizontal of [H.kAligned, H.kFit]) {
        const c = {
          text: "HELIX 147 日本",
          style: { height: 1.7, widthFactor: 0.9 },
          placement: {
            horizontal,
            firstPoint: { x: 1.1 * k - 3.3, y: 2.7 - 0.3 * k },
            secondPoint: {
              x: 1.1 * k - 3.3 + length * Math.cos(deg(angle)),
              y: 2.7 - 0.3 * k + length * Math.sin(deg(angle)),
            },
          },
        };
        const native = nativeLayout({ ...demo, ...c });
        const web = shx.layout(c.text, c.style, c.placement);
        assert.deepEqual(web.starts, native.starts);
        assert.equal(web.points.length, native.points.length);
        for (let i = 0; i < web.points.length; ++i) {
          assert.ok(Object.is(web.points[i], native.points[i]), `case ${k}, coordinate ${i}`);
        }
      }
    }
  } finally {
    shx.dispose();
  }
});

test("at any rotation and oblique the layout is the native one up to the C libraries' last bit", async (t) => {
  const shx = await webShx(demo);
  let identical = 0;
  const angles = [13.7, 47.3, 101.1, 188.8, 233.3, 301.9];
  try {
    for (const angle of angles) {
      const c = {
        text: "Angle 日本 %%d",
        style: { height: 2.5, oblique: deg(angle / 10) },
        placement: {
          horizontal: H.kCenter,
          secondPoint: { x: 1.5, y: 2.25 },
          rotation: deg(angle),
        },
      };
      const native = nativeLayout({ ...demo, ...c });
      const web = shx.layout(c.text, c.style, c.placement);
      assert.deepEqual(web.starts, native.starts);
      assert.equal(web.points.length, native.points.length);
      let same = true;
      for (let i = 0; i < web.points.length; ++i) {
        const tolerance = 1e-13 * Math.max(1, Math.abs(native.points[i]));
        assert.ok(Math.abs(web.points[i] - native.points[i]) <= tolerance, `coordinate ${i}`);
        same &&= Object.is(web.points[i], native.points[i]);
      }
      identical += same ? 1 : 0;
    }
  } finally {
    shx.dispose();
  }
  t.diagnostic(`${identical} of ${angles.length} layouts bit for bit`);
});

test("arguments the layer cannot take are refused by name", async () => {
  const shx = await webShx(demo);
  try {
    assert.throws(() => shx.layout("A", { widthfactor: 2 }), /style has no field widthfactor/);
    assert.throws(() => shx.layout("A", {}, { horizontal: 6 }), RangeError);
    assert.throws(() => shx.layout("A", {}, { vertical: 0.5 }), RangeError);
    assert.throws(() => shx.layout("A", { backward: 1 }), /style\.backward must be true or false/);
    assert.throws(() => shx.layout("A", {}, { firstPoint: [1, 2] }), /firstPoint must be a point/);
    assert.throws(() => shx.layout("A", { height: "2" }), TypeError);
    assert.throws(() => shx.layoutParagraphs("A", {}, { secondPoint: { x: 1, y: 1 } }), TypeError);
  } finally {
    shx.dispose();
  }
});

test("a large layout gives its memory back", async () => {
  const shx = await webShx(demo);
  try {
    shx.layout("AB", { height: 2 });
    const inUse = shx.heapInUse();
    const r = shx.layout("ReZarizede 日本語 ".repeat(20000), { height: 2 }, { rotation: 0.5 });
    assert.ok(r.pointCount > 1e6, `${r.pointCount} points`);
    shx.layout("AB", { height: 2 });
    assert.ok(shx.heapInUse() - inUse < 65536, `heap in use ${inUse} -> ${shx.heapInUse()}`);
  } finally {
    shx.dispose();
  }
});
