// The C interface of the WebAssembly module, called by web/src/shx.js.
//
// A session holds a text font and an ideograph font, each either loaded by the caller or
// a stand-in (the library draws only with both fonts loaded), and the results of its last
// call, which JavaScript copies out of. Each call replaces the results of the one before,
// so nothing accumulates however often a session is called, and JavaScript releases them
// once it has its copy (shx_release_results), so that one large call does not leave its
// buffers' memory taken.
//
// Running out of memory is an answer, not an end: every entry point that allocates catches
// std::bad_alloc, drops the results it was building and returns kOutOfMemory with the
// reason in shx_message, and the session goes on as it was before the call.
#include <emscripten/emscripten.h>
#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "glyph_trace.h"
#include "json_text.h"
#include "qvshx/code_strokes.h"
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
constexpr int kOutOfMemory = -2;

constexpr std::size_t kTextCodes = 256;
// A text font numbered by Unicode: one flag per code point of the Basic Multilingual Plane,
// the codes its index can hold.
constexpr std::size_t kUnicodeTextCodes = 0x10000;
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
  // One flag per code: 256 text-font codes (65536 for a text font numbered by Unicode), or
  // one per cell of the ideograph table in the library's order, row (trail byte - 0xA1) *
  // 94 + column (lead byte - 0xA1). Zero for a stand-in.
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

// Frees a buffer's memory, not only its contents.
template <typename Buffer>
void release(Buffer& buffer) {
  Buffer().swap(buffer);
}

void releaseResults(ShxSession& s) {
  release(s.starts);
  release(s.points);
  release(s.ints);
  release(s.doubles);
  release(s.bytes);
  release(s.text);
}

// Runs one entry point's work. A failed allocation drops the results being built, puts
// the reason in shx_message and gives kOutOfMemory.
template <typename Work>
auto guarded(ShxSession& s, Work&& work) -> decltype(work()) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    releaseResults(s);
    s.message = "out of memory: the module's memory cannot grow to what this call needs";
    return static_cast<decltype(work())>(kOutOfMemory);
  }
}

std::vector<std::uint8_t> computeDefined(const shxweb::ShapeStroker& shx, int slot,
                                         bool present) {
  const FontKind kind = kindOf(slot);
  const bool unicode = present && kind == FontKind::kText && shx.textFontMetrics().unicode;
  std::vector<std::uint8_t> defined(
      kind == FontKind::kIdeograph ? kIdeographCells : unicode ? kUnicodeTextCodes : kTextCodes, 0);
  if (!present) {
    return defined;
  }
  if (kind == FontKind::kText) {
    for (std::uint32_t c = 0; c < defined.size(); ++c) {
      defined[c] = shx.defines(kind, c) ? 1 : 0;
    }
    return defined;
  }
  for (std::uint32_t cell = 0; cell < kIdeographCells; ++cell) {
    const std::uint32_t lead = qvshx::kFirstCodeByte + cell % kIdeographSide;
    const std::uint32_t trail = qvshx::kFirstCodeByte + cell / kIdeographSide;
    defined[cell] = shx.defines(kind, lead << 8 | trail) ? 1 : 0;
  }
  return defined;
}

// Reloads the library object from the two slots. False, with the object unchanged, when
// the library refuses one of them; when an allocation fails it throws with the object
// unchanged too: everything is built first and committed by steps that cannot fail.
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
  std::vector<std::uint8_t> text = computeDefined(fresh, kTextSlot, s.slots[kTextSlot].present);
  std::vector<std::uint8_t> ideograph =
      computeDefined(fresh, kIdeographSlot, s.slots[kIdeographSlot].present);
  // The layout's fonts are committed by the call only once they all loaded; what follows
  // cannot fail.
  const FontSlot& textSlot = s.slots[kTextSlot];
  const FontSlot& ideographSlot = s.slots[kIdeographSlot];
  if (!shxweb::reloadLayoutFonts(s.layout, textSlot.present ? &textSlot.file : nullptr,
                                 ideographSlot.present ? &ideographSlot.file : nullptr)) {
    error = "the library's loader refused the file";
    return false;
  }
  static_assert(std::is_nothrow_copy_assignable<QvGeShx>::value, "the commit cannot fail");
  s.shx = fresh;
  s.slots[kTextSlot].defined = std::move(text);
  s.slots[kIdeographSlot].defined = std::move(ideograph);
  return true;
}

// Replaces a slot and reloads; on any failure the slot is put back and the session is as
// it was. False with the reason in `error` when the library refuses the fonts.
bool replaceSlot(ShxSession& s, int slot, FontSlot replacement, std::string& error) {
  FontSlot previous = std::move(s.slots[slot]);
  s.slots[slot] = std::move(replacement);
  bool loaded = false;
  try {
    loaded = reload(s, error);
  } catch (...) {
    s.slots[slot] = std::move(previous);
    throw;
  }
  if (!loaded) {
    s.slots[slot] = std::move(previous);
  }
  return loaded;
}

