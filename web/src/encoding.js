// Unicode to font codes. The tables come from web/native/shx_native.cpp, which runs
// qvshx's own encoder (the build machine's iconv) over every code point, so a character
// gets here the code that qvshx render and qvshx import-lff give it.
import { encodingTables } from "../dist/encodings.js";

/** Names of the encodings a text font or an ideograph font can be read in. */
export const encodingNames = Object.freeze(
  Object.fromEntries(
    ["text", "ideograph"].map((kind) => [
      kind,
      Object.keys(encodingTables).filter((name) => encodingTables[name].kind === kind),
    ]),
  ),
);

const decoded = new Map();

function base64Bytes(text) {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) {
    bytes[i] = binary.charCodeAt(i);
  }
  return bytes;
}

// The generator writes (code point step, code) pairs as little-endian base-128 varints.
function decodePairs(text) {
  const bytes = base64Bytes(text);
  const map = new Map();
  let at = 0;
  const next = () => {
    let value = 0;
    let shift = 0;
    for (;;) {
      const b = bytes[at++];
      value += (b & 0x7f) * 2 ** shift;
      if (b < 0x80) {
        return value;
      }
      shift += 7;
    }
  };
  let codePoint = 0;
  while (at < bytes.length) {
    codePoint += next();
    map.set(codePoint, next());
  }
  return map;
}

/**
 * The table of one encoding: code point -> code (one byte for a text-font encoding,
 * lead * 256 + trail for an ideograph-font encoding). Throws a RangeError for a name
 * the package has no table for, or one of the other kind.
 */
export function encodingTable(name, kind) {
  const entry = encodingTables[name];
  if (entry === undefined || entry.kind !== kind) {
    throw new RangeError(
      `no ${kind}-font encoding '${name}' (known: ${encodingNames[kind].join(", ")})`,
    );
  }
  let map = decoded.get(name);
  if (map === undefined) {
    map = decodePairs(entry.pairs);
    decoded.set(name, map);
  }
  return map;
}
