// ReZarizede SHX for JavaScript: the library's SHX reader and the qvshx compiler, dumper
// and glyph decoder, compiled to WebAssembly. See web/README.md for the API in short.
import createShxModule from "../dist/shx_wasm.mjs";
import { encodingNames, encodingTable } from "./encoding.js";

export { encodingNames };

const TEXT_SLOT = 0;
const IDEOGRAPH_SLOT = 1;
const AUTOMATIC_SLOT = -1;
// What an entry point of the module returns when its memory cannot grow to what the call
// needs; the session is as it was before the call.
const OUT_OF_MEMORY = -2;
const SLOTS = { text: TEXT_SLOT, ideograph: IDEOGRAPH_SLOT };
const KINDS = ["text", "ideograph"];

const LINE_FEED = 10;
const CARRIAGE_RETURN = 13;
// A code the text font draws with its default shape: '?' is that shape when the font has
// one, and the library's index sends it to the default shape when it has not.
const DEFAULT_SHAPE_CODE = 63;
// Lead and trail bytes of the codes an ideograph font can define.
const FIRST_IDEOGRAPH_BYTE = 0xa1;
const LAST_IDEOGRAPH_BYTE = 0xfe;
const IDEOGRAPH_SIDE = LAST_IDEOGRAPH_BYTE - FIRST_IDEOGRAPH_BYTE + 1;

// The text-layout layer's enumerations (rezarizede/text_layout.h), by the C++ names and
// with its values: the justifications numbered as drawing files number them.
export const QvTextHorizontal = Object.freeze({
  kLeft: 0,
  kCenter: 1,
  kRight: 2,
  kAligned: 3,
  kMiddle: 4,
  kFit: 5,
});
export const QvTextVertical = Object.freeze({ kBaseline: 0, kBottom: 1, kMiddle: 2, kTop: 3 });
export const QvTextSpan = Object.freeze({ kInk: 0, kAdvance: 1 });
export const QvTextAttachment = Object.freeze({
  kTopLeft: 1,
  kTopCenter: 2,
  kTopRight: 3,
  kMiddleLeft: 4,
  kMiddleCenter: 5,
  kMiddleRight: 6,
  kBottomLeft: 7,
  kBottomCenter: 8,
  kBottomRight: 9,
});
export const QvTextLineSpacing = Object.freeze({ kAtLeast: 1, kExact: 2 });
export const QvTextStatus = Object.freeze({
  kOk: 0,
  kBadHeight: 1,
  kBadWidthFactor: 2,
  kBadOblique: 3,
  kBadRotation: 4,
  kBadNormal: 5,
  kBadFirstPoint: 6,
  kBadSecondPoint: 7,
  kBadParagraph: 8,
  kNoFont: 9,
});
/** Flags of a layout's `notes`. */
export const QvTextNote = Object.freeze({
  kTextNoteMissingCharacters: 1 << 0,
  kTextNoteAlignmentFallback: 1 << 1,
  kTextNoteVerticalRefused: 1 << 2,
  kTextNoteControlDropped: 1 << 3,
  kTextNoteUnicodeEscapeLiteral: 1 << 4,
  kTextNoteCodeSkipped: 1 << 5,
});

