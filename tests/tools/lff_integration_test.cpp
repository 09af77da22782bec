// Real stroke fonts through the whole chain: an LFF file from Debian's librecad-data is
// imported, written as shape source, compiled, loaded with the library's loaders, and
// every glyph is stroked with getLineStripe and compared with the LFF source.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lff_fonts.h"
#include "lff_import.h"
#include "program.h"
#include "rezarizede/shx.h"
#include "rezarizede/text_layout.h"
#include "shape_font.h"
#include "shp_source.h"
#include "shx_layout.h"
#include "support/shx_reference.h"
#include "text_util.h"

namespace {

using lfftest::compileSource;
using lfftest::importAndCompile;
using lfftest::kFontDir;
using lfftest::kScale;
constexpr double kSpacing = 3.0;  // LetterSpacing of the fonts below (LFF units)
constexpr double kWordSpacing = 6.75;
// Each LFF vertex is rounded to whole shape units, so it may move by half a unit in x
// and in y. Points between vertices (long moves split in steps, arcs cut into pieces
// whose ends are rounded too, bulges rounded to 1/127) may stray up to two such roundings
// from the exact stroke.
constexpr double kVertexTolerance = 0.75;
constexpr double kPathTolerance = 1.5;

struct P {
  double x;
  double y;
};

struct Vertex {
  double x;
  double y;
  double bulge;  // arc from the previous vertex
};
using Polyline = std::vector<Vertex>;

// A reader of its own, kept apart from the importer's, so that the comparison does not
// inherit the importer's reading of the files.
struct SourceFont {
  struct Item {
    Polyline line;
    std::uint32_t include = 0;
  };
  std::map<std::uint32_t, std::vector<Item>> glyphs;
  std::vector<std::uint32_t> order;
};

bool readSource(const std::string& path, SourceFont& font) {
  std::ifstream in(path);
  if (!in) {
    return false;
  }
  std::vector<SourceFont::Item>* glyph = nullptr;
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
      line.pop_back();
    }
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos || line[first] == '#') {
      continue;
    }
    line.erase(0, first);
    if (line[0] == '[') {
      glyph = nullptr;
      std::size_t pos = line[1] == '#' ? 2 : 1;
      char* end = nullptr;
      const unsigned long cp = std::strtoul(line.c_str() + pos, &end, 16);
      if (end != line.c_str() + pos && *end == ']' &&
          font.glyphs.count(static_cast<std::uint32_t>(cp)) == 0) {
        glyph = &font.glyphs[static_cast<std::uint32_t>(cp)];
        font.order.push_back(static_cast<std::uint32_t>(cp));
      }
      continue;
    }
    if (glyph == nullptr) {
      continue;
    }
    if (line[0] == 'C') {
      SourceFont::Item item;
      item.include = static_cast<std::uint32_t>(std::strtoul(line.c_str() + 1, nullptr, 16));
      glyph->push_back(item);
      continue;
    }
    SourceFont::Item item;
    std::stringstream points(line);
    for (std::string p; std::getline(points, p, ';');) {
      Vertex v{0, 0, 0};
      char* end = nullptr;
      v.x = std::strtod(p.c_str(), &end);
      if (end == p.c_str() || *end != ',') {
        continue;  // no y: the importer skips such a point too
      }
      const char* ys = end + 1;
      v.y = std::strtod(ys, &end);
      if (end == ys) {
        continue;
      }
      const char* a = std::strchr(end, 'A');
      if (a != nullptr && !item.line.empty()) {
        v.bulge = std::strtod(a + 1, nullptr);
      }
      item.line.push_back(v);
    }
    if (!item.line.empty()) {
      glyph->push_back(item);
    }
  }
  return true;
}

void resolve(const SourceFont& font, std::uint32_t cp, std::set<std::uint32_t>& path,
             std::vector<Polyline>& out) {
  const auto it = font.glyphs.find(cp);
  if (it == font.glyphs.end() || !path.insert(cp).second) {
    return;
  }
  for (const SourceFont::Item& item : it->second) {
    if (item.line.empty()) {
      resolve(font, item.include, path, out);
    } else {
      out.push_back(item.line);
    }
  }
  path.erase(cp);
}

