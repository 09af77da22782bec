// The JavaScript API around the module: compile and dump agree with the native qvshx,
// fonts that cannot be read are refused with their reason, text becomes font codes as
// qvshx converts it, and repeated calls leave the module's memory as it was.
import assert from "node:assert/strict";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, test } from "node:test";

import { createShx, encodingNames, ShxError, sourceText } from "../src/shx.js";
import {
  demoFont,
  demoFontDir,
  fixtureDir,
  fixtureSource,
  nativeCompile,
  runQvshx,
  scratchDir,
} from "./support.mjs";

const dir = scratchDir();
const shx = await createShx();

const head = "*0,4,E\n6,2,0,0\n";

// "src:LINE: message" lines of the native compiler, as {line, message}.
function nativeErrors(stderr, path) {
  const errors = [];
  for (const line of stderr.split("\n")) {
    const m = line.startsWith(path)
      ? /^:(\d+): (?!warning: )(.*)$/.exec(line.slice(path.length))
      : null;
    if (m) {
      errors.push({ line: Number(m[1]), message: m[2] });
    }
  }
  return errors;
}

describe("compile", () => {
  for (const name of ["render.shp", "ideographs.shp", "all_commands.shp"]) {
    test(`${name} compiles to the bytes qvshx compile writes`, () => {
      const source = fixtureSource(name);
      assert.equal(sourceText(readFileSync(join(fixtureDir, name))), source);
      const native = nativeCompile(dir, name, source);
      assert.ok(native.bytes, native.stderr);
      const web = shx.compile(source);
      assert.equal(web.errors, undefined);
      assert.deepEqual(web.bytes, native.bytes);
    });
  }

  // Some of the compiler's error cases, each with the line its message belongs to.
  const errorCases = [
    { what: "defbytes too small", source: head + "*65,3,a\n2,010,020,0\n", line: 3 },
    { what: "displacement out of range", source: head + "*65,4,a\n8,(200,0),0\n", line: 4 },
    { what: "code 15", source: head + "*65,2,a\n15,0\n", line: 4 },
    { what: "pop of an empty stack", source: head + "*65,2,a\n6,0\n", line: 4 },
    { what: "push never popped", source: head + "*65,2,a\n\n5,0\n", line: 5 },
    { what: "not a number", source: head + "*65,3,a\n2,xyz,0\n", line: 4 },
    {
      what: "duplicate shape",
      source: head + "*65,2,a\n2,0\n*066,2,b\n2,0\n*041,2,c\n2,0\n",
      line: 7,
    },
    { what: "bytes before any shape", source: "2,0\n" + head, line: 1 },
  ];
  for (const c of errorCases) {
    test(`errors as qvshx compile reports them: ${c.what}`, () => {
      const native = nativeCompile(dir, "bad", c.source);
      assert.equal(native.bytes, undefined, "qvshx refuses the source");
      const expected = nativeErrors(native.stderr, native.path);
      assert.ok(
        expected.some((e) => e.line === c.line),
        native.stderr,
      );
      const web = shx.compile(c.source);
      assert.equal(web.bytes, undefined);
      assert.deepEqual(web.errors, expected);
    });
  }

  test("warnings do not stop a compile and keep their lines", () => {
    const web = shx.compile(head + "*65,2,a\n2,0\n");
    assert.ok(web.bytes.length > 0);
    assert.deepEqual(web.errors, undefined);
    assert.equal(web.warnings.length, 1);
    assert.match(web.warnings[0].message, /no shape 63/);
  });
});