// The layer's structs with their C++ defaults, field by field in the order the module
// reads them (web/wasm/text_layout_web.cpp). Each field: [name, default, kind], kind
// "number", "flag", "point" ({x, y, z}, an axis left out 0) or an enumeration's range of
// values (null: any integer, which the layer itself checks).
const STYLE_FIELDS = [
  ["height", 1, "number"],
  ["widthFactor", 1, "number"],
  ["oblique", 0, "number"],
  ["backward", false, "flag"],
  ["upsideDown", false, "flag"],
  ["vertical", false, "flag"],
];
const OPTION_FIELDS = [
  ["span", QvTextSpan.kInk, QvTextSpan],
  ["drawingEscapes", false, "flag"],
  ["keepPoints", true, "flag"],
  ["underline", -0.2, "number"],
  ["overline", 1.2, "number"],
  ["strikeThrough", 0.5, "number"],
];
const ORIGIN = Object.freeze({ x: 0, y: 0, z: 0 });
const Z_AXIS = Object.freeze({ x: 0, y: 0, z: 1 });
const TEXT_PLACEMENT_FIELDS = [
  ["firstPoint", ORIGIN, "point"],
  ["secondPoint", ORIGIN, "point"],
  ["rotation", 0, "number"],
  ["horizontal", QvTextHorizontal.kLeft, QvTextHorizontal],
  ["vertical", QvTextVertical.kBaseline, QvTextVertical],
  ["normal", Z_AXIS, "point"],
];
const PARAGRAPH_PLACEMENT_FIELDS = [
  ["insertionPoint", ORIGIN, "point"],
  ["rotation", 0, "number"],
  ["attachment", QvTextAttachment.kTopLeft, null],
  ["referenceWidth", 0, "number"],
  ["lineSpacingFactor", 1, "number"],
  ["lineSpacingStyle", QvTextLineSpacing.kAtLeast, null],
  ["normal", Z_AXIS, "point"],
];
const SINGLE_LINE = 0;
const PARAGRAPHS = 1;

// Writes one struct's fields into params; a field left out takes its default. Numbers
// are passed as given, NaN and infinities included: the layer reports what it refuses.
function writeFields(params, what, fields, given = {}) {
  if (given === null || typeof given !== "object") {
    throw new TypeError(`${what} must be an object`);
  }
  const known = new Set(fields.map(([name]) => name));
  for (const name of Object.keys(given)) {
    if (!known.has(name) && given[name] !== undefined) {
      throw new TypeError(`${what} has no field ${name}`);
    }
  }
  for (const [name, fallback, kind] of fields) {
    const value = given[name] ?? fallback;
    const field = `${what}.${name}`;
    if (kind === "point") {
      if (value === null || typeof value !== "object" || Array.isArray(value)) {
        throw new TypeError(`${field} must be a point {x, y, z}`);
      }
      for (const axis of ["x", "y", "z"]) {
        const v = value[axis] ?? 0;
        if (typeof v !== "number") {
          throw new TypeError(`${field}.${axis} must be a number`);
        }
        params.push(v);
      }
    } else if (kind === "flag") {
      if (typeof value !== "boolean") {
        throw new TypeError(`${field} must be true or false`);
      }
      params.push(value ? 1 : 0);
    } else if (kind === "number") {
      if (typeof value !== "number") {
        throw new TypeError(`${field} must be a number`);
      }
      params.push(value);
    } else {
      const allowed = kind === null ? null : Object.values(kind);
      if (!Number.isInteger(value) || (allowed !== null && !allowed.includes(value))) {
        throw new RangeError(`${field} cannot be ${value}`);
      }
      params.push(value);
    }
  }
}

/** A font or an argument the module refused; `message` says why in one line. */
export class ShxError extends Error {
  constructor(message) {
    super(message);
    this.name = "ShxError";
  }
}

let modulePromise = null;

/** The WebAssembly module, instantiated once and shared by every Shx. */
function loadModule() {
  modulePromise ??= createShxModule();
  return modulePromise;
}

// Shape source and font names are bytes. Source text goes in and comes out one character
// per byte (U+0000..U+00FF); a character above U+00FF goes in as its UTF-8 bytes.
function latin1Bytes(text) {
  let wide = false;
  for (let i = 0; i < text.length && !wide; ++i) {
    wide = text.charCodeAt(i) > 0xff;
  }
  if (!wide) {
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) {
      bytes[i] = text.charCodeAt(i);
    }
    return bytes;
  }
  const parts = [];
  for (const ch of text) {
    const cp = ch.codePointAt(0);
    if (cp <= 0xff) {
      parts.push(cp);
    } else {
      parts.push(...new TextEncoder().encode(ch));
    }
  }
  return Uint8Array.from(parts);
}

/** Shape source bytes (a .shp file) as the text compile() takes: one character per byte. */
export function sourceText(bytes) {
  return latin1Text(toBytes(bytes));
}

function latin1Text(bytes) {
  let text = "";
  const chunk = 0x8000;
  for (let i = 0; i < bytes.length; i += chunk) {
    text += String.fromCharCode.apply(null, bytes.subarray(i, i + chunk));
  }
  return text;
}

