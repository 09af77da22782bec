// The package draws what qvshx render draws, bit for bit: the same texts, fonts, heights,
// width factors and flips turned into codes and stroked by the WebAssembly module (from
// JavaScript strings, through the generated tables) and by the native build (from UTF-8,
// through qvshx's FontCoder and the machine's iconv), compared code for code and point
// for point with ===.
import assert from "node:assert/strict";
import { join } from "node:path";
import { describe, test } from "node:test";

import { createShx } from "../src/shx.js";
import {
  demoFontDir,
  fixtureSource,
  nativeCompile,
  nativeStrokes,
  scratchDir,
} from "./support.mjs";

const dir = scratchDir();
const fixtureFonts = {
  text: nativeCompile(dir, "render", fixtureSource("render.shp")).path,
  ideograph: nativeCompile(dir, "ideographs", fixtureSource("ideographs.shp")).path,
};
const demoFonts = {
  text: join(demoFontDir, "romans.shx"),
  ideograph: join(demoFontDir, "kst32b.shx"),
};

// The texts of the C++ render tests on their fixture fonts, and the demo's sample text on
// the demo fonts, at scales that are not exact in binary; characters the fonts lack and
// line ends of both kinds.
const cases = [
  { fonts: fixtureFonts, text: "AB\r\nA é\u3042日", height: 10, widthFactor: 1, flipY: false },
  {
    fonts: demoFonts,
    text: "Ünïcödé ☃ 日本語\r\n漢字 ｶﾅ €",
    height: 3.7,
    widthFactor: 1,
    flipY: false,
  },
  { fonts: fixtureFonts, text: "AB\nA", height: 10, widthFactor: 1, flipY: false },
  { fonts: fixtureFonts, text: "A\u3042", height: 10, widthFactor: 2, flipY: false },
  { fonts: fixtureFonts, text: "A\u3042", height: 10, widthFactor: 2, flipY: true },
  { fonts: fixtureFonts, text: "BA\n\u3042A", height: 0.7, widthFactor: 1.3, flipY: false },
  {
    fonts: demoFonts,
    text: "ReZarizede SHX 1.0\n日本語テキスト ABC",
    height: 10,
    widthFactor: 1,
    flipY: false,
  },
  { fonts: demoFonts, text: "日本語テキスト ABC", height: 3.7, widthFactor: 0.85, flipY: true },
  { fonts: demoFonts, text: '(x + y) * 2 = 4; "ok"', height: 2.5, widthFactor: 1.1, flipY: false },
];

async function webShx(fonts) {
  const shx = await createShx();
  const { readFileSync } = await import("node:fs");
  shx.loadTextFont(readFileSync(fonts.text));
  shx.loadIdeographFont(readFileSync(fonts.ideograph));
  return shx;
}

describe("strokeText equals the native getLineStripe", () => {
  for (const c of cases) {
    const name = `${JSON.stringify(c.text)} at height ${c.height}, width factor ${c.widthFactor}${c.flipY ? ", flipped" : ""}`;
    test(name, async () => {
      const native = nativeStrokes({
        textFont: c.fonts.text,
        ideographFont: c.fonts.ideograph,
        height: c.height,
        widthFactor: c.widthFactor,
        flipY: c.flipY,
        text: c.text,
      });
      assert.ok(native.starts.length > 0, "the native library draws the text");
      const shx = await webShx(c.fonts);
      try {
        const web = shx.strokeText(c.text, {
          height: c.height,
          widthFactor: c.widthFactor,
          flipY: c.flipY,
        });
        assert.deepEqual(web.codes, native.codes);
        const missing = [...new Set(web.missing.map((m) => m.codePoint))];
        assert.deepEqual(missing, native.missing);
        assert.deepEqual(web.starts, native.starts);
        assert.equal(web.points.length, native.points.length);
        for (let i = 0; i < native.points.length; ++i) {
          assert.ok(
            Object.is(web.points[i], native.points[i]),
            `coordinate ${i}: ${web.points[i]} != ${native.points[i]}`,
          );
        }
        const measured = shx.measure(c.text, { height: c.height, widthFactor: c.widthFactor });
        assert.ok(
          Object.is(measured.width, native.width),
          `width ${measured.width} != ${native.width}`,
        );
        const width = shx.codeWidth(web.codes, { height: c.height, widthFactor: c.widthFactor });
        assert.ok(Object.is(width, native.width), `codeWidth ${width} != ${native.width}`);
      } finally {
        shx.dispose();
      }
    });
  }
});
