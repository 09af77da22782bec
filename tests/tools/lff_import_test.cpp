// LFF reading and its conversion into shape fonts.
#include "lff_import.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "shape_font.h"
#include "shp_source.h"
#include "shx_layout.h"

using qvshx::ArcMode;
using qvshx::Diagnostic;
using qvshx::ImportOptions;
using qvshx::ImportResult;
using qvshx::LffFont;
using qvshx::ShapeCommand;

namespace {

LffFont parse(const std::string& text, std::vector<Diagnostic>* diagnostics = nullptr) {
  LffFont font;
  std::vector<Diagnostic> d;
  EXPECT_TRUE(qvshx::parseLff(text, font, d));
  if (diagnostics != nullptr) {
    *diagnostics = d;
  }
  return font;
}

ImportResult import(const std::string& text, const std::string& encoding, double scale = 10.0,
                    ArcMode arcs = ArcMode::kBulge) {
  ImportOptions o;
  o.encoding = encoding;
  o.scale = scale;
  o.arcs = arcs;
  ImportResult r;
  EXPECT_TRUE(qvshx::importLff(parse(text), o, r));
  return r;
}

const std::vector<std::uint8_t>& shapeBytes(const ImportResult& r, unsigned number) {
  const qvshx::Shape* s = r.font.find(number);
  static const std::vector<std::uint8_t> none;
  EXPECT_NE(s, nullptr) << "no shape " << number;
  return s != nullptr ? s->bytes : none;
}

std::vector<ShapeCommand> commands(const std::vector<std::uint8_t>& bytes) {
  std::vector<long> values(bytes.begin(), bytes.end());
  std::vector<ShapeCommand> out;
  std::vector<qvshx::CommandIssue> issues;
  EXPECT_TRUE(qvshx::decodeCommands(values, true, out, issues));
  return out;
}

struct Pos {
  double x;
  double y;
};

// Pen positions after every move of a shape made of vector bytes and codes 1, 2, 8, 9
// (vector offsets as the format defines them), for checking flattened arcs.
std::vector<Pos> penDownPoints(const std::vector<std::uint8_t>& bytes) {
  static const double kUx[16] = {1, 1, 1, .5, 0, -.5, -1, -1, -1, -1, -1, -.5, 0, .5, 1, 1};
  static const double kUy[16] = {0, .5, 1, 1, 1, 1, 1, .5, 0, -.5, -1, -1, -1, -1, -1, -.5};
  std::vector<Pos> points;
  Pos p{0, 0};
  bool down = true;
  auto move = [&](double dx, double dy) {
    p = {p.x + dx, p.y + dy};
    if (down) {
      points.push_back(p);
    }
  };
  for (const ShapeCommand& c : commands(bytes)) {
    if (c.op == 0) {
      break;
    }
    if (c.op == 1) {
      down = true;
      points.push_back(p);
    } else if (c.op == 2) {
      down = false;
    } else if (c.op == 8 || c.op == 9) {
      for (std::size_t i = 0; i + 1 < c.params.size(); i += 2) {
        if (c.params[i] != 0 || c.params[i + 1] != 0) {
          move(c.params[i], c.params[i + 1]);
        }
      }
    } else if (c.op >= 16) {
      move(kUx[c.op & 15] * (c.op >> 4), kUy[c.op & 15] * (c.op >> 4));
    } else {
      ADD_FAILURE() << "unexpected command " << c.op;
    }
  }
  return points;
}

}  // namespace

