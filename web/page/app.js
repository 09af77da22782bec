// The SHX font inspector: fonts from files or the demo, the glyph grid, a glyph's
// commands step by step, live text, and a shape-source editor with a live preview.
// Everything the page shows of a font comes from the WebAssembly module (src/shx.js):
// the library draws, qvshx's decoder splits the commands, qvshx compiles the source.
import { createShx } from "../src/shx.js";
import { describeCommand } from "./commands.js";

const SVG_NS = "http://www.w3.org/2000/svg";
const $ = (id) => document.getElementById(id);

const state = {
  shx: null, // the fonts the page shows
  preview: null, // the font compiled from the editor
  fontNames: { text: null, ideograph: null },
  gridKind: "text",
  selected: null, // {kind, code}
  trace: null,
  owners: null, // per point index: the command that drew the segment ending there
  step: 0,
  previewBytes: null,
};

// ---- messages: every failure ends up here, never as a blank or frozen page ----

function showMessage(text, kind = "ok") {
  const m = $("message");
  m.textContent = text;
  m.className = `message ${kind}`;
}

function guard(what, fn) {
  return (...args) => {
    try {
      const result = fn(...args);
      if (result && typeof result.catch === "function") {
        result.catch((e) => report(what, e));
      }
      return result;
    } catch (e) {
      report(what, e);
      return undefined;
    }
  };
}

function report(what, e) {
  console.error(e);
  showMessage(`${what}: ${e && e.message ? e.message : e}`, "error");
}

// ---- drawing helpers ----

function svgElement(name, attributes = {}) {
  const e = document.createElementNS(SVG_NS, name);
  for (const [k, v] of Object.entries(attributes)) {
    e.setAttribute(k, String(v));
  }
  return e;
}

const fmt = (v) => String(Math.round(v * 1000) / 1000);

// Sets an SVG's viewBox to a box (in SVG coordinates) plus a margin.
function fitViewBox(svg, box, margin) {
  if (!box) {
    svg.setAttribute("viewBox", "0 0 1 1");
    return;
  }
  const w = Math.max(box.x1 - box.x0, 1e-6);
  const h = Math.max(box.y1 - box.y0, 1e-6);
  svg.setAttribute("viewBox", [box.x0 - margin, box.y0 - margin, w + 2 * margin, h + 2 * margin].map(fmt).join(" "));
}

function growBox(box, x, y) {
  if (!box) {
    return { x0: x, y0: y, x1: x, y1: y };
  }
  box.x0 = Math.min(box.x0, x);
  box.y0 = Math.min(box.y0, y);
  box.x1 = Math.max(box.x1, x);
  box.y1 = Math.max(box.y1, y);
  return box;
}

// Each polyline as a <polyline>; a one-point polyline shows as a dot. yDown: the points
// already have y pointing down (stroked with flipY); otherwise y is negated for SVG.
function polylineElements(starts, points, yDown, strokeWidth) {
  const elements = [];
  let box = null;
  const n = points.length / 2;
  for (let k = 0; k < starts.length; ++k) {
    const first = starts[k];
    const last = k + 1 < starts.length ? starts[k + 1] : n;
    const coords = [];
    for (let i = first; i < last; ++i) {
      const x = points[2 * i];
      const y = yDown ? points[2 * i + 1] : -points[2 * i + 1];
      coords.push(`${fmt(x)},${fmt(y)}`);
      box = growBox(box, x, y);
    }
    if (coords.length === 1) {
      coords.push(coords[0]);
    }
    elements.push(svgElement("polyline", { points: coords.join(" "), "stroke-width": strokeWidth }));
  }
  return { elements, box };
}

// ---- fonts ----

function fontSummary() {
  const parts = [];
  for (const kind of ["text", "ideograph"]) {
    const f = state.shx.font(kind);
    parts.push(
      f.loaded ? `${kind}: ${state.fontNames[kind] ?? "(unnamed)"}, ${f.codes.length} glyphs` : `${kind}: none`,
    );
  }
  $("fonts-loaded").textContent = parts.join(" · ");
}

function fontsChanged() {
  fontSummary();
  renderText();
  renderGrid();
  const sel = state.selected;
  if (sel && state.shx.font(sel.kind).codes.includes(sel.code)) {
    selectGlyph(sel.kind, sel.code);
  } else {
    const first = state.shx.font(state.gridKind).codes.find((c) => c > 32) ?? state.shx.font(state.gridKind).codes[0];
    if (first !== undefined) {
      selectGlyph(state.gridKind, first);
    } else {
      clearGlyph();
    }
  }
}

