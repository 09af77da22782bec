/*
 * Reads LFF stroke-font text line by line into an LffFont. Lines starting with '#' set the name
 * (the first one is kept) and non-negative letter and word spacing, together with their line
 * numbers. A '[code]' line opens a glyph, and the lines after it add includes ('C' plus hex) or
 * polylines of semicolon-separated points. Glyphs keep their file order, and an index maps each
 * code point to its position. resolveGlyph then expands a glyph's includes depth first into plain
 * polylines. Most faults only add warning diagnostics; only strokes outside a glyph and unreadable
 * lines make parseLff return false.
 */
#include "lff_parse.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "text_encoding.h"
#include "text_util.h"

namespace qvshx {

namespace {

// Accepts one to six hex digits, so the largest value is 0xFFFFFF and the uint32 cannot overflow;
// range checks against code points are left to the callers.
bool parseHex(const std::string& s, std::uint32_t& value) {
  if (s.empty() || s.size() > 6) {
    return false;
  }
  std::uint32_t v = 0;
  for (const char c : s) {
    if (std::isxdigit(static_cast<unsigned char>(c)) == 0) {
      return false;
    }
    const int d = std::isdigit(static_cast<unsigned char>(c)) != 0
                      ? c - '0'
                      : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
    v = v * 16 + static_cast<std::uint32_t>(d);
  }
  value = v;
  return true;
}

// Reads a number at s[pos] (strtod syntax, which also takes "6." and ".41").
bool readNumber(const std::string& s, std::size_t& pos, double& value) {
  while (pos < s.size() && s[pos] == ' ') {
    ++pos;
  }
  const char* begin = s.c_str() + pos;
  char* end = nullptr;
  const double v = std::strtod(begin, &end);
  // strtod also reads "inf" and "nan", and this rejects them, so every stored coordinate, bulge
  // and spacing is finite.
  if (end == begin || !std::isfinite(v)) {
    return false;
  }
  pos += static_cast<std::size_t>(end - begin);
  value = v;
  return true;
}

// "x,y" or "x,y,A<b>" (the comma before the A is sometimes left out in the files).
bool parsePoint(const std::string& text, LffVertex& v) {
  // For example, "3,4A0.5" gives x 3, y 4 and bulge 0.5, while "3,4 0.5" fails because leftover
  // text must be blank.
  std::size_t pos = 0;
  if (!readNumber(text, pos, v.x)) {
    return false;
  }
  while (pos < text.size() && text[pos] == ' ') {
    ++pos;
  }
  if (pos >= text.size() || text[pos] != ',') {
    return false;
  }
  ++pos;
  if (!readNumber(text, pos, v.y)) {
    return false;
  }
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == ',')) {
    ++pos;
  }
  if (pos < text.size() && (text[pos] == 'A' || text[pos] == 'a')) {
    ++pos;
    if (!readNumber(text, pos, v.bulge)) {
      return false;
    }
  }
  while (pos < text.size() && text[pos] == ' ') {
    ++pos;
  }
  return pos == text.size();
}

// path holds the code points of the include chain from the outer glyph down to this one, so a
// cycle is caught as soon as it closes. A glyph that includes the same other glyph twice is still
// expanded twice, because each code is popped again on return.
void resolveInto(const LffFont& font, std::size_t glyph, std::vector<std::uint32_t>& path,
                 std::vector<LffPolyline>& out, std::vector<Diagnostic>& diagnostics) {
  const LffGlyph& g = font.glyphs[glyph];
  path.push_back(g.code);
  for (const LffGlyph::Item& item : g.items) {
    if (!item.isInclude) {
      out.push_back(item.polyline);
      continue;
    }
    const auto it = font.index.find(item.include);
    if (it == font.index.end()) {
      diagnostics.push_back({item.line, true,
                             codePointName(g.code) + " includes " + codePointName(item.include) +
                                 ", which the font does not define; left out"});
      continue;
    }
    // For example, if A includes B and B includes A, then inside B the path is [A, B], so B's
    // include of A is dropped with a warning instead of recursing forever.
    if (std::find(path.begin(), path.end(), item.include) != path.end()) {
      diagnostics.push_back({item.line, true,
                             codePointName(g.code) + " includes " + codePointName(item.include) +
                                 ", which includes it back; left out"});
      continue;
    }
    resolveInto(font, it->second, path, out, diagnostics);
  }
  path.pop_back();
}

}  // namespace

