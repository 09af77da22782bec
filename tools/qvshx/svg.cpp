#include "svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <utility>

#include "text_encoding.h"
#include "text_util.h"

namespace qvshx {

namespace {

struct Box {
  double x0 = std::numeric_limits<double>::infinity();
  double y0 = std::numeric_limits<double>::infinity();
  double x1 = -std::numeric_limits<double>::infinity();
  double y1 = -std::numeric_limits<double>::infinity();

  bool empty() const { return x0 > x1; }
  void add(double x, double y) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
};

Box boxOf(const Strokes& s) {
  Box b;
  for (const QvGePoint& p : s.points) {
    b.add(p.x, p.y);
  }
  return b;
}

// Two decimals are plenty for a picture in pixels.
std::string pixelText(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') {
    s.pop_back();
  }
  if (!s.empty() && s.back() == '.') {
    s.pop_back();
  }
  return s == "-0" ? "0" : s;
}

std::string escapeXml(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A comment may not contain "--".
std::string escapeComment(std::string text) {
  std::size_t at = 0;
  while ((at = text.find("--", at)) != std::string::npos) {
    text.replace(at, 2, "- -");
  }
  return text;
}

// The point range of polyline k.
std::pair<std::size_t, std::size_t> range(const Strokes& s, std::size_t k) {
  const std::size_t n = s.points.size();
  const auto clampIndex = [n](int i) {
    return std::min(n, static_cast<std::size_t>(std::max(i, 0)));
  };
  const std::size_t first = clampIndex(s.starts[k]);
  const std::size_t last = k + 1 < s.starts.size() ? clampIndex(s.starts[k + 1]) : n;
  return {first, std::max(first, last)};
}

}  // namespace

void SvgBox::add(double x, double y) {
  if (empty) {
    x0 = x1 = x;
    y0 = y1 = y;
    empty = false;
    return;
  }
  x0 = std::min(x0, x);
  y0 = std::min(y0, y);
  x1 = std::max(x1, x);
  y1 = std::max(y1, y);
}

std::string svgStart(const SvgBox& box, double height, bool yUp, const std::string& comment,
                     const std::string& style) {
  SvgBox b = box;
  if (b.empty) {
    b.add(0.0, 0.0);
    b.add(height, yUp ? height : -height);
  }
  // In SVG coordinates y points down: a y-up drawing spans -y1..-y0.
  const double top = yUp ? -b.y1 : b.y0;
  const double margin = 0.25 * height;
  const double vx = b.x0 - margin;
  const double vy = top - margin;
  const double vw = b.x1 - b.x0 + 2.0 * margin;
  const double vh = b.y1 - b.y0 + 2.0 * margin;
  const double pixels = 48.0 / height;  // text height of about 48 pixels
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + pixelText(vw * pixels) +
         "\" height=\"" + pixelText(vh * pixels) + "\" viewBox=\"" + floatText(vx) + " " +
         floatText(vy) + " " + floatText(vw) + " " + floatText(vh) + "\">\n";
  out += "<!-- " + escapeComment(printable(comment)) + " -->\n";
  if (!style.empty()) {
    out += "<style>" + style + "</style>\n";
  }
  out += "<rect x=\"" + floatText(vx) + "\" y=\"" + floatText(vy) + "\" width=\"" + floatText(vw) +
         "\" height=\"" + floatText(vh) + "\" fill=\"white\"/>\n";
  return out;
}

std::string svgStrokesStart(double height, bool yUp, const std::string& attributes) {
  return "<g" + attributes + " fill=\"none\" stroke=\"black\" stroke-width=\"" +
         shortNumberText(height / 12.0) + "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"" +
         (yUp ? std::string(" transform=\"scale(1,-1)\"") : std::string()) + ">\n";
}

namespace {

std::string pointList(const double* xy, std::size_t count) {
  std::string pts;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) {
      pts += ' ';
    }
    pts += floatText(xy[2 * i]);
    pts += ',';
    pts += floatText(xy[2 * i + 1]);
  }
  return pts;
}

}  // namespace

