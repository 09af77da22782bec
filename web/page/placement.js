// The text-placement panel: a line of text laid out by the library's text layout as a
// drawing's TEXT entity places it (Shx.layout), with the justification, the style and the
// two alignment points set here, the points dragged on the drawing, and the guides that
// say why the text sits where it does: the reference point, the second point, the ink box
// and the font lines. Coordinates are written into the SVG as the layout gives them (y up,
// flipped by the drawing's group), each number in full so that it reads back as the same
// double.
import { QvTextHorizontal, QvTextNote, QvTextStatus, QvTextVertical } from "../src/shx.js";
import { store } from "./store.js";
import { fmt, svgElement } from "./svg.js";

const $ = (id) => document.getElementById(id);
const deg = (d) => (d * Math.PI) / 180;
const STATUS_NAMES = Object.fromEntries(Object.entries(QvTextStatus).map(([k, v]) => [v, k]));

const NOTE_TEXT = [
  [QvTextNote.kTextNoteMissingCharacters, "characters the fonts lack"],
  [QvTextNote.kTextNoteAlignmentFallback, "aligned or fit fell back to left text"],
  [QvTextNote.kTextNoteVerticalRefused, "vertical text refused: a font that draws it cannot"],
  [QvTextNote.kTextNoteControlDropped, "a control character dropped"],
  [QvTextNote.kTextNoteUnicodeEscapeLiteral, "a \\U+ escape left as typed"],
  [QvTextNote.kTextNoteCodeSkipped, "a code skipped"],
];

/** A number as SVG text that reads back as the same double, -0 included. */
export const exact = (v) => (Object.is(v, -0) ? "-0" : String(v));

// Which points a justification uses.
function usesFirst(h, v) {
  return (
    (h === QvTextHorizontal.kLeft && v === QvTextVertical.kBaseline) ||
    h === QvTextHorizontal.kAligned ||
    h === QvTextHorizontal.kFit
  );
}
function usesSecond(h, v) {
  return !(h === QvTextHorizontal.kLeft && v === QvTextVertical.kBaseline);
}

function number(id, name, { positive = false } = {}) {
  const v = Number($(id).value);
  if ($(id).value.trim() === "" || !Number.isFinite(v) || (positive && !(v > 0))) {
    throw new RangeError(`${name} must be a${positive ? " positive" : ""} number`);
  }
  return v;
}

// The map from the first line's frame to the drawing (the entity's coordinate system;
// the panel keeps the normal at +z): mirrored about the reference point, rotated, and
// moved so that the reference point lands where the layout put it.
function frameMap(r, style) {
  const c = Math.cos(r.rotation);
  const s = Math.sin(r.rotation);
  const mx = style.backward ? -1 : 1;
  const my = style.upsideDown ? -1 : 1;
  return (u, v) => {
    const du = mx * (u - r.referenceX);
    const dv = my * (v - r.referenceY);
    return [r.referencePoint.x + c * du - s * dv, r.referencePoint.y + s * du + c * dv];
  };
}

function guideLine(map, cls, u0, v0, u1, v1) {
  const [x1, y1] = map(u0, v0);
  const [x2, y2] = map(u1, v1);
  return svgElement("line", { class: `guide ${cls}`, x1, y1, x2, y2 });
}

/**
 * The panel. Call fontsChanged() after the page's fonts change.
 * @returns {{fontsChanged(): void, render(): void}}
 */
