// LFF fonts imported numbered by Unicode (--unicode) and drawable vertically
// (--dual-orientation): what the importer writes, what the library then reads and lays
// out, and render, measure and specimen reaching the shapes above 255 by code point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "lff_fonts.h"
#include "lff_import.h"
#include "lff_parse.h"
#include "program.h"
#include "rezarizede/shx.h"
#include "rezarizede/text_layout.h"
#include "shape_font.h"
#include "shp_source.h"
#include "shx_layout.h"

using qvshx::ImportOptions;
using qvshx::ImportResult;

namespace {

constexpr double kPi = 3.14159265358979323846;

std::string lffText(const std::string& file) {
  std::ifstream in(lfftest::kFontDir + file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool importText(const std::string& text, const ImportOptions& options, ImportResult& r) {
  qvshx::LffFont lff;
  std::vector<qvshx::Diagnostic> d;
  EXPECT_TRUE(qvshx::parseLff(text, lff, d));
  return qvshx::importLff(lff, options, r);
}

ImportOptions options(const std::string& encoding, bool unicode, bool dual) {
  ImportOptions o;
  o.encoding = encoding;
  o.unicode = unicode;
  o.dualOrientation = dual;
  return o;
}

// Imported, written as source, compiled: the bytes a user gets from import-lff + compile.
std::vector<std::uint8_t> compiled(const ImportResult& r) {
  return lfftest::compileSource(qvshx::writeShapeSource(r.font, r.headerComments, r.shapeComments));
}

QvGeShx textFont(const std::vector<std::uint8_t>& bytes) {
  QvGeShx shx;
  EXPECT_EQ(shx.SetTextFontFromBytes(bytes.data(), bytes.size()), 1);
  return shx;
}

// Left-justified text at the origin, or vertical text turned by 270 degrees (upright).
QvGeTextLayout layOut(const QvGeShx& shx, const std::vector<std::uint32_t>& codes,
                      bool vertical = false) {
  QvGeTextStyle style;
  style.height = 2.5;
  style.vertical = vertical;
  QvGeTextPlacement placement;
  placement.rotation = vertical ? 1.5 * kPi : 0.0;
  QvGeTextLayout layout;
  EXPECT_TRUE(layout.layoutCodes(shx, codes.data(), codes.size(), style, placement));
  return layout;
}

// The command bytes of a shape with every code 14 and the command it guards left out.
std::vector<std::uint8_t> withoutGuarded(const std::vector<std::uint8_t>& bytes, bool unicode) {
  const std::vector<long> values(bytes.begin(), bytes.end());
  std::vector<qvshx::ShapeCommand> commands;
  std::vector<qvshx::CommandIssue> issues;
  EXPECT_TRUE(qvshx::decodeCommands(values, true, commands, issues, unicode));
  std::vector<std::uint8_t> out;
  for (std::size_t k = 0; k < commands.size(); ++k) {
    const std::size_t end = k + 1 < commands.size() ? commands[k + 1].first : bytes.size();
    if (commands[k].op != 14 && !commands[k].guarded) {
      out.insert(out.end(), bytes.begin() + static_cast<long>(commands[k].first),
                 bytes.begin() + static_cast<long>(end));
    }
  }
  return out;
}

}  // namespace

// The library reads the compiled *UNIFONT fixture as the compiler wrote it: shapes above
// 255 by code point, and two-byte subshape numbers, also the one code 14 guards (were it
// skipped as one byte, the rest of the shape would be read out of step).
TEST(LffUnicode, LibraryDrawsUnicodeShapesAndTwoByteSubshapes) {
  const std::vector<std::uint8_t> bytes =
      lfftest::compileSource(qvshx_test::slurp(qvshx_test::fixture("unicode.shp")));
  const QvGeShx shx = textFont(bytes);
  EXPECT_TRUE(shx.textFontMetrics().unicode);
  EXPECT_EQ(shx.textFontMetrics().above, 6);
  EXPECT_TRUE(shx.hasTextShape(0x20AC));
  EXPECT_TRUE(shx.hasTextShape(0x2205));
  EXPECT_FALSE(shx.hasTextShape(0x20AD));
  const QvGeTextLayout a = layOut(shx, {'A'});
  ASSERT_FALSE(a.points.empty());
  for (const std::uint32_t code : {0x20ACu, 0x2205u}) {
    const QvGeTextLayout u = layOut(shx, {code});
    EXPECT_TRUE(u.missing.empty()) << code;
    EXPECT_EQ(u.points, a.points) << code;
    EXPECT_EQ(u.lines[0].advance, a.lines[0].advance) << code;
  }
}

// Every glyph of romans.lff is kept (139, the 20 outside ISO-8859-1 among them), each
// under its own code point and with the very bytes the ISO-8859-1 import gives the
// glyphs both have; the library finds each one, and the source survives compile and dump.
TEST(LffUnicode, RomansKeepsEveryGlyphByCodePoint) {
  REQUIRE_LFF_FONT("romans.lff");
  const std::string text = lffText("romans.lff");
  ImportResult u;
  ASSERT_TRUE(importText(text, options("", true, false), u));
  EXPECT_EQ(u.glyphs, 139u);
  EXPECT_EQ(u.imported, 139u);
  EXPECT_EQ(u.notEncodable + u.taken + u.tooLong, 0u);
  ImportResult latin;
  ASSERT_TRUE(importText(text, options("ISO-8859-1", false, false), latin));
  EXPECT_EQ(latin.imported, 120u);  // U+2205, with no byte, is shape 258 (%%c)

  const std::vector<std::uint8_t> bytes = compiled(u);
  const QvGeShx shx = textFont(bytes);
  EXPECT_TRUE(shx.textFontMetrics().unicode);
  qvshx::LffFont lff;
  std::vector<qvshx::Diagnostic> d;
  ASSERT_TRUE(qvshx::parseLff(text, lff, d));
  std::size_t above255 = 0;
  for (const qvshx::LffGlyph& g : lff.glyphs) {
    EXPECT_TRUE(shx.hasTextShape(g.code)) << std::hex << g.code;
    above255 += g.code > 255 ? 1 : 0;
    if (g.code < 256) {
      const qvshx::Shape* a = u.font.find(g.code);
      const qvshx::Shape* b = latin.font.find(g.code);
      ASSERT_NE(a, nullptr);
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(a->bytes, b->bytes) << std::hex << g.code;
    }
  }
  EXPECT_EQ(above255, 20u);

  // dump, then compile: the same file.
  qvshx::ShapeFont read;
  std::string error;
  ASSERT_TRUE(qvshx::readCompiledFont(bytes, read, error)) << error;
  EXPECT_TRUE(read.unicode);
  EXPECT_EQ(lfftest::compileSource(qvshx::writeShapeSource(read, {}, {})), bytes);
}

// `%%d`, `%%p` and `%%c` in romans imported for ISO-8859-1: its shapes 256..258 are the
// bytes of the degree, plus-minus and empty-set glyphs, the library finds them, and a
// dimension text draws exactly what the Unicode import draws for it (°, ± and U+2205),
// with nothing reported missing. The file survives dump and compile.
TEST(LffUnicode, PercentCodesDrawTheSameSignsInBothImportsOfRomans) {
  REQUIRE_LFF_FONT("romans.lff");
  const std::string text = lffText("romans.lff");
  ImportResult u;
  ASSERT_TRUE(importText(text, options("", true, false), u));
  ImportResult latin;
  ASSERT_TRUE(importText(text, options("ISO-8859-1", false, false), latin));
  const std::pair<unsigned, std::uint32_t> signs[] = {{256, 0xB0}, {257, 0xB1}, {258, 0x2205}};
  for (const auto& [number, codePoint] : signs) {
    const qvshx::Shape* sign = latin.font.find(number);
    const qvshx::Shape* glyph = u.font.find(codePoint);
    ASSERT_NE(sign, nullptr) << number;
    ASSERT_NE(glyph, nullptr) << std::hex << codePoint;
    EXPECT_EQ(sign->bytes, glyph->bytes) << number;
    if (codePoint < 256) {
      const qvshx::Shape* own = latin.font.find(codePoint);
      ASSERT_NE(own, nullptr) << std::hex << codePoint;
      EXPECT_EQ(sign->bytes, own->bytes) << number;
    }
  }

  const std::vector<std::uint8_t> bytes = compiled(latin);
  const QvGeShx byteFont = textFont(bytes);
  const QvGeShx unicodeFont = textFont(compiled(u));
  EXPECT_FALSE(byteFont.textFontMetrics().unicode);
  for (const auto& [number, codePoint] : signs) {
    EXPECT_TRUE(byteFont.hasTextShape(number)) << number;
    EXPECT_TRUE(unicodeFont.hasTextShape(codePoint)) << std::hex << codePoint;
  }
  const std::string dimension = "%%c25%%p0.1%%d";
  const std::vector<std::uint32_t> codes(dimension.begin(), dimension.end());
  const QvGeTextLayout a = layOut(byteFont, codes);
  const QvGeTextLayout b = layOut(unicodeFont, codes);
  EXPECT_TRUE(a.missing.empty());
  EXPECT_TRUE(b.missing.empty());
  ASSERT_FALSE(a.points.empty());
  EXPECT_EQ(a.points, b.points);
  EXPECT_EQ(a.starts, b.starts);
  EXPECT_EQ(a.lines[0].advance, b.lines[0].advance);

  qvshx::ShapeFont read;
  std::string error;
  ASSERT_TRUE(qvshx::readCompiledFont(bytes, read, error)) << error;
  ASSERT_NE(read.find(258), nullptr);
  EXPECT_EQ(read.find(258)->bytes, latin.font.find(258)->bytes);
  EXPECT_EQ(lfftest::compileSource(qvshx::writeShapeSource(read, {}, {})), bytes);
}

// Code points past 16 bits have no shape number; code 10 is the line feed. Neither is
// imported, and each is counted. --unicode and --encoding exclude each other, and one
// of them is needed.
TEST(LffUnicode, WhatAUnicodeImportLeavesOutOrRefuses) {
  const std::string text =
      "# Name: T\n# LetterSpacing: 3\n# WordSpacing: 6\n"
      "[0041] A\n0,0;4,9;8,0\n[20AC] €\n8,2;0,2\n[1F600] x\n0,0;9,9\n[000A] lf\n0,0;1,1\n";
  ImportResult r;
  ASSERT_TRUE(importText(text, options("", true, false), r));
  EXPECT_EQ(r.glyphs, 4u);
  EXPECT_EQ(r.imported, 2u);
  EXPECT_EQ(r.notEncodable, 2u);
  EXPECT_NE(r.font.find(0x20AC), nullptr);
  EXPECT_EQ(r.font.find(0x1F600 & 0xFFFF), nullptr);
  ASSERT_FALSE(r.font.shapes.empty());
  EXPECT_EQ(r.font.shapes[0].bytes.size(), 6u) << "the *UNIFONT description";

  for (const ImportOptions& o : {options("UTF-8", true, false), options("", false, false)}) {
    ImportResult refused;
    EXPECT_FALSE(importText(text, o, refused));
    ASSERT_FALSE(refused.diagnostics.empty());
    EXPECT_FALSE(refused.diagnostics.back().warning);
  }
}

// Horizontal text skips every code 14 and the move it guards: each shape of a
// dual-orientation import is the plain import's shape plus guarded moves, and the layout
// draws the same points with both fonts.
TEST(LffDualOrientation, HorizontalTextIsThatOfThePlainFont) {
  REQUIRE_LFF_FONT("romans.lff");
  const std::string text = lffText("romans.lff");
  for (const bool unicode : {false, true}) {
    SCOPED_TRACE(unicode ? "unicode" : "ISO-8859-1");
    const std::string encoding = unicode ? "" : "ISO-8859-1";
    ImportResult plain;
    ImportResult dual;
    ASSERT_TRUE(importText(text, options(encoding, unicode, false), plain));
    ASSERT_TRUE(importText(text, options(encoding, unicode, true), dual));
    ASSERT_EQ(plain.font.shapes.size(), dual.font.shapes.size());
    EXPECT_EQ(dual.font.shapes[0].bytes[2], 2) << "modes";
    std::size_t guardedGlyphs = 0;
    for (std::size_t i = 1; i < dual.font.shapes.size(); ++i) {
      const qvshx::Shape& d = dual.font.shapes[i];
      EXPECT_EQ(withoutGuarded(d.bytes, unicode), plain.font.shapes[i].bytes) << d.name;
      guardedGlyphs += d.bytes != plain.font.shapes[i].bytes ? 1 : 0;
    }
    EXPECT_EQ(guardedGlyphs, dual.font.shapes.size() - 2) << "all but the line feed";

    const QvGeShx p = textFont(compiled(plain));
    const QvGeShx v = textFont(compiled(dual));
    EXPECT_EQ(v.textFontMetrics().modes, 2);
    std::vector<std::uint32_t> all;
    for (std::size_t i = 1; i < plain.font.shapes.size(); ++i) {
      if (plain.font.shapes[i].number != '%') {  // '%' would start %% codes
        all.push_back(plain.font.shapes[i].number);
      }
    }
    const QvGeTextLayout a = layOut(p, all);
    const QvGeTextLayout b = layOut(v, all);
    ASSERT_GT(a.points.size(), 1000u);
    EXPECT_EQ(a.points, b.points);
    EXPECT_EQ(a.starts, b.starts);
    EXPECT_EQ(a.lines[0].advance, b.lines[0].advance);
  }
}

// Vertical text with the dual-orientation font: each glyph hangs from its top centre on
// the line's start, the next one a pitch (above + below + letter spacing) lower.
TEST(LffDualOrientation, VerticalTextStacksGlyphsDownFromTheirTopCentres) {
  REQUIRE_LFF_FONT("romans.lff");
  ImportResult dual;
  ASSERT_TRUE(importText(lffText("romans.lff"), options("ISO-8859-1", false, true), dual));
  const QvGeShx shx = textFont(compiled(dual));
  const QvGeShx::FontMetrics m = shx.textFontMetrics();
  const double s = 2.5 / m.above;
  const double pitch = (m.above + m.below + 3.0 * lfftest::kScale) * s;  // LetterSpacing 3

  for (const char c : std::string("HIMTVWhkl")) {
    SCOPED_TRACE(std::string(1, c));
    const QvGeTextLayout one = layOut(shx, {static_cast<std::uint32_t>(c)}, true);
    EXPECT_EQ(one.notes & kTextNoteVerticalRefused, 0u);
    ASSERT_FALSE(one.ink.empty);
    // Upright at 270 degrees: the glyph's ink in world x and y.
    double x0 = one.points[0].x, x1 = x0, y0 = one.points[0].y, y1 = y0;
    for (const QvGePoint& q : one.points) {
      x0 = std::min(x0, q.x);
      x1 = std::max(x1, q.x);
      y0 = std::min(y0, q.y);
      y1 = std::max(y1, q.y);
    }
    // Centred to within the rounding of the centre to a shape unit; the top of these
    // letters is the capital height.
    EXPECT_NEAR((x0 + x1) / 2.0, 0.0, 0.5 * s + 1e-9);
    EXPECT_NEAR(y1, 0.0, 1e-9);
    EXPECT_NEAR(y0, -2.5, 1e-9);

    const QvGeTextLayout two =
        layOut(shx, {static_cast<std::uint32_t>(c), static_cast<std::uint32_t>(c)}, true);
    ASSERT_EQ(two.points.size(), 2 * one.points.size());
    for (std::size_t k = 0; k < one.points.size(); ++k) {
      const QvGePoint& q = two.points[one.points.size() + k];
      EXPECT_NEAR(q.x, one.points[k].x, 1e-9);
      EXPECT_NEAR(q.y, one.points[k].y - pitch, 1e-9);
    }
    EXPECT_NEAR(two.lines[0].advance, 2.0 * pitch, 1e-9);
  }
}

// render and measure reach a Unicode font's euro sign by its code point, drawing exactly
// what an ISO-8859-15 import of the same LFF font draws from its byte 0xA4; specimen
// charts it under U+20AC.
TEST(LffUnicode, RenderMeasureAndSpecimenFindTheEuroSignByCodePoint) {
  REQUIRE_LFF_FONT("romanc.lff");
  REQUIRE_PROGRAM();
  qvshx_test::TempDir dir;
  const std::string lff = lfftest::kFontDir + "romanc.lff";
  for (const std::string& args :
       {"--unicode -o '" + dir / "u.shp'", "--encoding ISO-8859-15 -o '" + dir / "l.shp'"}) {
    ASSERT_EQ(qvshx_test::qvshx(dir, "import-lff '" + lff + "' " + args).status, 0) << args;
  }
  for (const char* name : {"u", "l"}) {
    const qvshx_test::ProgramRun r =
        qvshx_test::qvshx(dir, "compile '" + dir / name + ".shp' -o '" + dir / name + ".shx'");
    ASSERT_EQ(r.status, 0) << r.err;
  }
  const std::string text = "'12,50 €'";
  const qvshx_test::ProgramRun ru = qvshx_test::qvshx(
      dir, "render --strict --font '" + dir / "u.shx" + "' -o '" + dir / "u.svg" + "' " + text);
  ASSERT_EQ(ru.status, 0) << ru.err;
  EXPECT_EQ(ru.err, "");
  const qvshx_test::ProgramRun rl =
      qvshx_test::qvshx(dir, "render --strict --font '" + dir / "l.shx" +
                                 "' --encoding ISO-8859-15 -o '" + dir / "l.svg" + "' " + text);
  ASSERT_EQ(rl.status, 0) << rl.err;
  const qvshx_test::Polylines u = qvshx_test::readPolylines(qvshx_test::slurp(dir / "u.svg"));
  const qvshx_test::Polylines l = qvshx_test::readPolylines(qvshx_test::slurp(dir / "l.svg"));
  ASSERT_EQ(u.size(), l.size());
  ASSERT_GT(u.size(), 5u);
  for (std::size_t k = 0; k < u.size(); ++k) {
    ASSERT_EQ(u[k].size(), l[k].size()) << k;
    for (std::size_t i = 0; i < u[k].size(); ++i) {
      EXPECT_NEAR(u[k][i].x, l[k][i].x, 1e-4) << k << " " << i;
      EXPECT_NEAR(u[k][i].y, l[k][i].y, 1e-4) << k << " " << i;
    }
  }

  const qvshx_test::ProgramRun mu =
      qvshx_test::qvshx(dir, "measure --strict --font '" + dir / "u.shx" + "' " + text);
  const qvshx_test::ProgramRun ml = qvshx_test::qvshx(
      dir, "measure --strict --font '" + dir / "l.shx" + "' --encoding ISO-8859-15 " + text);
  ASSERT_EQ(mu.status, 0) << mu.err;
  ASSERT_EQ(ml.status, 0) << ml.err;
  const auto width = [](const std::string& out) {
    return std::stod(out.substr(out.find("width: ") + 7));
  };
  EXPECT_NEAR(width(mu.out), width(ml.out), 1e-4);

  const qvshx_test::ProgramRun sp = qvshx_test::qvshx(
      dir, "specimen '" + dir / "u.shx" + "' -o '" + dir / "u-specimen.svg" + "'");
  ASSERT_EQ(sp.status, 0) << sp.err;
  const std::string chart = qvshx_test::slurp(dir / "u-specimen.svg");
  EXPECT_NE(chart.find("20AC U+20AC"), std::string::npos);
  EXPECT_NE(sp.out.find(": 210 glyphs"), std::string::npos) << sp.out;  // 208, space, lf
}
