// The inspector lists a glyph's commands with their source form, which the trace carries
// from qvshx, and their meaning, which page/commands.js words: both side by side for a
// shape that uses every command, so that a meaning cannot drift from the command it is
// shown beside.
import assert from "node:assert/strict";
import { test } from "node:test";

import { commandMeaning } from "../page/commands.js";
import { createShx } from "../src/shx.js";

const source = [
  "*0,4,E\n2,6,2,0",
  "*03F,2,q\n2,0",
  "*042,3,b\n1,020,0",
  "*041,53,a",
  "2,1,3,2,4,3,5,6,7,042,8,(5,-3),9,(1,2),(-3,4),(0,0),10,(3,-043),11,(56,28,0,3,012)",
  "12,(4,0,127),12,(4,4,0),13,(3,0,-127),(0,3,0),(0,0),14,8,(-2,-3),040,0F7,0",
  "",
].join("\n");

const expected = [
  ["2", "pen up"],
  ["1", "pen down"],
  ["3,2", "scale ÷ 2"],
  ["4,3", "scale × 3"],
  ["5", "push the position"],
  ["6", "pop the position"],
  ["7,66", "draw subshape 66"],
  ["8,(5,-3)", "move by (5, -3)"],
  ["9,(1,2),(-3,4),(0,0)", "2 moves, ended by (0,0)"],
  ["10,(3,-043)", "octant arc, radius 3, from octant 4, 3 octants clockwise"],
  [
    "11,(56,28,0,3,012)",
    "fractional arc, radius 3, offsets 56/256 and 28/256, from octant 1, 2 octants counter-clockwise",
  ],
  ["12,(4,0,127)", "arc by (4, 0), bulge 127"],
  ["12,(4,4,0)", "line by (4, 4)"],
  ["13,(3,0,-127),(0,3,0),(0,0)", "2 bulge arcs, ended by (0,0)"],
  ["14", "the next command is for vertical text only"],
  ["8,(-2,-3)", "skipped in horizontal text (after a 14): move by (-2, -3)"],
  ["040", "vector: length 4, direction 0 →"],
  ["0F7", "vector: length 15, direction 7 ←↖"],
  ["0", "end of shape"],
];

test("each traced command's source form from qvshx and its meaning in words", async () => {
  const shx = await createShx();
  try {
    const compiled = shx.compile(source);
    assert.deepEqual(compiled.errors, undefined);
    shx.loadFont(compiled.bytes);
    const trace = shx.traceGlyph("text", 0x41);
    assert.deepEqual(trace.issues, []);
    assert.deepEqual(
      trace.commands.map((c) => [c.source, commandMeaning(c)]),
      expected,
    );
  } finally {
    shx.dispose();
  }
});
