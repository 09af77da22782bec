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

// Smallest x an arc of bulge b from s to e reaches: the largest of its mirror image.
double arcMinX(Point2 s, Point2 e, double b) { return -arcMaxX({-s.x, s.y}, {-e.x, e.y}, -b); }

// The vertical frame of a dual-orientation font, in shape units.
struct VerticalFrame {
  long above = 0;  // the top centre lies this far above the baseline
  long pitch = 0;  // from one glyph's top centre down to the next one's
};

// The centre of a glyph's ink along x, in shape units; the middle of its advance when it
// has no ink.
long inkCentreX(const std::vector<LffPolyline>& polylines, double s, double emptyAdvance) {
  bool any = false;
  double lo = 0.0;
  double hi = 0.0;
  for (const LffPolyline& pl : polylines) {
    for (std::size_t k = 0; k < pl.size(); ++k) {
      const Point2 e{pl[k].x * s, pl[k].y * s};
      double a = e.x;
      double b = e.x;
      if (k > 0 && pl[k].bulge != 0.0) {
        const Point2 st{pl[k - 1].x * s, pl[k - 1].y * s};
        a = arcMinX(st, e, pl[k].bulge);
        b = arcMaxX(st, e, pl[k].bulge);
      }
      lo = any ? std::min(lo, a) : a;
      hi = any ? std::max(hi, b) : b;
      any = true;
    }
  }
  return any ? std::lround((lo + hi) / 2.0) : std::lround(emptyAdvance / 2.0);
}

// The glyph's shape bytes; none when they would pass the shape byte limit. With a
// vertical frame the glyph also gets its guarded vertical start and end moves.
std::optional<std::vector<std::uint8_t>> convertGlyph(const std::vector<LffPolyline>& polylines,
                                                      const ImportOptions& o, double letterSpacing,
                                                      double wordSpacing, double& minY,
                                                      const VerticalFrame* vertical = nullptr) {
  const double s = o.scale;
  ShapeByteWriter em(o.arcs);
  em.command(2);  // explicit pen up: the glyph starts with a move to its first stroke
  long centre = 0;
  if (vertical != nullptr) {
    centre = inkCentreX(polylines, s, wordSpacing * s);
    em.guardedMove(-centre, -vertical->above);
  }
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
  if (vertical != nullptr) {
    em.guardedMove(centre - em.x(), vertical->above - vertical->pitch - em.y());
  }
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

// What `%%d`, `%%p` and `%%c` draw in a text font numbered by bytes: shapes 256, 257 and
// 258, each made from the first of its candidate glyphs the file has. For the diameter the
// empty set U+2205 comes first because a font numbered by Unicode draws `%%c` with it, so
// both imports of a font draw the same sign; then the diameter sign U+2300, then the
// letter U+00D8, which many fonts without either draw as a slashed circle.
struct SignShape {
  unsigned number;
  const char* name;
  const char* percentCode;
  std::uint32_t candidates[3];  // 0: no further candidate
};
constexpr SignShape kSignShapes[] = {
    {256, "degree", "%%d", {0xB0, 0, 0}},
    {257, "plusminus", "%%p", {0xB1, 0, 0}},
    {258, "diameter", "%%c", {0x2205, 0x2300, 0xD8}},
};

// The glyph a sign is made from, as a position in lff.glyphs; none when the file has no
// candidate.
std::optional<std::size_t> signGlyph(const LffFont& lff, const SignShape& sign) {
  for (const std::uint32_t c : sign.candidates) {
    if (c == 0) {
      break;
    }
    const auto it = lff.index.find(c);
    if (it != lff.index.end()) {
      return it->second;
    }
  }
  return std::nullopt;
}

}  // namespace

