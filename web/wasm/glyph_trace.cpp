#include "glyph_trace.h"

#include <vector>

#include "json_text.h"
#include "shx_layout.h"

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

// Loads `font` (with a stand-in for the other kind, which getCharacterLineStripe needs
// for a text font) and strokes `code`.
bool strokeCopy(const qvshx::ShapeFont& font, std::uint32_t code, Stroked& out) {
  ShapeStroker probe;
  const FontKind other = font.kind == FontKind::kText ? FontKind::kBig : FontKind::kText;
  return loadIntoLibrary(probe, font.kind, qvshx::compileFont(font)) &&
         loadIntoLibrary(probe, other, standInFont(other)) &&
         strokeLoaded(probe, font.kind, code, out);
}

// Bytes a decoded command takes in a compiled shape: every parameter is one byte there.
std::size_t commandEnd(const qvshx::ShapeCommand& c) { return c.first + 1 + c.params.size(); }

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

// Copies of the shape cut short after each command, as prefixes[k].
std::vector<std::vector<std::uint8_t>> prefixes(const qvshx::Shape& shape,
                                                const std::vector<qvshx::ShapeCommand>& commands,
                                                std::size_t count) {
  std::vector<std::vector<std::uint8_t>> out;
  for (std::size_t k = 0; k < count; ++k) {
    const qvshx::ShapeCommand& c = commands[k];
    std::vector<std::uint8_t> bytes(
        shape.bytes.begin(), shape.bytes.begin() + static_cast<std::ptrdiff_t>(commandEnd(c)));
    if (c.op != 0) {
      bytes.push_back(0);
    }
    out.push_back(std::move(bytes));
  }
  return out;
}

PenState penOf(const Stroked& s) { return {s.points.size(), s.starts.size(), s.x, s.y}; }

// Ideograph code of cell k of the 94 x 94 table.
std::uint32_t cellCode(std::size_t k) {
  return static_cast<std::uint32_t>((0xA1 + k / 94) << 8 | (0xA1 + k % 94));
}

// The state after each of `commands` (fewer, with an issue saying so, when the glyph is
// too large to trace whole).
//
// Without subshapes every prefix goes into one ideograph font, a shape per cell, loaded
// once: a text font and an ideograph font carry shape bytes out alike except for code 7
// (one or two number bytes), which such a shape does not use. With subshapes each prefix
// replaces the shape in a copy of the whole font, so that the subshape numbers keep their
// meaning; each such prefix costs a font load, so only the first few are traced.
std::vector<PenState> tracePrefixes(const qvshx::ShapeFont& model, const qvshx::Shape& shape,
                                    const std::vector<qvshx::ShapeCommand>& commands,
                                    std::vector<qvshx::CommandIssue>& issues) {
  constexpr std::size_t kMaxCells = 94 * 94;
  constexpr std::size_t kMaxCopyBytes = 16u << 20;
  constexpr std::size_t kMaxLoads = 32;
  bool usesSubshapes = false;
  for (const qvshx::ShapeCommand& c : commands) {
    usesSubshapes = usesSubshapes || c.op == 7;
  }
  std::size_t count = 0;
  std::size_t copyBytes = 0;
  while (count < commands.size() && count < (usesSubshapes ? kMaxLoads : kMaxCells) &&
         copyBytes + commandEnd(commands[count]) + 1 <= kMaxCopyBytes) {
    copyBytes += commandEnd(commands[count]) + 1;
    ++count;
  }
  if (count < commands.size()) {
    issues.push_back({commands[count].first,
                      "the commands from here on are listed no further: tracing the glyph "
                      "command by command stops after " +
                          std::to_string(count) + " of them"});
  }
  std::vector<std::vector<std::uint8_t>> cut = prefixes(shape, commands, count);
  std::vector<PenState> pens;

  if (!usesSubshapes) {
    qvshx::ShapeFont copy;
    copy.kind = FontKind::kBig;
    copy.leadRanges.push_back({qvshx::kFirstLeadByte, qvshx::kLastLeadByte});
    copy.shapes.push_back(qvshx::Shape{0, "TRACE", {16, 0, 0, 0}});
    for (std::size_t k = 0; k < count; ++k) {
      copy.shapes.push_back(qvshx::Shape{cellCode(k), "", std::move(cut[k])});
    }
    ShapeStroker probe;
    if (!loadIntoLibrary(probe, FontKind::kBig, qvshx::compileFont(copy)) ||
        !loadIntoLibrary(probe, FontKind::kText, standInFont(FontKind::kText))) {
      issues.push_back({0, "the library refused the font of the cut-short copies"});
      return pens;
    }
    for (std::size_t k = 0; k < count; ++k) {
      Stroked step;
      strokeLoaded(probe, FontKind::kBig, cellCode(k), step);
      pens.push_back(penOf(step));
    }
    return pens;
  }

  qvshx::ShapeFont copy = model;
  qvshx::Shape* target = nullptr;
  for (qvshx::Shape& s : copy.shapes) {
    target = s.number == shape.number ? &s : target;
  }
  for (std::size_t k = 0; k < count; ++k) {
    target->bytes = std::move(cut[k]);
    Stroked step;
    if (!strokeCopy(copy, shape.number, step)) {
      issues.push_back({commands[k].first, "the library refused the copy cut short here"});
      break;
    }
    pens.push_back(penOf(step));
  }
  return pens;
}

}  // namespace

std::string traceGlyph(const ShapeStroker& loaded, const qvshx::ShapeFont& model,
                       std::uint32_t code) {
  std::size_t at = 0;
  while (at < model.shapes.size() && model.shapes[at].number != code) {
    ++at;
  }
  Stroked glyph;
  if (code == 0 || at == model.shapes.size() || !strokeLoaded(loaded, model.kind, code, glyph)) {
    return std::string();
  }
  const qvshx::Shape& shape = model.shapes[at];

  std::vector<long> values(shape.bytes.begin(), shape.bytes.end());
  std::vector<qvshx::ShapeCommand> commands;
  std::vector<qvshx::CommandIssue> issues;
  qvshx::decodeCommands(values, true, commands, issues);
  if (model.kind == FontKind::kBig) {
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
    out += std::string(",\"guarded\":") + (c.guarded ? "true" : "false") +
           ",\"points\":" + std::to_string(pens[k].points) +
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