function toBytes(data) {
  if (data instanceof Uint8Array) {
    return data;
  }
  if (data instanceof ArrayBuffer) {
    return new Uint8Array(data);
  }
  if (ArrayBuffer.isView(data)) {
    return new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
  }
  throw new TypeError("font bytes must be an ArrayBuffer or a typed array");
}

function checkScale(name, value) {
  if (typeof value !== "number" || !Number.isFinite(value) || !(value > 0)) {
    throw new RangeError(`${name} must be a positive number, not ${value}`);
  }
  return value;
}

/**
 * Creates an Shx with no fonts loaded.
 * @param {{textEncoding?: string, ideographEncoding?: string}} [options]
 *   encodings that JavaScript text is converted into for each font (defaults ISO-8859-1
 *   and EUC-JP; see encodingNames).
 * @returns {Promise<Shx>}
 */
export async function createShx(options = {}) {
  return new Shx(await loadModule(), options);
}

/**
 * A text font and an ideograph font, as the library's QvGeShx holds them, with the
 * encodings that text is converted in. Call dispose() when done; the object owns memory
 * inside the WebAssembly module.
 */
export class Shx {
  constructor(module, { textEncoding = "ISO-8859-1", ideographEncoding = "EUC-JP" } = {}) {
    this._m = module;
    this._session = module._shx_session_new();
    if (this._session === 0) {
      throw new ShxError("the module could not start a session");
    }
    this.setEncodings({ text: textEncoding, ideograph: ideographEncoding });
    this._defined = [null, null];
    this._heights = [0, 0];
    this._readFontState();
  }

  /** Frees the fonts and buffers of this object; it cannot be used afterwards. */
  dispose() {
    if (this._session !== 0) {
      this._m._shx_session_delete(this._session);
      this._session = 0;
    }
  }

  /** Sets the encodings text is converted into, {text, ideograph}; either may be left out. */
  setEncodings({ text, ideograph } = {}) {
    if (text !== undefined) {
      this._textTable = encodingTable(text, "text");
      this.textEncoding = text;
    }
    if (ideograph !== undefined) {
      this._ideographTable = encodingTable(ideograph, "ideograph");
      this.ideographEncoding = ideograph;
    }
  }

  /**
   * Loads a compiled font (ArrayBuffer or typed array) into the slot its layout names,
   * replacing the font there.
   * @returns {{kind: "text"|"ideograph", height: number, glyphs: number}}
   * @throws {ShxError} when the bytes are not a font qvshx can read or the library refuses them.
   */
  loadFont(data) {
    return this._load(AUTOMATIC_SLOT, data);
  }

  /** As loadFont, but the file must be a text font. */
  loadTextFont(data) {
    return this._load(TEXT_SLOT, data);
  }

  /** As loadFont, but the file must be an ideograph (big) font. */
  loadIdeographFont(data) {
    return this._load(IDEOGRAPH_SLOT, data);
  }

  /** Removes the font of a kind ("text" or "ideograph"). */
  unloadFont(kind) {
    this._check(this._m._shx_unload_font(this._live(), this._slot(kind)));
    this._readFontState();
  }

  /**
   * The loaded font of a kind: whether there is one, its height value and the codes it
   * defines (text font: 0..255, or the code points 0..0xFFFF of a text font numbered by
   * Unicode; ideograph font: lead * 256 + trail).
   * @returns {{loaded: boolean, height: number, codes: Uint32Array}}
   */
  font(kind) {
    const slot = this._slot(kind);
    const defined = this._defined[slot];
    const codes = [];
    if (slot === TEXT_SLOT) {
      for (let code = 0; code < defined.length; ++code) {
        if (defined[code]) {
          codes.push(code);
        }
      }
    } else {
      for (let lead = FIRST_IDEOGRAPH_BYTE; lead <= LAST_IDEOGRAPH_BYTE; ++lead) {
        for (let trail = FIRST_IDEOGRAPH_BYTE; trail <= LAST_IDEOGRAPH_BYTE; ++trail) {
          const code = (lead << 8) | trail;
          if (defined[cellIndex(code)]) {
            codes.push(code);
          }
        }
      }
    }
    return {
      loaded: this._heights[slot] > 0,
      height: this._heights[slot],
      codes: Uint32Array.from(codes),
    };
  }

