// What a decoded command does, in words. The glyph trace (web/wasm/glyph_trace.h) gives
// each command's op, parameters and source form; the source form comes from qvshx, so
// the page does not spell it again.

// Direction names of the sixteen vector directions, counter-clockwise from east.
const ARROWS = [
  "→",
  "→↗",
  "↗",
  "↑↗",
  "↑",
  "↑↖",
  "↖",
  "←↖",
  "←",
  "←↙",
  "↙",
  "↓↙",
  "↓",
  "↓↘",
  "↘",
  "→↘",
];

const plural = (count, word) => `${count} ${word}${count === 1 ? "" : "s"}`;
const turning = (v) => (v < 0 ? "clockwise" : "counter-clockwise");
// The direction byte of codes 10 and 11: start octant in the high digit, octant count in
// the low one (0 for all eight), the sign the turning.
const octants = (v) => {
  const m = Math.abs(v);
  const count = m & 7;
  return `from octant ${(m >> 4) & 7}, ${plural(count === 0 ? 8 : count, "octant")} ${turning(v)}`;
};

/** What a command {op, params, guarded} of a glyph trace does, in words. */
export function commandMeaning({ op, params, guarded }) {
  const meaning = meaningOf(op, params);
  return guarded ? `skipped in horizontal text (after a 14): ${meaning}` : meaning;
}

// Lists of codes 9 and 13 end with the pair (0, 0), which the decoder keeps in params.
function meaningOf(op, p) {
  switch (op) {
    case 0:
      return "end of shape";
    case 1:
      return "pen down";
    case 2:
      return "pen up";
    case 3:
      return `scale ÷ ${p[0]}`;
    case 4:
      return `scale × ${p[0]}`;
    case 5:
      return "push the position";
    case 6:
      return "pop the position";
    case 7:
      return `draw subshape ${p[0]}`;
    case 8:
      return `move by (${p[0]}, ${p[1]})`;
    case 9:
      return `${plural((p.length - 2) / 2, "move")}, ended by (0,0)`;
    case 10:
      return `octant arc, radius ${p[0]}, ${octants(p[1])}`;
    case 11:
      return `fractional arc, radius ${256 * p[2] + p[3]}, offsets ${p[0]}/256 and ${p[1]}/256, ${octants(p[4])}`;
    case 12:
      return p[2] === 0 ? `line by (${p[0]}, ${p[1]})` : `arc by (${p[0]}, ${p[1]}), bulge ${p[2]}`;
    case 13:
      return `${plural((p.length - 2) / 3, "bulge arc")}, ended by (0,0)`;
    case 14:
      return "the next command is for vertical text only";
    default:
      return `vector: length ${op >> 4}, direction ${op & 15} ${ARROWS[op & 15]}`;
  }
}