TEST(LffParse, ReadsHeaderGlyphsIncludesAndArcs) {
  std::vector<Diagnostic> d;
  const LffFont f = parse(
      "# Format: LibreCAD Font 1\n# Name:  Test Font\n# LetterSpacing: 2\n # WordSpacing: 5.5\n\n"
      "[0041] A\n0,0;3,9;6,0\n1,3;5,3\n"
      "[#00C0] \xC3\x80\nC0041\n2,10;4,11,A0.5\n"
      "[0042] B\n0,0;1.5,2A-.41;\n",
      &d);
  EXPECT_TRUE(d.empty());
  EXPECT_EQ(f.name, "Test Font");
  EXPECT_EQ(f.letterSpacing, 2.0);
  EXPECT_EQ(f.wordSpacing, 5.5);
  ASSERT_EQ(f.glyphs.size(), 3u);
  EXPECT_EQ(f.glyphs[1].code, 0xC0u);
  ASSERT_EQ(f.glyphs[0].items.size(), 2u);
  EXPECT_EQ(f.glyphs[0].items[0].polyline.size(), 3u);
  EXPECT_EQ(f.glyphs[0].items[0].polyline[1].y, 9.0);
  const auto& agrave = f.glyphs[1].items;
  ASSERT_EQ(agrave.size(), 2u);
  EXPECT_TRUE(agrave[0].isInclude);
  EXPECT_EQ(agrave[0].include, 0x41u);
  EXPECT_EQ(agrave[1].polyline[1].bulge, 0.5);
  const auto& b = f.glyphs[2].items[0].polyline;
  ASSERT_EQ(b.size(), 2u);  // the trailing ';' adds no point
  EXPECT_EQ(b[1].x, 1.5);
  EXPECT_EQ(b[1].bulge, -0.41);  // "A" written without its comma

  // Includes expand in place, recursively.
  std::vector<Diagnostic> rd;
  const auto resolved = qvshx::resolveGlyph(f, 1, rd);
  ASSERT_EQ(resolved.size(), 3u);
  EXPECT_EQ(resolved[0].size(), 3u);
  EXPECT_EQ(resolved[2][0].x, 2.0);
}

TEST(LffParse, BadPointsAndRepeatedGlyphsAreWarningsStrayStrokesAreErrors) {
  std::vector<Diagnostic> d;
  const LffFont f =
      parse("[0041] A\n0,0;8.;1,1\n[0041] A\n5,5;6,6\n[[0042] B\n1,1;2,2\n[0043] C\n0,0;1,1\n", &d);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0].line, 2);
  EXPECT_TRUE(d[0].warning);
  EXPECT_EQ(d[1].line, 3);  // the repeated A is left out, the first one kept
  EXPECT_EQ(d[2].line, 5);  // unreadable header: that glyph is left out
  ASSERT_EQ(f.glyphs.size(), 2u);
  EXPECT_EQ(f.glyphs[0].items[0].polyline.size(), 2u);
  EXPECT_EQ(f.glyphs[0].items[0].polyline[1].x, 1.0);
  EXPECT_EQ(f.glyphs[1].code, 0x43u);

  LffFont g;
  std::vector<Diagnostic> e;
  EXPECT_FALSE(qvshx::parseLff("0,0;1,1\n[0041] A\n", g, e));
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].line, 1);
  EXPECT_FALSE(e[0].warning);
}

TEST(LffParse, MissingAndCircularIncludesAreLeftOutWithAWarning) {
  const LffFont f = parse("[0041] A\nC0042\n0,0;1,1\n[0042] B\nC0041\n2,2;3,3\n[0043] C\nC0099\n");
  std::vector<Diagnostic> d;
  const auto a = qvshx::resolveGlyph(f, 0, d);
  ASSERT_EQ(a.size(), 2u);  // B's own stroke, then A's; B's include of A is dropped
  EXPECT_EQ(a[0][0].x, 2.0);
  EXPECT_EQ(a[1][0].x, 0.0);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].line, 5);
  d.clear();
  EXPECT_TRUE(qvshx::resolveGlyph(f, 2, d).empty());
  ASSERT_EQ(d.size(), 1u);
  EXPECT_NE(d[0].message.find("U+0099"), std::string::npos);
}