std::string svgPolyline(const double* xy, std::size_t count) {
  if (count == 0) {
    return std::string();
  }
  std::string pts = pointList(xy, count);
  if (count == 1) {
    pts += " " + pts;
  }
  return "<polyline points=\"" + pts + "\"/>\n";
}

std::string svgGuideStyle(double height) {
  const std::string thin = shortNumberText(height / 40.0);
  const std::string dash = shortNumberText(height / 8.0) + " " + shortNumberText(height / 16.0);
  return ".guides{fill:none;stroke-width:" + thin +
         "}"
         ".guide-ink-box{stroke:#2a8a3a}"
         ".guide-baseline{stroke:#2a5ad0}"
         ".guide-cap-line{stroke:#d07a2a;stroke-dasharray:" +
         dash +
         "}"
         ".guide-descender-line{stroke:#8a5a2a;stroke-dasharray:" +
         dash +
         "}"
         ".guide-first-point{stroke:#d02a2a}"
         ".guide-second-point{stroke:#a02ad0}";
}

std::string svgGuides(const std::vector<SvgGuide>& guides, double height, bool yUp) {
  std::vector<std::string> kinds;
  for (const SvgGuide& g : guides) {
    if (std::find(kinds.begin(), kinds.end(), g.kind) == kinds.end()) {
      kinds.push_back(g.kind);
    }
  }
  std::string out = std::string("<g class=\"guides\"") +
                    (yUp ? " transform=\"scale(1,-1)\"" : "") + ">\n";
  const double r = height / 8.0;
  for (const std::string& kind : kinds) {
    out += "<g class=\"" + escapeXml(kind) + "\">\n";
    for (const SvgGuide& g : guides) {
      if (g.kind != kind || g.xy.size() < 2) {
        continue;
      }
      const std::size_t n = g.xy.size() / 2;
      if (g.point) {
        const double x = g.xy[0];
        const double y = g.xy[1];
        out += "<circle cx=\"" + floatText(x) + "\" cy=\"" + floatText(y) + "\" r=\"" +
               floatText(r) + "\"/>\n";
        out += "<path d=\"M" + floatText(x - 1.5 * r) + " " + floatText(y) + "H" +
               floatText(x + 1.5 * r) + "M" + floatText(x) + " " + floatText(y - 1.5 * r) + "V" +
               floatText(y + 1.5 * r) + "\"/>\n";
      } else {
        out += std::string(g.closed ? "<polygon" : "<polyline") + " points=\"" +
               pointList(g.xy.data(), n) + "\"/>\n";
      }
    }
    out += "</g>\n";
  }
  out += "</g>\n";
  return out;
}

std::string renderSvg(const Strokes& strokes, double height, bool yUp, const std::string& comment) {
  SvgBox b;
  for (const QvGePoint& p : strokes.points) {
    b.add(p.x, p.y);
  }
  std::string out = svgStart(b, height, yUp, comment, std::string());
  out += svgStrokesStart(height, yUp);
  std::vector<double> xy;
  for (std::size_t k = 0; k < strokes.starts.size(); ++k) {
    const auto [first, last] = range(strokes, k);
    xy.clear();
    for (std::size_t i = first; i < last; ++i) {
      xy.push_back(strokes.points[i].x);
      xy.push_back(strokes.points[i].y);
    }
    out += svgPolyline(xy.data(), last - first);
  }
  out += svgStrokesEnd();
  out += svgEnd();
  return out;
}

namespace {

// Numbers of the specimen, in units of the glyph height: fixed point with as many
// decimals as keep a step under 1/500 of the height, written as short as SVG allows
// ("12.5", "-.5", "3").
class Ticks {
 public:
  explicit Ticks(double height) {
    const double wanted = height > 0.0 && std::isfinite(height) ? height / 500.0 : 1.0;
    while (decimals_ < 6 && 1.0 / scale_ > wanted) {
      ++decimals_;
      scale_ *= 10.0;
    }
  }

