// qvshx render, measure and specimen: fonts compiled from the fixtures, loaded and drawn
// by the library, read back from the program's output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "program.h"

using namespace qvshx_test;

namespace {

struct Pt {
  double x;
  double y;
};
using Polylines = std::vector<std::vector<Pt>>;

// The text of every attribute `name="..."` in an SVG, in file order.
std::vector<std::string> attributes(const std::string& svg, const std::string& name) {
  std::vector<std::string> out;
  const std::string key = name + "=\"";
  for (std::size_t at = svg.find(key); at != std::string::npos; at = svg.find(key, at)) {
    at += key.size();
    const std::size_t end = svg.find('"', at);
    out.push_back(svg.substr(at, end - at));
  }
  return out;
}

// The points of every <polyline> of an SVG, in file order.
Polylines readPolylines(const std::string& svg) {
  Polylines out;
  for (std::string list : attributes(svg, "points")) {
    std::replace(list.begin(), list.end(), ',', ' ');
    std::istringstream in(list);
    std::vector<Pt> pts;
    for (Pt p{0, 0}; in >> p.x >> p.y;) {
      pts.push_back(p);
    }
    out.push_back(pts);
  }
  return out;
}

void expectPolylines(const Polylines& got, const Polylines& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) {
    ASSERT_EQ(got[k].size(), want[k].size()) << "polyline " << k;
    for (std::size_t i = 0; i < want[k].size(); ++i) {
      EXPECT_NEAR(got[k][i].x, want[k][i].x, 1e-5) << "polyline " << k << " point " << i;
      EXPECT_NEAR(got[k][i].y, want[k][i].y, 1e-5) << "polyline " << k << " point " << i;
    }
  }
}

std::vector<double> viewBox(const std::string& svg) {
  std::vector<double> v;
  const std::vector<std::string> boxes = attributes(svg, "viewBox");
  if (!boxes.empty()) {
    std::istringstream in(boxes.front());
    for (double d = 0; in >> d;) {
      v.push_back(d);
    }
  }
  return v;
}

// Compiles a fixture into the scratch directory.
std::string compiled(const TempDir& dir, const std::string& name) {
  const std::string out = dir / (name + ".shx");
  const ProgramRun r = qvshx(dir, "compile '" + fixture(name + ".shp") + "' -o '" + out + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  return out;
}

}  // namespace