// Shape bytes worked out by hand: scale 10, letter spacing 3 (30 shape units).
TEST(LffImport, GlyphsBecomeTheExpectedShapeBytes) {
  struct Case {
    const char* what;
    const char* strokes;
    double scale;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      // pen-up move to the start, strokes, pen up, advance = width + spacing
      {"straight strokes",
       "0,9;0,0;6,0",
       10,
       {2, 8, 0, 90, 1, 8, 0, 0xA6, 8, 60, 0, 2, 8, 30, 0, 0}},
      // unit moves along the 16 directions take one vector byte each
      {"vector bytes", "0,0;1,0;1,1;0,1;0,0", 1, {2, 1, 0x10, 0x14, 0x18, 0x1C, 2, 0x40, 0}},
      // three or more moves no vector byte can hold form one code 9
      {"code 9 run", "0,0;3,1;6,2;9,3", 1, {2, 1, 9, 3, 1, 3, 1, 3, 1, 0, 0, 2, 0x3E, 0}},
      // moves longer than a displacement byte are split into equal steps
      {"long moves", "0,0;0,20", 10, {2, 1, 8, 0, 100, 8, 0, 100, 2, 8, 15, 0x9C, 8, 15, 0x9C, 0}},
      // a semicircle is one bulge arc of +127; its right end sets the width
      {"semicircle", "0,0;4,0,A1", 10, {2, 1, 12, 40, 0, 127, 2, 8, 30, 0, 0}},
      {"clockwise semicircle", "0,0;4,0,A-1", 10, {2, 1, 12, 40, 0, 0x81, 2, 8, 30, 0, 0}},
      // a glyph that rounds to one point still draws a dot
      {"dot", "1,1;1.01,1.01", 10, {2, 0xA2, 1, 2, 8, 30, 0xF6, 0}},
  };
  for (const Case& c : cases) {
    const ImportResult r =
        import(std::string("[0041] A\n") + c.strokes + "\n", "ISO-8859-1", c.scale);
    EXPECT_EQ(shapeBytes(r, 0x41), c.bytes) << c.what;
  }
}

TEST(LffImport, ArcsBeyondASemicircleAreSplitAndStayOnTheCircle) {
  // 270 degrees counter-clockwise from (0,0) to (0,4) about (2,2), in LFF units.
  const ImportResult r = import("[0041] A\n0,0;0,4,A2.414213562\n", "ISO-8859-1");
  const auto cmds = commands(shapeBytes(r, 0x41));
  std::vector<const ShapeCommand*> arcs;
  for (const ShapeCommand& c : cmds) {
    if (c.op == 12) {
      arcs.push_back(&c);
    }
    EXPECT_NE(c.op, 13);
  }
  ASSERT_EQ(arcs.size(), 2u);
  const double b = 127.0 * std::tan(270.0 / 8.0 * std::acos(-1.0) / 180.0);  // 135 degrees each
  int sx = 0;
  int sy = 0;
  for (const ShapeCommand* a : arcs) {
    EXPECT_NEAR(a->params[2], b, 2.0);
    sx += a->params[0];
    sy += a->params[1];
  }
  EXPECT_EQ(sx, 0);
  EXPECT_EQ(sy, 40);
  // The point between the pieces lies on the circle about (20, 20) of radius 28.28.
  const double mx = arcs[0]->params[0];
  const double my = arcs[0]->params[1];
  EXPECT_NEAR(std::hypot(mx - 20.0, my - 20.0), 20.0 * std::sqrt(2.0), 0.75);
  // The rightmost point of the arc, not of its end points, sets the advance.
  EXPECT_EQ(cmds[cmds.size() - 2].op, 8);
  EXPECT_EQ(cmds[cmds.size() - 2].params, (std::vector<int>{78, -40}));
}

