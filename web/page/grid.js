// The glyph grid: a text font as 16 rows of 16 codes (a text font numbered by Unicode as
// one row of 16 code points per sixteen that hold glyphs, labelled by its first code
// point), an ideograph font as one row of 94 codes (trail bytes 0xA1..0xFE) per lead byte
// that has glyphs. Rows are canvases drawn when they scroll into view; a click on a glyph
// opens it.
import { hex } from "./codes.js";
import { polylineRanges } from "./polylines.js";
import { store } from "./store.js";

const FIRST_IDEOGRAPH_BYTE = 0xa1;
const IDEOGRAPH_BYTES = 94;
const COLORS = {
  selected: "#dcebfb",
  defined: "#ffffff",
  empty: "#eef0f3",
  line: "#d6dbe3",
  ink: "#1d2430",
};

function layoutOf(kind, codes, unicode) {
  if (kind === "text") {
    const starts = unicode
      ? [...new Set(Array.from(codes, (c) => c & ~15))].sort((a, b) => a - b)
      : Array.from({ length: 16 }, (_, r) => r * 16);
    const rows = starts.map((first) => ({
      label: hex(first, unicode ? 4 : 2),
      codes: Array.from({ length: 16 }, (_, c) => first + c),
    }));
    return { cell: 36, columns: Array.from({ length: 16 }, (_, c) => hex(c, 1)), rows };
  }
  const leads = [...new Set(Array.from(codes, (c) => c >> 8))].sort((a, b) => a - b);
  const trails = Array.from({ length: IDEOGRAPH_BYTES }, (_, i) => FIRST_IDEOGRAPH_BYTE + i);
  return {
    cell: 26,
    columns: trails.map((t) => hex(t)),
    rows: leads.map((lead) => ({ label: hex(lead), codes: trails.map((t) => (lead << 8) | t) })),
  };
}

function columnHeader(layout) {
  const canvas = document.createElement("canvas");
  canvas.width = layout.cell * layout.columns.length;
  canvas.height = 14;
  const g = canvas.getContext("2d");
  g.font = "9px sans-serif";
  g.textAlign = "center";
  g.fillStyle = "#6b7585";
  layout.columns.forEach((label, i) => g.fillText(label, (i + 0.5) * layout.cell, 10));
  return canvas;
}

// One glyph into its cell, the pen at 15 % from the cell's left and 22 % above its bottom.
function drawGlyph(g, x0, cell, strokes) {
  const { points } = strokes;
  g.save();
  g.beginPath();
  g.rect(x0 + 1, 1, cell - 2, cell - 2);
  g.clip();
  g.strokeStyle = COLORS.ink;
  g.lineWidth = Math.max(1, cell / 24);
  g.lineCap = "round";
  g.lineJoin = "round";
  for (const { first, end } of polylineRanges(strokes)) {
    g.beginPath();
    for (let p = first; p < end; ++p) {
      const x = x0 + cell * 0.15 + points[2 * p];
      const y = cell * 0.78 - points[2 * p + 1];
      if (p === first) {
        g.moveTo(x, y);
        if (end - first === 1) {
          g.lineTo(x + 0.01, y);
        }
      } else {
        g.lineTo(x, y);
      }
    }
    g.stroke();
  }
  g.restore();
}

function drawRow(canvas) {
  const { kind, cell, codes, defined } = canvas.gridRow;
  const g = canvas.getContext("2d");
  g.clearRect(0, 0, canvas.width, canvas.height);
  const selected = store.selected;
  codes.forEach((code, i) => {
    const x0 = i * cell;
    const isSelected = selected && selected.kind === kind && selected.code === code;
    g.fillStyle = isSelected ? COLORS.selected : defined.has(code) ? COLORS.defined : COLORS.empty;
    g.fillRect(x0, 0, cell, cell);
    g.strokeStyle = COLORS.line;
    g.lineWidth = 1;
    g.strokeRect(x0 + 0.5, 0.5, cell - 1, cell - 1);
    if (defined.has(code)) {
      drawGlyph(g, x0, cell, store.fonts.strokeCodes([code], { height: cell * 0.55 }));
    }
  });
  canvas.dataset.drawn = "true";
}

/**
 * The grid in `container`. onOpen(kind, code) is called for a click on a glyph.
 * @returns {{kind: string, show(kind: string): void, redrawSelection(): void}}
 */
export function createGrid(container, onOpen) {
  let observer = null;
  const grid = {
    kind: "text",

    /** Shows the store's font of `kind`. */
    show(kind) {
      grid.kind = kind;
      observer?.disconnect();
      const font = store.fonts.font(kind);
      if (!font.loaded) {
        const note = Object.assign(document.createElement("p"), {
          textContent: `No ${kind} font loaded.`,
          className: "status",
        });
        container.replaceChildren(note);
        return;
      }
      const defined = new Set(font.codes);
      const layout = layoutOf(kind, font.codes, store.fonts.fontMetrics(kind).unicode);
      const table = document.createElement("table");
      const head = table.createTHead().insertRow();
      head.append(document.createElement("th"));
      const headCell = document.createElement("th");
      headCell.append(columnHeader(layout));
      head.append(headCell);
      const body = table.createTBody();
      observer = new IntersectionObserver(
        (entries) => {
          for (const entry of entries) {
            if (entry.isIntersecting && !entry.target.dataset.drawn) {
              drawRow(entry.target);
            }
          }
        },
        { root: container, rootMargin: "200px" },
      );
      layout.rows.forEach((row, r) => {
        const tr = body.insertRow();
        const th = document.createElement("th");
        th.textContent = row.label;
        tr.append(th);
        const canvas = document.createElement("canvas");
        canvas.width = layout.cell * row.codes.length;
        canvas.height = layout.cell;
        canvas.dataset.row = String(r);
        canvas.dataset.label = row.label;
        canvas.gridRow = { kind, cell: layout.cell, codes: row.codes, defined };
        canvas.addEventListener("click", (e) => {
          const code = row.codes[Math.floor(e.offsetX / layout.cell)];
          if (defined.has(code)) {
            onOpen(kind, code);
          }
        });
        tr.insertCell().append(canvas);
        observer.observe(canvas);
      });
      container.replaceChildren(table);
    },

    /** Draws the rows already drawn again, for a new selection. */
    redrawSelection() {
      for (const canvas of container.querySelectorAll("canvas[data-row]")) {
        if (canvas.dataset.drawn) {
          drawRow(canvas);
        }
      }
    },
  };
  return grid;
}