bool parseLff(const std::string& text, LffFont& font, std::vector<Diagnostic>& diagnostics) {
  LffFont f;
  bool ok = true;
  constexpr std::size_t kNoGlyph = static_cast<std::size_t>(-1);
  std::size_t current = kNoGlyph;
  // After a bad or repeated header, skipping stays set until the next valid header, so that
  // glyph's strokes are neither kept nor reported as lying outside a glyph.
  bool skipping = false;  // inside a duplicate glyph, whose lines are ignored
  int lineNo = 0;
  for (const std::string& rawLine : splitLines(text)) {
    const std::string line = trim(rawLine);
    ++lineNo;
    if (line.empty()) {
      continue;
    }
    if (line[0] == '#') {
      const std::size_t colon = line.find(':');
      if (colon != std::string::npos) {
        const std::string key = trim(line.substr(1, colon - 1));
        const std::string value = trim(line.substr(colon + 1));
        double v = 0.0;
        std::size_t pos = 0;
        if (key == "Name" && f.name.empty()) {
          f.name = value;
        } else if ((key == "LetterSpacing" || key == "WordSpacing") && readNumber(value, pos, v) &&
                   v >= 0.0) {
          const bool letter = key == "LetterSpacing";
          (letter ? f.letterSpacing : f.wordSpacing) = v;
          (letter ? f.letterSpacingLine : f.wordSpacingLine) = lineNo;
        }
      }
      continue;
    }
    if (line[0] == '[') {
      const std::size_t close = line.find(']');
      // A header with no closing bracket leaves the code empty, which parseHex rejects, so it is
      // reported like any other malformed header.
      std::string code = close == std::string::npos ? std::string() : line.substr(1, close - 1);
      if (!code.empty() && code[0] == '#') {
        code.erase(0, 1);
      }
      std::uint32_t cp = 0;
      // Codes above 0x10FFFF are not Unicode code points, even though six hex digits can spell
      // them.
      if (!parseHex(code, cp) || cp > 0x10FFFF) {
        diagnostics.push_back(
            {lineNo, true,
             "glyph header '" + line + "' is not [XXXX] with a hex code point; glyph left out"});
        current = kNoGlyph;
        skipping = true;
        continue;
      }
      if (f.index.count(cp) != 0) {
        diagnostics.push_back(
            {lineNo, true,
             "glyph " + codePointName(cp) + " is defined again; the first one is kept"});
        current = kNoGlyph;
        skipping = true;
        continue;
      }
      skipping = false;
      // The index entry is set before the push, so it holds the new glyph's position in f.glyphs.
      f.index[cp] = f.glyphs.size();
      current = f.glyphs.size();
      f.glyphs.push_back(LffGlyph{cp, lineNo, {}});
      continue;
    }
    if (skipping) {
      continue;
    }
    if (current == kNoGlyph) {
      diagnostics.push_back({lineNo, false, "strokes outside a glyph (no [XXXX] header above)"});
      ok = false;
      continue;
    }
    LffGlyph& g = f.glyphs[current];
    std::uint32_t include = 0;
    // A 'C' line that is not pure hex falls through to the point parser, which then reports it as
    // neither a polyline nor an include.
    if (line[0] == 'C' && parseHex(line.substr(1), include)) {
      LffGlyph::Item item;
      item.isInclude = true;
      item.include = include;
      item.line = lineNo;
      g.items.push_back(std::move(item));
      continue;
    }
    LffGlyph::Item item;
    item.line = lineNo;
    for (const std::string& token : splitTrimmed(line, ';')) {
      if (token.empty()) {
        continue;
      }
      LffVertex v;
      if (!parsePoint(token, v)) {
        diagnostics.push_back(
            {lineNo, true, "point '" + token + "' is not x,y or x,y,A<bulge>; skipped"});
        continue;
      }
      if (item.polyline.empty()) {
        // A bulge describes the arc arriving at a vertex from the one before it, so the first
        // vertex of a polyline cannot carry one.
        v.bulge = 0.0;  // nothing to arc from
      }
      item.polyline.push_back(v);
    }
    if (item.polyline.empty()) {
      diagnostics.push_back({lineNo, false, "'" + line + "' is neither a polyline nor an include"});
      ok = false;
      continue;
    }
    g.items.push_back(std::move(item));
  }
  // The font is handed over even when ok is false, so callers receive every glyph that could be
  // read.
  font = std::move(f);
  return ok;
}

std::vector<LffPolyline> resolveGlyph(const LffFont& font, std::size_t glyph,
                                      std::vector<Diagnostic>& diagnostics) {
  std::vector<LffPolyline> out;
  std::vector<std::uint32_t> path;
  resolveInto(font, glyph, path, out, diagnostics);
  return out;
}

}  // namespace qvshx
