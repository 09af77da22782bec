// The SHX font inspector: fonts from files or the demo, the glyph grid, a glyph's
// commands step by step, live text, and a shape-source editor with a live preview.
// Everything the page shows of a font comes from the WebAssembly module (src/shx.js):
// the library draws, qvshx's decoder splits the commands, qvshx compiles the source.
// This module loads the fonts and wires the views together; each view is a module of its
// own, and what they share is in store.js.
import { createShx, sourceText } from "../src/shx.js";
import { createEditor } from "./editor.js";
import { createGlyphView } from "./glyph_view.js";
import { createGrid } from "./grid.js";
import { diagnosticsInWords, guard, report, showMessage } from "./messages.js";
import { createPlacementPanel } from "./placement.js";
import { store } from "./store.js";
import { renderText, scheduleText, textFontLoaded } from "./text_view.js";

const $ = (id) => document.getElementById(id);
const DEMO_FONTS = ["romans.shx", "kst32b.shx"];

let grid;
let glyphView;
let editor;
let placement;

function fontSummary() {
  const parts = ["text", "ideograph"].map((kind) => {
    const f = store.fonts.font(kind);
    return f.loaded
      ? `${kind}: ${store.fontNames[kind] ?? "(unnamed)"}, ${f.codes.length} glyphs`
      : `${kind}: none`;
  });
  $("fonts-loaded").textContent = parts.join(" · ");
}

// After any font change: the summary, the text and the grid again, and the open glyph if
// the fonts still have it (else the grid's first printable glyph).
function fontsChanged() {
  fontSummary();
  renderText();
  placement.fontsChanged();
  grid.show(grid.kind);
  const sel = store.selected;
  if (sel && store.fonts.font(sel.kind).codes.includes(sel.code)) {
    glyphView.open(sel.kind, sel.code);
    return;
  }
  const codes = store.fonts.font(grid.kind).codes;
  const first = codes.find((c) => c > 32) ?? codes[0];
  if (first !== undefined) {
    glyphView.open(grid.kind, first);
  } else {
    glyphView.clear();
  }
}

function loadFontBytes(name, bytes) {
  const info = store.fonts.loadFont(bytes);
  store.fontNames[info.kind] = name;
  textFontLoaded(bytes);
  return info;
}

async function loadDemoFonts() {
  const loaded = [];
  for (const name of DEMO_FONTS) {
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
        const compiled = editor.setSource(sourceText(bytes));
        if (!compiled.bytes) {
          throw new Error(
            `${diagnosticsInWords(compiled)} in the source; see the shape source panel`,
          );
        }
        const info = loadFontBytes(file.name, compiled.bytes);
        const warned = compiled.warnings.length > 0 ? `, ${diagnosticsInWords(compiled)}` : "";
        results.push(`${file.name}: compiled, ${info.kind} font, ${info.glyphs} glyphs${warned}`);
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

function wireText() {
  for (const id of ["text-input", "text-height", "text-width", "text-flip"]) {
    $(id).addEventListener("input", guard("Drawing the text", scheduleText));
  }
}

function wireGlyphs() {
  for (const tab of document.querySelectorAll(".tabs button")) {
    tab.addEventListener(
      "click",
      guard("Showing the glyphs", () => {
        for (const other of document.querySelectorAll(".tabs button")) {
          other.setAttribute("aria-selected", String(other === tab));
        }
        grid.show(tab.dataset.kind);
      }),
    );
  }
  $("step-first").addEventListener("click", () => glyphView.step(0));
  $("step-prev").addEventListener("click", () => glyphView.stepBy(-1));
  $("step-next").addEventListener("click", () => glyphView.stepBy(1));
  $("step-last").addEventListener("click", () => glyphView.step(Infinity));
  $("step-range").addEventListener("input", (e) => glyphView.step(Number(e.target.value)));
  document.addEventListener("keydown", (e) => {
    if (e.target.closest("textarea, input")) {
      return;
    }
    if (e.key === "ArrowRight") {
      glyphView.stepBy(1);
    } else if (e.key === "ArrowLeft") {
      glyphView.stepBy(-1);
    }
  });
}

function wireFiles() {
  $("file-input").addEventListener(
    "change",
    guard("Opening the file", async (e) => {
      await openFiles([...e.target.files]);
      e.target.value = "";
    }),
  );
  $("demo-fonts").addEventListener("click", guard("Loading the demo fonts", loadDemoFonts));
  document.addEventListener("dragover", (e) => {
    e.preventDefault();
    document.body.classList.add("dragging");
  });
  document.addEventListener("dragleave", () => document.body.classList.remove("dragging"));
  document.addEventListener(
    "drop",
    guard("Opening the dropped file", async (e) => {
      e.preventDefault();
      document.body.classList.remove("dragging");
      await openFiles([...e.dataTransfer.files]);
    }),
  );
}

async function main() {
  try {
    store.fonts = await createShx();
    editor = await createEditor({
      guard,
      onUse: (bytes) => {
        const info = loadFontBytes("shape source", bytes);
        fontsChanged();
        showMessage(`The editor's font is now the ${info.kind} font (${info.glyphs} glyphs)`);
      },
    });
  } catch (e) {
    report("The WebAssembly module did not load", e);
    return;
  }
  glyphView = createGlyphView(() => grid.redrawSelection());
  grid = createGrid(
    $("grid"),
    guard("Opening the glyph", (kind, code) => glyphView.open(kind, code)),
  );
  placement = createPlacementPanel({ guard });
  wireText();
  wireGlyphs();
  wireFiles();

  try {
    const sample = await fetch("page/sample.shp");
    editor.setSource(sample.ok ? await sample.text() : "");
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