  // v in ticks; far-off or broken values (a malformed font) are clamped.
  long long of(double v) const {
    const double t = v * scale_;
    if (!(t > -1e15)) {
      return t != t ? 0 : -1000000000000000LL;
    }
    return t < 1e15 ? std::llround(t) : 1000000000000000LL;
  }

  std::string text(long long t) const {
    const bool negative = t < 0;
    unsigned long long u =
        negative ? 0ULL - static_cast<unsigned long long>(t) : static_cast<unsigned long long>(t);
    std::string digits = std::to_string(u);
    if (decimals_ > 0) {
      if (digits.size() <= static_cast<std::size_t>(decimals_)) {
        digits.insert(0, static_cast<std::size_t>(decimals_) + 1 - digits.size(), '0');
      }
      digits.insert(digits.size() - static_cast<std::size_t>(decimals_), ".");
      while (digits.back() == '0') {
        digits.pop_back();
      }
      if (digits.back() == '.') {
        digits.pop_back();
      }
      if (digits.size() > 1 && digits[0] == '0' && digits[1] == '.') {
        digits.erase(0, 1);
      }
    }
    return digits == "0" ? digits : (negative ? "-" : "") + digits;
  }

  std::string operator()(double v) const { return text(of(v)); }

 private:
  int decimals_ = 0;
  double scale_ = 1.0;
};

// SVG path data as short as it can be written: a command letter only where the command
// changes, no blank before a minus sign, h and v for level and upright moves.
class PathData {
 public:
  void add(char command, const std::string& a, const std::string* b = nullptr) {
    if (command != current_) {
      d_ += command;
    } else if (a[0] != '-') {
      d_ += ' ';
    }
    d_ += a;
    if (b != nullptr) {
      if ((*b)[0] != '-') {
        d_ += ' ';
      }
      d_ += *b;
    }
    // The pairs after a move draw lines.
    current_ = command == 'm' ? 'l' : command;
  }
  const std::string& text() const { return d_; }

 private:
  std::string d_;
  char current_ = 0;
};

// A glyph's path with its first point relative to the glyph's origin and everything
// after it relative to the point before, so that the same glyph gives the same text in
// every cell. y is turned down.
struct GlyphPath {
  long long x = 0;  // first point, in ticks from the origin
  long long y = 0;
  std::string rest;
  bool empty() const { return rest.empty(); }
};

// A polyline that starts where the one before ended goes on from there: with round caps
// and joins the picture is the same, and fonts drawn stroke by stroke (imported LFF
// fonts) give much shorter paths.
GlyphPath glyphPath(const Strokes& s, const Ticks& ticks) {
  GlyphPath g;
  PathData d;
  long long px = 0;
  long long py = 0;
  bool first = true;
  for (std::size_t k = 0; k < s.starts.size(); ++k) {
    const auto [from, to] = range(s, k);
    bool drawn = false;  // this polyline has a visible segment
    for (std::size_t i = from; i < to; ++i) {
      const long long x = ticks.of(s.points[i].x);
      const long long y = ticks.of(-s.points[i].y);
      const std::string dx = ticks.text(x - px);
      const std::string dy = ticks.text(y - py);
      if (first) {
        g.x = x;
        g.y = y;
        first = false;
      } else if (i == from) {
        if (x != px || y != py) {
          d.add('m', dx, &dy);
        }
      } else if (y == py && x != px) {
        d.add('h', dx);
        drawn = true;
      } else if (x == px && y != py) {
        d.add('v', dy);
        drawn = true;
      } else if (x != px) {
        d.add('l', dx, &dy);
        drawn = true;
      }
      px = x;
      py = y;
    }
    if (to > from && !drawn) {
      static const std::string kZero = "0";
      d.add('l', kZero, &kZero);  // a dot
    }
  }
  g.rest = d.text();
  return g;
}

}  // namespace