function loadFontBytes(name, bytes) {
  const info = state.shx.loadFont(bytes);
  state.fontNames[info.kind] = name;
  return info;
}

async function loadDemoFonts() {
  const loaded = [];
  for (const name of ["romans.shx", "kst32b.shx"]) {
    const response = await fetch(`dist/fonts/${name}`);
    if (!response.ok) {
      throw new Error(`${name} is not there (HTTP ${response.status}); build it with web/build`);
    }
    const info = loadFontBytes(name, await response.arrayBuffer());
    loaded.push(`${name} (${info.kind} font, ${info.glyphs} glyphs)`);
  }
  fontsChanged();
  showMessage(`Demo fonts loaded: ${loaded.join(", ")}`);
}

// Files from the picker or a drop: compiled fonts are loaded, shape source goes into the
// editor and, when it compiles, into the page's fonts.
async function openFiles(files) {
  const results = [];
  let failed = false;
  for (const file of files) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    try {
      if (/\.shp$/i.test(file.name)) {
        $("source-editor").value = latin1(bytes);
        const compiled = compileSource();
        if (!compiled) {
          throw new Error(`${$("source-errors").children.length} error(s) in the source; see the shape source panel`);
        }
        const info = loadFontBytes(file.name, compiled);
        results.push(`${file.name}: compiled, ${info.kind} font, ${info.glyphs} glyphs`);
      } else {
        const info = loadFontBytes(file.name, bytes);
        results.push(`${file.name}: ${info.kind} font, ${info.glyphs} glyphs`);
      }
    } catch (e) {
      failed = true;
      results.push(`${file.name} not loaded: ${e.message}`);
    }
  }
  fontsChanged();
  showMessage(results.join(" · "), failed ? "error" : "ok");
}

function latin1(bytes) {
  let s = "";
  for (let i = 0; i < bytes.length; i += 0x8000) {
    s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  }
  return s;
}

// ---- live text ----

function numberInput(id, name) {
  const v = Number($(id).value);
  if (!Number.isFinite(v) || !(v > 0)) {
    throw new RangeError(`${name} must be a positive number`);
  }
  return v;
}

function renderText() {
  const svg = $("text-svg");
  svg.replaceChildren();
  let options;
  try {
    options = {
      height: numberInput("text-height", "height"),
      widthFactor: numberInput("text-width", "width factor"),
      flipY: $("text-flip").checked,
    };
  } catch (e) {
    $("text-status").textContent = e.message;
    return;
  }
  const text = $("text-input").value;
  const r = state.shx.strokeText(text, options);
  const width = state.shx.measure(text, options).width;
  const { elements, box } = polylineElements(r.starts, r.points, options.flipY, options.height / 12);
  svg.append(...elements);
  fitViewBox(svg, box, options.height / 4);
  let status = `${r.starts.length} polylines, ${r.points.length / 2} points, advance width ${fmt(width)}`;
  if (r.missing.length > 0) {
    const shown = r.missing
      .slice(0, 8)
      .map((m) => `'${m.char}' (U+${m.codePoint.toString(16).toUpperCase().padStart(4, "0")})`);
    status += ` · not in the fonts: ${shown.join(", ")}${r.missing.length > 8 ? " …" : ""}`;
  }
  $("text-status").textContent = status;
  svg.dataset.polylines = String(r.starts.length);
}

// ---- glyph grid ----

const hex = (v, digits = 2) => v.toString(16).toUpperCase().padStart(digits, "0");

// Rows of the grid: a text font as 16 rows of 16 codes; an ideograph font as one row of
// 94 cells (trail bytes 0xA1..0xFE) per lead byte that has glyphs.
function gridLayout(kind, codes) {
  if (kind === "text") {
    const rows = [];
    for (let r = 0; r < 16; ++r) {
      rows.push({ label: hex(r * 16), codes: Array.from({ length: 16 }, (_, c) => r * 16 + c) });
    }
    return { cell: 36, columns: Array.from({ length: 16 }, (_, c) => hex(c, 1)), rows };
  }
  const leads = [...new Set(Array.from(codes, (c) => c >> 8))].sort((a, b) => a - b);
  const trails = Array.from({ length: 94 }, (_, i) => 0xa1 + i);
  return {
    cell: 26,
    columns: trails.map((t) => hex(t)),
    rows: leads.map((lead) => ({ label: hex(lead), codes: trails.map((t) => (lead << 8) | t) })),
  };
}

