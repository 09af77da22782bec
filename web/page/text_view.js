// The live text panel: the text in both fonts at the height, width factor and flip the
// controls give, with the polyline count, advance width and characters the fonts lack.
//
// A long text must not block the page. Typing is debounced; the text is stroked once per
// pause by a worker (text_worker.js) holding the page's fonts; the polylines are then
// built a slice at a time, with the progress in the status line, into a group that
// replaces the drawing when it is whole (so that the browser lays out the drawing once,
// not once a slice). A newer request makes an older one's result and remaining slices
// void.
import { report } from "./messages.js";
import { fitViewBox, fmt, growBox, polylineElements, svgElement } from "./svg.js";

const $ = (id) => document.getElementById(id);
const MISSING_SHOWN = 8;
const INPUT_DELAY_MS = 150;
// Polylines drawn per slice: small enough that a slice takes a few milliseconds.
const SLICE = 2000;

const worker = new Worker(new URL("./text_worker.js", import.meta.url), { type: "module" });
let latest = 0; // the id of the newest request; results of older ones are dropped
let latestOptions = null; // the options of that request
let inFlight = false; // a stroke request is with the worker
let queued = null; // the newest request not yet sent, while one is in flight
let timer = 0;

function positive(id, name) {
  const v = Number($(id).value);
  if (!Number.isFinite(v) || !(v > 0)) {
    throw new RangeError(`${name} must be a positive number`);
  }
  return v;
}

function describeMissing(missing, count) {
  const shown = missing
    .slice(0, MISSING_SHOWN)
    .map((m) => `'${m.char}' (U+${m.codePoint.toString(16).toUpperCase().padStart(4, "0")})`);
  return `not in the fonts: ${shown.join(", ")}${count > MISSING_SHOWN ? " …" : ""}`;
}

function setProgress(state, text, fraction) {
  $("text-svg").dataset.state = state;
  $("text-status").textContent = text;
  const bar = $("text-progress");
  bar.hidden = fraction === null;
  if (fraction !== null) {
    bar.value = fraction;
  }
}

/** Gives the text worker a font the page has loaded, so that it draws with the same. */
export function textFontLoaded(bytes) {
  worker.postMessage({ type: "font", bytes });
}

function send(request) {
  if (inFlight) {
    queued = request;
    return;
  }
  inFlight = true;
  worker.postMessage({ type: "stroke", ...request });
}

worker.onmessage = ({ data }) => {
  if (data.id === undefined) {
    report("The text worker could not load a font", data.error);
    return;
  }
  inFlight = false;
  if (queued) {
    const next = queued;
    queued = null;
    send(next);
  }
  if (data.id !== latest) {
    return;
  }
  if (data.error !== undefined) {
    $("text-svg").replaceChildren();
    setProgress("failed", "", null);
    report("Drawing the text", data.error);
    return;
  }
  draw(data).catch((e) => report("Drawing the text", e));
};

worker.onerror = (e) => report("The text worker failed", e.message ?? e);

// Draws a worker's result slice by slice; stops when a newer request comes.
async function draw({ id, starts, points, width, missing, missingCount, strokes }) {
  const svg = $("text-svg");
  const options = latestOptions;
  const group = svgElement("g");
  const total = starts.length;
  const count = points.length / 2;
  let box = null;
  for (let k0 = 0; k0 < total; k0 += SLICE) {
    const k1 = Math.min(k0 + SLICE, total);
    // The slice's polylines as stroke output of their own: starts from 0, their points.
    const first = starts[k0];
    const end = k1 < total ? starts[k1] : count;
    const part = polylineElements(
      {
        starts: starts.subarray(k0, k1).map((s) => s - first),
        points: points.subarray(2 * first, 2 * end),
      },
      { yDown: options.flipY, strokeWidth: options.height / 12 },
    );
    // One by one: spreading a hundred thousand elements into one append() overflows
    // the stack.
    for (const e of part.elements) {
      group.appendChild(e);
    }
    if (part.box) {
      box = growBox(growBox(box, part.box.x0, part.box.y0), part.box.x1, part.box.y1);
    }
    if (k1 < total) {
      setProgress("drawing", `drawing ${k1} of ${total} polylines …`, k1 / total);
      await new Promise((resolve) => setTimeout(resolve, 0));
      if (id !== latest) {
        return;
      }
    }
  }
  svg.replaceChildren(group);
  fitViewBox(svg, box, options.height / 4);
  let status = `${total} polylines, ${count} points, advance width ${fmt(width)}`;
  if (missingCount > 0) {
    status += ` · ${describeMissing(missing, missingCount)}`;
  }
  svg.dataset.polylines = String(total);
  svg.dataset.strokes = String(strokes);
  setProgress("done", status, null);
}

/** Draws the text panel again from its controls and the page's fonts, now. */
export function renderText() {
  clearTimeout(timer);
  const id = ++latest;
  let options;
  try {
    options = {
      height: positive("text-height", "height"),
      widthFactor: positive("text-width", "width factor"),
      flipY: $("text-flip").checked,
    };
  } catch (e) {
    $("text-svg").replaceChildren();
    setProgress("failed", e.message, null);
    return;
  }
  const text = $("text-input").value;
  latestOptions = options;
  setProgress("stroking", `stroking ${text.length} characters …`, 0);
  send({ id, text, options });
}

/** renderText once typing pauses. */
export function scheduleText() {
  clearTimeout(timer);
  timer = setTimeout(renderText, INPUT_DELAY_MS);
}