describe("dump", () => {
  const fonts = [
    ["romans.shx (demo text font)", demoFont("romans.shx")],
    [
      "all_commands.shp, compiled",
      nativeCompile(dir, "all", fixtureSource("all_commands.shp")).bytes,
    ],
    ["ideographs.shp, compiled", nativeCompile(dir, "ideo", fixtureSource("ideographs.shp")).bytes],
  ];
  const withoutComments = (source) =>
    source
      .split("\n")
      .filter((line) => !line.startsWith(";"))
      .join("\n");
  for (const [what, bytes] of fonts) {
    test(`${what}: the source of qvshx dump, compiling back to the same bytes`, () => {
      const font = `${dir}/dump-input.shx`;
      writeFileSync(font, bytes);
      const native = runQvshx(["dump", font]);
      assert.equal(native.status, 0, native.stderr);
      const web = shx.dump(
        bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength),
      );
      assert.deepEqual(web.warnings, []);
      assert.equal(withoutComments(web.source), withoutComments(native.stdout));
      assert.deepEqual(shx.compile(web.source).bytes, new Uint8Array(bytes));
    });
  }

  test("a file that is not a compiled font is refused with the reader's reason", () => {
    assert.throws(
      () => shx.dump(new TextEncoder().encode("not a font")),
      (e) => {
        assert.ok(e instanceof ShxError);
        assert.match(e.message, /^not a compiled shape font in either layout/);
        return true;
      },
    );
  });
});

describe("loading fonts", () => {
  const romans = demoFont("romans.shx");
  const kst32b = demoFont("kst32b.shx");
  const refusals = [
    {
      what: "a truncated text font",
      load: (s) => s.loadFont(romans.subarray(0, romans.length - 7)),
      message: /^the definition of entry \d+ does not fit the file$/,
    },
    {
      what: "a text font cut inside its index",
      load: (s) => s.loadFont(romans.subarray(0, 100)),
      message: /^the text-font index runs past the end of the file$/,
    },
    {
      what: "an empty file",
      load: (s) => s.loadFont(new Uint8Array(0)),
      message: /^not a compiled shape font in either layout/,
    },
    {
      what: "an ideograph font as the text font",
      load: (s) => s.loadTextFont(kst32b),
      message: /^the file is an ideograph font, not a text font$/,
    },
    {
      what: "a text font as the ideograph font",
      load: (s) => s.loadIdeographFont(romans),
      message: /^the file is a text font, not an ideograph font$/,
    },
  ];
  for (const r of refusals) {
    test(`refuses ${r.what}, keeping the fonts it had`, async () => {
      const s = await createShx();
      try {
        s.loadFont(romans);
        const before = s.strokeText("Ab", { height: 5 });
        assert.throws(
          () => r.load(s),
          (e) => e instanceof ShxError && r.message.test(e.message),
        );
        assert.deepEqual(s.strokeText("Ab", { height: 5 }), before);
      } finally {
        s.dispose();
      }
    });
  }

  test("each layout goes into its own slot", async () => {
    const s = await createShx();
    try {
      assert.equal(s.font("text").loaded, false);
      assert.deepEqual(s.loadFont(kst32b).kind, "ideograph");
      assert.deepEqual(s.loadFont(romans).kind, "text");
      assert.equal(s.font("text").loaded, true);
      assert.equal(s.font("ideograph").codes.length, s.loadIdeographFont(kst32b).glyphs);
      s.unloadFont("ideograph");
      assert.equal(s.font("ideograph").loaded, false);
      assert.equal(s.font("ideograph").codes.length, 0);
    } finally {
      s.dispose();
    }
  });
});