let gridObserver = null;

function renderGrid() {
  const kind = state.gridKind;
  const grid = $("grid");
  gridObserver?.disconnect();
  const font = state.shx.font(kind);
  if (!font.loaded) {
    grid.replaceChildren(Object.assign(document.createElement("p"), { textContent: `No ${kind} font loaded.`, className: "status" }));
    return;
  }
  const defined = new Set(font.codes);
  const layout = gridLayout(kind, font.codes);
  const table = document.createElement("table");
  const head = table.createTHead().insertRow();
  head.append(document.createElement("th"));
  const headCell = document.createElement("th");
  const header = document.createElement("canvas");
  header.width = layout.cell * layout.columns.length;
  header.height = 14;
  const hc = header.getContext("2d");
  hc.font = "9px sans-serif";
  hc.textAlign = "center";
  hc.fillStyle = "#6b7585";
  layout.columns.forEach((label, i) => hc.fillText(label, (i + 0.5) * layout.cell, 10));
  headCell.append(header);
  head.append(headCell);
  const body = table.createTBody();
  gridObserver = new IntersectionObserver(
    (entries) => {
      for (const entry of entries) {
        if (entry.isIntersecting && !entry.target.dataset.drawn) {
          drawGridRow(entry.target);
        }
      }
    },
    { root: grid, rootMargin: "200px" },
  );
  layout.rows.forEach((row, r) => {
    const tr = body.insertRow();
    const th = document.createElement("th");
    th.textContent = row.label;
    tr.append(th);
    const td = tr.insertCell();
    const canvas = document.createElement("canvas");
    canvas.width = layout.cell * row.codes.length;
    canvas.height = layout.cell;
    canvas.dataset.row = String(r);
    canvas.dataset.label = row.label;
    canvas.gridRow = { kind, cell: layout.cell, codes: row.codes, defined };
    canvas.addEventListener("click", guard("Opening the glyph", (e) => {
      const col = Math.floor(e.offsetX / layout.cell);
      const code = row.codes[col];
      if (defined.has(code)) {
        selectGlyph(kind, code);
      }
    }));
    td.append(canvas);
    gridObserver.observe(canvas);
  });
  grid.replaceChildren(table);
}

function drawGridRow(canvas) {
  const { kind, cell, codes, defined } = canvas.gridRow;
  const g = canvas.getContext("2d");
  g.clearRect(0, 0, canvas.width, canvas.height);
  const height = cell * 0.55;
  codes.forEach((code, i) => {
    const x0 = i * cell;
    const selected = state.selected && state.selected.kind === kind && state.selected.code === code;
    g.fillStyle = selected ? "#dcebfb" : defined.has(code) ? "#ffffff" : "#eef0f3";
    g.fillRect(x0, 0, cell, cell);
    g.strokeStyle = "#d6dbe3";
    g.lineWidth = 1;
    g.strokeRect(x0 + 0.5, 0.5, cell - 1, cell - 1);
    if (!defined.has(code)) {
      return;
    }
    const r = state.shx.strokeCodes([code], { height });
    g.save();
    g.beginPath();
    g.rect(x0 + 1, 1, cell - 2, cell - 2);
    g.clip();
    g.strokeStyle = "#1d2430";
    g.lineWidth = Math.max(1, cell / 24);
    g.lineCap = "round";
    g.lineJoin = "round";
    const n = r.points.length / 2;
    for (let k = 0; k < r.starts.length; ++k) {
      const first = r.starts[k];
      const last = k + 1 < r.starts.length ? r.starts[k + 1] : n;
      g.beginPath();
      for (let p = first; p < last; ++p) {
        const x = x0 + cell * 0.15 + r.points[2 * p];
        const y = cell * 0.78 - r.points[2 * p + 1];
        if (p === first) {
          g.moveTo(x, y);
          if (last - first === 1) {
            g.lineTo(x + 0.01, y);
          }
        } else {
          g.lineTo(x, y);
        }
      }
      g.stroke();
    }
    g.restore();
  });
  canvas.dataset.drawn = "true";
}

function redrawGridSelection() {
  for (const canvas of $("grid").querySelectorAll("canvas[data-row]")) {
    if (canvas.dataset.drawn) {
      drawGridRow(canvas);
    }
  }
}