bool importLff(const LffFont& lff, const ImportOptions& options, ImportResult& result) {
  ImportResult r;
  if (options.unicode != options.encoding.empty()) {
    r.diagnostics.push_back(
        {0, false,
         options.unicode
             ? "a font numbered by Unicode takes no encoding (leave out --encoding)"
             : "no encoding: give one (--encoding), or number the glyphs by Unicode (--unicode)"});
    result = std::move(r);
    return false;
  }
  const EncodingKind kind =
      options.unicode ? EncodingKind::kSingleByte : probeEncoding(options.encoding);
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
  CodePointEncoder encoder(options.unicode ? std::string("UTF-16BE") : options.encoding);
  std::map<unsigned, Shape> shapes;
  double minY = 0.0;
  r.glyphs = lff.glyphs.size();
  // Each glyph's codes: its own (none when it has no code of the right form), then the
  // sign shapes it makes in a text font numbered by bytes.
  std::vector<std::vector<unsigned>> codes(lff.glyphs.size());
  for (std::size_t i = 0; i < lff.glyphs.size(); ++i) {
    const LffGlyph& g = lff.glyphs[i];
    std::string bytes;
    unsigned code = 0;
    bool fits = options.unicode || encoder.encode(g.code, bytes);
    if (options.unicode) {
      // Shape numbers are 16 bits wide; code 0 ends the text and 10 is the line feed.
      code = static_cast<unsigned>(g.code);
      fits = g.code <= kMaxUnicodeShape && code != 0 && code != 10;
    } else if (fits && ideographs) {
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
    if (fits) {
      codes[i].push_back(code);
    }
  }
  if (!options.unicode && !ideographs) {
    for (const SignShape& sign : kSignShapes) {
      if (const std::optional<std::size_t> g = signGlyph(lff, sign)) {
        codes[*g].push_back(sign.number);
      }
    }
  }
  // A dual-orientation font's vertical pitch depends on how far every glyph reaches
  // below the baseline, so that is found first.
  std::optional<VerticalFrame> vertical;
  if (options.dualOrientation) {
    double lowest = 0.0;
    std::vector<Diagnostic> unused;
    for (std::size_t i = 0; i < lff.glyphs.size(); ++i) {
      if (codes[i].empty()) {
        continue;
      }
      for (const LffPolyline& pl : resolveGlyph(lff, i, unused)) {
        for (const LffVertex& v : pl) {
          lowest = std::min(lowest, v.y * options.scale);
        }
      }
    }
    vertical =
        VerticalFrame{above, above + std::lround(-lowest) +
                                 std::max(0L, std::lround(lff.letterSpacing * options.scale))};
  }
  for (std::size_t i = 0; i < lff.glyphs.size(); ++i) {
    const LffGlyph& g = lff.glyphs[i];
    if (codes[i].empty()) {
      ++r.notEncodable;
      continue;
    }
    // Only a glyph's own code can be taken: each sign shape has one glyph.
    std::vector<unsigned> free;
    for (const unsigned code : codes[i]) {
      if (shapes.count(code) == 0) {
        free.push_back(code);
        continue;
      }
      r.diagnostics.push_back(
          {g.line, true,
           codePointName(g.code) + " maps to code " + shapeNumberToken(code) +
               ", already taken by an earlier glyph; " +
               (codes[i].size() > 1 ? "kept only as shape " + shapeNumberToken(codes[i].back())
                                    : std::string("left out"))});
    }
    if (free.empty()) {
      ++r.taken;
      continue;
    }
    const std::vector<LffPolyline> polylines = resolveGlyph(lff, i, r.diagnostics);
    double glyphMinY = minY;
    std::optional<std::vector<std::uint8_t>> shapeBytes =
        convertGlyph(polylines, options, lff.letterSpacing, lff.wordSpacing, glyphMinY,
                     vertical ? &*vertical : nullptr);
    if (!shapeBytes) {
      ++r.tooLong;
      r.diagnostics.push_back({g.line, true,
                               codePointName(g.code) + " needs more than " +
                                   std::to_string(kMaxDefBytes) + " shape bytes; left out"});
      continue;
    }
    minY = glyphMinY;
    std::string comment = codePointName(g.code);
    if (g.code > 0x20 && g.code != 0x7F && !(g.code >= 0x80 && g.code < 0xA0)) {
      comment += " " + utf8(g.code);
    }
    for (const unsigned code : free) {
      const SignShape* sign = nullptr;
      for (const SignShape& s : kSignShapes) {
        sign = code == s.number ? &s : sign;
      }
      char name[16];
      std::snprintf(name, sizeof name, "u%04x", static_cast<unsigned>(g.code));
      shapes[code] = Shape{code, sign != nullptr ? sign->name : name, *shapeBytes};
      r.shapeComments[code] =
          sign != nullptr ? std::string(sign->percentCode) + " (" + sign->name + "): " + comment
                          : comment;
    }
    ++r.imported;
  }

  if (r.imported == 0) {
    r.diagnostics.push_back(
        {0, false,
         "none of the " + std::to_string(r.glyphs) + " glyphs has a code in " +
             (options.unicode ? std::string("U+0001..U+FFFF") : options.encoding) +
             (options.unicode ? ""
              : ideographs    ? " (two bytes 0xA1..0xFE)"
                              : " (one byte)") +
             "; nothing to import"});
    result = std::move(r);
    return false;
  }
  if (!ideographs) {
    // A font whose file has no space glyph still needs one for byte 0x20.
    if (shapes.count(0x20) == 0) {
      double unused = 0.0;
      auto space = convertGlyph({}, options, lff.letterSpacing, lff.wordSpacing, unused,
                                vertical ? &*vertical : nullptr);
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
  const std::uint8_t modes = options.dualOrientation ? 2 : 0;
  font.unicode = options.unicode;
  if (options.unicode) {
    // Encoding 0 (Unicode), type 0 (may be embedded).
    font.shapes.push_back(Shape{
        0,
        fontName,
        {static_cast<std::uint8_t>(above), static_cast<std::uint8_t>(below), modes, 0, 0, 0}});
  } else {
    font.shapes.push_back(
        Shape{0,
              fontName,
              {static_cast<std::uint8_t>(above), static_cast<std::uint8_t>(below), modes, 0}});
  }
  for (auto& kv : shapes) {
    font.shapes.push_back(std::move(kv.second));
  }
  if (ideographs) {
    font.approxChars = static_cast<unsigned>(font.shapes.size() - 1);
    font.leadRanges.push_back({kFirstCodeByte, kLastCodeByte});
  }

  const std::size_t leftOut = r.notEncodable + r.taken + r.tooLong;
  const std::string kindText = ideographs        ? "an ideograph font"
                               : options.unicode ? "a text font numbered by Unicode"
                                                 : "a text font";
  r.summary = "imported " + std::to_string(r.imported) + " of " + std::to_string(r.glyphs) +
              " glyphs into " + kindText + (options.unicode ? "" : " (" + options.encoding + ")") +
              (options.dualOrientation ? ", horizontal and vertical" : "") + "; left out " +
              std::to_string(leftOut) + ": " + std::to_string(r.notEncodable) +
              (options.unicode ? " outside U+0001..U+FFFF (or U+000A), "
               : ideographs    ? " not mapping into 0xA1..0xFE pairs, "
                               : " not encodable as one byte, ") +
              std::to_string(r.taken) + " on codes already taken, " + std::to_string(r.tooLong) +
              " longer than " + std::to_string(kMaxDefBytes) + " bytes";
  if (!options.unicode && !ideographs) {
    std::string signs;
    for (const SignShape& sign : kSignShapes) {
      const std::optional<std::size_t> g = signGlyph(lff, sign);
      signs += std::string(signs.empty() ? "" : ", ") + sign.percentCode + " " +
               (g && font.find(sign.number) != nullptr ? codePointName(lff.glyphs[*g].code)
                                                       : std::string("none"));
    }
    r.summary += "; shapes 256..258 (" + signs + ")";
  }

  r.headerComments = {
      "Shape source made by qvshx import-lff from " +
          (options.sourceName.empty() ? std::string("LFF") : options.sourceName) +
          (lff.name.empty() ? "" : " (" + sanitizeName(lff.name) + ")"),
      options.unicode
          ? std::string("Unicode: text font numbered by code point (*UNIFONT)")
          : "Encoding " + options.encoding +
                (ideographs ? ": ideograph font keyed by two-byte codes" : ": text font"),
      "Scale: 1 LFF unit = " + shortNumberText(options.scale) +
          " shape units; capitals (9 LFF units) = above " + std::to_string(above),
      std::string("Arcs: ") + (options.arcs == ArcMode::kBulge ? "bulge arcs (codes 12 and 13)"
                                                               : "short line segments"),
      "Advance: glyph width + letter spacing " + shortNumberText(lff.letterSpacing) +
          "; empty glyphs " + shortNumberText(lff.wordSpacing) + " (LFF units)",
      r.summary};
  if (vertical) {
    r.headerComments.insert(
        r.headerComments.end() - 1,
        "Modes 2: guarded by code 14, each glyph starts at its top centre (above " +
            std::to_string(vertical->above) + ", over the middle of its ink) and ends " +
            std::to_string(vertical->pitch) + " units lower, at the next top centre");
  }

  std::vector<Diagnostic> check = checkFont(font);
  const bool ok = !hasErrors(check);
  r.diagnostics.insert(r.diagnostics.end(), check.begin(), check.end());
  result = std::move(r);
  return ok;
}

}  // namespace qvshx
