#include "lff_import.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "shp_source.h"
#include "text_encoding.h"
#include "text_util.h"

namespace qvshx {

namespace {

constexpr double kPi = 3.14159265358979323846;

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
  if (end == begin || !std::isfinite(v)) {
    return false;
  }
  pos += static_cast<std::size_t>(end - begin);
  value = v;
  return true;
}

// "x,y" or "x,y,A<b>" (the comma before the A is sometimes left out in the files).
bool parsePoint(const std::string& text, LffVertex& v) {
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

struct Pt {
  double x;
  double y;
};

// Shape bytes of one glyph. Positions are integers in shape units; every move is taken
// between rounded absolute positions, so rounding never accumulates along a glyph.
class Emitter {
 public:
  explicit Emitter(ArcMode mode) : mode_(mode) {}

  long x() const { return x_; }
  long y() const { return y_; }

  void command(std::uint8_t op) {
    flush();
    bytes_.push_back(op);
  }

  // A straight move to (tx, ty); moves longer than a displacement byte holds are split
  // into equal steps (their intermediate points lie on the line, up to rounding).
  void lineTo(long tx, long ty) {
    if (overflow_) {
      return;
    }
    const long dx = tx - x_;
    const long dy = ty - y_;
    if (dx == 0 && dy == 0) {
      return;
    }
    const long adx = std::labs(dx);
    const long ady = std::labs(dy);
    const long k = std::max((adx + 126) / 127, (ady + 126) / 127);
    const long x0 = x_;
    const long y0 = y_;
    for (long i = 1; i <= k && !overflow_; ++i) {
      const long nx = x0 + std::lround(static_cast<double>(i) * static_cast<double>(dx) /
                                       static_cast<double>(k));
      const long ny = y0 + std::lround(static_cast<double>(i) * static_cast<double>(dy) /
                                       static_cast<double>(k));
      step(static_cast<int>(nx - x_), static_cast<int>(ny - y_));
    }
  }

  // The arc of bulge `bulge` from s to e (exact positions in shape units; the pen stands
  // at s rounded) ending at e rounded.
  void arcTo(Pt s, Pt e, double bulge) {
    if (overflow_) {
      return;
    }
    const long ex = std::lround(e.x);
    const long ey = std::lround(e.y);
    const double cx = e.x - s.x;
    const double cy = e.y - s.y;
    const double chord = std::hypot(cx, cy);
    if (chord < 1e-9 || std::fabs(bulge) < 1e-9) {
      lineTo(ex, ey);
      return;
    }
    const double t = bulge;
    const double theta = 4.0 * std::atan(t);  // signed included angle
    const double f = (1.0 - t * t) / (4.0 * t);
    const Pt c{(s.x + e.x) / 2.0 - cy * f, (s.y + e.y) / 2.0 + cx * f};
    const double r = chord * (1.0 + t * t) / (4.0 * std::fabs(t));
    const double a0 = std::atan2(s.y - c.y, s.x - c.x);
    auto onArc = [&](double a) { return Pt{c.x + r * std::cos(a), c.y + r * std::sin(a)}; };

    if (mode_ == ArcMode::kBulge) {
      // Fewest pieces such that each is at most a semicircle and its chord fits the
      // displacement bytes; each piece's bulge is fitted to its rounded end points so
      // that the piece's midpoint stays on the true arc.
      const int first = std::max(1, static_cast<int>(std::ceil(std::fabs(theta) / kPi - 1e-9)));
      for (int n = first; n <= 64; ++n) {
        std::vector<std::array<int, 3>> pieces;
        if (fitArc(onArc, a0, theta, n, ex, ey, pieces)) {
          for (const auto& p : pieces) {
            if (p[2] == 0) {
              step(p[0], p[1]);
            } else {
              arcStep(p[0], p[1], p[2]);
            }
          }
          return;
        }
      }
    }
    // Short segments whose sagitta stays under a quarter unit.
    const double maxStep = r > 0.25 ? 2.0 * std::acos(1.0 - 0.25 / r) : kPi;
    const int n =
        std::min(64, std::max(1, static_cast<int>(std::ceil(std::fabs(theta) / maxStep))));
    for (int i = 1; i < n; ++i) {
      const Pt p = onArc(a0 + theta * i / n);
      lineTo(std::lround(p.x), std::lround(p.y));
    }
    lineTo(ex, ey);
  }

  std::vector<std::uint8_t> finish() {
    flush();
    bytes_.push_back(0);
    return std::move(bytes_);
  }

  // True once the glyph has passed the shape byte limit; the emitter then stops adding,
  // so that a hostile glyph costs no more than a full one.
  bool overflowed() const { return overflow_; }

 private:
  template <typename OnArc>
  bool fitArc(const OnArc& onArc, double a0, double theta, int n, long ex, long ey,
              std::vector<std::array<int, 3>>& pieces) const {
    long px = x_;
    long py = y_;
    for (int i = 1; i <= n; ++i) {
      long qx = ex;
      long qy = ey;
      if (i < n) {
        const Pt q = onArc(a0 + theta * i / n);
        qx = std::lround(q.x);
        qy = std::lround(q.y);
      }
      const long dx = qx - px;
      const long dy = qy - py;
      if (dx == 0 && dy == 0) {
        continue;
      }
      if (std::labs(dx) > 127 || std::labs(dy) > 127) {
        return false;
      }
      const Pt m = onArc(a0 + theta * (i - 0.5) / n);
      const double mx = m.x - (static_cast<double>(px) + static_cast<double>(qx)) / 2.0;
      const double my = m.y - (static_cast<double>(py) + static_cast<double>(qy)) / 2.0;
      const double d2 = static_cast<double>(dx * dx + dy * dy);
      // The arc midpoint lies at chord midpoint + (dy, -dx) * t / 2.
      double tt = 2.0 * (mx * static_cast<double>(dy) - my * static_cast<double>(dx)) / d2;
      if (std::fabs(tt) > 1.0 + 0.5 / 127.0) {
        if (d2 > 8.0) {
          return false;  // more than a semicircle: needs another piece
        }
        tt = tt > 0 ? 1.0 : -1.0;  // a chord of a unit or two: rounding noise
      }
      const long b = std::clamp(std::lround(127.0 * tt), -127L, 127L);
      pieces.push_back({static_cast<int>(dx), static_cast<int>(dy), static_cast<int>(b)});
      px = qx;
      py = qy;
    }
    return true;
  }

  // The vector byte for (dx, dy), or none: length 1..15 along one of the 16 directions.
  static std::optional<std::uint8_t> vectorByte(int dx, int dy) {
    static const int kUx2[16] = {2, 2, 2, 1, 0, -1, -2, -2, -2, -2, -2, -1, 0, 1, 2, 2};
    static const int kUy2[16] = {0, 1, 2, 2, 2, 2, 2, 1, 0, -1, -2, -2, -2, -2, -2, -1};
    for (int d = 0; d < 16; ++d) {
      const int ux = kUx2[d];
      const int uy = kUy2[d];
      const int num = ux != 0 ? 2 * dx : 2 * dy;
      const int den = ux != 0 ? ux : uy;
      if (num % den != 0) {
        continue;
      }
      const int len = num / den;
      if (len >= 1 && len <= 15 && len * ux == 2 * dx && len * uy == 2 * dy) {
        return static_cast<std::uint8_t>(len * 16 + d);
      }
    }
    return std::nullopt;
  }

  void step(int dx, int dy) {
    x_ += dx;
    y_ += dy;
    if (const auto v = vectorByte(dx, dy)) {
      flush();
      bytes_.push_back(*v);
    } else {
      flushArcs();
      moves_.push_back({dx, dy});
    }
    checkSize();
  }

  void arcStep(int dx, int dy, int b) {
    x_ += dx;
    y_ += dy;
    flushMoves();
    arcs_.push_back({dx, dy, b});
    checkSize();
  }

  // Bytes written so far plus the fewest the pending runs will take.
  void checkSize() {
    const std::size_t pending = bytes_.size() + 2 * moves_.size() + 3 * arcs_.size();
    if (pending > kMaxDefBytes) {
      overflow_ = true;
    }
  }

  static std::uint8_t byte(int v) {
    return static_cast<std::uint8_t>(static_cast<unsigned>(v) & 0xFFu);
  }

  // Runs of three or more moves take code 9 (2 bytes a move + 3), shorter ones code 8.
  void flushMoves() {
    if (moves_.size() >= 3) {
      bytes_.push_back(9);
      for (const auto& m : moves_) {
        bytes_.push_back(byte(m.first));
        bytes_.push_back(byte(m.second));
      }
      bytes_.push_back(0);
      bytes_.push_back(0);
    } else {
      for (const auto& m : moves_) {
        bytes_.push_back(8);
        bytes_.push_back(byte(m.first));
        bytes_.push_back(byte(m.second));
      }
    }
    moves_.clear();
  }

  // Likewise code 13 for runs of three or more arcs, code 12 for single ones.
  void flushArcs() {
    if (arcs_.size() >= 3) {
      bytes_.push_back(13);
      for (const auto& a : arcs_) {
        bytes_.push_back(byte(a[0]));
        bytes_.push_back(byte(a[1]));
        bytes_.push_back(byte(a[2]));
      }
      bytes_.push_back(0);
      bytes_.push_back(0);
    } else {
      for (const auto& a : arcs_) {
        bytes_.push_back(12);
        bytes_.push_back(byte(a[0]));
        bytes_.push_back(byte(a[1]));
        bytes_.push_back(byte(a[2]));
      }
    }
    arcs_.clear();
  }

  void flush() {
    flushMoves();
    flushArcs();
  }

  ArcMode mode_;
  bool overflow_ = false;
  long x_ = 0;
  long y_ = 0;
  std::vector<std::uint8_t> bytes_;
  std::vector<std::pair<int, int>> moves_;
  std::vector<std::array<int, 3>> arcs_;
};

// Largest x an arc of bulge b from s to e reaches.
double arcMaxX(Pt s, Pt e, double b) {
  double m = std::max(s.x, e.x);
  const double cx = e.x - s.x;
  const double cy = e.y - s.y;
  const double chord = std::hypot(cx, cy);
  if (chord < 1e-12 || std::fabs(b) < 1e-12) {
    return m;
  }
  const double theta = 4.0 * std::atan(b);
  const double f = (1.0 - b * b) / (4.0 * b);
  const double ccx = (s.x + e.x) / 2.0 - cy * f;
  const double ccy = (s.y + e.y) / 2.0 + cx * f;
  const double r = chord * (1.0 + b * b) / (4.0 * std::fabs(b));
  const double a0 = std::atan2(s.y - ccy, s.x - ccx);
  // Does the sweep pass angle 0, where the circle is rightmost?
  double toZero = theta > 0 ? -a0 : a0;
  toZero = std::fmod(toZero + 4.0 * kPi, 2.0 * kPi);
  if (toZero <= std::fabs(theta)) {
    m = std::max(m, ccx + r);
  }
  return m;
}

// The glyph's shape bytes; none when they would pass the shape byte limit.
std::optional<std::vector<std::uint8_t>> convertGlyph(const std::vector<LffPolyline>& polylines,
                                                      const ImportOptions& o, double letterSpacing,
                                                      double wordSpacing, double& minY) {
  const double s = o.scale;
  Emitter em(o.arcs);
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
      const Pt e{pl[k].x * s, pl[k].y * s};
      minY = std::min(minY, e.y);
      if (k == 0) {
        maxX = any ? std::max(maxX, e.x) : e.x;
        any = true;
        continue;
      }
      const Pt st{pl[k - 1].x * s, pl[k - 1].y * s};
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

std::string numberText(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// How far from the origin, along x or y, the arc of bulge b from s to e reaches (shape
// units). Up to a semicircle the arc stays within half its chord plus its sagitta of the
// chord's midpoint; beyond, within its circle, whose centre lies less than a radius from
// that midpoint. Arcs the emitter draws as lines add nothing to their end points.
double arcReach(Pt s, Pt e, double b) {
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
                           what + " is out of range: at scale " + numberText(scale) +
                               " a glyph reaches at most " + numberText(kMaxGlyphReach / scale) +
                               " LFF units"});
    return false;
  };
  if (!fits(lff.letterSpacing * scale)) {
    return report(lff.letterSpacingLine, "LetterSpacing " + numberText(lff.letterSpacing));
  }
  if (!fits(lff.wordSpacing * scale)) {
    return report(lff.wordSpacingLine, "WordSpacing " + numberText(lff.wordSpacing));
  }
  for (const LffGlyph& g : lff.glyphs) {
    for (const LffGlyph::Item& item : g.items) {
      const LffPolyline& pl = item.polyline;
      for (std::size_t k = 0; k < pl.size(); ++k) {
        const LffVertex& v = pl[k];
        const std::string point = numberText(v.x) + "," + numberText(v.y);
        if (!fits(v.x * scale) || !fits(v.y * scale)) {
          return report(item.line, "point " + point);
        }
        if (k > 0 && v.bulge != 0.0 &&
            !fits(arcReach({pl[k - 1].x * scale, pl[k - 1].y * scale}, {v.x * scale, v.y * scale},
                           v.bulge))) {
          return report(item.line, "the arc of bulge " + numberText(v.bulge) + " to " + point);
        }
      }
    }
  }
  return true;
}

}  // namespace