TEST(LffImport, ArcsAsLinesStayWithinHalfAUnitOfTheArc) {
  const ImportResult r = import("[0041] A\n0,0;4,0,A1\n", "ISO-8859-1", 10.0, ArcMode::kLines);
  const auto points = penDownPoints(shapeBytes(r, 0x41));
  ASSERT_GT(points.size(), 8u);
  for (const Pos& p : points) {
    EXPECT_NEAR(std::hypot(p.x - 20.0, p.y), 20.0, 0.75) << p.x << "," << p.y;
    EXPECT_LE(p.y, 0.5);  // a counter-clockwise arc from left to right runs below the chord
  }
  EXPECT_EQ(points.front().x, 0.0);
  EXPECT_EQ(points.back().x, 40.0);
  EXPECT_EQ(points.back().y, 0.0);
}

TEST(LffImport, IncludedStrokesComeFirst) {
  const ImportResult r =
      import("[0041] A\n0,0;3,9;6,0\n[00C0] A\nC0041\n2,10;8,11\n", "ISO-8859-1");
  const auto a = shapeBytes(r, 0x41);
  const auto agrave = shapeBytes(r, 0xC0);
  // A's strokes up to its final pen-up move open the accented glyph.
  const std::size_t strokes = a.size() - 4;  // "8,30,0" advance and the closing 0
  ASSERT_GE(agrave.size(), strokes);
  EXPECT_TRUE(std::equal(a.begin(), a.begin() + static_cast<long>(strokes), agrave.begin()));
  const auto points = penDownPoints(agrave);
  EXPECT_EQ(points.back().x, 80.0);
  EXPECT_EQ(points.back().y, 110.0);
}

TEST(LffImport, TwoByteEncodingGivesAnIdeographFont) {
  const std::string lff =
      "[3042] a\n0,0;1,1\n[4E00] one\n0,5;9,5\n[0041] A\n0,0;1,1\n[FF71] halfwidth a\n0,0;1,1\n";
  const ImportResult euc = import(lff, "EUC-JP");
  EXPECT_EQ(euc.font.kind, qvshx::FontKind::kIdeograph);
  ASSERT_EQ(euc.font.shapes.size(), 3u);
  EXPECT_EQ(euc.font.shapes[1].number, 0xA4A2u);
  EXPECT_EQ(euc.font.shapes[2].number, 0xB0ECu);
  EXPECT_EQ(euc.imported, 2u);
  EXPECT_EQ(euc.notEncodable, 2u);  // ASCII is one byte, half-width kana is 0x8E 0xB1
  ASSERT_EQ(euc.font.leadRanges.size(), 1u);
  EXPECT_EQ(euc.font.leadRanges[0].first, 0xA1u);
  EXPECT_EQ(euc.font.leadRanges[0].last, 0xFEu);
  EXPECT_NE(euc.summary.find("left out 2"), std::string::npos) << euc.summary;
  EXPECT_EQ(euc.font.shapes[0].bytes, (std::vector<std::uint8_t>{90, 0, 0, 0}));

  const ImportResult gb = import(lff, "GB2312");
  ASSERT_EQ(gb.font.shapes.size(), 3u);
  EXPECT_EQ(gb.font.shapes[1].number, 0xA4A2u);
  EXPECT_EQ(gb.font.shapes[2].number, 0xD2BBu);
}

