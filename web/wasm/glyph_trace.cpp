#include "glyph_trace.h"

#include <array>
#include <vector>

#include "json_text.h"
#include "qvshx/shp_source.h"
#include "qvshx/shx_layout.h"

namespace shxweb {

namespace {

using qvshx::FontKind;

struct Stroked {
  std::vector<int> starts;
  std::vector<QvGePoint> points;
  float x = 0.0f;
  float y = 0.0f;
};

// Strokes `code` of a loaded font in shape units from (0, 0). False when it has no shape.
bool strokeLoaded(const ShapeStroker& shx, FontKind kind, std::uint32_t code, Stroked& out) {
  unsigned char* shape = shx.shapeOf(kind, code);
  if (shape == nullptr) {
    return false;
  }
  shx.getCharacterLineStripe(shape, out.x, out.y, 1.0f, 1.0f, out.starts, out.points);
  return true;
}

// Bytes a decoded command takes in a compiled shape: every parameter is one byte there,
// except the subshape number of a Unicode font's code 7, which takes two.
std::size_t commandEnd(const qvshx::ShapeCommand& c) {
  return c.first + 1 + c.params.size() + (c.twoByteNumber ? 1 : 0);
}

void appendInts(std::string& out, const std::vector<int>& values) {
  out += '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    out += (i > 0 ? "," : "") + std::to_string(values[i]);
  }
  out += ']';
}

void appendStrokes(std::string& out, const Stroked& s) {
  out += "\"starts\":";
  appendInts(out, s.starts);
  out += ",\"points\":[";
  for (std::size_t i = 0; i < s.points.size(); ++i) {
    out += i > 0 ? "," : "";
    appendJsonNumber(out, s.points[i].x);
    out += ',';
    appendJsonNumber(out, s.points[i].y);
  }
  out += "],\"x\":";
  appendJsonNumber(out, static_cast<double>(s.x));
  out += ",\"y\":";
  appendJsonNumber(out, static_cast<double>(s.y));
}

// What the library has drawn once it has carried out one more command.
struct PenState {
  std::size_t points = 0;
  std::size_t polylines = 0;
  float x = 0.0f;
  float y = 0.0f;
};

PenState penOf(const Stroked& s) { return {s.points.size(), s.starts.size(), s.x, s.y}; }

// The shape cut short right after command c: its bytes up to there and a closing 0.
std::vector<std::uint8_t> cutAfter(const qvshx::Shape& shape, const qvshx::ShapeCommand& c) {
  std::vector<std::uint8_t> bytes(shape.bytes.begin(),
                                  shape.bytes.begin() + static_cast<std::ptrdiff_t>(commandEnd(c)));
  if (c.op != 0) {
    bytes.push_back(0);
  }
  return bytes;
}

// The font that takes the cut-short copies, and the codes there that are free for them,
// in the order they are taken.
struct TraceFont {
  qvshx::ShapeFont font;
  std::vector<std::uint32_t> codes;
};

// For a shape without subshapes: an ideograph font with every cell free. A text font and
// an ideograph font carry shape bytes out alike except for code 7 (one or two number
// bytes), which such a shape does not use.
TraceFont cellsTraceFont() {
  TraceFont t;
  t.font.kind = FontKind::kIdeograph;
  t.font.leadRanges.push_back({qvshx::kFirstCodeByte, qvshx::kLastCodeByte});
  t.font.shapes.push_back(qvshx::Shape{0, "TRACE", {16, 0, 0, 0}});
  constexpr std::uint32_t kSide = qvshx::kLastCodeByte - qvshx::kFirstCodeByte + 1;
  for (std::uint32_t k = 0; k < kSide * kSide; ++k) {
    t.codes.push_back((qvshx::kFirstCodeByte + k / kSide) << 8 |
                      (qvshx::kFirstCodeByte + k % kSide));
  }
  return t;
}

// For a text-font shape that draws subshapes: the whole font, so that every subshape
// number keeps its meaning, with the numbers 1..255 free that no shape defines and no
// shape may call. A shape that does not decode may be read by the library past its
// issue, where any of its bytes may be taken for a subshape number: none of them is free.
// The description (the first shape) is not a shape the library draws.
TraceFont textTraceFont(const qvshx::ShapeFont& model) {
  std::array<bool, 256> taken{};
  taken[0] = true;
  for (std::size_t i = 1; i < model.shapes.size(); ++i) {
    const qvshx::Shape& s = model.shapes[i];
    if (s.number < taken.size()) {
      taken[s.number] = true;
    }
    const std::vector<long> values(s.bytes.begin(), s.bytes.end());
    std::vector<qvshx::ShapeCommand> commands;
    std::vector<qvshx::CommandIssue> issues;
    if (!qvshx::decodeCommands(values, true, commands, issues, model.unicode)) {
      for (const std::uint8_t b : s.bytes) {
        taken[b] = true;
      }
    }
    for (const qvshx::ShapeCommand& c : commands) {
      if (c.op == 7) {
        taken[static_cast<std::size_t>(c.params[0]) & 0xFF] = true;
      }
    }
  }
  TraceFont t;
  t.font = model;
  for (std::uint32_t code = 1; code < taken.size(); ++code) {
    if (!taken[code]) {
      t.codes.push_back(code);
    }
  }
  return t;
}

// The state after each of `commands` (fewer, with an issue saying so, when the trace
// font has no room for more copies).
std::vector<PenState> tracePrefixes(const qvshx::ShapeFont& model, const qvshx::Shape& shape,
                                    const std::vector<qvshx::ShapeCommand>& commands,
                                    std::vector<qvshx::CommandIssue>& issues) {
  // The copies of a 2000-byte shape of one-byte commands take 2 MB.
  constexpr std::size_t kMaxCopyBytes = 16u << 20;
  bool usesSubshapes = false;
  for (const qvshx::ShapeCommand& c : commands) {
    usesSubshapes = usesSubshapes || c.op == 7;
  }
  TraceFont trace = usesSubshapes ? textTraceFont(model) : cellsTraceFont();
  std::size_t count = 0;
  std::size_t copyBytes = 0;
  while (count < commands.size() && count < trace.codes.size() &&
         copyBytes + commandEnd(commands[count]) + 1 <= kMaxCopyBytes) {
    copyBytes += commandEnd(commands[count]) + 1;
    trace.font.shapes.push_back(
        qvshx::Shape{trace.codes[count], "", cutAfter(shape, commands[count])});
    ++count;
  }
  if (count < commands.size()) {
    issues.push_back({commands[count].first,
                      "the commands from here on are listed no further: tracing the glyph "
                      "command by command stops after " +
                          std::to_string(count) + " of them"});
  }

  std::vector<PenState> pens;
  const FontKind kind = trace.font.kind;
  const FontKind other = kind == FontKind::kText ? FontKind::kIdeograph : FontKind::kText;
  ShapeStroker probe;
  if (!loadIntoLibrary(probe, kind, qvshx::compileFont(trace.font)) ||
      !loadIntoLibrary(probe, other, standInFont(other))) {
    issues.push_back({0, "the library refused the font of the cut-short copies"});
    return pens;
  }
  for (std::size_t k = 0; k < count; ++k) {
    Stroked step;
    strokeLoaded(probe, kind, trace.codes[k], step);
    pens.push_back(penOf(step));
  }
  return pens;
}

// A text-font shape the library reaches only through its text layout (numbered above 255
// in a font numbered by Unicode), stroked as a copy at a free code of a copy of its font,
// where every subshape keeps its meaning. False when the copy has no free code.
bool strokeWide(const qvshx::ShapeFont& model, const qvshx::Shape& shape, Stroked& out) {
  TraceFont copy = textTraceFont(model);
  if (copy.codes.empty()) {
    return false;
  }
  copy.font.shapes.push_back(qvshx::Shape{copy.codes.front(), shape.name, shape.bytes});
  ShapeStroker probe;
  return loadIntoLibrary(probe, FontKind::kText, qvshx::compileFont(copy.font)) &&
         loadIntoLibrary(probe, FontKind::kIdeograph, standInFont(FontKind::kIdeograph)) &&
         strokeLoaded(probe, FontKind::kText, copy.codes.front(), out);
}

}  // namespace

