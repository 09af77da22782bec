// The shape-source editor: the source compiled by the module as it is typed, errors and
// warnings listed and marked at their lines, and a preview of the compiled font drawn by
// a Shx of its own.
import { createShx } from "../src/shx.js";
import { hex } from "./codes.js";
import { counted } from "./messages.js";
import { polylineElements, svgElement } from "./svg.js";

const $ = (id) => document.getElementById(id);
const PREVIEW_LIMIT = 300;
const COMPILE_DELAY_MS = 150;

function lineLabel(line) {
  return line > 0 ? `line ${line}` : "source";
}

function renderGutter(errorLines) {
  const lines = $("source-editor").value.split("\n").length;
  // One fragment, not one spread call: a source of many thousands of lines would
  // overflow the stack with that many arguments.
  const spans = document.createDocumentFragment();
  for (let i = 1; i <= lines; ++i) {
    const span = document.createElement("span");
    span.textContent = String(i);
    span.dataset.line = String(i);
    if (errorLines.has(i)) {
      span.className = "error";
      span.title = errorLines.get(i);
    }
    spans.append(span, document.createTextNode("\n"));
  }
  $("source-gutter").replaceChildren(spans);
  $("source-gutter").scrollTop = $("source-editor").scrollTop;
}

function goToLine(line) {
  const editor = $("source-editor");
  const lines = editor.value.split("\n");
  const start = lines.slice(0, Math.max(line - 1, 0)).reduce((n, l) => n + l.length + 1, 0);
  editor.focus();
  editor.setSelectionRange(start, start + (lines[line - 1]?.length ?? 0));
}

function messageItems(result) {
  const items = [];
  for (const e of result.errors ?? []) {
    items.push(
      Object.assign(document.createElement("li"), {
        textContent: `${lineLabel(e.line)}: ${e.message}`,
      }),
    );
    items.at(-1).dataset.line = String(e.line);
  }
  for (const w of result.warnings) {
    const li = Object.assign(document.createElement("li"), {
      textContent: `${lineLabel(w.line)}: warning: ${w.message}`,
      className: "warning",
    });
    li.dataset.line = String(w.line);
    items.push(li);
  }
  for (const li of items) {
    li.addEventListener("click", () => goToLine(Number(li.dataset.line)));
  }
  return items;
}

function renderPreview(preview, kind) {
  const codes = preview.font(kind).codes;
  const cells = document.createElement("div");
  cells.className = "cells";
  for (const code of codes.slice(0, PREVIEW_LIMIT)) {
    const figure = document.createElement("figure");
    const svg = svgElement("svg");
    const { elements } = polylineElements(preview.strokeCodes([code], { height: 10 }), {
      strokeWidth: 0.8,
    });
    svg.append(...elements);
    svg.setAttribute("viewBox", "-3 -14 20 20");
    const caption = document.createElement("figcaption");
    caption.textContent = kind === "text" ? hex(code) : hex(code, 4);
    figure.append(svg, caption);
    cells.append(figure);
  }
  if (codes.length > PREVIEW_LIMIT) {
    cells.append(
      Object.assign(document.createElement("p"), {
        textContent: `… and ${codes.length - PREVIEW_LIMIT} more`,
      }),
    );
  }
  $("preview").replaceChildren(cells);
  $("preview").classList.remove("stale");
}

/**
 * The editor. onUse(bytes) is called when the user makes the compiled font one of the
 * page's fonts; guard(what, fn) wraps the handlers that run on their own (messages.js).
 * @returns {Promise<{setSource(text: string): object}>} setSource puts text in the editor
 *   and compiles it: the result of Shx.compile, {bytes, ...} or {errors, ...}.
 */
export async function createEditor({ onUse, guard }) {
  const preview = await createShx();
  let compiled = null;

  const compile = () => {
    const result = preview.compile($("source-editor").value);
    const errorLines = new Map();
    for (const e of result.errors ?? []) {
      if (e.line > 0 && !errorLines.has(e.line)) {
        errorLines.set(e.line, e.message);
      }
    }
    const messages = document.createDocumentFragment();
    for (const item of messageItems(result)) {
      messages.append(item);
    }
    $("source-errors").replaceChildren(messages);
    renderGutter(errorLines);
    compiled = result.bytes ?? null;
    $("source-use").disabled = !compiled;
    const warned =
      result.warnings.length > 0 ? `, ${counted(result.warnings.length, "warning")}` : "";
    if (!compiled) {
      $("source-status").textContent =
        `${counted(result.errors.length, "error")}${warned}: nothing compiled`;
      $("preview").classList.add("stale");
      return result;
    }
    const info = preview.loadFont(compiled);
    $("source-status").textContent =
      `${info.kind} font, ${info.glyphs} glyphs, ${compiled.length} bytes${warned}`;
    renderPreview(preview, info.kind);
    return result;
  };

  const editor = $("source-editor");
  let timer = 0;
  editor.addEventListener("input", () => {
    clearTimeout(timer);
    timer = setTimeout(guard("Compiling the source", compile), COMPILE_DELAY_MS);
  });
  editor.addEventListener("scroll", () => ($("source-gutter").scrollTop = editor.scrollTop));
  $("source-use").addEventListener(
    "click",
    guard("Using the compiled font", () => onUse(compiled)),
  );

  return {
    setSource(text) {
      editor.value = text;
      return compile();
    },
  };
}