describe("text to font codes", () => {
  // A text font with 'A', 0xD7 ('×' in ISO-8859-1) and '?', and an ideograph font with
  // 0xA1DF ('×' in EUC-JP) and 0xC6FC ('日').
  const textFont = shx.compile(
    "*0,4,T\n6,2,0,0\n*10,2,lf\n2,0\n*63,3,q\n1,020,0\n*65,3,a\n1,040,0\n*0D7,3,x\n1,044,0\n",
  ).bytes;
  const ideographFont = shx.compile(
    "*BIGFONT 2,1,0A1,0FE\n*0,4,H\n16,2,0,0\n*0A1DF,3,x\n1,0C0,0\n*0C6FC,3,d\n1,0C4,0\n",
  ).bytes;

  test("the fixture fonts compile", () => {
    assert.ok(textFont && ideographFont);
  });

  const cases = [
    { what: "a text-font character", text: "A", codes: [0x41], missing: [] },
    { what: "an ideograph", text: "日", codes: [0xc6fc], missing: [] },
    {
      what: "a character both fonts define: the ideograph font first",
      text: "×",
      codes: [0xa1df],
      missing: [],
    },
    {
      what: "the line feed: code 10 in any encoding",
      text: "A\nA",
      codes: [0x41, 10, 0x41],
      missing: [],
    },
    {
      what: "CR LF: one line feed",
      text: "A\r\nA\rA",
      codes: [0x41, 10, 0x41, 63, 0x41],
      missing: [{ index: 4, char: "\r", codePoint: 13 }],
    },
    {
      what: "an ideograph the font lacks: the default shape, reported",
      text: "本",
      codes: [63],
      missing: [{ index: 0, char: "本", codePoint: 0x672c }],
    },
    {
      what: "a Latin-1 letter the text font lacks: the default shape, reported",
      text: "AéA",
      codes: [0x41, 63, 0x41],
      missing: [{ index: 1, char: "é", codePoint: 0xe9 }],
    },
    {
      what: "a character no encoding has: the default shape, reported at its UTF-16 index",
      text: "日😀€",
      codes: [0xc6fc, 63, 63],
      missing: [
        { index: 1, char: "😀", codePoint: 0x1f600 },
        { index: 3, char: "€", codePoint: 0x20ac },
      ],
    },
  ];
  for (const c of cases) {
    test(c.what, async () => {
      const s = await createShx();
      try {
        s.loadFont(textFont);
        s.loadFont(ideographFont);
        const got = s.toCodes(c.text);
        assert.deepEqual(Array.from(got.codes), c.codes);
        assert.deepEqual(got.missing, c.missing);
        const stroked = s.strokeText(c.text, { height: 6 });
        assert.deepEqual(stroked.missing, c.missing);
        assert.deepEqual(stroked.starts, s.strokeCodes(got.codes, { height: 6 }).starts);
      } finally {
        s.dispose();
      }
    });
  }

  test("a line feed is code 10 whichever fonts are loaded", async () => {
    const s = await createShx();
    try {
      s.loadFont(ideographFont);
      const got = s.toCodes("日\n日");
      assert.deepEqual(Array.from(got.codes), [0xc6fc, 10, 0xc6fc]);
      assert.deepEqual(got.missing, []);
    } finally {
      s.dispose();
    }
  });

  test("another text encoding reaches other letters", async () => {
    const s = await createShx();
    try {
      // A font with one character at 0xA4: '¤' in ISO-8859-1, '€' in ISO-8859-15.
      s.loadFont(shx.compile("*0,4,T\n6,2,0,0\n*03F,3,q\n1,020,0\n*0A4,3,e\n1,040,0\n").bytes);
      assert.deepEqual(Array.from(s.toCodes("¤€").codes), [0xa4, 63]);
      s.setEncodings({ text: "ISO-8859-15" });
      assert.deepEqual(Array.from(s.toCodes("¤€").codes), [63, 0xa4]);
      assert.ok(encodingNames.text.includes("ISO-8859-15"));
      assert.ok(encodingNames.ideograph.includes("EUC-JP"));
      assert.throws(() => s.setEncodings({ ideograph: "ISO-8859-1" }), RangeError);
      assert.throws(() => s.setEncodings({ text: "NO-SUCH" }), /no text-font encoding 'NO-SUCH'/);
    } finally {
      s.dispose();
    }
  });

  test("heights and width factors must be positive numbers", () => {
    for (const options of [
      { height: 0 },
      { height: -1 },
      { widthFactor: Number.NaN },
      { height: "10" },
    ]) {
      assert.throws(() => shx.strokeText("A", options), RangeError, JSON.stringify(options));
    }
  });
});