function setGridKind(kind) {
  state.gridKind = kind;
  for (const tab of document.querySelectorAll(".tabs button")) {
    tab.setAttribute("aria-selected", String(tab.dataset.kind === kind));
  }
  renderGrid();
}

// ---- glyph commands ----

function clearGlyph() {
  state.trace = null;
  $("glyph-title").textContent = "";
  $("glyph-svg").replaceChildren();
  $("glyph-commands").tBodies[0].replaceChildren();
  $("glyph-issues").replaceChildren();
}

function codeLabel(kind, code) {
  if (kind === "text") {
    const ch = code >= 0x20 && code !== 0x7f ? ` '${String.fromCharCode(code)}'` : "";
    return `0x${hex(code)}${ch}`;
  }
  return `0x${hex(code, 4)} (row ${hex(code >> 8)}, column ${hex(code & 0xff)})`;
}

function selectGlyph(kind, code) {
  const trace = state.shx.traceGlyph(kind, code);
  if (!trace) {
    throw new Error(`the ${kind} font has no glyph ${codeLabel(kind, code)}`);
  }
  state.selected = { kind, code };
  state.trace = trace;
  // owners[i]: the command after which point i exists first; the segment from point i - 1
  // to point i was drawn by that command.
  const owners = new Int32Array(trace.points.length / 2);
  let k = 0;
  for (let i = 0; i < owners.length; ++i) {
    while (k < trace.commands.length && trace.commands[k].points <= i) {
      ++k;
    }
    owners[i] = k;
  }
  state.owners = owners;
  $("glyph-title").textContent =
    `${codeLabel(kind, code)} of the ${kind} font, “${trace.name}”: ${trace.bytes.length} bytes, ${trace.commands.length} commands`;
  renderCommandTable();
  renderGlyphDrawing();
  const issues = $("glyph-issues");
  issues.replaceChildren(
    ...trace.issues.map((issue) =>
      Object.assign(document.createElement("li"), { textContent: `byte ${issue.at}: ${issue.message}` }),
    ),
  );
  $("step-range").max = String(Math.max(trace.commands.length - 1, 0));
  setStep(trace.commands.length - 1);
  redrawGridSelection();
}

function renderCommandTable() {
  const body = $("glyph-commands").tBodies[0];
  const rows = state.trace.commands.map((c, k) => {
    const tr = document.createElement("tr");
    const { source, meaning } = describeCommand(c);
    const bytes = state.trace.bytes.slice(c.first, c.end).map((b) => hex(b)).join(" ");
    for (const text of [String(k), bytes, source, meaning]) {
      tr.insertCell().textContent = text;
    }
    tr.title = `bytes ${c.first}..${c.end - 1}`;
    if (c.guarded) {
      tr.classList.add("guarded");
    }
    tr.addEventListener("click", () => setStep(k));
    return tr;
  });
  body.replaceChildren(...rows);
}

function renderGlyphDrawing() {
  const t = state.trace;
  const svg = $("glyph-svg");
  const layer = svgElement("g");
  let box = growBox(null, 0, 0);
  const pens = [{ x: 0, y: 0 }, ...t.commands.map((c) => ({ x: c.x, y: c.y }))];
  pens.forEach((p) => (box = growBox(box, p.x, -p.y)));
  for (let i = 0; i < t.points.length / 2; ++i) {
    box = growBox(box, t.points[2 * i], -t.points[2 * i + 1]);
  }
  const span = Math.max(box.x1 - box.x0, box.y1 - box.y0, 1);
  // Axes through the origin: the baseline and the character's start.
  layer.append(
    svgElement("line", { class: "axis", x1: box.x0 - span, y1: 0, x2: box.x1 + span, y2: 0, "vector-effect": "non-scaling-stroke" }),
    svgElement("line", { class: "axis", x1: 0, y1: box.y0 - span, x2: 0, y2: box.y1 + span, "vector-effect": "non-scaling-stroke" }),
  );
  // Pen-up moves: a command that moved the pen and drew nothing.
  t.commands.forEach((c, k) => {
    const before = pens[k];
    const drew = c.points > (k > 0 ? t.commands[k - 1].points : 0);
    if (!drew && (c.x !== before.x || c.y !== before.y)) {
      layer.append(
        svgElement("line", {
          class: "pen-up", "data-command": k, x1: before.x, y1: -before.y, x2: c.x, y2: -c.y,
          "vector-effect": "non-scaling-stroke",
        }),
      );
    }
  });
  // Segments, each tagged with the command that drew it.
  const n = t.points.length / 2;
  for (let s = 0; s < t.starts.length; ++s) {
    const first = t.starts[s];
    const last = s + 1 < t.starts.length ? t.starts[s + 1] : n;
    if (last - first === 1) {
      layer.append(svgElement("circle", { class: "dot segment", "data-command": state.owners[first], cx: t.points[2 * first], cy: -t.points[2 * first + 1], r: span / 100 }));
    }
    for (let i = first + 1; i < last; ++i) {
      layer.append(
        svgElement("line", {
          class: "segment", "data-command": state.owners[i],
          x1: t.points[2 * i - 2], y1: -t.points[2 * i - 1], x2: t.points[2 * i], y2: -t.points[2 * i + 1],
          "vector-effect": "non-scaling-stroke",
        }),
      );
    }
  }
  layer.append(svgElement("circle", { id: "glyph-pen", class: "pen", cx: 0, cy: 0, r: span / 60 }));
  for (const e of layer.querySelectorAll("[data-command]")) {
    e.addEventListener("click", () => setStep(Number(e.getAttribute("data-command"))));
  }
  svg.replaceChildren(layer);
  fitViewBox(svg, box, span / 10);
}

