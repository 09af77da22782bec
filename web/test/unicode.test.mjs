// Text fonts numbered by Unicode (import-lff --unicode): the package maps text to them by
// code point and draws and measures it as the native qvshx does, through the library's
// text layout, which reaches their shapes above 255. Compared with the native build's
// strokes (qvshx's own strokeCodes and codesAdvance, through shx_native) bit for bit, and
// with what the qvshx program itself prints: `measure --json` (every number read back as
// the same double) and the polylines of `render` (written to nine significant digits).
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, test } from "node:test";

import { createShx } from "../src/shx.js";
import { demoFontDir, nativeStrokes, nativeUnicodeFont, runQvshx, scratchDir } from "./support.mjs";

const dir = scratchDir();
// Debian's romans.lff has no euro sign; its complex roman (romanc.lff) has.
const romansU = join(demoFontDir, "romans-u.shx");
const romancU = nativeUnicodeFont(dir, "romanc");
const kst32b = join(demoFontDir, "kst32b.shx");
const EURO = 0x20ac;

async function webShx(textFont, ideographFont) {
  const shx = await createShx();
  shx.loadTextFont(readFileSync(textFont));
  if (ideographFont !== "-") {
    shx.loadIdeographFont(readFileSync(ideographFont));
  }
  return shx;
}

function assertSameDoubles(got, want, what) {
  assert.equal(got.length, want.length, `${what}: length`);
  for (let i = 0; i < want.length; ++i) {
    if (!Object.is(got[i], want[i])) {
      assert.fail(`${what} ${i}: ${got[i]} != ${want[i]}`);
    }
  }
}

// qvshx's command-line options for a case.
function qvshxArguments(c) {
  const args = ["--font", c.textFont, "--height", String(c.height)];
  args.push("--width-factor", String(c.widthFactor));
  if (c.ideographFont !== "-") {
    args.push("--bigfont", c.ideographFont);
  }
  return args;
}

// The polylines of a qvshx render SVG, as starts and x, y pairs.
function svgPolylines(svg) {
  const starts = [];
  const points = [];
  for (const m of svg.matchAll(/<polyline points="([^"]*)"/g)) {
    starts.push(points.length / 2);
    for (const pair of m[1].trim().split(/\s+/)) {
      points.push(...pair.split(",").map(Number));
    }
  }
  return { starts, points };
}

// Heights and width factors not exact in binary, with and without the ideograph font.
const cases = [
  { textFont: romancU, ideographFont: "-", text: "12,50 € Łódź", height: 3.7, widthFactor: 0.85 },
  {
    textFont: romancU,
    ideographFont: kst32b,
    text: "12,50 € Łódź 日本",
    height: 2.5,
    widthFactor: 1.1,
  },
  // No euro sign here: drawn as the default shape and reported, natively too.
  { textFont: romansU, ideographFont: "-", text: "12,50 € Łódź", height: 0.7, widthFactor: 1 },
];