// Each shape's commands as `qvshx dump` writes them, by shape number: the lines below the
// shape's header joined with commas, as the dump packs a shape's command groups into lines.
function dumpedCommands(fontPath) {
  const r = runQvshx(["dump", fontPath]);
  assert.equal(r.status, 0, r.stderr);
  const shapes = new Map();
  let lines = null;
  for (const line of r.stdout.split("\n")) {
    if (line === "" || line.startsWith(";") || line.startsWith("*BIGFONT")) {
      continue;
    }
    if (line.startsWith("*")) {
      const number = line.slice(1).split(",")[0];
      lines = [];
      shapes.set(/^0./.test(number) ? parseInt(number, 16) : Number(number), lines);
    } else {
      lines.push(line);
    }
  }
  return new Map([...shapes].map(([number, body]) => [number, body.join(",")]));
}

describe("glyph trace", () => {
  const traced = [
    ["romans.shx", "text", join(demoFontDir, "romans.shx")],
    // Subshapes, arcs of every kind and commands guarded by code 14.
    [
      "all_commands.shp",
      "text",
      nativeCompile(dir, "trace-all", fixtureSource("all_commands.shp")).path,
    ],
    [
      "ideographs.shp",
      "ideograph",
      nativeCompile(dir, "trace-ideo", fixtureSource("ideographs.shp")).path,
    ],
  ];
  for (const [name, kind, path] of traced) {
    test(`${name}: commands cover each shape's bytes, read as qvshx dump writes them, and end where the library leaves the glyph`, async () => {
      const s = await createShx();
      const dumped = dumpedCommands(path);
      try {
        s.loadFont(readFileSync(path));
        const codes = s.font(kind).codes;
        assert.ok(codes.length > 0);
        for (const code of codes) {
          const t = s.traceGlyph(kind, code);
          assert.deepEqual(t.issues, [], `code ${code}`);
          assert.equal(t.commands.map((c) => c.source).join(","), dumped.get(code), `code ${code}`);
          assert.equal(t.commands[0].first, 0);
          for (let k = 1; k < t.commands.length; ++k) {
            assert.equal(t.commands[k].first, t.commands[k - 1].end, `code ${code} command ${k}`);
            assert.ok(t.commands[k].points >= t.commands[k - 1].points);
          }
          const last = t.commands.at(-1);
          assert.equal(last.op, 0);
          assert.equal(last.end, t.bytes.length);
          assert.equal(last.points, t.points.length / 2);
          assert.equal(last.polylines, t.starts.length);
          assert.deepEqual([last.x, last.y], [t.x, t.y]);
        }
        assert.equal(s.traceGlyph(kind, kind === "text" ? 0x7f : 0xfefe), null);
      } finally {
        s.dispose();
      }
    });
  }

  // A glyph that draws subshape 66, which leaves the pen down, then 40 vector bytes, 10 a
  // line (source lines hold at most 128 characters).
  const vectors = Array.from({ length: 4 }, () => Array(10).fill("010").join(",")).join(",\n");
  const subshapeGlyph = `*65,43,a\n7,66,${vectors},0\n*66,3,b\n1,020,0\n`;

  test("a glyph that draws subshapes is traced command by command", async () => {
    const s = await createShx();
    try {
      s.loadFont(shx.compile(`${head}*63,2,q\n2,0\n${subshapeGlyph}`).bytes);
      const t = s.traceGlyph("text", 65);
      assert.deepEqual(t.issues, []);
      // 7,66; the 40 vectors; the closing 0. Each vector adds a point at x = 3 + k.
      const afterVectors = Array.from({ length: 40 }, (_, k) => 3 + k);
      assert.deepEqual(
        t.commands.map((c) => c.x),
        [2, ...afterVectors, 42],
      );
      assert.deepEqual(
        t.commands.map((c) => c.points),
        [2, ...afterVectors, 42],
      );
      assert.equal(t.points.length / 2, 2 + 40);
    } finally {
      s.dispose();
    }
  });

  test("the copies of a glyph with subshapes take the codes its font leaves free", async () => {
    const s = await createShx();
    try {
      // Every code 1..255 defined but 200..202: three copies fit, the fourth command is
      // where the list stops.
      const others = [];
      for (let code = 1; code < 256; ++code) {
        if (![65, 66, 200, 201, 202].includes(code)) {
          others.push(`*${code},2,s\n2,0\n`);
        }
      }
      s.loadFont(shx.compile(head + others.join("") + subshapeGlyph).bytes);
      const t = s.traceGlyph("text", 65);
      assert.deepEqual(
        t.commands.map((c) => c.x),
        [2, 3, 4],
      );
      assert.equal(t.issues.length, 1);
      assert.equal(t.issues[0].at, 4);
      assert.match(t.issues[0].message, /stops after 3 of them/);
    } finally {
      s.dispose();
    }
  });

  test("a subshape number the font does not define draws nothing in the trace either", async () => {
    const s = await createShx();
    try {
      const font = Uint8Array.from(
        shx.compile(`${head}*63,2,q\n2,0\n*65,8,a\n1,7,66,010,010,010,010,0\n*66,2,b\n2,0\n`).bytes,
      );
      // Point the call at shape 5, which the compiler would refuse as undefined. Were code 5
      // taken for a cut-short copy, the call would draw that copy.
      const at = font.findIndex((b, i) => b === 7 && font[i + 1] === 66);
      font[at + 1] = 5;
      s.loadFont(font);
      const t = s.traceGlyph("text", 65);
      assert.deepEqual(t.issues, []);
      assert.equal(t.commands[1].source, "7,5");
      assert.deepEqual(
        t.commands.map((c) => c.x),
        [0, 0, 1, 2, 3, 4, 4],
      );
    } finally {
      s.dispose();
    }
  });

  test("a malformed shape lists its commands up to the issue", async () => {
    const s = await createShx();
    try {
      // Code 15 after a pen-down and a vector: qvshx's decoder stops there, the library draws on.
      const font = shx.compile(head + "*63,2,q\n2,0\n*65,6,a\n1,040,2,040,1,0\n").bytes;
      // Patch the second 0x40 into 0x0F, which the compiler would refuse.
      const bytes = Uint8Array.from(font);
      const at = bytes.lastIndexOf(0x40);
      bytes[at] = 0x0f;
      s.loadFont(bytes);
      const t = s.traceGlyph("text", 65);
      assert.deepEqual(
        t.commands.map((c) => c.op),
        [1, 0x40, 2],
      );
      assert.equal(t.issues.length, 1);
      assert.equal(t.issues[0].at, 3);
      assert.match(t.issues[0].message, /15 \(0x0F\) is not a shape command/);
    } finally {
      s.dispose();
    }
  });
});