function setStep(k) {
  const t = state.trace;
  if (!t || t.commands.length === 0) {
    return;
  }
  const step = Math.min(Math.max(k, 0), t.commands.length - 1);
  state.step = step;
  $("step-range").value = String(step);
  for (const e of $("glyph-svg").querySelectorAll("[data-command]")) {
    const owner = Number(e.getAttribute("data-command"));
    e.classList.toggle("current", owner === step);
    e.classList.toggle("later", owner > step);
  }
  const pen = $("glyph-pen");
  pen.setAttribute("cx", t.commands[step].x);
  pen.setAttribute("cy", -t.commands[step].y);
  const rows = $("glyph-commands").tBodies[0].rows;
  for (let i = 0; i < rows.length; ++i) {
    rows[i].classList.toggle("current", i === step);
  }
  rows[step]?.scrollIntoView({ block: "nearest" });
}

// ---- shape-source editor ----

function renderGutter(errorLines) {
  const lines = $("source-editor").value.split("\n").length;
  const gutter = $("source-gutter");
  const spans = [];
  for (let i = 1; i <= lines; ++i) {
    const span = document.createElement("span");
    span.textContent = String(i);
    span.dataset.line = String(i);
    if (errorLines.has(i)) {
      span.className = "error";
      span.title = errorLines.get(i);
    }
    spans.push(span, document.createTextNode("\n"));
  }
  gutter.replaceChildren(...spans);
  gutter.scrollTop = $("source-editor").scrollTop;
}

function goToLine(line) {
  const editor = $("source-editor");
  const lines = editor.value.split("\n");
  const start = lines.slice(0, Math.max(line - 1, 0)).reduce((n, l) => n + l.length + 1, 0);
  editor.focus();
  editor.setSelectionRange(start, start + (lines[line - 1]?.length ?? 0));
}

// Compiles the editor's source; returns the font's bytes, or null when it has errors.
function compileSource() {
  const source = $("source-editor").value;
  const r = state.preview.compile(source);
  const list = $("source-errors");
  const errorLines = new Map();
  const items = [];
  for (const e of r.errors ?? []) {
    const where = e.line > 0 ? `line ${e.line}` : "source";
    items.push(Object.assign(document.createElement("li"), { textContent: `${where}: ${e.message}` }));
    items.at(-1).dataset.line = String(e.line);
    if (e.line > 0 && !errorLines.has(e.line)) {
      errorLines.set(e.line, e.message);
    }
  }
  for (const w of r.warnings) {
    const li = Object.assign(document.createElement("li"), {
      textContent: `${w.line > 0 ? `line ${w.line}` : "source"}: warning: ${w.message}`,
      className: "warning",
    });
    li.dataset.line = String(w.line);
    items.push(li);
  }
  for (const li of items) {
    li.addEventListener("click", () => goToLine(Number(li.dataset.line)));
  }
  list.replaceChildren(...items);
  renderGutter(errorLines);
  const preview = $("preview");
  if (!r.bytes) {
    state.previewBytes = null;
    $("source-use").disabled = true;
    $("source-status").textContent = `${r.errors.length} error${r.errors.length === 1 ? "" : "s"}: nothing compiled`;
    preview.classList.add("stale");
    return null;
  }
  state.previewBytes = r.bytes;
  const info = state.preview.loadFont(r.bytes);
  $("source-use").disabled = false;
  $("source-status").textContent = `${info.kind} font, ${info.glyphs} glyphs, ${r.bytes.length} bytes`;
  renderPreview(info.kind);
  return r.bytes;
}