TEST(LffImport, SingleByteEncodingGivesATextFontWithSpaceAndLineFeed) {
  const ImportResult r =
      import("[0041] A\n0,-3;1,1\n[00E9] e\n0,0;1,1\n[3042] a\n0,0;1,1\n[003F] q\n0,0;1,1\n",
             "ISO-8859-1");
  EXPECT_EQ(r.font.kind, qvshx::FontKind::kText);
  std::vector<unsigned> numbers;
  for (const auto& s : r.font.shapes) {
    numbers.push_back(s.number);
  }
  EXPECT_EQ(numbers, (std::vector<unsigned>{0, 10, 0x20, 0x3F, 0x41, 0xE9}));
  EXPECT_EQ(r.notEncodable, 1u);
  // The space advances by the word spacing; the line feed shape draws and moves nothing.
  EXPECT_EQ(shapeBytes(r, 0x20), (std::vector<std::uint8_t>{2, 8, 68, 0, 0}));
  EXPECT_EQ(shapeBytes(r, 10), (std::vector<std::uint8_t>{2, 0}));
  // above = 9 LFF units, below = the deepest descent.
  EXPECT_EQ(r.font.shapes[0].bytes, (std::vector<std::uint8_t>{90, 30, 0, 0}));

  // The source it writes compiles without a complaint.
  const std::string source = qvshx::writeShapeSource(r.font, r.headerComments, r.shapeComments);
  const qvshx::ParsedSource p = qvshx::parseShapeSource(source);
  EXPECT_TRUE(p.diagnostics.empty()) << source;
  EXPECT_EQ(qvshx::compileFont(p.font), qvshx::compileFont(r.font));
}

TEST(LffImport, OverlongGlyphsAreLeftOutAndCounted) {
  std::string lff = "[0041] A\n0,0;1,1\n[0042] B\n";
  for (int i = 0; i < 600; ++i) {
    lff += "0,0;1,0\n";  // four bytes a stroke: move back, pen down, vector, pen up
  }
  const ImportResult r = import(lff, "ISO-8859-1", 1.0);
  EXPECT_EQ(r.tooLong, 1u);
  EXPECT_EQ(r.imported, 1u);
  EXPECT_EQ(r.font.find(0x42), nullptr);
}

TEST(LffImport, RefusesUnknownEncodingsAndScalesTooLargeForTheHeightByte) {
  const LffFont f = parse("[0041] A\n0,0;1,1\n");
  ImportOptions o;
  ImportResult r;
  o.encoding = "NO-SUCH-ENCODING";
  EXPECT_FALSE(qvshx::importLff(f, o, r));
  ASSERT_FALSE(r.diagnostics.empty());
  EXPECT_NE(r.diagnostics[0].message.find("unknown encoding"), std::string::npos);
  o.encoding = "ISO-8859-1";
  o.scale = 15.0;  // capitals would be 135 shape units, beyond a signed byte
  EXPECT_FALSE(qvshx::importLff(f, o, r));
  o.scale = 14.0;
  EXPECT_TRUE(qvshx::importLff(f, o, r));
  EXPECT_EQ(r.font.shapes[0].bytes[0], 126);
}

namespace {

// The error diagnostics of an import that must fail.
std::vector<Diagnostic> failedImport(const std::string& text, const std::string& encoding) {
  ImportOptions o;
  o.encoding = encoding;
  ImportResult r;
  EXPECT_FALSE(qvshx::importLff(parse(text), o, r)) << text;
  std::vector<Diagnostic> errors;
  for (const Diagnostic& d : r.diagnostics) {
    if (!d.warning) {
      errors.push_back(d);
    }
  }
  return errors;
}

}  // namespace

// Every number is checked against how far a glyph's 2000 bytes can move the pen (127000
// shape units, 12700 LFF units at scale 10) before anything is converted.
TEST(LffImport, NumbersAGlyphCannotHoldAreErrorsOnTheirLine) {
  struct Case {
    const char* what;
    std::string lff;
    int line;
    const char* message;
  };
  const Case cases[] = {
      {"huge y", "[0041] A\n1,1e25;4,7.5,A-0.09\n", 2, "point 1,1e+25 is out of range"},
      {"huge x before an arc", "[0041] A\n0,0;1e20,0,A1\n", 2, "point 1e+20,0"},
      {"just beyond the reach", "[0041] A\n0,0;-12700.1,0\n", 2, "point -12700.1,0"},
      {"in an included glyph", "[0042] B\n0,0;1,1\n[0041] A\nC0042\n0,0;1,1e9\n", 5,
       "point 1,1e+09"},
      {"in a glyph with no code in the encoding", "[4E00] one\n0,0;1e9,1\n[0041] A\n0,0;1,1\n", 2,
       "point 1e+09,1"},
      {"an arc that circles far away", "[0041] A\n0,0;1,0,A1e12\n", 2,
       "the arc of bulge 1e+12 to 1,0"},
      {"letter spacing", "# LetterSpacing: 1e308\n[0041] A\n0,0;1,1\n", 1, "LetterSpacing 1e+308"},
      {"word spacing", "#\n# WordSpacing: 20000\n[0041] A\n0,0;1,1\n", 2, "WordSpacing 20000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Diagnostic> errors = failedImport(c.lff, "ISO-8859-1");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, c.line);
    EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].message;
    EXPECT_NE(errors[0].message.find("at most 12700 LFF units"), std::string::npos)
        << errors[0].message;
  }
}

