// The text panel's stroking, off the page's thread: a Shx of its own holds the same fonts
// as the page's (text_view.js sends each font the page loads) and strokes one text per
// request, so that a long text never blocks typing. Requests are answered in order.
//   {type: "font", bytes}                  load a compiled font, as the page did
//   {type: "stroke", id, text, options}    -> {id, starts, points, width, missing, strokes}
// An error is answered as {id, error}. `strokes` counts the texts stroked so far.
import { createShx } from "../src/shx.js";

// The panel lists this many characters the fonts lack, and says when there are more.
const MISSING_SENT = 9;

const ready = createShx();
let strokes = 0;

self.onmessage = async ({ data }) => {
  const shx = await ready;
  try {
    if (data.type === "font") {
      shx.loadFont(data.bytes);
      return;
    }
    // One stroke gives the drawing and its counts; the advance width is read from the
    // same codes without stroking them again.
    const stroked = shx.strokeText(data.text, data.options);
    const width = shx.codeWidth(stroked.codes, data.options);
    ++strokes;
    const { starts, points } = stroked;
    self.postMessage(
      {
        id: data.id,
        starts,
        points,
        width,
        missing: stroked.missing.slice(0, MISSING_SENT),
        missingCount: stroked.missing.length,
        strokes,
      },
      [starts.buffer, points.buffer],
    );
  } catch (e) {
    self.postMessage({ id: data.id, error: e && e.message ? e.message : String(e) });
  }
};