  /**
   * Converts text to font codes by the rule of qvshx render (FontCoder in
   * tools/qvshx/font_codes.h): each character is looked up in the ideograph font (its
   * code in the ideograph encoding, defined there), then in the text font (its byte in
   * the text encoding, defined there; in a text font numbered by Unicode its code point,
   * whatever the text encoding); "\n" and "\r\n" are the line feed, code 10. A
   * character neither font defines is drawn as the text font's default shape (code 63)
   * and reported in `missing`, once per occurrence, with its index in the string.
   * @returns {{codes: Uint32Array, missing: {index: number, char: string, codePoint: number}[]}}
   */
  toCodes(text) {
    const codes = new Uint32Array(text.length);
    const missing = [];
    const textDefined = this._defined[TEXT_SLOT];
    const ideographDefined = this._defined[IDEOGRAPH_SLOT];
    const unicodeFont = this._unicodeText;
    let count = 0;
    let index = 0;
    for (const ch of text) {
      const cp = ch.codePointAt(0);
      const at = index;
      index += ch.length;
      if (cp === CARRIAGE_RETURN && text.charCodeAt(index) === LINE_FEED) {
        continue;
      }
      let code = DEFAULT_SHAPE_CODE;
      const ideograph = this._ideographTable.get(cp);
      const single = unicodeFont ? cp : this._textTable.get(cp);
      if (cp === LINE_FEED) {
        code = LINE_FEED;
      } else if (ideograph !== undefined && ideographDefined[cellIndex(ideograph)]) {
        code = ideograph;
      } else if (single !== undefined && textDefined[single]) {
        code = single;
      } else {
        missing.push({ index: at, char: ch, codePoint: cp });
      }
      codes[count++] = code;
    }
    return { codes: codes.slice(0, count), missing };
  }

  /**
   * The stroke polylines of text, as qvshx render draws them: the library's
   * getCodeLineStripe, pen from (0, 0), y up unless flipY, a line feed 5/3 height down.
   * A text font numbered by Unicode is drawn through the text layout instead, the part of
   * the library that reaches its shapes above 255, left-justified at (0, 0) with each
   * character as typed (a '%' is a percent sign), as qvshx draws such a font.
   * @param {string} text
   * @param {{height?: number, widthFactor?: number, flipY?: boolean}} [options]
   * @returns {{starts: Int32Array, points: Float64Array, missing: object[], codes: Uint32Array}}
   *   polyline k is points[2 * starts[k] ...] up to the next start, as x, y pairs.
   */
  strokeText(text, { height = 1, widthFactor = 1, flipY = false } = {}) {
    const { codes, missing } = this.toCodes(String(text));
    const strokes = this.strokeCodes(codes, { height, widthFactor, flipY });
    return { ...strokes, missing, codes };
  }

  /** strokeText for codes already converted (see toCodes). */
  strokeCodes(codes, { height = 1, widthFactor = 1, flipY = false } = {}) {
    checkScale("height", height);
    checkScale("widthFactor", widthFactor);
    const session = this._live();
    this._check(
      this._withCodes(codes, (ptr, n) =>
        this._m._shx_stroke(session, ptr, n, height, widthFactor, flipY ? 1 : 0),
      ),
    );
    const m = this._m;
    try {
      const starts = new Int32Array(
        m.HEAPU8.buffer,
        m._shx_ints(session),
        m._shx_ints_size(session),
      ).slice();
      const points = new Float64Array(
        m.HEAPU8.buffer,
        m._shx_doubles(session),
        m._shx_doubles_size(session),
      ).slice();
      return { starts, points };
    } finally {
      m._shx_release_results(session);
    }
  }

