// SVG drawing: elements, boxes and view boxes, and stroke output as <polyline>s. SVG's y
// points down; the module's strokes have y up unless stroked with flipY.
import { polylineRanges } from "./polylines.js";

const SVG_NS = "http://www.w3.org/2000/svg";

/** A number as short text, to a thousandth. */
export const fmt = (v) => String(Math.round(v * 1000) / 1000);

export function svgElement(name, attributes = {}) {
  const e = document.createElementNS(SVG_NS, name);
  for (const [k, v] of Object.entries(attributes)) {
    e.setAttribute(k, String(v));
  }
  return e;
}

/** A box {x0, y0, x1, y1} grown to hold (x, y); a new one when box is null. */
export function growBox(box, x, y) {
  if (!box) {
    return { x0: x, y0: y, x1: x, y1: y };
  }
  box.x0 = Math.min(box.x0, x);
  box.y0 = Math.min(box.y0, y);
  box.x1 = Math.max(box.x1, x);
  box.y1 = Math.max(box.y1, y);
  return box;
}

/** Sets an SVG's viewBox to a box (in SVG coordinates) plus a margin. */
export function fitViewBox(svg, box, margin) {
  if (!box) {
    svg.setAttribute("viewBox", "0 0 1 1");
    return;
  }
  const w = Math.max(box.x1 - box.x0, 1e-6);
  const h = Math.max(box.y1 - box.y0, 1e-6);
  svg.setAttribute(
    "viewBox",
    [box.x0 - margin, box.y0 - margin, w + 2 * margin, h + 2 * margin].map(fmt).join(" "),
  );
}

/**
 * Each polyline of stroke output as a <polyline>, a one-point polyline as a dot, and the
 * box of them in SVG coordinates. yDown: the points already have y pointing down.
 */
export function polylineElements(strokes, { yDown = false, strokeWidth }) {
  const { points } = strokes;
  const elements = [];
  let box = null;
  for (const { first, end } of polylineRanges(strokes)) {
    const coords = [];
    for (let i = first; i < end; ++i) {
      const x = points[2 * i];
      const y = yDown ? points[2 * i + 1] : -points[2 * i + 1];
      coords.push(`${fmt(x)},${fmt(y)}`);
      box = growBox(box, x, y);
    }
    if (coords.length === 1) {
      coords.push(coords[0]);
    }
    elements.push(
      svgElement("polyline", { points: coords.join(" "), "stroke-width": strokeWidth }),
    );
  }
  return { elements, box };
}