describe("a text font numbered by Unicode draws what qvshx draws", () => {
  for (const c of cases) {
    const name = `${JSON.stringify(c.text)} in ${c.textFont.split("/").pop()}${c.ideographFont === "-" ? "" : " + kst32b"}`;
    test(name, async () => {
      const shx = await webShx(c.textFont, c.ideographFont);
      try {
        const options = { height: c.height, widthFactor: c.widthFactor };
        const web = shx.strokeText(c.text, options);
        const measured = shx.measure(c.text, options);
        const width = shx.codeWidth(web.codes, options);

        // The native build, the same code path as qvshx's, bit for bit.
        const native = nativeStrokes({ ...c, flipY: false });
        assert.deepEqual(web.codes, native.codes);
        assert.deepEqual([...new Set(web.missing.map((m) => m.codePoint))], native.missing);
        assert.deepEqual(web.starts, native.starts);
        assertSameDoubles(web.points, native.points, "coordinate");
        assert.ok(Object.is(measured.width, native.width), `${measured.width} != ${native.width}`);
        assert.ok(Object.is(width, native.width), `codeWidth ${width} != ${native.width}`);

        // The program: its measures read back as the same doubles.
        const m = runQvshx(["measure", "--json", ...qvshxArguments(c), c.text]);
        assert.equal(m.status, 0, m.stderr);
        const json = JSON.parse(m.stdout);
        assert.ok(Object.is(width, json.advance), `advance ${width} != ${json.advance}`);
        assert.equal(measured.polylines, json.polylines);
        assert.equal(measured.points, json.points);
        const box = measured.box;
        assertSameDoubles(
          [box.x0, box.y0, box.x1, box.y1],
          [json.ink.min_x, json.ink.min_y, json.ink.max_x, json.ink.max_y],
          "ink box",
        );
        assert.deepEqual(
          json.missing.map((x) => x.code_point),
          web.missing.map((x) => x.codePoint),
        );

        // Its drawing, each number to the nine digits the SVG holds.
        const r = runQvshx(["render", ...qvshxArguments(c), c.text, "-o", "-"]);
        assert.equal(r.status, 0, r.stderr);
        const svg = svgPolylines(r.stdout);
        assert.deepEqual(web.starts, Int32Array.from(svg.starts));
        assert.equal(web.points.length, svg.points.length);
        for (let i = 0; i < svg.points.length; ++i) {
          const tolerance = 1e-8 * Math.max(1, Math.abs(web.points[i]));
          if (!(Math.abs(web.points[i] - svg.points[i]) <= tolerance)) {
            assert.fail(`render coordinate ${i}: ${web.points[i]} != ${svg.points[i]}`);
          }
        }
      } finally {
        shx.dispose();
      }
    });
  }

  test("several lines, flipped, and a percent sign drawn as typed", async () => {
    const c = { textFont: romancU, ideographFont: kst32b, height: 3.7, widthFactor: 0.85 };
    const text = "Łódź 50%\r\n€ 日本\n%%c";
    const shx = await webShx(c.textFont, c.ideographFont);
    try {
      const web = shx.strokeText(text, { ...c, flipY: true });
      const native = nativeStrokes({ ...c, text, flipY: true });
      assert.deepEqual(web.codes, native.codes);
      assert.equal(web.codes.filter((code) => code === 0x25).length, 3);
      assert.deepEqual(web.starts, native.starts);
      assertSameDoubles(web.points, native.points, "coordinate");
      const width = shx.measure(text, c).width;
      assert.ok(Object.is(width, native.width), `${width} != ${native.width}`);
      // The lines go down the page, y pointing down.
      assert.ok(web.points[web.points.length - 1] > c.height * 2);
    } finally {
      shx.dispose();
    }
  });
});

test("the euro sign is the font's own glyph, found by its code point", async () => {
  const shx = await webShx(romancU, kst32b);
  try {
    const font = shx.font("text");
    assert.ok(shx.fontMetrics("text").unicode);
    // Every glyph by its code point, those above 255 included.
    assert.ok(font.codes.includes(EURO) && font.codes.includes(0x141) && font.codes.includes(0xf3));
    assert.equal(font.codes.length, shx.loadTextFont(readFileSync(romancU)).glyphs);
    // The text encoding, which cannot write the euro sign, plays no part.
    shx.setEncodings({ text: "ISO-8859-2" });
    const { codes, missing } = shx.toCodes("€ Łó");
    assert.deepEqual(Array.from(codes), [EURO, 0x20, 0x141, 0xf3]);
    assert.deepEqual(missing, []);
    const euro = shx.strokeText("€", { height: 10 });
    const question = shx.strokeText("?", { height: 10 });
    assert.ok(euro.points.length > 0);
    assert.notDeepEqual(euro.points, question.points);
    // The glyph view's trace of it: the glyph at the font's own height is the text's.
    const trace = shx.traceGlyph("text", EURO);
    assert.ok(trace.commands.length > 1 && trace.issues.length === 0, JSON.stringify(trace.issues));
    const atFontHeight = shx.strokeText("€", { height: font.height });
    assert.deepEqual(trace.starts, atFontHeight.starts);
    assertSameDoubles(trace.points, atFontHeight.points, "trace coordinate");
    assert.equal(trace.commands.at(-1).points, trace.points.length / 2);
  } finally {
    shx.dispose();
  }

  // The 8-bit romans has no such character.
  const latin1 = await createShx();
  try {
    latin1.loadTextFont(readFileSync(join(demoFontDir, "romans.shx")));
    assert.deepEqual(
      latin1.toCodes("€").missing.map((m) => m.codePoint),
      [EURO],
    );
  } finally {
    latin1.dispose();
  }
});