// The code of a code point in an encoding, through iconv directly.
std::string encode(iconv_t cd, std::uint32_t cp) {
  char in[4] = {static_cast<char>(cp & 0xFF), static_cast<char>((cp >> 8) & 0xFF),
                static_cast<char>((cp >> 16) & 0xFF), static_cast<char>((cp >> 24) & 0xFF)};
  char out[16];
  char* ip = in;
  char* op = out;
  std::size_t il = 4;
  std::size_t ol = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1)) {
    return {};
  }
  return std::string(out, static_cast<std::size_t>(op - out));
}

// Arc of bulge b from a to c: centre, radius, start angle, signed sweep.
struct Arc {
  P centre;
  double r;
  double a0;
  double sweep;
};

Arc arcOf(P a, P c, double b) {
  const double dx = c.x - a.x;
  const double dy = c.y - a.y;
  const double chord = std::hypot(dx, dy);
  const double f = (1.0 - b * b) / (4.0 * b);
  const P centre{(a.x + c.x) / 2.0 - dy * f, (a.y + c.y) / 2.0 + dx * f};
  return {centre, chord * (1.0 + b * b) / (4.0 * std::fabs(b)),
          std::atan2(a.y - centre.y, a.x - centre.x), 4.0 * std::atan(b)};
}

double distance(P p, P q) { return std::hypot(p.x - q.x, p.y - q.y); }

// Distance from p to the stroke from a to c (straight, or an arc of bulge b).
double strokeDistance(P p, P a, P c, double b) {
  if (std::fabs(b) > 1e-9 && distance(a, c) > 1e-9) {
    const Arc arc = arcOf(a, c, b);
    const double pi = std::acos(-1.0);
    double rel = std::atan2(p.y - arc.centre.y, p.x - arc.centre.x) - arc.a0;
    rel = arc.sweep > 0 ? std::fmod(rel + 4 * pi, 2 * pi) : -std::fmod(-rel + 4 * pi, 2 * pi);
    if (std::fabs(rel) <= std::fabs(arc.sweep)) {
      return std::fabs(distance(p, arc.centre) - arc.r);
    }
    return std::min(distance(p, a), distance(p, c));
  }
  const double dx = c.x - a.x;
  const double dy = c.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
  t = std::min(1.0, std::max(0.0, t));
  return distance(p, {a.x + t * dx, a.y + t * dy});
}

// Checks one stroked polyline against its source polyline (in shape units): it starts at
// the first vertex, passes every vertex in order, and every point in between lies on the
// stroke it belongs to. Vertices that rounding merged may share a point.
struct Deviation {
  double vertex = 0.0;  // largest distance of a stroked vertex from its source vertex
  double path = 0.0;    // largest distance of a point between vertices from its stroke
};

bool matches(const Polyline& source, const std::vector<P>& stroked, Deviation& dev,
             std::string& why) {
  if (stroked.empty()) {
    why = "no points";
    return false;
  }
  auto vertex = [&](std::size_t k) { return P{source[k].x * kScale, source[k].y * kScale}; };
  dev.vertex = std::max(dev.vertex, distance(stroked[0], vertex(0)));
  if (distance(stroked[0], vertex(0)) > kVertexTolerance) {
    why = "starts " + std::to_string(distance(stroked[0], vertex(0))) +
          " units from the first vertex";
    return false;
  }
  std::size_t j = 0;
  for (std::size_t k = 1; k < source.size(); ++k) {
    const P a = vertex(k - 1);
    const P c = vertex(k);
    std::size_t i = j;
    while (distance(stroked[i], c) > kVertexTolerance) {
      if (++i >= stroked.size()) {
        why = "never reaches vertex " + std::to_string(k);
        return false;
      }
      const double d = strokeDistance(stroked[i], a, c, source[k].bulge);
      if (distance(stroked[i], c) > kVertexTolerance) {
        dev.path = std::max(dev.path, d);
      }
      if (d > kPathTolerance) {
        why = "point " + std::to_string(i) + " lies " + std::to_string(d) +
              " units off the stroke to vertex " + std::to_string(k);
        return false;
      }
    }
    dev.vertex = std::max(dev.vertex, distance(stroked[i], c));
    j = i;
  }
  for (std::size_t i = j + 1; i < stroked.size(); ++i) {
    if (distance(stroked[i], vertex(source.size() - 1)) > kVertexTolerance) {
      why = "point " + std::to_string(i) + " goes on past the last vertex";
      return false;
    }
  }
  return true;
}