  /**
   * Advance width (the library's GetCodeWidth, character by character as GetHzWidth; for
   * a text font numbered by Unicode the text layout's advance, every line's added up, as
   * strokeText draws it) and the box of the strokes of text.
   * @returns {{width: number, box: {x0, y0, x1, y1}|null, polylines: number, points: number,
   *   missing: object[]}}
   */
  measure(text, { height = 1, widthFactor = 1, flipY = false } = {}) {
    checkScale("height", height);
    checkScale("widthFactor", widthFactor);
    const { codes, missing } = this.toCodes(String(text));
    const session = this._live();
    // The module strokes and measures in one call and hands out no stroke.
    this._check(
      this._withCodes(codes, (ptr, n) =>
        this._m._shx_measure(session, ptr, n, height, widthFactor, flipY ? 1 : 0),
      ),
    );
    const m = this._m;
    let v;
    try {
      v = new Float64Array(
        m.HEAPU8.buffer,
        m._shx_doubles(session),
        m._shx_doubles_size(session),
      ).slice();
    } finally {
      m._shx_release_results(session);
    }
    return {
      width: v[0],
      box: v.length > 3 ? { x0: v[3], y0: v[4], x1: v[5], y1: v[6] } : null,
      polylines: v[1],
      points: v[2],
      missing,
    };
  }

  /**
   * Advance width of codes already converted (see toCodes), as measure gives it, without
   * stroking them.
   * @param {Uint32Array|number[]} codes
   * @param {{height?: number, widthFactor?: number}} [options]
   */
  codeWidth(codes, { height = 1, widthFactor = 1 } = {}) {
    checkScale("height", height);
    checkScale("widthFactor", widthFactor);
    const session = this._live();
    this._check(
      this._withCodes(codes, (ptr, n) => this._m._shx_width(session, ptr, n, height, widthFactor)),
    );
    const m = this._m;
    try {
      return new Float64Array(m.HEAPU8.buffer, m._shx_doubles(session), 1)[0];
    } finally {
      m._shx_release_results(session);
    }
  }

  /**
   * Compiles shape source (.shp text) as qvshx compile does.
   * @returns {{bytes: Uint8Array, kind, warnings} | {errors: {line, message}[], kind, warnings}}
   *   line is 1-based, 0 for a message that belongs to no line.
   */
  compile(source) {
    const session = this._live();
    const ok = this._check(
      this._withBytes(latin1Bytes(String(source)), (ptr, n) =>
        this._m._shx_compile(session, ptr, n),
      ),
    );
    const m = this._m;
    try {
      const report = JSON.parse(this._text());
      if (!ok) {
        return { errors: report.errors, kind: report.kind, warnings: report.warnings };
      }
      const bytes = new Uint8Array(
        m.HEAPU8.buffer,
        m._shx_bytes(session),
        m._shx_bytes_size(session),
      ).slice();
      return { bytes, kind: report.kind, warnings: report.warnings };
    } finally {
      m._shx_release_results(session);
    }
  }

  /**
   * A compiled font as shape source that compiles back to the same bytes (qvshx dump).
   * @returns {{source: string, warnings: string[]}}
   * @throws {ShxError} when the bytes are not a compiled font.
   */
  dump(data) {
    const session = this._live();
    const ok = this._check(
      this._withBytes(toBytes(data), (ptr, n) => this._m._shx_dump(session, ptr, n)),
    );
    if (!ok) {
      throw new ShxError(this._message());
    }
    const warnings = this._message()
      .split("\n")
      .filter((line) => line !== "");
    try {
      return { source: this._text(), warnings };
    } finally {
      this._m._shx_release_results(session);
    }
  }

  /**
   * One glyph of a loaded font, command by command (see web/wasm/glyph_trace.h): its
   * bytes, the decoded commands with their byte ranges and what the library had drawn
   * after each, the issues the decoder found, and the glyph's strokes in shape units.
   * @returns {object|null} null when the font has no such glyph.
   */
  traceGlyph(kind, code) {
    const session = this._live();
    if (!this._check(this._m._shx_trace_glyph(session, this._slot(kind), code >>> 0))) {
      return null;
    }
    let trace;
    try {
      trace = JSON.parse(this._text());
    } finally {
      this._m._shx_release_results(session);
    }
    trace.starts = Int32Array.from(trace.starts);
    trace.points = Float64Array.from(trace.points);
    return trace;
  }