export function createPlacementPanel({ guard }) {
  const state = {
    horizontal: QvTextHorizontal.kLeft,
    vertical: QvTextVertical.kBaseline,
    firstPoint: { x: 0, y: 0, z: 0 },
    secondPoint: { x: 60, y: 20, z: 0 },
  };
  const svg = $("placement-svg");
  let dragging = null;

  function style() {
    return {
      height: number("placement-height", "height", { positive: true }),
      widthFactor: number("placement-width", "width factor", { positive: true }),
      oblique: deg(number("placement-oblique", "oblique")),
      backward: $("placement-backward").checked,
      upsideDown: $("placement-upside-down").checked,
      vertical: $("placement-vertical").checked && !$("placement-vertical").disabled,
    };
  }

  function placement() {
    return {
      firstPoint: state.firstPoint,
      secondPoint: state.secondPoint,
      rotation: deg(number("placement-rotation", "rotation")),
      horizontal: state.horizontal,
      vertical: state.vertical,
    };
  }

  function markJustification() {
    for (const b of document.querySelectorAll("#placement-justify button")) {
      const on =
        Number(b.dataset.horizontal) === state.horizontal &&
        Number(b.dataset.vertical) === state.vertical;
      b.setAttribute("aria-pressed", String(on));
    }
  }

  function showMeasures(r, st) {
    const rows = [];
    const box = (b) =>
      b.empty ? "empty" : `${fmt(b.minX)}, ${fmt(b.minY)} … ${fmt(b.maxX)}, ${fmt(b.maxY)}`;
    const pt = (p) => `${fmt(p.x)}, ${fmt(p.y)}`;
    rows.push(["status", STATUS_NAMES[r.status] ?? String(r.status)]);
    const notes = NOTE_TEXT.filter(([flag]) => r.notes & flag).map(([, text]) => text);
    rows.push(["notes", notes.length > 0 ? notes.join("; ") : "none"]);
    if (r.ok) {
      const line = r.lines[0];
      rows.push(["advance", fmt(line.advance)], ["span R", fmt(line.span)]);
      rows.push(["ink box", box(r.ink)], ["ink box, sheared", box(r.inkSheared)]);
      rows.push(["cap line", fmt(r.capLine)], ["descender line", fmt(r.descenderLine)]);
      rows.push(["line spacing", fmt(r.lineSpacing)], ["lines", String(r.lines.length)]);
      rows.push(["height used", fmt(r.height)], ["width factor used", fmt(r.widthFactor)]);
      rows.push(["rotation used", `${fmt((r.rotation * 180) / Math.PI)}°`]);
      rows.push(["first point (recomputed)", pt(r.firstPoint)]);
      rows.push(["reference point", pt(r.referencePoint)]);
      rows.push(["first point (input)", pt(st.firstPoint)]);
      rows.push(["second point (input)", pt(st.secondPoint)]);
      rows.push(["polylines, points", `${r.polylineCount}, ${r.pointCount}`]);
    }
    const table = $("placement-measures");
    table.replaceChildren(
      ...rows.map(([name, value]) => {
        const tr = document.createElement("tr");
        tr.dataset.measure = name;
        tr.insertCell().textContent = name;
        tr.insertCell().textContent = value;
        return tr;
      }),
    );
  }

  // The polylines, the guides and the two handles, inside a group that turns y up.
  function draw(r, st, height) {
    const group = svgElement("g", { id: "placement-drawing", transform: "scale(1,-1)" });
    const strokes = svgElement("g", { class: "strokes" });
    const p = r.points;
    const count = p.length / 3;
    for (let k = 0; k < r.starts.length; ++k) {
      const first = r.starts[k];
      const end = k + 1 < r.starts.length ? r.starts[k + 1] : count;
      const coords = [];
      for (let i = first; i < end; ++i) {
        coords.push(`${exact(p[3 * i])},${exact(p[3 * i + 1])}`);
      }
      if (coords.length === 1) {
        coords.push(coords[0]);
      }
      strokes.append(svgElement("polyline", { points: coords.join(" ") }));
    }
    const guides = svgElement("g", { class: "guides" });
    if (r.ok) {
      const map = frameMap(r, st);
      const line = r.lines[0];
      const end = Math.max(line.advance, line.span, 0);
      guides.append(
        guideLine(map, "baseline", 0, 0, end, 0),
        guideLine(map, "cap-line", 0, r.capLine, end, r.capLine),
        guideLine(map, "descender-line", 0, r.descenderLine, end, r.descenderLine),
      );
      const b = r.inkSheared;
      if (!b.empty) {
        const corners = [
          [b.minX, b.minY],
          [b.maxX, b.minY],
          [b.maxX, b.maxY],
          [b.minX, b.maxY],
        ].map(([u, v]) => map(u, v).join(","));
        guides.append(svgElement("polygon", { class: "guide ink-box", points: corners.join(" ") }));
      }
      const [fx, fy] = map(0, 0);
      guides.append(
        svgElement("circle", { class: "guide pen-start", cx: fx, cy: fy, r: height / 14 }),
        svgElement("circle", {
          class: "guide reference",
          cx: r.referencePoint.x,
          cy: r.referencePoint.y,
          r: height / 8,
        }),
      );
    }
    const handles = svgElement("g", { class: "handles" });
    for (const [which, point, used] of [
      ["first", st.firstPoint, usesFirst(st.horizontal, st.vertical)],
      ["second", st.secondPoint, usesSecond(st.horizontal, st.vertical)],
    ]) {
      const handle = svgElement("circle", {
        id: `placement-${which}`,
        class: `handle${used ? "" : " unused"}`,
        cx: exact(point.x),
        cy: exact(point.y),
        r: height / 4,
        "data-x": exact(point.x),
        "data-y": exact(point.y),
      });
      handle.append(svgElement("title"));
      handle.firstChild.textContent = `${which} alignment point (drag it)`;
      handle.addEventListener("pointerdown", (e) => startDrag(e, which));
      handles.append(handle);
    }
    group.append(guides, strokes, handles);
    svg.replaceChildren(group);
    svg.dataset.polylines = String(r.starts.length);
    svg.dataset.status = String(r.status);
  }

  // The view box: the strokes and both points with a margin, unless a point is being
  // dragged (the view then stays put under the pointer).
  function fit(r, st, height) {
    if (dragging) {
      return;
    }
    let x0 = Math.min(st.firstPoint.x, st.secondPoint.x);
    let x1 = Math.max(st.firstPoint.x, st.secondPoint.x);
    let y0 = Math.min(st.firstPoint.y, st.secondPoint.y);
    let y1 = Math.max(st.firstPoint.y, st.secondPoint.y);
    for (let i = 0; i < r.points.length; i += 3) {
      x0 = Math.min(x0, r.points[i]);
      x1 = Math.max(x1, r.points[i]);
      y0 = Math.min(y0, r.points[i + 1]);
      y1 = Math.max(y1, r.points[i + 1]);
    }
    const m = height * 1.5;
    // SVG y runs down: the drawing's y1 is the view's top.
    svg.setAttribute(
      "viewBox",
      [x0 - m, -y1 - m, x1 - x0 + 2 * m, y1 - y0 + 2 * m].map(fmt).join(" "),
    );
  }

  function render() {
    let st;
    let at;
    try {
      st = style();
      at = placement();
    } catch (e) {
      $("placement-status").textContent = e.message;
      return;
    }
    markJustification();
    const r = store.fonts.layout($("placement-text").value, st, at);
    const shown = { ...st, ...at, horizontal: state.horizontal, vertical: state.vertical };
    draw(r, shown, st.height);
    fit(r, shown, st.height);
    showMeasures(r, shown);
    $("placement-status").textContent = r.ok
      ? `${r.polylineCount} polylines, ${r.pointCount} points`
      : `nothing drawn: ${STATUS_NAMES[r.status]}`;
  }

  // Pointer position in the drawing's coordinates (y up).
  function drawingPoint(e) {
    const group = $("placement-drawing");
    const ctm = group.getScreenCTM();
    const p = new DOMPoint(e.clientX, e.clientY).matrixTransform(ctm.inverse());
    return { x: p.x, y: p.y, z: 0 };
  }

  function startDrag(e, which) {
    e.preventDefault();
    const grab = drawingPoint(e);
    const point = which === "first" ? state.firstPoint : state.secondPoint;
    dragging = { which, dx: point.x - grab.x, dy: point.y - grab.y };
    svg.setPointerCapture(e.pointerId);
  }

  svg.addEventListener(
    "pointermove",
    guard("Moving the point", (e) => {
      if (!dragging) {
        return;
      }
      const p = drawingPoint(e);
      const moved = { x: p.x + dragging.dx, y: p.y + dragging.dy, z: 0 };
      if (dragging.which === "first") {
        state.firstPoint = moved;
      } else {
        state.secondPoint = moved;
      }
      render();
    }),
  );
  const endDrag = (e) => {
    if (dragging) {
      dragging = null;
      if (svg.hasPointerCapture(e.pointerId)) {
        svg.releasePointerCapture(e.pointerId);
      }
      render();
    }
  };
  svg.addEventListener("pointerup", endDrag);
  svg.addEventListener("pointercancel", endDrag);

  for (const b of document.querySelectorAll("#placement-justify button")) {
    b.addEventListener(
      "click",
      guard("Setting the justification", () => {
        state.horizontal = Number(b.dataset.horizontal);
        state.vertical = Number(b.dataset.vertical);
        render();
      }),
    );
  }
  for (const id of [
    "placement-text",
    "placement-height",
    "placement-width",
    "placement-oblique",
    "placement-rotation",
    "placement-backward",
    "placement-upside-down",
    "placement-vertical",
  ]) {
    $(id).addEventListener("input", guard("Placing the text", render));
  }

  return {
    /** Enables vertical text when a loaded font can be drawn vertically, and lays out again. */
    fontsChanged() {
      const able = ["text", "ideograph"].filter((kind) => {
        const m = store.fonts.fontMetrics(kind);
        return m.loaded && m.modes === 2;
      });
      const box = $("placement-vertical");
      box.disabled = able.length === 0;
      box.parentElement.title =
        able.length === 0
          ? "no loaded font can be drawn vertically (its modes byte is not 2)"
          : `the ${able.join(" and ")} font can be drawn vertically`;
      render();
    },
    render,
  };
}