// The advance the importer gives a glyph: its rightmost extent (arcs included) plus the
// letter spacing, or the word spacing when it draws nothing.
double expectedAdvance(const std::vector<Polyline>& lines) {
  bool any = false;
  double right = 0.0;
  for (const Polyline& l : lines) {
    for (std::size_t k = 0; k < l.size(); ++k) {
      right = any ? std::max(right, l[k].x) : l[k].x;
      any = true;
      if (k > 0 && std::fabs(l[k].bulge) > 1e-12) {
        const P a{l[k - 1].x, l[k - 1].y};
        const P c{l[k].x, l[k].y};
        const Arc arc = arcOf(a, c, l[k].bulge);
        // The circle's rightmost point, if the arc passes it (an angle of 0).
        if (strokeDistance({arc.centre.x + arc.r, arc.centre.y}, a, c, l[k].bulge) < 1e-9) {
          right = std::max(right, arc.centre.x + arc.r);
        }
      }
    }
  }
  return any ? (std::max(right, 0.0) + kSpacing) * kScale : kWordSpacing * kScale;
}

struct Tally {
  std::size_t glyphs = 0;
  std::size_t polylines = 0;
  std::size_t points = 0;
  std::size_t failures = 0;
  Deviation deviation;
};

// Strokes every glyph of `file` that has a code in `encoding` of the given length and
// compares it with the source.
Tally compareFont(const std::string& file, const std::string& encoding, bool ideographs) {
  Tally tally;
  SourceFont source;
  EXPECT_TRUE(readSource(kFontDir + file, source));
  const std::vector<std::uint8_t> font = importAndCompile(file, encoding);
  // getLineStripe draws only with both fonts loaded: the other one is a small stand-in.
  const std::vector<std::uint8_t> other =
      compileSource(ideographs ? lfftest::kStandInTextFont : lfftest::kStandInIdeographFont);
  const std::vector<std::uint8_t>& textFont = ideographs ? other : font;
  const std::vector<std::uint8_t>& ideographFont = ideographs ? font : other;
  QvGeShx shx;
  EXPECT_EQ(shx.SetTextFontFromBytes(textFont.data(), textFont.size()), 1);
  EXPECT_EQ(shx.SetIdeographFontFromBytes(ideographFont.data(), ideographFont.size()), 1);
  // Drawn at the font's height value (90, capitals of 9 LFF units), one output unit is
  // one shape unit.
  const float height = static_cast<float>(9.0 * kScale);

  iconv_t cd = iconv_open(encoding.c_str(), "UTF-32LE");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1)));
  std::set<std::string> taken;
  for (const std::uint32_t cp : source.order) {
    const std::string code = encode(cd, cp);
    bool fits = code.size() == (ideographs ? 2u : 1u);
    for (const char c : code) {
      const unsigned b = static_cast<unsigned char>(c);
      fits = fits && (ideographs ? (b >= 0xA1 && b <= 0xFE) : (b != 0 && b != 10));
    }
    if (!fits || !taken.insert(code).second) {
      continue;
    }
    std::vector<Polyline> lines;
    std::set<std::uint32_t> path;
    resolve(source, cp, path, lines);

    std::vector<int> starts;
    std::vector<QvGePoint> points;
    shx.getLineStripe(code.c_str(), height, 1.0f, starts, points, false);
    ++tally.glyphs;
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
    if (starts.size() != lines.size()) {
      ADD_FAILURE() << file << " " << name << ": " << starts.size() << " polylines stroked, "
                    << lines.size() << " in the source";
      ++tally.failures;
      continue;
    }
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const std::size_t first = static_cast<std::size_t>(starts[k]);
      const std::size_t last =
          k + 1 < starts.size() ? static_cast<std::size_t>(starts[k + 1]) : points.size();
      std::vector<P> stroked;
      for (std::size_t i = first; i < last; ++i) {
        stroked.push_back({points[i].x, points[i].y});
      }
      std::string why;
      if (!matches(lines[k], stroked, tally.deviation, why)) {
        ADD_FAILURE() << file << " " << name << " polyline " << k << ": " << why;
        ++tally.failures;
      }
      ++tally.polylines;
      tally.points += stroked.size();
    }
    const float advance = ideographs ? shx.GetHzWidth(code.c_str(), height, 1.0f)
                                     : shx.GetTxtWidth(code.c_str(), height, 1.0f);
    // The first measurement of an ideograph is interpreted; later ones come from the
    // font's width cache and must give the same bits.
    if (ideographs && !testsupport::sameBits(shx.GetHzWidth(code.c_str(), height, 1.0f), advance)) {
      ADD_FAILURE() << file << " " << name << ": cached width differs from " << advance;
      ++tally.failures;
    }
    if (std::fabs(advance - expectedAdvance(lines)) > kVertexTolerance) {
      ADD_FAILURE() << file << " " << name << ": advance " << advance << ", expected "
                    << expectedAdvance(lines);
      ++tally.failures;
    }
    if (tally.failures > 20) {
      ADD_FAILURE() << "stopping after 20 mismatches";
      break;
    }
  }
  iconv_close(cd);

  // All glyphs in one line at scales that are not exactly representable: every point is
  // the float pen, as a plain float reference of the pen arithmetic computes it.
  std::string all;
  for (const std::string& code : taken) {
    all += code;
  }
  for (const float widthFactor : {0.7f, 1.3f}) {
    for (const bool flipY : {false, true}) {
      std::vector<int> starts;
      std::vector<QvGePoint> points;
      shx.getLineStripe(all.c_str(), 10.0f, widthFactor, starts, points, flipY);
      const testsupport::ExpectedStroke want =
          testsupport::referenceLine(shx, all, 10.0f, widthFactor, flipY);
      EXPECT_TRUE(want.modelled) << file;
      EXPECT_EQ(testsupport::compareWithReference(want, starts, points), "")
          << file << ", width factor " << widthFactor << ", flipY " << flipY;
    }
  }

  std::printf(
      "[ compared ] %s (%s): %zu glyphs, %zu polylines, %zu points; largest deviation %.3f units "
      "at a vertex, "
      "%.3f between vertices\n",
      file.c_str(), encoding.c_str(), tally.glyphs, tally.polylines, tally.points,
      tally.deviation.vertex, tally.deviation.path);
  return tally;
}

}  // namespace

