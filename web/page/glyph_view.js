// The glyph view: one glyph's commands as the module traces them (web/wasm/glyph_trace.h),
// beside its strokes, stepped through command by command. Each segment is tagged with the
// command that drew it; pen-up moves are drawn dashed.
import { codeLabel, hex } from "./codes.js";
import { commandMeaning } from "./commands.js";
import { polylineRanges } from "./polylines.js";
import { store } from "./store.js";
import { fitViewBox, growBox, svgElement } from "./svg.js";

const $ = (id) => document.getElementById(id);

// owners[i]: the command after which point i exists first; the segment from point i - 1
// to point i was drawn by that command.
function pointOwners(trace) {
  const owners = new Int32Array(trace.points.length / 2);
  let k = 0;
  for (let i = 0; i < owners.length; ++i) {
    while (k < trace.commands.length && trace.commands[k].points <= i) {
      ++k;
    }
    owners[i] = k;
  }
  return owners;
}

function commandRows(trace, onClick) {
  return trace.commands.map((c, k) => {
    const tr = document.createElement("tr");
    const bytes = trace.bytes
      .slice(c.first, c.end)
      .map((b) => hex(b))
      .join(" ");
    for (const text of [String(k), bytes, c.source, commandMeaning(c)]) {
      tr.insertCell().textContent = text;
    }
    tr.title = `bytes ${c.first}..${c.end - 1}`;
    if (c.guarded) {
      tr.classList.add("guarded");
    }
    tr.addEventListener("click", () => onClick(k));
    return tr;
  });
}

// The glyph's strokes, pen-up moves and axes in one SVG layer, and its box.
function drawing(trace) {
  const owners = pointOwners(trace);
  const { points } = trace;
  const layer = svgElement("g");
  const pens = [{ x: 0, y: 0 }, ...trace.commands.map((c) => ({ x: c.x, y: c.y }))];
  let box = null;
  for (const p of pens) {
    box = growBox(box, p.x, -p.y);
  }
  for (let i = 0; i < points.length / 2; ++i) {
    box = growBox(box, points[2 * i], -points[2 * i + 1]);
  }
  const span = Math.max(box.x1 - box.x0, box.y1 - box.y0, 1);
  const thin = { "vector-effect": "non-scaling-stroke" };
  // Axes through the origin: the baseline and the character's start.
  layer.append(
    svgElement("line", {
      class: "axis",
      x1: box.x0 - span,
      y1: 0,
      x2: box.x1 + span,
      y2: 0,
      ...thin,
    }),
    svgElement("line", {
      class: "axis",
      x1: 0,
      y1: box.y0 - span,
      x2: 0,
      y2: box.y1 + span,
      ...thin,
    }),
  );
  // Pen-up moves: a command that moved the pen and drew nothing.
  trace.commands.forEach((c, k) => {
    const before = pens[k];
    const drew = c.points > (k > 0 ? trace.commands[k - 1].points : 0);
    if (!drew && (c.x !== before.x || c.y !== before.y)) {
      const move = { x1: before.x, y1: -before.y, x2: c.x, y2: -c.y };
      layer.append(svgElement("line", { class: "pen-up", "data-command": k, ...move, ...thin }));
    }
  });
  for (const { first, end } of polylineRanges(trace)) {
    if (end - first === 1) {
      const at = { cx: points[2 * first], cy: -points[2 * first + 1], r: span / 100 };
      layer.append(
        svgElement("circle", { class: "dot segment", "data-command": owners[first], ...at }),
      );
    }
    for (let i = first + 1; i < end; ++i) {
      const segment = {
        x1: points[2 * i - 2],
        y1: -points[2 * i - 1],
        x2: points[2 * i],
        y2: -points[2 * i + 1],
      };
      layer.append(
        svgElement("line", { class: "segment", "data-command": owners[i], ...segment, ...thin }),
      );
    }
  }
  layer.append(svgElement("circle", { id: "glyph-pen", class: "pen", cx: 0, cy: 0, r: span / 60 }));
  return { layer, box, margin: span / 10 };
}

/**
 * The glyph view. onOpened() is called after a glyph has opened (the store's selection
 * has changed).
 * @returns {{open(kind, code): void, clear(): void, step(k: number): void, stepBy(d: number): void}}
 */
export function createGlyphView(onOpened) {
  let trace = null;
  let current = 0;

  const view = {
    /** Opens a glyph of the store's fonts at its last command. */
    open(kind, code) {
      const opened = store.fonts.traceGlyph(kind, code);
      if (!opened) {
        throw new Error(`the ${kind} font has no glyph ${codeLabel(kind, code)}`);
      }
      trace = opened;
      store.selected = { kind, code };
      const count = trace.commands.length;
      $("glyph-title").textContent =
        `${codeLabel(kind, code)} of the ${kind} font, “${trace.name}”: ${trace.bytes.length} bytes, ${count} commands`;
      $("glyph-commands").tBodies[0].replaceChildren(...commandRows(trace, view.step));
      const { layer, box, margin } = drawing(trace);
      for (const e of layer.querySelectorAll("[data-command]")) {
        e.addEventListener("click", () => view.step(Number(e.getAttribute("data-command"))));
      }
      $("glyph-svg").replaceChildren(layer);
      fitViewBox($("glyph-svg"), box, margin);
      const issues = trace.issues.map((issue) =>
        Object.assign(document.createElement("li"), {
          textContent: `byte ${issue.at}: ${issue.message}`,
        }),
      );
      $("glyph-issues").replaceChildren(...issues);
      $("step-range").max = String(Math.max(count - 1, 0));
      view.step(count - 1);
      onOpened();
    },

    clear() {
      trace = null;
      $("glyph-title").textContent = "";
      $("glyph-svg").replaceChildren();
      $("glyph-commands").tBodies[0].replaceChildren();
      $("glyph-issues").replaceChildren();
    },

    /** Shows the glyph as it stands after command k (clamped to the commands there are). */
    step(k) {
      if (!trace || trace.commands.length === 0) {
        return;
      }
      current = Math.min(Math.max(k, 0), trace.commands.length - 1);
      $("step-range").value = String(current);
      for (const e of $("glyph-svg").querySelectorAll("[data-command]")) {
        const owner = Number(e.getAttribute("data-command"));
        e.classList.toggle("current", owner === current);
        e.classList.toggle("later", owner > current);
      }
      const pen = $("glyph-pen");
      pen.setAttribute("cx", trace.commands[current].x);
      pen.setAttribute("cy", -trace.commands[current].y);
      const rows = $("glyph-commands").tBodies[0].rows;
      for (let i = 0; i < rows.length; ++i) {
        rows[i].classList.toggle("current", i === current);
      }
      rows[current]?.scrollIntoView({ block: "nearest" });
    },

    stepBy(d) {
      view.step(current + d);
    },
  };
  return view;
}
