#include "lff_import.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "shape_geometry.h"
#include "shp_source.h"
#include "text_encoding.h"
#include "text_util.h"

namespace qvshx {

namespace {

// Largest x an arc of bulge b from s to e reaches.
double arcMaxX(Point2 s, Point2 e, double b) {
  double m = std::max(s.x, e.x);
  const std::optional<BulgeArc> arc = bulgeArc(s, e, b, 1e-12);
  if (!arc) {
    return m;
  }
  // Does the sweep pass angle 0, where the circle is rightmost?
  double toZero = arc->sweep > 0 ? -arc->start : arc->start;
  toZero = std::fmod(toZero + 4.0 * kPi, 2.0 * kPi);
  if (toZero <= std::fabs(arc->sweep)) {
    m = std::max(m, arc->centre.x + arc->radius);
  }
  return m;
}

// The glyph's shape bytes; none when they would pass the shape byte limit.
std::optional<std::vector<std::uint8_t>> convertGlyph(const std::vector<LffPolyline>& polylines,
                                                      const ImportOptions& o, double letterSpacing,
                                                      double wordSpacing, double& minY) {
  const double s = o.scale;
  ShapeByteWriter em(o.arcs);
  em.command(2);  // explicit pen up: the glyph starts with a move to its first stroke
  bool any = false;
  double maxX = 0.0;
  for (const LffPolyline& pl : polylines) {
    if (pl.empty()) {
      continue;
    }
    em.lineTo(std::lround(pl[0].x * s), std::lround(pl[0].y * s));
    em.command(1);
    for (std::size_t k = 0; k < pl.size(); ++k) {
      const Point2 e{pl[k].x * s, pl[k].y * s};
      minY = std::min(minY, e.y);
      if (k == 0) {
        maxX = any ? std::max(maxX, e.x) : e.x;
        any = true;
        continue;
      }
      const Point2 st{pl[k - 1].x * s, pl[k - 1].y * s};
      if (pl[k].bulge != 0.0) {
        em.arcTo(st, e, pl[k].bulge);
        maxX = std::max(maxX, arcMaxX(st, e, pl[k].bulge));
      } else {
        em.lineTo(std::lround(e.x), std::lround(e.y));
        maxX = std::max(maxX, e.x);
      }
    }
    em.command(2);
  }
  // The advance: the glyph's width plus the font's letter spacing; an empty glyph (a
  // space) advances by the word spacing.
  const double advance = any ? std::max(maxX, 0.0) + letterSpacing * s : wordSpacing * s;
  em.lineTo(std::lround(advance), 0);
  std::vector<std::uint8_t> bytes = em.finish();
  if (em.overflowed() || bytes.size() > kMaxDefBytes) {
    return std::nullopt;
  }
  return bytes;
}

std::string sanitizeName(std::string name) {
  for (char& c : name) {
    if (c == ';' || static_cast<unsigned char>(c) < 0x20) {
      c = ' ';
    }
  }
  if (name.size() > 64) {
    name.resize(64);
  }
  return trim(name);  // after the cut too: source names lose their outer blanks
}

// How far from the origin, along x or y, the arc of bulge b from s to e reaches (shape
// units). Up to a semicircle the arc stays within half its chord plus its sagitta of the
// chord's midpoint; beyond, within its circle, whose centre lies less than a radius from
// that midpoint. Arcs the writer draws as lines add nothing to their end points.
double arcReach(Point2 s, Point2 e, double b) {
  const double chord = std::hypot(e.x - s.x, e.y - s.y);
  const double t = std::fabs(b);
  if (chord < 1e-9 || t < 1e-9) {
    return 0.0;
  }
  const double spread = t <= 1.0 ? (1.0 + t) * chord / 2.0 : chord * (1.0 + t * t) / (2.0 * t);
  return std::max(std::fabs(s.x + e.x), std::fabs(s.y + e.y)) / 2.0 + spread;
}

// Checks every number of the file against what a glyph can hold at this scale, before
// any of them is converted: the spacings, every vertex and every arc. Reports the first
// one out of range; the comparisons are written so that they fail for NaN too.
bool checkReach(const LffFont& lff, double scale, std::vector<Diagnostic>& diagnostics) {
  const auto fits = [](double shapeUnits) { return std::fabs(shapeUnits) <= kMaxGlyphReach; };
  const auto report = [&](int line, const std::string& what) {
    diagnostics.push_back({line, false,
                           what + " is out of range: at scale " + shortNumberText(scale) +
                               " a glyph reaches at most " +
                               shortNumberText(kMaxGlyphReach / scale) + " LFF units"});
    return false;
  };
  if (!fits(lff.letterSpacing * scale)) {
    return report(lff.letterSpacingLine, "LetterSpacing " + shortNumberText(lff.letterSpacing));
  }
  if (!fits(lff.wordSpacing * scale)) {
    return report(lff.wordSpacingLine, "WordSpacing " + shortNumberText(lff.wordSpacing));
  }
  for (const LffGlyph& g : lff.glyphs) {
    for (const LffGlyph::Item& item : g.items) {
      const LffPolyline& pl = item.polyline;
      for (std::size_t k = 0; k < pl.size(); ++k) {
        const LffVertex& v = pl[k];
        const std::string point = shortNumberText(v.x) + "," + shortNumberText(v.y);
        if (!fits(v.x * scale) || !fits(v.y * scale)) {
          return report(item.line, "point " + point);
        }
        if (k > 0 && v.bulge != 0.0 &&
            !fits(arcReach({pl[k - 1].x * scale, pl[k - 1].y * scale}, {v.x * scale, v.y * scale},
                           v.bulge))) {
          return report(item.line, "the arc of bulge " + shortNumberText(v.bulge) + " to " + point);
        }
      }
    }
  }
  return true;
}

}  // namespace

bool importLff(const LffFont& lff, const ImportOptions& options, ImportResult& result) {
  ImportResult r;
  const EncodingKind kind = probeEncoding(options.encoding);
  if (kind == EncodingKind::kUnknown || kind == EncodingKind::kOther) {
    r.diagnostics.push_back(
        {0, false,
         kind == EncodingKind::kUnknown
             ? "unknown encoding '" + options.encoding + "'"
             : "encoding '" + options.encoding +
                   "' gives no font codes: neither single-byte (a text font) nor double-byte "
                   "with both bytes in 0xA1..0xFE (an ideograph font)"});
    result = std::move(r);
    return false;
  }
  const long above = std::lround(kLffCapHeight * options.scale);
  if (!(options.scale > 0.0) || above < 1 || above > 127) {
    r.diagnostics.push_back({0, false,
                             "scale " + shortNumberText(options.scale) +
                                 " is out of range: capitals (9 LFF units) must come to 1..127 "
                                 "shape units"});
    result = std::move(r);
    return false;
  }
  if (!checkReach(lff, options.scale, r.diagnostics)) {
    result = std::move(r);
    return false;
  }
  const bool ideographs = kind == EncodingKind::kDoubleByte;
  CodePointEncoder encoder(options.encoding);
  std::map<unsigned, Shape> shapes;
  double minY = 0.0;
  r.glyphs = lff.glyphs.size();
  for (std::size_t i = 0; i < lff.glyphs.size(); ++i) {
    const LffGlyph& g = lff.glyphs[i];
    std::string bytes;
    unsigned code = 0;
    bool fits = encoder.encode(g.code, bytes);
    if (fits && ideographs) {
      fits = bytes.size() == 2;
      for (std::size_t k = 0; fits && k < 2; ++k) {
        const unsigned b = static_cast<unsigned char>(bytes[k]);
        fits = b >= kFirstCodeByte && b <= kLastCodeByte;
        code = code * 256 + b;
      }
    } else if (fits) {
      // Byte 0 ends the text and byte 10 is the line feed, which the font keeps empty.
      code = bytes.size() == 1 ? static_cast<unsigned char>(bytes[0]) : 0;
      fits = code != 0 && code != 10;
    }
    if (!fits) {
      ++r.notEncodable;
      continue;
    }
    if (shapes.count(code) != 0) {
      ++r.taken;
      r.diagnostics.push_back({g.line, true,
                               codePointName(g.code) + " maps to code " + shapeNumberToken(code) +
                                   ", already taken by an earlier glyph; left out"});
      continue;
    }
    const std::vector<LffPolyline> polylines = resolveGlyph(lff, i, r.diagnostics);
    double glyphMinY = minY;
    std::optional<std::vector<std::uint8_t>> shapeBytes =
        convertGlyph(polylines, options, lff.letterSpacing, lff.wordSpacing, glyphMinY);
    if (!shapeBytes) {
      ++r.tooLong;
      r.diagnostics.push_back({g.line, true,
                               codePointName(g.code) + " needs more than " +
                                   std::to_string(kMaxDefBytes) + " shape bytes; left out"});
      continue;
    }
    minY = glyphMinY;
    char name[16];
    std::snprintf(name, sizeof name, "u%04x", static_cast<unsigned>(g.code));
    shapes[code] = Shape{code, name, std::move(*shapeBytes)};
    std::string comment = codePointName(g.code);
    if (g.code > 0x20 && g.code != 0x7F && !(g.code >= 0x80 && g.code < 0xA0)) {
      comment += " " + utf8(g.code);
    }
    r.shapeComments[code] = comment;
    ++r.imported;
  }

  if (r.imported == 0) {
    r.diagnostics.push_back(
        {0, false,
         "none of the " + std::to_string(r.glyphs) + " glyphs has a code in " + options.encoding +
             (ideographs ? " (two bytes 0xA1..0xFE)" : " (one byte)") + "; nothing to import"});
    result = std::move(r);
    return false;
  }
  if (!ideographs) {
    // A font whose file has no space glyph still needs one for byte 0x20.
    if (shapes.count(0x20) == 0) {
      double unused = 0.0;
      auto space = convertGlyph({}, options, lff.letterSpacing, lff.wordSpacing, unused);
      if (!space) {
        r.diagnostics.push_back({lff.wordSpacingLine, false,
                                 "WordSpacing " + shortNumberText(lff.wordSpacing) +
                                     " is too wide for the space glyph's " +
                                     std::to_string(kMaxDefBytes) + " shape bytes"});
        result = std::move(r);
        return false;
      }
      shapes[0x20] = Shape{0x20, "space", std::move(*space)};
      r.shapeComments[0x20] = "U+0020 space (word spacing; the LFF file has no glyph for it)";
    }
    // Byte 10 is the line feed. The library moves the pen to the next line itself before
    // it draws shape 10, so the shape only has to exist (else '?' would be drawn there).
    shapes[10] = Shape{10, "lf", {2, 0}};
    r.shapeComments[10] = "line feed: the reader moves to the next line; the shape draws nothing";
  }

  ShapeFont& font = r.font;
  font.kind = ideographs ? FontKind::kIdeograph : FontKind::kText;
  std::string fontName = sanitizeName(lff.name.empty() ? options.sourceName : lff.name);
  if (fontName.empty()) {
    fontName = "LFF";
  }
  const long below = std::clamp(std::lround(-minY), 0L, 255L);
  font.shapes.push_back(Shape{
      0, fontName, {static_cast<std::uint8_t>(above), static_cast<std::uint8_t>(below), 0, 0}});
  for (auto& kv : shapes) {
    font.shapes.push_back(std::move(kv.second));
  }
  if (ideographs) {
    font.approxChars = static_cast<unsigned>(font.shapes.size() - 1);
    font.leadRanges.push_back({kFirstCodeByte, kLastCodeByte});
  }

  const std::size_t leftOut = r.notEncodable + r.taken + r.tooLong;
  r.summary =
      "imported " + std::to_string(r.imported) + " of " + std::to_string(r.glyphs) +
      " glyphs into " + (ideographs ? "an ideograph font" : "a text font") + " (" +
      options.encoding + "); left out " + std::to_string(leftOut) + ": " +
      std::to_string(r.notEncodable) +
      (ideographs ? " not mapping into 0xA1..0xFE pairs, " : " not encodable as one byte, ") +
      std::to_string(r.taken) + " on codes already taken, " + std::to_string(r.tooLong) +
      " longer than " + std::to_string(kMaxDefBytes) + " bytes";

  r.headerComments = {
      "Shape source made by qvshx import-lff from " +
          (options.sourceName.empty() ? std::string("LFF") : options.sourceName) +
          (lff.name.empty() ? "" : " (" + sanitizeName(lff.name) + ")"),
      "Encoding " + options.encoding +
          (ideographs ? ": ideograph font keyed by two-byte codes" : ": text font"),
      "Scale: 1 LFF unit = " + shortNumberText(options.scale) +
          " shape units; capitals (9 LFF units) = above " + std::to_string(above),
      std::string("Arcs: ") + (options.arcs == ArcMode::kBulge ? "bulge arcs (codes 12 and 13)"
                                                               : "short line segments"),
      "Advance: glyph width + letter spacing " + shortNumberText(lff.letterSpacing) +
          "; empty glyphs " + shortNumberText(lff.wordSpacing) + " (LFF units)",
      r.summary};

  std::vector<Diagnostic> check = checkFont(font);
  const bool ok = !hasErrors(check);
  r.diagnostics.insert(r.diagnostics.end(), check.begin(), check.end());
  result = std::move(r);
  return ok;
}

}  // namespace qvshx
