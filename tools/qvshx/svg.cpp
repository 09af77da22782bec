#include "svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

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

// Shortest text that reads back as the same float: the points come from float
// positions, so nine significant digits carry them exactly.
std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

// Two decimals are plenty for a picture.
std::string num2(double v) {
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

std::string renderSvg(const Strokes& strokes, double height, bool yUp, const std::string& comment) {
  Box b = boxOf(strokes);
  if (b.empty()) {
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
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num2(vw * pixels) + "\" height=\"" +
         num2(vh * pixels) + "\" viewBox=\"" + num(vx) + " " + num(vy) + " " + num(vw) + " " +
         num(vh) + "\">\n";
  out += "<!-- " + escapeComment(comment) + " -->\n";
  out += "<rect x=\"" + num(vx) + "\" y=\"" + num(vy) + "\" width=\"" + num(vw) + "\" height=\"" +
         num(vh) + "\" fill=\"white\"/>\n";
  out += "<g fill=\"none\" stroke=\"black\" stroke-width=\"" + num2(height / 12.0) +
         "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"" +
         (yUp ? std::string(" transform=\"scale(1,-1)\"") : std::string()) + ">\n";
  for (std::size_t k = 0; k < strokes.starts.size(); ++k) {
    const auto [first, last] = range(strokes, k);
    if (first == last) {
      continue;
    }
    std::string pts;
    for (std::size_t i = first; i < last; ++i) {
      pts += (i > first ? " " : "") + num(strokes.points[i].x) + "," + num(strokes.points[i].y);
    }
    if (last - first == 1) {
      pts += " " + pts;
    }
    out += "<polyline points=\"" + pts + "\"/>\n";
  }
  out += "</g>\n</svg>\n";
  return out;
}

std::string specimenSvg(const std::string& title, const std::vector<SpecimenCell>& cells,
                        int columns, double height) {
  Box ink;
  double maxAdvance = 0.0;
  for (const SpecimenCell& c : cells) {
    const Box b = boxOf(c.strokes);
    if (!b.empty()) {
      ink.add(b.x0, b.y0);
      ink.add(b.x1, b.y1);
    }
    maxAdvance = std::max(maxAdvance, c.advance);
  }
  ink.add(0.0, 0.0);
  ink.add(0.0, height);
  ink.add(maxAdvance, 0.0);
  const double pad = 0.2 * height;
  const double label = 0.3 * height;
  const double cellW = ink.x1 - ink.x0 + 2.0 * pad;
  const double cellH = ink.y1 - ink.y0 + 2.0 * pad + label;
  const double titleH = 0.8 * height;
  const std::size_t cols = static_cast<std::size_t>(std::max(1, columns));
  const std::size_t rows = (cells.size() + cols - 1) / cols;
  const double width = static_cast<double>(cols) * cellW;
  const double total = titleH + static_cast<double>(std::max<std::size_t>(rows, 1)) * cellH;

  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num2(width * 48.0 / height) +
         "\" height=\"" + num2(total * 48.0 / height) + "\" viewBox=\"0 0 " + num2(width) + " " +
         num2(total) + "\">\n";
  out += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  out += "<text x=\"" + num2(pad) + "\" y=\"" + num2(0.6 * height) +
         "\" font-family=\"sans-serif\" font-size=\"" + num2(0.4 * height) + "\">" +
         escapeXml(title) + "</text>\n";
  const std::string labelStyle = "font-family=\"monospace\" font-size=\"" + num2(0.22 * height) +
                                 "\" text-anchor=\"middle\" fill=\"#555\"";
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const SpecimenCell& c = cells[i];
    const double cx = static_cast<double>(i % cols) * cellW;
    const double cy = titleH + static_cast<double>(i / cols) * cellH;
    // The glyph's origin: left of the common ink box, on the baseline below its top.
    const double ox = cx + pad - ink.x0;
    const double oy = cy + pad + ink.y1;
    out += "<g>\n<rect x=\"" + num2(cx) + "\" y=\"" + num2(cy) + "\" width=\"" + num2(cellW) +
           "\" height=\"" + num2(cellH) + "\" fill=\"none\" stroke=\"#ddd\" stroke-width=\"" +
           num2(0.01 * height) + "\"/>\n";
    out += "<line x1=\"" + num2(ox) + "\" y1=\"" + num2(oy) + "\" x2=\"" + num2(ox + c.advance) +
           "\" y2=\"" + num2(oy) + "\" stroke=\"#8bd\" stroke-width=\"" + num2(0.015 * height) +
           "\"/>\n";
    std::string d;
    for (std::size_t k = 0; k < c.strokes.starts.size(); ++k) {
      const auto [first, last] = range(c.strokes, k);
      for (std::size_t p = first; p < last; ++p) {
        d += (p == first ? "M" : " ") + num2(ox + c.strokes.points[p].x) + " " +
             num2(oy - c.strokes.points[p].y);
      }
      if (last - first == 1) {
        d += "l0 0";
      }
    }
    if (!d.empty()) {
      out += "<path d=\"" + d + "\" fill=\"none\" stroke=\"black\" stroke-width=\"" +
             num2(height / 16.0) + "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n";
    }
    out += "<text x=\"" + num2(cx + cellW / 2.0) + "\" y=\"" + num2(cy + cellH - 0.08 * height) +
           "\" " + labelStyle + ">" + escapeXml(c.label) + "</text>\n</g>\n";
  }
  out += "</svg>\n";
  return out;
}

}  // namespace qvshx