  /**
   * A loaded font's metrics as the layer reads them (QvGeShx::FontMetrics): capitals'
   * rise and descenders' depth in shape units, modes (2: the font can be drawn
   * vertically), whether a text font is numbered by Unicode, and the downward move of its
   * line-feed shape.
   * @returns {{loaded: boolean, above: number, below: number, modes: number, unicode: boolean,
   *   lineFeed: number}}
   */
  fontMetrics(kind) {
    const slot = this._slot(kind);
    this._m._shx_font_metrics(this._layoutSession(), slot);
    return JSON.parse(this._layoutText());
  }

  /**
   * Converts text to the codes the text layout reads, as qvshx does for its layout
   * (FontCoder::codeForLayout): as toCodes, except that ASCII characters keep their own
   * codes whatever the fonts hold (so that `%%` codes and the backslash codes of
   * multi-line text reach the layout, which reports what a font cannot draw), and a text
   * font numbered by Unicode takes each code point it has a shape for as its code. With
   * drawingEscapes, `\\U+XXXX` is that character and `\\M+nXXXX` (n 1..5) the code
   * 0xXXXX, the two bytes as the ideograph font's code, as the layer reads them; `index`
   * in `missing` counts UTF-16 units of the text as given.
   * @returns {{codes: Uint32Array, missing: {index: number, char: string, codePoint: number}[]}}
   */
  toLayoutCodes(text, { drawingEscapes = false } = {}) {
    const items = layoutItems(String(text), drawingEscapes);
    const codes = new Uint32Array(items.length);
    const missing = [];
    const textDefined = this._defined[TEXT_SLOT];
    const ideographDefined = this._defined[IDEOGRAPH_SLOT];
    const unicodeFont = this._unicodeText;
    let count = 0;
    for (let k = 0; k < items.length; ++k) {
      const { codePoint: cp, code: given, index } = items[k];
      if (given !== undefined) {
        codes[count++] = given;
        continue;
      }
      if (cp === CARRIAGE_RETURN && items[k + 1]?.codePoint === LINE_FEED) {
        continue;
      }
      let code = DEFAULT_SHAPE_CODE;
      const ideograph = this._ideographTable.get(cp);
      const single = this._textTable.get(cp);
      if (cp < 0x80) {
        code = cp;
      } else if (ideograph !== undefined && ideographDefined[cellIndex(ideograph)]) {
        code = ideograph;
      } else if (unicodeFont && textDefined[cp]) {
        code = cp;
      } else if (!unicodeFont && single !== undefined && textDefined[single]) {
        code = single;
      } else {
        missing.push({ index, char: String.fromCodePoint(cp), codePoint: cp });
      }
      codes[count++] = code;
    }
    return { codes: codes.slice(0, count), missing };
  }

  /**
   * Lays out one line of text as a drawing's TEXT entity places it: the library's
   * QvGeTextLayout::layoutCodes on the codes of toLayoutCodes. Each argument has the
   * fields of the C++ struct of that name, with its defaults and units (angles in
   * radians, points {x, y, z} in the entity's coordinate system):
   *   style (QvGeTextStyle): height, widthFactor, oblique, backward, upsideDown, vertical
   *   placement (QvGeTextPlacement): firstPoint, secondPoint, rotation, horizontal
   *     (QvTextHorizontal), vertical (QvTextVertical), normal
   *   options (QvGeTextOptions): span (QvTextSpan), drawingEscapes, keepPoints,
   *     underline, overline, strikeThrough
   * @returns {object} the layout (see layoutCodes), with the codes and the characters the
   *   fonts lack (`missingCharacters`, as toCodes reports them).
   */
  layout(text, style = {}, placement = {}, options = {}) {
    const { codes, missing } = this.toLayoutCodes(text, options);
    return {
      ...this.layoutCodes(codes, style, placement, options),
      codes,
      missingCharacters: missing,
    };
  }