// The library object that draws a session's codes as qvshx render and measure do
// (qvshx::strokeCodes, codesAdvance): the one with stand-ins, whose getCodeLineStripe
// needs both fonts, for an 8-bit text font; for a text font numbered by Unicode the one
// with the loaded fonts alone, which qvshx draws through the text layout as it has them.
const QvGeShx& strokingFonts(const ShxSession& s) {
  const QvGeShx& loaded = s.layout.fonts;
  return loaded.txtIndex != nullptr && loaded.textFontMetrics().unicode ? loaded : s.shx;
}

void copyStrokes(ShxSession& s) {
  s.ints.assign(s.starts.begin(), s.starts.end());
  release(s.starts);
  s.doubles.resize(2 * s.points.size());
  for (std::size_t i = 0; i < s.points.size(); ++i) {
    s.doubles[2 * i] = s.points[i].x;
    s.doubles[2 * i + 1] = s.points[i].y;
  }
  release(s.points);
}

// The strokes of codes into the session's starts and points, and their advance width, as
// qvshx draws and measures them. Height and width factor come as JavaScript gave them:
// getCodeLineStripe takes them as floats, the text layout as doubles, as qvshx does.
void strokeInto(ShxSession& s, const std::uint32_t* codes, std::size_t count, double height,
                double widthFactor, bool flipY) {
  qvshx::Strokes strokes;
  qvshx::strokeCodes(strokingFonts(s), std::vector<std::uint32_t>(codes, codes + count), height,
                     widthFactor, flipY, strokes);
  s.starts = std::move(strokes.starts);
  s.points = std::move(strokes.points);
}

