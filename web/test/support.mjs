// Shared by the Node tests: where the built package and the native programs are, and the
// native programs run as the tests' reference.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

export const webDir = resolve(dirname(fileURLToPath(import.meta.url)), "..");
export const rootDir = resolve(webDir, "..");
const nativeDir = process.env.SHX_NATIVE_BUILD ?? join(rootDir, "build/web/native");
export const shxNative = join(nativeDir, "shx_native");
export const qvshx = join(nativeDir, "rezarizede/tools/qvshx");
export const fixtureDir = join(rootDir, "tests/tools/fixtures");
export const demoFontDir = join(webDir, "dist/fonts");

export function demoFont(name) {
  return readFileSync(join(demoFontDir, name));
}

export function fixtureSource(name) {
  return readFileSync(join(fixtureDir, name), "latin1");
}

/** A scratch directory removed when the process exits. */
export function scratchDir() {
  const dir = mkdtempSync(join(tmpdir(), "shx-web-test-"));
  process.on("exit", () => rmSync(dir, { recursive: true, force: true }));
  return dir;
}

/** Runs qvshx; {status, stdout, stderr} without throwing on a non-zero status. */
export function runQvshx(args) {
  try {
    const stdout = execFileSync(qvshx, args, { encoding: "latin1", stdio: "pipe" });
    return { status: 0, stdout, stderr: "" };
  } catch (e) {
    if (e.status === undefined || e.status === null) {
      throw e;
    }
    return { status: e.status, stdout: e.stdout, stderr: e.stderr };
  }
}

/** Compiles shape source with the native qvshx; the bytes, or the stderr lines. */
export function nativeCompile(dir, name, source) {
  const src = join(dir, `${name}.shp`);
  const out = join(dir, `${name}.shx`);
  writeFileSync(src, source, "latin1");
  const r = runQvshx(["compile", src, "-o", out]);
  return r.status === 0
    ? { bytes: new Uint8Array(readFileSync(out)), path: out, stderr: r.stderr }
    : { path: src, stderr: r.stderr };
}

/**
 * A text font numbered by Unicode made from one of Debian's librecad-data LFF fonts by the
 * native qvshx (import-lff --unicode, then compile) into dir; its path.
 */
export function nativeUnicodeFont(dir, name) {
  const source = join(dir, `${name}-u.shp`);
  const font = join(dir, `${name}-u.shx`);
  for (const args of [
    ["import-lff", `/usr/share/librecad/fonts/${name}.lff`, "--unicode", "-o", source],
    ["compile", source, "-o", font],
  ]) {
    const r = runQvshx(args);
    if (r.status !== 0) {
      throw new Error(`qvshx ${args[0]} failed: ${r.stderr}`);
    }
  }
  return font;
}

/**
 * What qvshx render draws for text (see shx_native.cpp): the codes qvshx's FontCoder
 * gives the text, the code points it found in neither font, and the polylines and
 * advance of qvshx's strokeCodes and codesAdvance for those codes (the library's
 * getCodeLineStripe and GetCodeWidth; its text layout for a text font numbered by
 * Unicode). ideographFont "-" loads none.
 */
export function nativeStrokes({
  textFont,
  ideographFont,
  height,
  widthFactor,
  flipY,
  textEncoding = "ISO-8859-1",
  ideographEncoding = "EUC-JP",
  text,
}) {
  const args = [textFont, ideographFont, String(height), String(widthFactor), flipY ? "1" : "0"];
  const out = execFileSync(shxNative, ["strokes", ...args, textEncoding, ideographEncoding, text], {
    encoding: "utf8",
  });
  const parsed = JSON.parse(out);
  return {
    codes: Uint32Array.from(parsed.codes),
    missing: parsed.missing,
    starts: Int32Array.from(parsed.starts),
    points: Float64Array.from(parsed.points),
    width: parsed.width,
  };
}

// A layout struct's fields as shx_native's FIELD=VALUE arguments: points as X,Y,Z, flags
// as 0 or 1, numbers as JavaScript writes them (which strtod reads back exactly).
function layoutArguments(prefix, fields = {}) {
  const given = Object.entries(fields).filter(([, value]) => value !== undefined);
  return given.map(([name, value]) => {
    let text;
    if (typeof value === "boolean") {
      text = value ? "1" : "0";
    } else if (typeof value === "object") {
      text = [value.x ?? 0, value.y ?? 0, value.z ?? 0].map(String).join(",");
    } else {
      text = String(value);
    }
    return `${prefix}.${name}=${text}`;
  });
}

/**
 * What the library's text layout draws for text (see shx_native.cpp), run natively: the
 * codes qvshx's FontCoder gives the text for the layout, the code points it found in
 * neither font, the points (x, y, z), the starts, the measures and both fonts' metrics.
 * kind "text" or "paragraphs"; a font left out is not loaded.
 */
export function nativeLayout({
  textFont = "-",
  ideographFont = "-",
  textEncoding = "ISO-8859-1",
  ideographEncoding = "EUC-JP",
  kind = "text",
  text,
  style,
  placement,
  options,
}) {
  const args = [textFont, ideographFont, textEncoding, ideographEncoding, kind, text];
  args.push(
    ...layoutArguments("style", style),
    ...layoutArguments("placement", placement),
    ...layoutArguments("options", options),
  );
  const parsed = JSON.parse(execFileSync(shxNative, ["layout", ...args], { encoding: "utf8" }));
  return {
    ...parsed,
    codes: Uint32Array.from(parsed.codes),
    starts: Int32Array.from(parsed.starts),
    points: Float64Array.from(parsed.points),
    layout: { ...parsed.layout, missing: Uint32Array.from(parsed.layout.missing) },
  };
}
