// The C interface of the WebAssembly module, called by web/src/shx.js.
//
// A session holds a text font and an ideograph font, each either loaded by the caller or
// a stand-in (the library draws only with both fonts loaded), and the results of its last
// call, which JavaScript copies out of. Each call replaces the results of the one before,
// so nothing accumulates however often a session is called.
#include <emscripten/emscripten.h>
#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "glyph_trace.h"
#include "json_text.h"
#include "library_fonts.h"
#include "qvshx/shape_font.h"
#include "qvshx/shp_source.h"
#include "qvshx/shx_layout.h"
#include "text_layout_web.h"

namespace {

using qvshx::FontKind;

constexpr int kTextSlot = 0;
constexpr int kIdeographSlot = 1;
constexpr int kAutomatic = -1;
constexpr int kFailed = -1;

constexpr std::size_t kTextCodes = 256;
constexpr std::uint32_t kIdeographSide = qvshx::kLastCodeByte - qvshx::kFirstCodeByte + 1;
constexpr std::size_t kIdeographCells = kIdeographSide * kIdeographSide;

FontKind kindOf(int slot) { return slot == kTextSlot ? FontKind::kText : FontKind::kIdeograph; }
int slotOf(FontKind kind) { return kind == FontKind::kText ? kTextSlot : kIdeographSlot; }
const char* kindName(FontKind kind) {
  return kind == FontKind::kText ? "a text font" : "an ideograph font";
}

struct FontSlot {
  bool present = false;  // loaded by the caller, not a stand-in
  std::vector<std::uint8_t> file;
  qvshx::ShapeFont model;
  // One flag per code: 256 text-font codes, or one per cell of the ideograph table in the
  // library's order, row (trail byte - 0xA1) * 94 + column (lead byte - 0xA1). Zero for a
  // stand-in.
  std::vector<std::uint8_t> defined;
};

}  // namespace

struct ShxSession {
  FontSlot slots[2];
  shxweb::ShapeStroker shx;
  // The text-layout layer's fonts (the loaded ones only) and its last result.
  shxweb::LayoutSession layout;

  std::vector<int> starts;
  std::vector<QvGePoint> points;
  std::vector<std::int32_t> ints;
  std::vector<double> doubles;
  std::vector<std::uint8_t> bytes;
  std::string text;
  std::string message;
};