TEST(QvshxRender, PolylinesOfTheTextAreWrittenYUp) {
  REQUIRE_PROGRAM();
  TempDir dir;
  const std::string font = compiled(dir, "render");
  const std::string svg = dir / "ab.svg";
  // The text comes from standard input; its final newline is not drawn, the one between
  // the lines is a line feed (x back to 0, y down by 5/3 of the height).
  const ProgramRun r =
      qvshx(dir, "render --font '" + font + "' --height 10 -o '" + svg + "'", "AB\nA\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string out = slurp(svg);
  const double lf = -50.0 / 3.0;
  expectPolylines(readPolylines(out), {{{0, 0}, {3, 10}, {6, 0}},
                                       {{1, 4}, {5, 4}},
                                       {{8, 0}, {8, 10}, {12, 10}, {12, 0}},
                                       {{0, lf}, {3, lf + 10}, {6, lf}},
                                       {{1, lf + 4}, {5, lf + 4}}});
  EXPECT_NE(out.find("transform=\"scale(1,-1)\""), std::string::npos);
  // The viewBox holds every point once y is turned down.
  const std::vector<double> box = viewBox(out);
  ASSERT_EQ(box.size(), 4u);
  EXPECT_LT(box[0], 0.0);
  EXPECT_GT(box[0] + box[2], 12.0);
  EXPECT_LT(box[1], -10.0);
  EXPECT_GT(box[1] + box[3], -lf);
}

TEST(QvshxRender, MixedTextScalesEachFontByItsOwnHeight) {
  REQUIRE_PROGRAM();
  TempDir dir;
  const std::string txt = compiled(dir, "render");
  const std::string hz = compiled(dir, "ideographs");
  const std::string svg = dir / "mixed.svg";
  const std::string args =
      "--font '" + txt + "' --bigfont '" + hz + "' --height 10 --width-factor 2 --encoding EUC-JP";
  // "A" then HIRAGANA A (0xA4A2 in EUC-JP): the text font at x scale 2, y scale 1; the
  // ideograph font (height 16) at 1.25 and 0.625, from where A left the pen (x = 16).
  ASSERT_EQ(qvshx(dir, "render " + args + " -o '" + svg + "' 'A\xE3\x81\x82'").status, 0);
  const Polylines want = {
      {{0, 0}, {6, 10}, {12, 0}}, {{2, 4}, {10, 4}}, {{18.5, 7.5}, {33.5, 7.5}, {48.5, 10}}};
  expectPolylines(readPolylines(slurp(svg)), want);

  // With --flip-y the library negates y and the SVG shows the points as they are.
  const std::string flipped = dir / "flipped.svg";
  ASSERT_EQ(qvshx(dir, "render " + args + " --flip-y -o '" + flipped + "' 'A\xE3\x81\x82'").status,
            0);
  Polylines down = want;
  for (auto& line : down) {
    for (Pt& p : line) {
      p.y = -p.y;
    }
  }
  const std::string out = slurp(flipped);
  expectPolylines(readPolylines(out), down);
  EXPECT_EQ(out.find("scale(1,-1)"), std::string::npos);

  const ProgramRun m = qvshx(dir, "measure " + args + " 'A\xE3\x81\x82'");
  ASSERT_EQ(m.status, 0) << m.err;
  // GetTxtWidth takes every byte as a text-font character: A (8) and '?' (4) twice, times 2.
  EXPECT_NE(m.out.find("GetTxtWidth: 32\n"), std::string::npos) << m.out;
  EXPECT_NE(m.out.find("GetHzWidth: 53.5\n"), std::string::npos) << m.out;  // 2 * 8 + 1.25 * 30
}

TEST(QvshxRender, SpecimenLabelsEveryDefinedGlyph) {
  REQUIRE_PROGRAM();
  TempDir dir;
  const std::string hz = compiled(dir, "ideographs");
  const std::string svg = dir / "specimen.svg";
  const ProgramRun r = qvshx(dir, "specimen '" + hz + "' --bigfont -o '" + svg + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string out = slurp(svg);
  for (const char* label : {">A1A1<", ">A4A2<", ">B0A1<", ">CFFE<"}) {
    EXPECT_NE(out.find(label), std::string::npos) << label;
  }
  // Three of the four glyphs draw something.
  std::size_t paths = 0;
  for (std::size_t at = 0; (at = out.find("<path ", at)) != std::string::npos; ++at) {
    ++paths;
  }
  EXPECT_EQ(paths, 3u);

  const std::string txt = compiled(dir, "render");
  ASSERT_EQ(qvshx(dir, "specimen '" + txt + "' -o '" + svg + "'").status, 0);
  const std::string text = slurp(svg);
  for (const char* label : {">0A<", ">20<", ">3F<", ">41<", ">42<"}) {
    EXPECT_NE(text.find(label), std::string::npos) << label;
  }
}

TEST(QvshxRender, ClearOneLineErrors) {
  REQUIRE_PROGRAM();
  TempDir dir;
  const std::string txt = compiled(dir, "render");
  const std::string hz = compiled(dir, "ideographs");
  const std::string junk = dir / "junk.shx";
  spit(junk, "not a font");
  const std::string svg = dir / "x.svg";
  struct Case {
    std::string args;
    std::string message;
  };
  const Case cases[] = {
      {"render --font '" + (dir / "none.shx") + "' -o '" + svg + "' A",
       "cannot open '" + (dir / "none.shx") + "'"},
      {"render --font '" + hz + "' -o '" + svg + "' A",
       "is an ideograph font, not a text font (give it with --bigfont)"},
      {"render --font '" + txt + "' --bigfont '" + txt + "' -o '" + svg + "' A",
       "is a text font, not an ideograph font"},
      {"render --font '" + junk + "' -o '" + svg + "' A",
       "the library's loader refused '" + junk + "' as a text font"},
      {"render --font '" + txt + "' --encoding NO-SUCH -o '" + svg + "' A",
       "unknown encoding 'NO-SUCH'"},
      {"render --font '" + txt + "' --encoding ISO-8859-1 -o '" + svg + "' '\xE3\x81\x82'",
       "character U+3042"},
      {"render --font '" + txt + "' --height 0 -o '" + svg + "' A",
       "--height must be a positive number"},
      {"measure --font '" + txt + "' --encoding UTF-16 A", "NUL byte"},
      {"specimen '" + txt + "' --bigfont -o '" + svg + "'",
       "is a text font, not an ideograph font"},
  };
  for (const Case& c : cases) {
    const ProgramRun r = qvshx(dir, c.args);
    EXPECT_NE(r.status, 0) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_FALSE(exists(svg)) << c.args;
  }
}