std::string specimenSvg(const std::string& title, const std::vector<std::string>& columnLabels,
                        const std::vector<SpecimenRow>& rows, double height) {
  const Ticks t(height);
  Box ink;
  double maxAdvance = 0.0;
  std::size_t longestLabel = 1;
  for (const SpecimenRow& row : rows) {
    for (const SpecimenCell& c : row.cells) {
      const Box b = boxOf(c.strokes);
      if (!b.empty()) {
        ink.add(b.x0, b.y0);
        ink.add(b.x1, b.y1);
      }
      maxAdvance = std::max(maxAdvance, c.advance);
      longestLabel = std::max(longestLabel, c.label.size());
    }
  }
  ink.add(0.0, 0.0);
  ink.add(0.0, height);
  ink.add(std::min(maxAdvance, 4.0 * height), 0.0);
  // A broken font may draw far off; the cells stay a sensible size all the same.
  ink.x0 = std::max(ink.x0, -2.0 * height);
  ink.y0 = std::max(ink.y0, -2.0 * height);
  ink.x1 = std::min(ink.x1, 4.0 * height);
  ink.y1 = std::min(ink.y1, 3.0 * height);

  // The layout in whole steps of about a fiftieth of the height (a power of ten), so
  // that the positions of thousands of cells are short numbers.
  const double step = std::pow(10.0, std::floor(std::log10(height / 50.0)));
  const auto up = [step](double v) { return std::ceil(v / step - 1e-9) * step; };
  ink.x0 = -up(-ink.x0);
  ink.y0 = -up(-ink.y0);
  ink.x1 = up(ink.x1);
  ink.y1 = up(ink.y1);
  const double pad = up(0.2 * height);
  // An even number of steps wide, so that the cells' middles are whole steps too.
  const double cellW = 2.0 * up((ink.x1 - ink.x0 + 2.0 * pad) / 2.0);
  // Labels in a monospace font, about 0.6 em a character, filling at most 90% of a cell.
  const double labelSize =
      std::min(0.16 * height, 0.9 * cellW / (0.6 * static_cast<double>(longestLabel)));
  const double labelH = up(1.6 * labelSize);
  const double cellH = ink.y1 - ink.y0 + 2.0 * pad + labelH;
  const double headSize = 0.25 * height;
  const double titleH = up(0.8 * height);
  const double gx = up(1.5 * height);  // left of the grid: the row labels
  const double gy = titleH + up(0.5 * height);
  const std::size_t cols = std::max<std::size_t>(columnLabels.size(), 1);
  const double gridW = static_cast<double>(cols) * cellW;
  const double gridH = static_cast<double>(rows.size()) * cellH;
  const double width = gx + gridW + pad;
  const double total = gy + gridH + pad;

  // Glyph paths, and which of them more than one cell draws.
  std::vector<std::vector<GlyphPath>> paths(rows.size());
  std::map<std::string, int> uses;
  auto local = [&](const GlyphPath& g) { return "M" + t.text(g.x) + " " + t.text(g.y) + g.rest; };
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (const SpecimenCell& c : rows[r].cells) {
      paths[r].push_back(glyphPath(c.strokes, t));
      if (!paths[r].back().empty()) {
        ++uses[local(paths[r].back())];
      }
    }
  }

  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out +=
      "<svg xmlns=\"http://www.w3.org/2000/svg\" "
      "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"" +
      pixelText(width * 48.0 / height) + "\" height=\"" + pixelText(total * 48.0 / height) +
      "\" viewBox=\"0 0 " + t(width) + " " + t(total) + "\">\n";
  out += "<style>text{font-family:monospace;fill:#555;font-size:" + t(labelSize) +
         "px}.t{font-family:sans-serif;fill:#000;font-size:" + t(0.4 * height) +
         "px}.h{font-size:" + t(headSize) +
         "px;fill:#000}.c{text-anchor:middle}"
         ".g{fill:none;stroke:#000;stroke-width:" +
         shortNumberText(height / 16.0) + ";stroke-linecap:round;stroke-linejoin:round}</style>\n";
  out += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  out += "<text class=\"t\" x=\"" + t(pad) + "\" y=\"" + t(0.6 * height) + "\">" +
         escapeXml(printable(title)) + "</text>\n";

  // The grid: a frame for every cell, empty ones included.
  std::string grid;
  for (std::size_t r = 0; r <= rows.size(); ++r) {
    grid += "M" + t(gx) + " " + t(gy + static_cast<double>(r) * cellH) + "h" + t(gridW);
  }
  for (std::size_t c = 0; c <= cols; ++c) {
    grid += "M" + t(gx + static_cast<double>(c) * cellW) + " " + t(gy) + "v" + t(gridH);
  }
  out += "<path d=\"" + grid + "\" fill=\"none\" stroke=\"#ccc\" stroke-width=\"" +
         shortNumberText(0.01 * height) + "\"/>\n";

  // Column and row labels.
  out += "<g class=\"c\">\n";
  for (std::size_t c = 0; c < columnLabels.size(); ++c) {
    out += "<text class=\"h\" x=\"" + t(gx + (static_cast<double>(c) + 0.5) * cellW) + "\" y=\"" +
           t(gy - 0.15 * height) + "\">" + escapeXml(columnLabels[c]) + "</text>\n";
  }
  out += "</g>\n";
  for (std::size_t r = 0; r < rows.size(); ++r) {
    out += "<text class=\"h\" x=\"" + t(pad) + "\" y=\"" +
           t(gy + (static_cast<double>(r) + 0.5) * cellH) + "\">" + escapeXml(rows[r].label) +
           "</text>\n";
  }

  // Where each cell's glyph origin lies: left of the common ink box, on the baseline
  // below its top.
  auto origin = [&](std::size_t r, const SpecimenCell& c) {
    const double cx = gx + static_cast<double>(c.column) * cellW;
    const double cy = gy + static_cast<double>(r) * cellH;
    return std::pair<double, double>{cx + pad - ink.x0, cy + pad + ink.y1};
  };

  std::string baselines;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (const SpecimenCell& c : rows[r].cells) {
      const auto [ox, oy] = origin(r, c);
      baselines += "M" + t(ox) + " " + t(oy) + "h" + t(std::min(c.advance, 4.0 * height));
    }
  }
  out += "<path d=\"" + baselines + "\" fill=\"none\" stroke=\"#8bd\" stroke-width=\"" +
         shortNumberText(0.015 * height) + "\"/>\n";

  std::map<std::string, std::string> shared;
  std::string defs;
  for (const auto& [d, n] : uses) {
    if (n > 1) {
      const std::string id = "s" + std::to_string(shared.size());
      shared[d] = id;
      defs += "<path id=\"" + id + "\" d=\"" + d + "\"/>\n";
    }
  }
  out += "<g class=\"g\">\n";
  if (!defs.empty()) {
    out += "<defs>\n" + defs + "</defs>\n";
  }
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t i = 0; i < rows[r].cells.size(); ++i) {
      const GlyphPath& g = paths[r][i];
      if (g.empty()) {
        continue;
      }
      const auto [ox, oy] = origin(r, rows[r].cells[i]);
      const long long x = t.of(ox);
      const long long y = t.of(oy);
      const auto it = shared.find(local(g));
      if (it != shared.end()) {
        out += "<use xlink:href=\"#" + it->second + "\" x=\"" + t.text(x) + "\" y=\"" + t.text(y) +
               "\"/>\n";
      } else {
        out += "<path d=\"M" + t.text(x + g.x) + " " + t.text(y + g.y) + g.rest + "\"/>\n";
      }
    }
  }
  out += "</g>\n<g class=\"c\">\n";
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (const SpecimenCell& c : rows[r].cells) {
      const double cx = gx + (static_cast<double>(c.column) + 0.5) * cellW;
      const double cy = gy + static_cast<double>(r + 1) * cellH - 0.5 * labelH;
      out += "<text x=\"" + t(cx) + "\" y=\"" + t(cy) + "\">" + escapeXml(c.label) + "</text>\n";
    }
  }
  out += "</g>\n</svg>\n";
  return out;
}

}  // namespace qvshx
