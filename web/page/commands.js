// How the inspector spells a decoded command (web/wasm/glyph_trace.h gives op and params):
// its shape-source form, as qvshx dump writes it, and what it does in words.

const hex2 = (v) => "0" + (v & 0xff).toString(16).toUpperCase().padStart(2, "0");
const pairs = (params, size) => {
  const out = [];
  for (let i = 0; i + 1 < params.length; i += size) {
    const last = params[i] === 0 && params[i + 1] === 0;
    out.push(params.slice(i, i + (last ? 2 : size)));
    if (last) {
      break;
    }
  }
  return out;
};
const group = (values) => `(${values.join(",")})`;
// Direction bytes of codes 10 and 11, written (-)0SC.
const direction = (v) => (v < 0 ? "-" : "") + hex2(Math.abs(v));
const turning = (v) => (v < 0 ? "clockwise" : "counter-clockwise");
const octants = (v) => {
  const m = Math.abs(v);
  const count = m & 7;
  return `from octant ${(m >> 4) & 7}, ${count === 0 ? 8 : count} octant${count === 1 ? "" : "s"} ${turning(v)}`;
};

// Direction names of the sixteen vector directions, counter-clockwise from east.
const ARROWS = ["→", "→↗", "↗", "↑↗", "↑", "↑↖", "↖", "←↖", "←", "←↙", "↙", "↓↙", "↓", "↓↘", "↘", "→↘"];

/** {source, meaning} of a command {op, params, guarded}. */
export function describeCommand({ op, params, guarded }) {
  const d = describe(op, params);
  if (guarded) {
    d.meaning = `skipped in horizontal text (after a 14): ${d.meaning}`;
  }
  return d;
}

function describe(op, p) {
  switch (op) {
    case 0:
      return { source: "0", meaning: "end of shape" };
    case 1:
      return { source: "1", meaning: "pen down" };
    case 2:
      return { source: "2", meaning: "pen up" };
    case 3:
      return { source: `3,${p[0]}`, meaning: `scale ÷ ${p[0]}` };
    case 4:
      return { source: `4,${p[0]}`, meaning: `scale × ${p[0]}` };
    case 5:
      return { source: "5", meaning: "push the position" };
    case 6:
      return { source: "6", meaning: "pop the position" };
    case 7:
      return { source: `7,${p[0]}`, meaning: `draw subshape ${p[0]}` };
    case 8:
      return { source: `8,${group(p)}`, meaning: `move by (${p[0]}, ${p[1]})` };
    case 9: {
      const moves = pairs(p, 2);
      return {
        source: `9,${moves.map(group).join(",")}`,
        meaning: `${moves.length - 1} move${moves.length === 2 ? "" : "s"}, ended by (0,0)`,
      };
    }
    case 10:
      return {
        source: `10,(${p[0]},${direction(p[1])})`,
        meaning: `octant arc, radius ${p[0]}, ${octants(p[1])}`,
      };
    case 11: {
      const radius = 256 * p[2] + p[3];
      return {
        source: `11,(${p[0]},${p[1]},${p[2]},${p[3]},${direction(p[4])})`,
        meaning: `fractional arc, radius ${radius}, offsets ${p[0]}/256 and ${p[1]}/256, ${octants(p[4])}`,
      };
    }
    case 12:
      return {
        source: `12,${group(p)}`,
        meaning: p[2] === 0 ? `line by (${p[0]}, ${p[1]})` : `arc by (${p[0]}, ${p[1]}), bulge ${p[2]}`,
      };
    case 13: {
      const arcs = pairs(p, 3);
      return {
        source: `13,${arcs.map(group).join(",")}`,
        meaning: `${arcs.length - 1} bulge arc${arcs.length === 2 ? "" : "s"}, ended by (0,0)`,
      };
    }
    case 14:
      return { source: "14", meaning: "the next command is for vertical text only" };
    default: {
      const length = op >> 4;
      const dir = op & 15;
      return { source: hex2(op), meaning: `vector: length ${length}, direction ${dir} ${ARROWS[dir]}` };
    }
  }
}