test("the module has no file system: loading fonts and tracing glyphs touch no file", async () => {
  // The wasm the module instantiates, caught on its way to WebAssembly.instantiate.
  const instantiate = WebAssembly.instantiate;
  let wasm = null;
  WebAssembly.instantiate = async (...args) => {
    const result = await instantiate.apply(WebAssembly, args);
    wasm = result.module ?? args[0];
    return result;
  };
  try {
    const { default: createShxModule } = await import("../dist/shx_wasm.mjs");
    await createShxModule();
  } finally {
    WebAssembly.instantiate = instantiate;
  }
  assert.ok(wasm instanceof WebAssembly.Module, "the module was instantiated from its wasm");
  const imports = WebAssembly.Module.imports(wasm).map((i) => i.name);
  assert.ok(imports.includes("emscripten_resize_heap"), imports.join(", "));
  // Emscripten reaches its file system through system calls and WASI's fd_ and path_
  // functions: a module that imports none of them cannot open, write or remove a file.
  assert.deepEqual(
    imports.filter((name) => /^(__syscall_|fd_|path_)/.test(name)),
    [],
  );
});

test("memory stays flat over 10,000 calls", async () => {
  const s = await createShx();
  try {
    s.loadFont(demoFont("romans.shx"));
    s.loadFont(demoFont("kst32b.shx"));
    const source = fixtureSource("all_commands.shp");
    const compiled = s.compile(source).bytes;
    const calls = [
      () => s.strokeText("ReZarizede SHX 1.0\n日本語テキスト ABC", { height: 10 }),
      () => s.measure("日本語 ABC €", { height: 3.7, widthFactor: 0.8 }),
      () => s.compile(source),
      () => s.compile(head + "*65,3,a\n2,xyz,0\n"),
      () => s.dump(compiled),
      () => s.traceGlyph("ideograph", 0xc6fc),
      () => s.layout("日本 %%c25", { height: 2.5, oblique: 0.2 }, { horizontal: 1, rotation: 0.5 }),
      () => s.layoutParagraphs("{\\H2;A}\\PB", { height: 2 }, { referenceWidth: 10 }),
      () => s.fontMetrics("text"),
      () => assert.throws(() => s.loadFont(compiled.subarray(0, 40))),
    ];
    // Whole rounds, so that the session holds the results of the same last call when the
    // heap is read; two rounds first, for buffers that keep the largest capacity they
    // have needed. What stays in use may still differ by a few bytes from one round to
    // the next, as the allocator rounds a block up when the rest of a free block would be
    // too small to keep; a leak of a single byte a call would add 10,000.
    const round = () => calls.forEach((call) => call());
    round();
    round();
    const inUse = s.heapInUse();
    const size = s.heapSize();
    const rounds = Math.ceil(10000 / calls.length);
    for (let i = 0; i < rounds; ++i) {
      round();
    }
    assert.ok(Math.abs(s.heapInUse() - inUse) < 256, `heap in use ${inUse} -> ${s.heapInUse()}`);
    assert.equal(s.heapSize(), size);
  } finally {
    s.dispose();
  }
});