std::string traceGlyph(const ShapeStroker& loaded, const qvshx::ShapeFont& model,
                       std::uint32_t code) {
  std::size_t at = 0;
  while (at < model.shapes.size() && model.shapes[at].number != code) {
    ++at;
  }
  Stroked glyph;
  const bool wide = model.kind == FontKind::kText && code > 255;
  if (code == 0 || at == model.shapes.size() ||
      (wide ? !loaded.hasTextShape(code) || !strokeWide(model, model.shapes[at], glyph)
            : !strokeLoaded(loaded, model.kind, code, glyph))) {
    return std::string();
  }
  const qvshx::Shape& shape = model.shapes[at];

  std::vector<long> values(shape.bytes.begin(), shape.bytes.end());
  std::vector<qvshx::ShapeCommand> commands;
  std::vector<qvshx::CommandIssue> issues;
  qvshx::decodeCommands(values, true, commands, issues, model.unicode);
  if (model.kind == FontKind::kIdeograph) {
    // The library reads an ideograph font's subshape number as two bytes, qvshx's decoder
    // as one: past a code 7 the two would split the bytes differently.
    for (std::size_t k = 0; k < commands.size(); ++k) {
      if (commands[k].op == 7) {
        issues.insert(issues.begin(), {commands[k].first,
                                       "code 7 in an ideograph font: the library reads a "
                                       "two-byte subshape number here; the list stops"});
        commands.resize(k);
        break;
      }
    }
  }

  const std::vector<PenState> pens = tracePrefixes(model, shape, commands, issues);

  std::string out = "{\"code\":" + std::to_string(code) + ",\"name\":";
  appendJsonString(out, shape.name);
  out += ",\"bytes\":[";
  for (std::size_t i = 0; i < shape.bytes.size(); ++i) {
    out += (i > 0 ? "," : "") + std::to_string(shape.bytes[i]);
  }
  out += "],\"commands\":[";
  for (std::size_t k = 0; k < pens.size(); ++k) {
    const qvshx::ShapeCommand& c = commands[k];
    out += k > 0 ? ",{" : "{";
    out += "\"first\":" + std::to_string(c.first) + ",\"end\":" + std::to_string(commandEnd(c)) +
           ",\"op\":" + std::to_string(c.op) + ",\"params\":";
    appendInts(out, c.params);
    out += std::string(",\"guarded\":") + (c.guarded ? "true" : "false") + ",\"source\":";
    appendJsonString(out, qvshx::commandSource(c));
    out += ",\"points\":" + std::to_string(pens[k].points) +
           ",\"polylines\":" + std::to_string(pens[k].polylines) + ",\"x\":";
    appendJsonNumber(out, static_cast<double>(pens[k].x));
    out += ",\"y\":";
    appendJsonNumber(out, static_cast<double>(pens[k].y));
    out += '}';
  }
  out += "],\"issues\":[";
  for (std::size_t i = 0; i < issues.size(); ++i) {
    out += (i > 0 ? ",{\"at\":" : "{\"at\":") + std::to_string(issues[i].value) + ",\"message\":";
    appendJsonString(out, issues[i].message);
    out += '}';
  }
  out += "],";
  appendStrokes(out, glyph);
  out += '}';
  return out;
}

}  // namespace shxweb