TEST(LffIntegration, JapaneseIdeographFontStrokesLikeItsSource) {
  REQUIRE_LFF_FONT("kst32b.lff");
  const Tally t = compareFont("kst32b.lff", "EUC-JP", true);
  RecordProperty("glyphs_compared", static_cast<int>(t.glyphs));
  EXPECT_EQ(t.failures, 0u);
  EXPECT_GT(t.glyphs, 6000u);  // the font holds about 6,300 characters of JIS X 0208
}

TEST(LffIntegration, LatinTextFontsStrokeLikeTheirSource) {
  for (const char* file : {"romans.lff", "standard.lff"}) {
    REQUIRE_LFF_FONT(file);
    const Tally t = compareFont(file, "ISO-8859-1", false);
    RecordProperty(std::string(file) + "_glyphs_compared", static_cast<int>(t.glyphs));
    EXPECT_EQ(t.failures, 0u) << file;
    EXPECT_GT(t.glyphs, 100u) << file;
  }
}

namespace {

// Imports kFontDir/name.lff with the qvshx program and compiles it in dir; returns the
// compiled font's path.
std::string compiledWithTheProgram(const qvshx_test::TempDir& dir, const std::string& name,
                                   const std::string& encoding) {
  const std::string shp = dir / (name + ".shp");
  const std::string shx = dir / (name + ".shx");
  EXPECT_EQ(qvshx_test::qvshx(dir, "import-lff " + kFontDir + name + ".lff --encoding " + encoding +
                                       " -o '" + shp + "'")
                .status,
            0);
  EXPECT_EQ(qvshx_test::qvshx(dir, "compile '" + shp + "' -o '" + shx + "'").status, 0);
  return shx;
}

}  // namespace