describe("large calls", () => {
  const unit = "ReZarizede SHX 1.0 日本語テキスト ABC ";
  const repeated = (n) => unit.repeat(Math.ceil(n / unit.length)).slice(0, n);
  const options = { height: 3.7, widthFactor: 0.9 };

  test("a large stroke hands its memory back once its result is copied out", async () => {
    const s = await createShx();
    try {
      s.loadFont(demoFont("romans.shx"));
      s.loadFont(demoFont("kst32b.shx"));
      s.strokeText("ABC", options);
      const inUse = s.heapInUse();
      const large = s.strokeText(repeated(400000), options);
      // Hundreds of megabytes went through the module's heap ...
      assert.ok(large.points.length * 8 > 50e6, `${large.points.length} coordinates`);
      // ... and none of it stays taken: what remains is the small calls' working set.
      assert.ok(s.heapInUse() - inUse < 65536, `heap in use ${inUse} -> ${s.heapInUse()}`);
      // So do a measure and a compile of a large source.
      s.measure(repeated(200000), options);
      const source = head + "*65,3,a\n2,xyz,0\n".repeat(20000);
      assert.ok(s.compile(source).errors.length > 10000);
      assert.ok(s.heapInUse() - inUse < 65536, `heap in use ${inUse} -> ${s.heapInUse()}`);
    } finally {
      s.dispose();
    }
  });

  test("a call that needs more memory than the module can have throws ShxError, and the module goes on", async () => {
    const s = await createShx();
    try {
      s.loadFont(demoFont("romans.shx"));
      s.loadFont(demoFont("kst32b.shx"));
      const before = s.strokeText(unit, options);
      const measured = s.measure(unit, options);
      const inUse = s.heapInUse();
      // 1.6 million characters stroke to some 17 million points, whose buffer must grow
      // past the module's 2 GB.
      assert.throws(
        () => s.measure(repeated(1600000), options),
        (e) => e instanceof ShxError && /^out of memory/.test(e.message),
      );
      assert.ok(s.heapInUse() - inUse < 4096, `heap in use ${inUse} -> ${s.heapInUse()}`);
      assert.deepEqual(s.strokeText(unit, options), before);
      assert.deepEqual(s.measure(unit, options), measured);
      // Another object of the same module works too.
      const other = await createShx();
      try {
        other.loadFont(demoFont("romans.shx"));
        assert.ok(other.strokeText("ABC", options).starts.length > 0);
      } finally {
        other.dispose();
      }
    } finally {
      s.dispose();
    }
  });
});
