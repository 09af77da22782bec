// The live text panel: the text in both fonts at the height, width factor and flip the
// controls give, with the polyline count, advance width and characters the fonts lack.
import { store } from "./store.js";
import { fitViewBox, fmt, polylineElements } from "./svg.js";

const $ = (id) => document.getElementById(id);
const MISSING_SHOWN = 8;

function positive(id, name) {
  const v = Number($(id).value);
  if (!Number.isFinite(v) || !(v > 0)) {
    throw new RangeError(`${name} must be a positive number`);
  }
  return v;
}

function describeMissing(missing) {
  const shown = missing
    .slice(0, MISSING_SHOWN)
    .map((m) => `'${m.char}' (U+${m.codePoint.toString(16).toUpperCase().padStart(4, "0")})`);
  return `not in the fonts: ${shown.join(", ")}${missing.length > MISSING_SHOWN ? " …" : ""}`;
}

/** Draws the text panel again from its controls and the store's fonts. */
export function renderText() {
  const svg = $("text-svg");
  svg.replaceChildren();
  let options;
  try {
    options = {
      height: positive("text-height", "height"),
      widthFactor: positive("text-width", "width factor"),
      flipY: $("text-flip").checked,
    };
  } catch (e) {
    $("text-status").textContent = e.message;
    return;
  }
  const stroked = store.fonts.strokeText($("text-input").value, options);
  const width = store.fonts.codeWidth(stroked.codes, options);
  const { elements, box } = polylineElements(stroked, {
    yDown: options.flipY,
    strokeWidth: options.height / 12,
  });
  svg.append(...elements);
  fitViewBox(svg, box, options.height / 4);
  let status = `${stroked.starts.length} polylines, ${stroked.points.length / 2} points, advance width ${fmt(width)}`;
  if (stroked.missing.length > 0) {
    status += ` · ${describeMissing(stroked.missing)}`;
  }
  $("text-status").textContent = status;
  svg.dataset.polylines = String(stroked.starts.length);
}