  /**
   * layout for codes already converted. The result has the members of QvGeTextLayout:
   * ok (what layout() returns: status is kOk), status (QvTextStatus), notes (QvTextNote
   * flags), missing (codes drawn with a default shape or not at all), points (x, y, z
   * triples in world coordinates) and starts (each polyline's first point), with
   * decorationStart, pointCount, polylineCount, height, widthFactor, rotation (as used),
   * capLine, descenderLine, lineSpacing, lines ({advance, span, ink, inkSheared} each;
   * boxes {empty, minX, minY, maxX, maxY}), ink, inkSheared, referenceX, referenceY,
   * firstPoint and referencePoint.
   */
  layoutCodes(codes, style = {}, placement = {}, options = {}) {
    return this._layout(SINGLE_LINE, codes, style, placement, options, TEXT_PLACEMENT_FIELDS);
  }

  /**
   * Lays out multi-line text as a drawing's MTEXT entity places it
   * (QvGeTextLayout::layoutParagraphCodes on the codes of toLayoutCodes); placement has
   * the fields of QvGeParagraphPlacement: insertionPoint, rotation, attachment
   * (QvTextAttachment), referenceWidth, lineSpacingFactor, lineSpacingStyle
   * (QvTextLineSpacing), normal. The result as layout's.
   */
  layoutParagraphs(text, style = {}, placement = {}, options = {}) {
    const { codes, missing } = this.toLayoutCodes(text, options);
    return {
      ...this.layoutParagraphCodes(codes, style, placement, options),
      codes,
      missingCharacters: missing,
    };
  }

  /** layoutParagraphs for codes already converted. */
  layoutParagraphCodes(codes, style = {}, placement = {}, options = {}) {
    return this._layout(PARAGRAPHS, codes, style, placement, options, PARAGRAPH_PLACEMENT_FIELDS);
  }

  /** Bytes of the module's heap in use (malloc'ed and not freed), for leak checks. */
  heapInUse() {
    return this._m._shx_heap_in_use();
  }

  /** Size of the module's memory in bytes. */
  heapSize() {
    return this._m.HEAPU8.buffer.byteLength;
  }

  // ---- internals ----

  _live() {
    if (this._session === 0) {
      throw new ShxError("this Shx has been disposed");
    }
    return this._session;
  }

  // A result of the module, or the ShxError of a call that ran out of memory.
  _check(result) {
    if (result === OUT_OF_MEMORY) {
      throw new ShxError(this._message());
    }
    return result;
  }

  _slot(kind) {
    const slot = SLOTS[kind];
    if (slot === undefined) {
      throw new RangeError(`kind must be "text" or "ideograph", not ${kind}`);
    }
    return slot;
  }

  _load(slot, data) {
    const session = this._live();
    const loaded = this._withBytes(toBytes(data), (ptr, n) =>
      this._m._shx_load_font(session, slot, ptr, n),
    );
    if (loaded < 0) {
      throw new ShxError(this._message()); // refused, or out of memory
    }
    this._readFontState();
    const kind = KINDS[loaded];
    return { kind, height: this._heights[loaded], glyphs: this.font(kind).codes.length };
  }

  _readFontState() {
    const m = this._m;
    for (const slot of [TEXT_SLOT, IDEOGRAPH_SLOT]) {
      // 256 text-font codes, 65536 for a text font numbered by Unicode, or the ideograph
      // table's cells.
      this._defined[slot] = new Uint8Array(
        m.HEAPU8.buffer,
        m._shx_defined(this._session, slot),
        m._shx_defined_size(this._session, slot),
      ).slice();
      this._heights[slot] = m._shx_font_height(this._session, slot);
    }
    this._unicodeText = this.fontMetrics("text").unicode;
  }

  // Memory in the module for the length of one call.
  _allocate(size) {
    const ptr = this._m._malloc(Math.max(size, 1));
    if (ptr === 0) {
      throw new ShxError(`out of memory: the module's memory cannot take ${size} more bytes`);
    }
    return ptr;
  }

  // Copies bytes into the module for the length of one call.
  _withBytes(bytes, call) {
    const m = this._m;
    const ptr = this._allocate(bytes.length);
    try {
      m.HEAPU8.set(bytes, ptr);
      return call(ptr, bytes.length);
    } finally {
      m._free(ptr);
    }
  }