bool parseLff(const std::string& text, LffFont& font, std::vector<Diagnostic>& diagnostics) {
  LffFont f;
  bool ok = true;
  constexpr std::size_t kNoGlyph = static_cast<std::size_t>(-1);
  std::size_t current = kNoGlyph;
  bool skipping = false;  // inside a duplicate glyph, whose lines are ignored
  std::size_t start = 0;
  int lineNo = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      end = text.size();
    }
    const std::string line = trim(text.substr(start, end - start));
    start = end + 1;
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
      std::string code = close == std::string::npos ? std::string() : line.substr(1, close - 1);
      if (!code.empty() && code[0] == '#') {
        code.erase(0, 1);
      }
      std::uint32_t cp = 0;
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
    std::size_t from = 0;
    while (from <= line.size()) {
      std::size_t semi = line.find(';', from);
      if (semi == std::string::npos) {
        semi = line.size();
      }
      const std::string token = trim(line.substr(from, semi - from));
      from = semi + 1;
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
                             "scale " + numberText(options.scale) +
                                 " is out of range: capitals (9 LFF units) must come to 1..127 "
                                 "shape units"});
    result = std::move(r);
    return false;
  }
  if (!checkReach(lff, options.scale, r.diagnostics)) {
    result = std::move(r);
    return false;
  }
  const bool big = kind == EncodingKind::kDoubleByte;
  CodePointEncoder encoder(options.encoding);
  std::map<unsigned, Shape> shapes;
  double minY = 0.0;
  r.glyphs = lff.glyphs.size();
  for (std::size_t i = 0; i < lff.glyphs.size(); ++i) {
    const LffGlyph& g = lff.glyphs[i];
    std::string bytes;
    unsigned code = 0;
    bool fits = encoder.encode(g.code, bytes);
    if (fits && big) {
      fits = bytes.size() == 2;
      for (std::size_t k = 0; fits && k < 2; ++k) {
        const unsigned b = static_cast<unsigned char>(bytes[k]);
        fits = b >= kFirstLeadByte && b <= kLastLeadByte;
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
             (big ? " (two bytes 0xA1..0xFE)" : " (one byte)") + "; nothing to import"});
    result = std::move(r);
    return false;
  }
  if (!big) {
    // A font whose file has no space glyph still needs one for byte 0x20.
    if (shapes.count(0x20) == 0) {
      double unused = 0.0;
      auto space = convertGlyph({}, options, lff.letterSpacing, lff.wordSpacing, unused);
      if (!space) {
        r.diagnostics.push_back({lff.wordSpacingLine, false,
                                 "WordSpacing " + numberText(lff.wordSpacing) +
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
  font.kind = big ? FontKind::kBig : FontKind::kText;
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
  if (big) {
    font.approxChars = static_cast<unsigned>(font.shapes.size() - 1);
    font.leadRanges.push_back({kFirstLeadByte, kLastLeadByte});
  }

  const std::size_t leftOut = r.notEncodable + r.taken + r.tooLong;
  r.summary = "imported " + std::to_string(r.imported) + " of " + std::to_string(r.glyphs) +
              " glyphs into " + (big ? "an ideograph font" : "a text font") + " (" +
              options.encoding + "); left out " + std::to_string(leftOut) + ": " +
              std::to_string(r.notEncodable) +
              (big ? " not mapping into 0xA1..0xFE pairs, " : " not encodable as one byte, ") +
              std::to_string(r.taken) + " on codes already taken, " + std::to_string(r.tooLong) +
              " longer than " + std::to_string(kMaxDefBytes) + " bytes";

  r.headerComments = {
      "Shape source made by qvshx import-lff from " +
          (options.sourceName.empty() ? std::string("LFF") : options.sourceName) +
          (lff.name.empty() ? "" : " (" + sanitizeName(lff.name) + ")"),
      "Encoding " + options.encoding +
          (big ? ": ideograph font keyed by two-byte codes" : ": text font"),
      "Scale: 1 LFF unit = " + numberText(options.scale) +
          " shape units; capitals (9 LFF units) = above " + std::to_string(above),
      std::string("Arcs: ") + (options.arcs == ArcMode::kBulge ? "bulge arcs (codes 12 and 13)"
                                                               : "short line segments"),
      "Advance: glyph width + letter spacing " + numberText(lff.letterSpacing) + "; empty glyphs " +
          numberText(lff.wordSpacing) + " (LFF units)",
      r.summary};

  std::vector<Diagnostic> check = checkFont(font);
  const bool ok = !hasErrors(check);
  r.diagnostics.insert(r.diagnostics.end(), check.begin(), check.end());
  result = std::move(r);
  return ok;
}

}  // namespace qvshx