namespace {

void computeDefined(ShxSession& s, int slot) {
  FontSlot& f = s.slots[slot];
  const FontKind kind = kindOf(slot);
  f.defined.assign(kind == FontKind::kText ? kTextCodes : kIdeographCells, 0);
  if (!f.present) {
    return;
  }
  if (kind == FontKind::kText) {
    for (std::uint32_t c = 0; c < kTextCodes; ++c) {
      f.defined[c] = s.shx.defines(kind, c) ? 1 : 0;
    }
    return;
  }
  for (std::uint32_t cell = 0; cell < kIdeographCells; ++cell) {
    const std::uint32_t lead = qvshx::kFirstCodeByte + cell % kIdeographSide;
    const std::uint32_t trail = qvshx::kFirstCodeByte + cell / kIdeographSide;
    f.defined[cell] = s.shx.defines(kind, lead << 8 | trail) ? 1 : 0;
  }
}

// Reloads the library object from the two slots. False, with the object unchanged, when
// the library refuses one of them.
bool reload(ShxSession& s, std::string& error) {
  shxweb::ShapeStroker fresh;
  for (int slot : {kTextSlot, kIdeographSlot}) {
    const FontKind kind = kindOf(slot);
    const FontSlot& f = s.slots[slot];
    if (!shxweb::loadIntoLibrary(fresh, kind, f.present ? f.file : shxweb::standInFont(kind))) {
      error = std::string("the library's loader refused the file as ") + kindName(kind);
      return false;
    }
  }
  const FontSlot& text = s.slots[kTextSlot];
  const FontSlot& ideograph = s.slots[kIdeographSlot];
  if (!shxweb::reloadLayoutFonts(s.layout, text.present ? &text.file : nullptr,
                                 ideograph.present ? &ideograph.file : nullptr)) {
    error = "the library's loader refused the file";
    return false;
  }
  s.shx = fresh;
  computeDefined(s, kTextSlot);
  computeDefined(s, kIdeographSlot);
  return true;
}

void copyStrokes(ShxSession& s) {
  s.ints.assign(s.starts.begin(), s.starts.end());
  s.doubles.resize(2 * s.points.size());
  for (std::size_t i = 0; i < s.points.size(); ++i) {
    s.doubles[2 * i] = s.points[i].x;
    s.doubles[2 * i + 1] = s.points[i].y;
  }
}

void appendDiagnostics(std::string& out, const char* key,
                       const std::vector<qvshx::Diagnostic>& diagnostics, bool warnings) {
  out += '"';
  out += key;
  out += "\":[";
  bool first = true;
  for (const qvshx::Diagnostic& d : diagnostics) {
    if (d.warning != warnings) {
      continue;
    }
    out += first ? "{\"line\":" : ",{\"line\":";
    first = false;
    out += std::to_string(d.line) + ",\"message\":";
    shxweb::appendJsonString(out, d.message);
    out += '}';
  }
  out += ']';
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE ShxSession* shx_session_new() {
  auto* s = new ShxSession();
  std::string error;
  if (!reload(*s, error)) {  // the stand-ins always load
    delete s;
    return nullptr;
  }
  return s;
}

EMSCRIPTEN_KEEPALIVE void shx_session_delete(ShxSession* s) { delete s; }

// Loads a compiled font into the slot its layout names (`slot` kAutomatic) or into the
// given slot, replacing the font there. Returns the slot, or kFailed with the reason in
// shx_message; the session is then unchanged.
EMSCRIPTEN_KEEPALIVE int shx_load_font(ShxSession* s, int slot, const std::uint8_t* data,
                                       std::size_t size) {
  std::vector<std::uint8_t> file(data, data + size);
  qvshx::ShapeFont model;
  std::string error;
  if (!qvshx::readCompiledFont(file, model, error)) {
    s->message = error;
    return kFailed;
  }
  if (slot != kAutomatic && kindOf(slot) != model.kind) {
    s->message =
        std::string("the file is ") + kindName(model.kind) + ", not " + kindName(kindOf(slot));
    return kFailed;
  }
  const int target = slotOf(model.kind);
  FontSlot previous = std::move(s->slots[target]);
  s->slots[target].present = true;
  s->slots[target].file = std::move(file);
  s->slots[target].model = std::move(model);
  if (!reload(*s, error)) {
    s->slots[target] = std::move(previous);
    s->message = error;
    return kFailed;
  }
  return target;
}

// Puts the stand-in back into a slot.
EMSCRIPTEN_KEEPALIVE void shx_unload_font(ShxSession* s, int slot) {
  s->slots[slot] = FontSlot();
  // Cannot fail: the slot now takes its stand-in, and the other slot keeps a font the
  // library has loaded before.
  std::string error;
  reload(*s, error);
}

// The session's text layout (text_layout_web.cpp).
EMSCRIPTEN_KEEPALIVE shxweb::LayoutSession* shx_layout_session(ShxSession* s) {
  return &s->layout;
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* shx_defined(ShxSession* s, int slot) {
  return s->slots[slot].defined.data();
}

// The font's height value (shape units that make up the text height); 0 for a stand-in.
EMSCRIPTEN_KEEPALIVE float shx_font_height(ShxSession* s, int slot) {
  if (!s->slots[slot].present) {
    return 0.0f;
  }
  return slot == kTextSlot ? s->shx.txtHeight : s->shx.hzHeight;
}

// Strokes font codes with getCodeLineStripe: polyline starts into shx_ints, points as
// x, y pairs into shx_doubles. Returns the number of polylines.
EMSCRIPTEN_KEEPALIVE int shx_stroke(ShxSession* s, const std::uint32_t* codes, std::size_t count,
                                    float height, float widthFactor, int flipY) {
  s->starts.clear();
  s->points.clear();
  s->shx.getCodeLineStripe(codes, count, height, widthFactor, s->starts, s->points, flipY != 0);
  copyStrokes(*s);
  return static_cast<int>(s->starts.size());
}

EMSCRIPTEN_KEEPALIVE float shx_width(ShxSession* s, const std::uint32_t* codes, std::size_t count,
                                     float height, float widthFactor) {
  return s->shx.GetCodeWidth(codes, count, height, widthFactor);
}

// Compiles shape source. 1: the font is in shx_bytes; 0: it has errors. Either way
// shx_text holds {"kind", "errors": [{line, message}], "warnings": [...]}.
EMSCRIPTEN_KEEPALIVE int shx_compile(ShxSession* s, const char* source, std::size_t size) {
  const qvshx::ParsedSource parsed = qvshx::parseShapeSource(std::string(source, size));
  const bool ok = !qvshx::hasErrors(parsed.diagnostics);
  s->bytes.clear();
  if (ok) {
    s->bytes = qvshx::compileFont(parsed.font);
  }
  s->text = std::string("{\"kind\":\"") +
            (parsed.font.kind == FontKind::kText ? "text" : "ideograph") + "\",";
  appendDiagnostics(s->text, "errors", parsed.diagnostics, false);
  s->text += ',';
  appendDiagnostics(s->text, "warnings", parsed.diagnostics, true);
  s->text += '}';
  return ok ? 1 : 0;
}

// A compiled font as shape source (what qvshx dump writes) into shx_text, with warnings,
// one a line, in shx_message. 0 with the reason in shx_message when the file is not a
// compiled font.
EMSCRIPTEN_KEEPALIVE int shx_dump(ShxSession* s, const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> file(data, data + size);
  qvshx::ShapeFont font;
  std::string error;
  if (!qvshx::readCompiledFont(file, font, error)) {
    s->message = error;
    return 0;
  }
  std::vector<qvshx::Diagnostic> warnings;
  const std::string kind = font.kind == FontKind::kText ? "text font" : "ideograph (big) font";
  s->text = qvshx::writeShapeSource(
      font, {"dump of a " + kind + ", " + std::to_string(font.shapes.size()) + " shapes"}, {},
      &warnings);
  // As qvshx dump: a dump is meant to compile back to the same bytes; say so when it cannot.
  const qvshx::ParsedSource again = qvshx::parseShapeSource(s->text);
  if (qvshx::hasErrors(again.diagnostics) || qvshx::compileFont(again.font) != file) {
    warnings.push_back({0, true,
                        "this file is not in the layout qvshx writes; compiling the dump gives a "
                        "different file"});
  }
  s->message.clear();
  for (const qvshx::Diagnostic& d : warnings) {
    s->message += qvshx::formatDiagnostic("dump", d) + "\n";
  }
  return 1;
}

// The command trace of one glyph of a loaded font (see glyph_trace.h) into shx_text.
// 0 when the slot holds no such glyph.
EMSCRIPTEN_KEEPALIVE int shx_trace_glyph(ShxSession* s, int slot, std::uint32_t code) {
  const FontSlot& f = s->slots[slot];
  s->text = f.present ? shxweb::traceGlyph(s->shx, f.model, code) : std::string();
  return s->text.empty() ? 0 : 1;
}

EMSCRIPTEN_KEEPALIVE const std::int32_t* shx_ints(ShxSession* s) { return s->ints.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t shx_ints_size(ShxSession* s) { return s->ints.size(); }
EMSCRIPTEN_KEEPALIVE const double* shx_doubles(ShxSession* s) { return s->doubles.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t shx_doubles_size(ShxSession* s) { return s->doubles.size(); }
EMSCRIPTEN_KEEPALIVE const std::uint8_t* shx_bytes(ShxSession* s) { return s->bytes.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t shx_bytes_size(ShxSession* s) { return s->bytes.size(); }
EMSCRIPTEN_KEEPALIVE const char* shx_text(ShxSession* s) { return s->text.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t shx_text_size(ShxSession* s) { return s->text.size(); }
EMSCRIPTEN_KEEPALIVE const char* shx_message(ShxSession* s) { return s->message.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t shx_message_size(ShxSession* s) { return s->message.size(); }

// Bytes the allocator has handed out and not yet taken back: what a leak makes grow.
EMSCRIPTEN_KEEPALIVE std::size_t shx_heap_in_use() {
  return static_cast<std::size_t>(mallinfo().uordblks);
}

}  // extern "C"