  _withCodes(codes, call) {
    const m = this._m;
    const ptr = this._allocate(codes.length * 4);
    try {
      new Uint32Array(m.HEAPU8.buffer, ptr, codes.length).set(codes);
      return call(ptr, codes.length);
    } finally {
      m._free(ptr);
    }
  }

  _layoutSession() {
    return this._m._shx_layout_session(this._live());
  }

  _layoutText() {
    const m = this._m;
    const s = this._layoutSession();
    return latin1Text(
      new Uint8Array(m.HEAPU8.buffer, m._shx_layout_text(s), m._shx_layout_text_size(s)),
    );
  }

  _layout(kind, codes, style, placement, options, placementFields) {
    const params = [];
    writeFields(params, "style", STYLE_FIELDS, style);
    writeFields(params, "options", OPTION_FIELDS, options);
    writeFields(params, "placement", placementFields, placement);
    const m = this._m;
    const session = this._layoutSession();
    const buffer = m._malloc(params.length * 8);
    try {
      new Float64Array(m.HEAPU8.buffer, buffer, params.length).set(params);
      this._withCodes(codes, (ptr, n) => m._shx_layout(session, kind, ptr, n, buffer));
    } finally {
      m._free(buffer);
    }
    const result = JSON.parse(this._layoutText());
    result.missing = Uint32Array.from(result.missing);
    result.starts = new Int32Array(
      m.HEAPU8.buffer,
      m._shx_layout_ints(session),
      m._shx_layout_ints_size(session),
    ).slice();
    result.points = new Float64Array(
      m.HEAPU8.buffer,
      m._shx_layout_doubles(session),
      m._shx_layout_doubles_size(session),
    ).slice();
    m._shx_layout_trim(session);
    return result;
  }

  _text() {
    const m = this._m;
    return latin1Text(
      new Uint8Array(m.HEAPU8.buffer, m._shx_text(this._session), m._shx_text_size(this._session)),
    );
  }

  _message() {
    const m = this._m;
    return latin1Text(
      new Uint8Array(
        m.HEAPU8.buffer,
        m._shx_message(this._session),
        m._shx_message_size(this._session),
      ),
    );
  }
}

// The cell of an ideograph code in the module's flags, in the order of the library's
// table: row (trail byte - 0xA1) * 94 + column (lead byte - 0xA1); -1 for a code with no
// cell.
function cellIndex(code) {
  const lead = code >> 8;
  const trail = code & 0xff;
  const inRange = (b) => b >= FIRST_IDEOGRAPH_BYTE && b <= LAST_IDEOGRAPH_BYTE;
  if (!inRange(lead) || !inRange(trail)) {
    return -1;
  }
  return (trail - FIRST_IDEOGRAPH_BYTE) * IDEOGRAPH_SIDE + (lead - FIRST_IDEOGRAPH_BYTE);
}

const BACKSLASH = 0x5c;
const HEX4 = /^[0-9A-Fa-f]{4}$/;

// The text as layout items, {codePoint, index} each, with drawing-file escapes read when
// asked: `\U+XXXX` (four hex digits, not a surrogate) as the character it stands for,
// `\M+nXXXX` (n 1..5) as {code: 0xXXXX}. Any other backslash stays as written.
function layoutItems(text, drawingEscapes) {
  const items = [];
  let i = 0;
  while (i < text.length) {
    const index = i;
    if (drawingEscapes && text.charCodeAt(i) === BACKSLASH) {
      const unicode = text.startsWith("\\U+", i) && text.slice(i + 3, i + 7);
      if (unicode && HEX4.test(unicode)) {
        const cp = parseInt(unicode, 16);
        if (cp < 0xd800 || cp > 0xdfff) {
          items.push({ codePoint: cp, index });
          i += 7;
          continue;
        }
      }
      const bytes =
        text.startsWith("\\M+", i) && /[1-5]/.test(text[i + 3] ?? "") && text.slice(i + 4, i + 8);
      if (bytes && HEX4.test(bytes)) {
        items.push({ code: parseInt(bytes, 16), index });
        i += 8;
        continue;
      }
    }
    const cp = text.codePointAt(i);
    items.push({ codePoint: cp, index });
    i += cp > 0xffff ? 2 : 1;
  }
  return items;
}