TEST(LffImport, NumbersWithinReachAreImportedOrLeftOutAsTooLong) {
  // A nearly straight arc reaches no further than its chord.
  const ImportResult flat = import("[0041] A\n0,0;10,0,A1e-8\n", "ISO-8859-1");
  EXPECT_EQ(flat.imported, 1u);
  // As far as a glyph reaches: the move alone takes more than 2000 bytes, so the glyph is
  // left out and counted, and the import goes on.
  const ImportResult far = import("[0041] A\n0,0;12700,0\n[0042] B\n0,0;1,1\n", "ISO-8859-1");
  EXPECT_EQ(far.tooLong, 1u);
  EXPECT_EQ(far.imported, 1u);
  EXPECT_EQ(far.font.find(0x41), nullptr);
  EXPECT_NE(far.font.find(0x42), nullptr);
}

TEST(LffImport, EncodingsThatGiveNoGlyphAreErrors) {
  const std::string lff = "[0041] A\n0,0;1,1\n[3042] a\n0,0;1,1\n";
  for (const char* encoding : {"UTF-16", "UTF-8", "UTF-32", "SHIFT_JIS"}) {
    SCOPED_TRACE(encoding);
    const std::vector<Diagnostic> errors = failedImport(lff, encoding);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("gives no font codes"), std::string::npos)
        << errors[0].message;
  }
  // An encoding of the right kind in which no glyph has a code.
  const std::vector<Diagnostic> none = failedImport("[3042] a\n0,0;1,1\n", "ISO-8859-1");
  ASSERT_EQ(none.size(), 1u);
  EXPECT_NE(none[0].message.find("none of the 1 glyphs has a code in ISO-8859-1"),
            std::string::npos)
      << none[0].message;
}

// The font's name, cut to 64 characters where a blank falls, must not keep that blank:
// the source form trims names, and the font would no longer round trip.
TEST(LffImport, ACutNameRoundTripsThroughSource) {
  const std::string name = std::string(63, 'n') + "; tail";
  const ImportResult r = import("# Name: " + name + "\n[0041] A\n0,0;1,1\n", "ISO-8859-1");
  EXPECT_EQ(r.font.shapes[0].name, std::string(63, 'n'));
  const qvshx::ParsedSource p =
      qvshx::parseShapeSource(qvshx::writeShapeSource(r.font, r.headerComments, r.shapeComments));
  EXPECT_EQ(qvshx::compileFont(p.font), qvshx::compileFont(r.font));
}