// The text a user types, through the program: UTF-8 in, every character drawn by the
// font that has it, Latin-1 letters and signs from 0xA1 up included.
TEST(LffIntegration, TextComesOutAsTyped) {
  REQUIRE_PROGRAM();
  REQUIRE_LFF_FONT("romans.lff");
  qvshx_test::TempDir dir;
  std::string shx;
  ASSERT_NO_FATAL_FAILURE(shx = compiledWithTheProgram(dir, "romans", "ISO-8859-1"));
  const std::string typed =
      "\xC3\x87"
      "a va, 25\xC2\xB0"
      "C \xC2\xB1"
      "0.5";
  const qvshx_test::ProgramRun r =
      qvshx_test::qvshx(dir, "render --font '" + shx + "' --height 10 -o - '" + typed + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;

  // The same text as Latin-1 codes, laid out by the library's text layout, as the program
  // writes its points.
  const std::string latin1 =
      "\xC7"
      "a va, 25\xB0"
      "C \xB1"
      "0.5";
  std::vector<std::uint32_t> unsignedCodes;
  for (const char c : latin1) {
    unsignedCodes.push_back(static_cast<unsigned char>(c));
  }
  const std::vector<std::uint8_t> standIn = compileSource(lfftest::kStandInIdeographFont);
  QvGeShx shx2;
  ASSERT_EQ(shx2.SetTxtFont("", shx.c_str()), 1);
  ASSERT_EQ(shx2.SetIdeographFontFromBytes(standIn.data(), standIn.size()), 1);
  QvGeTextStyle style;
  style.height = 10.0;
  QvGeTextLayout laidOut;
  ASSERT_TRUE(laidOut.layoutCodes(shx2, unsignedCodes.data(), unsignedCodes.size(), style,
                                  QvGeTextPlacement()));
  const std::vector<int>& starts = laidOut.starts;
  const std::vector<QvGePoint>& points = laidOut.points;
  const auto written = [](double v) { return std::stod(qvshx::floatText(v)); };
  const qvshx_test::Polylines drawn = qvshx_test::readPolylines(r.out);
  ASSERT_EQ(drawn.size(), starts.size());
  for (std::size_t k = 0; k < starts.size(); ++k) {
    const std::size_t first = static_cast<std::size_t>(starts[k]);
    const std::size_t last =
        k + 1 < starts.size() ? static_cast<std::size_t>(starts[k + 1]) : points.size();
    ASSERT_EQ(drawn[k].size(), std::max<std::size_t>(last - first, 2)) << "polyline " << k;
    for (std::size_t i = first; i < last; ++i) {
      EXPECT_EQ(drawn[k][i - first].x, written(points[i].x));
      EXPECT_EQ(drawn[k][i - first].y, written(points[i].y));
    }
  }
}

// The ideograph specimen: a code chart of every glyph, small enough to open.
TEST(LffIntegration, IdeographSpecimenIsSmall) {
  REQUIRE_PROGRAM();
  REQUIRE_LFF_FONT("kst32b.lff");
  qvshx_test::TempDir dir;
  std::string shx;
  ASSERT_NO_FATAL_FAILURE(shx = compiledWithTheProgram(dir, "kst32b", "EUC-JP"));
  const std::string svg = dir / "kst32b.svg";
  const qvshx_test::ProgramRun r =
      qvshx_test::qvshx(dir, "specimen '" + shx + "' -o '" + svg + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string out = qvshx_test::slurp(svg);
  std::size_t cells = 0;
  for (std::size_t at = out.find(" U+"); at != std::string::npos; at = out.find(" U+", at + 1)) {
    ++cells;
  }
  EXPECT_GT(cells, 6000u);
  // A row of 94 cells for each lead byte. Glyph geometry written once however many cells
  // draw it, and positions as short numbers, keep the sheet below 1.5 MB.
  EXPECT_LT(out.size(), 1500000u) << out.size() << " bytes for " << cells << " glyphs";
  std::printf("[ specimen ] kst32b: %zu bytes, %zu labelled cells\n", out.size(), cells);
}