function renderPreview(kind) {
  const codes = state.preview.font(kind).codes;
  const cells = document.createElement("div");
  cells.className = "cells";
  const limit = 300;
  for (const code of codes.slice(0, limit)) {
    const figure = document.createElement("figure");
    const svg = svgElement("svg");
    const r = state.preview.strokeCodes([code], { height: 10 });
    const { elements } = polylineElements(r.starts, r.points, false, 0.8);
    svg.append(...elements);
    svg.setAttribute("viewBox", "-3 -14 20 20");
    const caption = document.createElement("figcaption");
    caption.textContent = kind === "text" ? hex(code) : hex(code, 4);
    figure.append(svg, caption);
    cells.append(figure);
  }
  if (codes.length > limit) {
    cells.append(Object.assign(document.createElement("p"), { textContent: `… and ${codes.length - limit} more` }));
  }
  $("preview").replaceChildren(cells);
  $("preview").classList.remove("stale");
}

// ---- start ----

async function main() {
  try {
    state.shx = await createShx();
    state.preview = await createShx();
  } catch (e) {
    report("The WebAssembly module did not load", e);
    return;
  }
  $("text-input").addEventListener("input", guard("Drawing the text", renderText));
  for (const id of ["text-height", "text-width", "text-flip"]) {
    $(id).addEventListener("input", guard("Drawing the text", renderText));
  }
  for (const tab of document.querySelectorAll(".tabs button")) {
    tab.addEventListener("click", guard("Showing the glyphs", () => setGridKind(tab.dataset.kind)));
  }
  $("file-input").addEventListener("change", guard("Opening the file", async (e) => {
    await openFiles([...e.target.files]);
    e.target.value = "";
  }));
  $("demo-fonts").addEventListener("click", guard("Loading the demo fonts", loadDemoFonts));
  document.addEventListener("dragover", (e) => {
    e.preventDefault();
    document.body.classList.add("dragging");
  });
  document.addEventListener("dragleave", () => document.body.classList.remove("dragging"));
  document.addEventListener("drop", guard("Opening the dropped file", async (e) => {
    e.preventDefault();
    document.body.classList.remove("dragging");
    await openFiles([...e.dataTransfer.files]);
  }));
  $("step-first").addEventListener("click", () => setStep(0));
  $("step-prev").addEventListener("click", () => setStep(state.step - 1));
  $("step-next").addEventListener("click", () => setStep(state.step + 1));
  $("step-last").addEventListener("click", () => setStep(Infinity));
  $("step-range").addEventListener("input", (e) => setStep(Number(e.target.value)));
  document.addEventListener("keydown", (e) => {
    if (e.target.closest("textarea, input")) {
      return;
    }
    if (e.key === "ArrowRight") {
      setStep(state.step + 1);
    } else if (e.key === "ArrowLeft") {
      setStep(state.step - 1);
    }
  });
  let timer = 0;
  const editor = $("source-editor");
  editor.addEventListener("input", () => {
    clearTimeout(timer);
    timer = setTimeout(guard("Compiling the source", compileSource), 150);
  });
  editor.addEventListener("scroll", () => ($("source-gutter").scrollTop = editor.scrollTop));
  $("source-use").addEventListener("click", guard("Using the compiled font", () => {
    const info = loadFontBytes("shape source", state.previewBytes);
    fontsChanged();
    showMessage(`The editor's font is now the ${info.kind} font (${info.glyphs} glyphs)`);
  }));

  try {
    const sample = await fetch("page/sample.shp");
    editor.value = sample.ok ? await sample.text() : "";
    compileSource();
  } catch (e) {
    report("Compiling the sample source", e);
  }
  try {
    await loadDemoFonts();
  } catch (e) {
    fontsChanged();
    report("The demo fonts did not load", e);
  }
  document.body.dataset.ready = "true";
}

main();