double codesWidth(const ShxSession& s, const std::uint32_t* codes, std::size_t count,
                  double height, double widthFactor) {
  return qvshx::codesAdvance(strokingFonts(s), std::vector<std::uint32_t>(codes, codes + count),
                             height, widthFactor);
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

// A new session with the stand-ins loaded; null when there is not the memory for one.
EMSCRIPTEN_KEEPALIVE ShxSession* shx_session_new() {
  ShxSession* s = nullptr;
  try {
    s = new ShxSession();
    std::string error;
    if (reload(*s, error)) {  // the stand-ins always load
      return s;
    }
  } catch (const std::bad_alloc&) {
  }
  delete s;
  return nullptr;
}

EMSCRIPTEN_KEEPALIVE void shx_session_delete(ShxSession* s) { delete s; }

// Loads a compiled font into the slot its layout names (`slot` kAutomatic) or into the
// given slot, replacing the font there. Returns the slot, or kFailed (kOutOfMemory) with
// the reason in shx_message; the session is then unchanged.
EMSCRIPTEN_KEEPALIVE int shx_load_font(ShxSession* s, int slot, const std::uint8_t* data,
                                       std::size_t size) {
  return guarded(*s, [&] {
    FontSlot loaded;
    loaded.present = true;
    loaded.file.assign(data, data + size);
    std::string error;
    if (!qvshx::readCompiledFont(loaded.file, loaded.model, error)) {
      s->message = error;
      return kFailed;
    }
    const FontKind kind = loaded.model.kind;
    if (slot != kAutomatic && kindOf(slot) != kind) {
      s->message = std::string("the file is ") + kindName(kind) + ", not " + kindName(kindOf(slot));
      return kFailed;
    }
    const int target = slotOf(kind);
    if (!replaceSlot(*s, target, std::move(loaded), error)) {
      s->message = error;
      return kFailed;
    }
    return target;
  });
}

// Puts the stand-in back into a slot. 0, or kOutOfMemory with the font still loaded.
EMSCRIPTEN_KEEPALIVE int shx_unload_font(ShxSession* s, int slot) {
  return guarded(*s, [&] {
    // The library cannot refuse: the slot takes its stand-in, and the other slot keeps a
    // font the library has loaded before.
    std::string error;
    replaceSlot(*s, slot, FontSlot(), error);
    return 0;
  });
}

// The session's text layout (text_layout_web.cpp).
EMSCRIPTEN_KEEPALIVE shxweb::LayoutSession* shx_layout_session(ShxSession* s) {
  return &s->layout;
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* shx_defined(ShxSession* s, int slot) {
  return s->slots[slot].defined.data();
}

EMSCRIPTEN_KEEPALIVE std::size_t shx_defined_size(ShxSession* s, int slot) {
  return s->slots[slot].defined.size();
}

// The font's height value (shape units that make up the text height); 0 for a stand-in.
EMSCRIPTEN_KEEPALIVE float shx_font_height(ShxSession* s, int slot) {
  if (!s->slots[slot].present) {
    return 0.0f;
  }
  return slot == kTextSlot ? s->shx.txtHeight : s->shx.hzHeight;
}

// Strokes font codes as qvshx does (getCodeLineStripe; the text layout for a text font
// numbered by Unicode): polyline starts into shx_ints, points as x, y pairs into
// shx_doubles. Returns the number of polylines, or kOutOfMemory.
EMSCRIPTEN_KEEPALIVE int shx_stroke(ShxSession* s, const std::uint32_t* codes, std::size_t count,
                                    double height, double widthFactor, int flipY) {
  return guarded(*s, [&] {
    releaseResults(*s);
    strokeInto(*s, codes, count, height, widthFactor, flipY != 0);
    copyStrokes(*s);
    return static_cast<int>(s->ints.size());
  });
}

// Strokes font codes as shx_stroke does and measures them, keeping no stroke: into
// shx_doubles the advance width (GetCodeWidth), the polyline and point counts, and the box
// of the points x0, y0, x1, y1 (absent when there are none). 1, or kOutOfMemory.
EMSCRIPTEN_KEEPALIVE int shx_measure(ShxSession* s, const std::uint32_t* codes, std::size_t count,
                                     double height, double widthFactor, int flipY) {
  return guarded(*s, [&] {
    releaseResults(*s);
    strokeInto(*s, codes, count, height, widthFactor, flipY != 0);
    std::vector<double> measures = {codesWidth(*s, codes, count, height, widthFactor),
                                    static_cast<double>(s->starts.size()),
                                    static_cast<double>(s->points.size())};
    if (!s->points.empty()) {
      double x0 = s->points[0].x, y0 = s->points[0].y, x1 = x0, y1 = y0;
      for (const QvGePoint& p : s->points) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
      }
      measures.insert(measures.end(), {x0, y0, x1, y1});
    }
    release(s->starts);
    release(s->points);
    s->doubles = std::move(measures);
    return 1;
  });
}

// The advance width of font codes (GetCodeWidth; the text layout's for a text font
// numbered by Unicode) into shx_doubles, without stroking them. 1, or kOutOfMemory.
EMSCRIPTEN_KEEPALIVE int shx_width(ShxSession* s, const std::uint32_t* codes, std::size_t count,
                                   double height, double widthFactor) {
  return guarded(*s, [&] {
    releaseResults(*s);
    s->doubles = {codesWidth(*s, codes, count, height, widthFactor)};
    return 1;
  });
}

// Compiles shape source. 1: the font is in shx_bytes; 0: it has errors. Either way
// shx_text holds {"kind", "errors": [{line, message}], "warnings": [...]}. kOutOfMemory
// when there is not the memory for it.
EMSCRIPTEN_KEEPALIVE int shx_compile(ShxSession* s, const char* source, std::size_t size) {
  return guarded(*s, [&] {
    releaseResults(*s);
    const qvshx::ParsedSource parsed = qvshx::parseShapeSource(std::string(source, size));
    const bool ok = !qvshx::hasErrors(parsed.diagnostics);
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
  });
}

// A compiled font as shape source (what qvshx dump writes) into shx_text, with warnings,
// one a line, in shx_message. 0 with the reason in shx_message when the file is not a
// compiled font; kOutOfMemory.
EMSCRIPTEN_KEEPALIVE int shx_dump(ShxSession* s, const std::uint8_t* data, std::size_t size) {
  return guarded(*s, [&] {
    releaseResults(*s);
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
    // As qvshx dump: a dump is meant to compile back to the same bytes; say so when it
    // cannot.
    const qvshx::ParsedSource again = qvshx::parseShapeSource(s->text);
    if (qvshx::hasErrors(again.diagnostics) || qvshx::compileFont(again.font) != file) {
      warnings.push_back({0, true,
                          "this file is not in the layout qvshx writes; compiling the dump gives "
                          "a different file"});
    }
    s->message.clear();
    for (const qvshx::Diagnostic& d : warnings) {
      s->message += qvshx::formatDiagnostic("dump", d) + "\n";
    }
    return 1;
  });
}

// The command trace of one glyph of a loaded font (see glyph_trace.h) into shx_text.
// 0 when the slot holds no such glyph; kOutOfMemory.
EMSCRIPTEN_KEEPALIVE int shx_trace_glyph(ShxSession* s, int slot, std::uint32_t code) {
  return guarded(*s, [&] {
    releaseResults(*s);
    const FontSlot& f = s->slots[slot];
    if (f.present) {
      s->text = shxweb::traceGlyph(s->shx, f.model, code);
    }
    return s->text.empty() ? 0 : 1;
  });
}

// Frees the results of the last call once JavaScript has copied them out.
EMSCRIPTEN_KEEPALIVE void shx_release_results(ShxSession* s) { releaseResults(*s); }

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