// `%%d`, `%%p` and `%%c` draw shapes 256, 257 and 258 of a font numbered by bytes. Each is
// written with the very bytes its glyph gets (compared with a Unicode import, which numbers
// every glyph by its code point), whatever byte, if any, the encoding gives that glyph: the
// diameter from U+2205, else U+2300, else U+00D8. Every glyph draws a different stroke, so
// a sign made from the wrong glyph shows.
TEST(LffImport, ByteFontsGetTheShapesThatPercentCodesDraw) {
  const std::string header = "[0041] A\n0,0;4,9\n[003F] q\n0,9;4,0\n";
  const std::string degree = "[00B0] deg\n0,0;1,1\n";
  const std::string plusMinus = "[00B1] pm\n0,0;2,1\n";
  const std::string emptySet = "[2205] empty set\n0,0;3,1\n";
  const std::string diameter = "[2300] diameter\n0,0;4,1\n";
  const std::string slashedO = "[00D8] O slash\n0,0;5,1\n";
  struct Case {
    const char* what;
    std::string lff;
    const char* encoding;
    std::uint32_t from[3];  // the glyphs of 256, 257, 258; 0: no such shape
    std::size_t imported;
    std::size_t notEncodable;
  };
  const Case cases[] = {
      {"all candidates",
       header + diameter + slashedO + emptySet + degree + plusMinus,
       "ISO-8859-1",
       {0xB0, 0xB1, 0x2205},
       6,
       1},
      {"no empty set",
       header + slashedO + diameter + degree,
       "ISO-8859-1",
       {0xB0, 0, 0x2300},
       5,
       0},
      {"only the letter", header + slashedO + plusMinus, "ISO-8859-1", {0, 0xB1, 0xD8}, 4, 0},
      {"no candidate", header + degree, "ISO-8859-1", {0xB0, 0, 0}, 3, 0},
      // ° and ± are 0xF8 and 0xF1 in CP437, where 0xB0 and 0xB1 are shading blocks.
      {"other bytes", header + degree + plusMinus + emptySet, "CP437", {0xB0, 0xB1, 0x2205}, 5, 0},
      // ISO-8859-5 has neither sign: the glyphs become shapes 256 and 257 only.
      {"no bytes", header + degree + plusMinus, "ISO-8859-5", {0xB0, 0xB1, 0}, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ImportResult r = import(c.lff, c.encoding);
    ImportOptions o;
    o.unicode = true;
    ImportResult u;
    ASSERT_TRUE(qvshx::importLff(parse(c.lff), o, u));
    EXPECT_EQ(r.imported, c.imported);
    EXPECT_EQ(r.notEncodable, c.notEncodable);
    for (unsigned k = 0; k < 3; ++k) {
      const qvshx::Shape* sign = r.font.find(256 + k);
      if (c.from[k] == 0) {
        EXPECT_EQ(sign, nullptr) << 256 + k;
        continue;
      }
      ASSERT_NE(sign, nullptr) << 256 + k;
      EXPECT_EQ(sign->bytes, shapeBytes(u, c.from[k])) << 256 + k;
    }
    // What it writes compiles, with no complaint about the shapes above 255.
    const std::string source = qvshx::writeShapeSource(r.font, r.headerComments, r.shapeComments);
    const qvshx::ParsedSource p = qvshx::parseShapeSource(source);
    EXPECT_TRUE(p.diagnostics.empty()) << source;
    EXPECT_EQ(qvshx::compileFont(p.font), qvshx::compileFont(r.font));
  }
  // CP437 keeps the degree sign at its own byte as well.
  const ImportResult cp437 = import(header + degree, "CP437");
  EXPECT_EQ(shapeBytes(cp437, 0xF8), shapeBytes(cp437, 256));

  // Fonts numbered by Unicode or by two-byte codes have no such shapes: 256..258 are
  // U+0100..U+0102 in the one and no ideograph code in the other.
  const std::string all = header + degree + plusMinus + emptySet;
  ImportOptions o;
  o.unicode = true;
  ImportResult u;
  ASSERT_TRUE(qvshx::importLff(parse(all), o, u));
  const ImportResult euc = import(all, "EUC-JP");
  for (unsigned number = 256; number <= 258; ++number) {
    EXPECT_EQ(u.font.find(number), nullptr) << number;
    EXPECT_EQ(euc.font.find(number), nullptr) << number;
  }
}
