// qvshx render, measure and specimen: fonts compiled from the fixtures, loaded and drawn
// by the library, read back from the program's output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "program.h"

using namespace qvshx_test;

namespace {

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
  const std::string ideographs = compiled(dir, "ideographs");
  const std::string svg = dir / "mixed.svg";
  const std::string args = "--font '" + txt + "' --bigfont '" + ideographs +
                           "' --height 10 --width-factor 2 --bigfont-encoding EUC-JP";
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
  EXPECT_NE(m.out.find("width: 53.5\n"), std::string::npos) << m.out;  // 2 * 8 + 1.25 * 30
  EXPECT_EQ(m.err, "");
}

// Every loader path of render, measure and specimen: a font from a file, from standard
// input, and the stand-in that takes the place of the font not given. The fonts reach the
// library as bytes, so the temporary directory sees no file come or go.
TEST(QvshxRender, FontsAreLoadedWithoutTemporaryFiles) {
  REQUIRE_PROGRAM();
  TempDir dir;
  const std::string txt = compiled(dir, "render");
  const std::string ideographs = compiled(dir, "ideographs");
  const std::string tmp = dir / "tmp";
  ASSERT_EQ(::mkdir(tmp.c_str(), 0700), 0);
  const auto run = [&](const std::string& args, const std::string& input) {
    return runCollected(
        dir, "TMPDIR='" + tmp + "' '" + QVSHX_PROGRAM + "' " + args + " <'" + input + "'");
  };
  // The library creates its diagnostic log, ReZarizedeLog.txt, in the temporary directory
  // when it is loaded: that file, and only that one, is allowed there. A first run makes
  // it; later runs open it where it is. Before each run the directory's modification time
  // is set far back, so that a file made and removed again within the run shows too.
  ASSERT_EQ(run("--version", "/dev/null").status, 0);
  const std::vector<std::string> logOnly = {"ReZarizedeLog.txt"};
  const auto entries = [&] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(tmp)) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  ASSERT_EQ(entries(), logOnly);
  const struct timespec past[2] = {{946684800, 0}, {946684800, 0}};  // 2000-01-01
  const auto modified = [&] {
    struct stat st {};
    EXPECT_EQ(::stat(tmp.c_str(), &st), 0);
    return st.st_mtim.tv_sec != past[1].tv_sec || st.st_mtim.tv_nsec != past[1].tv_nsec;
  };

  const std::string svg = dir / "out.svg";
  struct Case {
    const char* what;
    std::string args;
    std::string input;   // standard input
    std::string expect;  // in the output file, or in standard output without one
  };
  const Case cases[] = {
      {"render, text font from a file, the ideograph stand-in",
       "render --font '" + txt + "' -o '" + svg + "' AB", "/dev/null", "<polyline"},
      {"render, text font from standard input", "render --font - -o '" + svg + "' AB", txt,
       "<polyline"},
      {"render, ideograph font from a file",
       "render --font '" + txt + "' --bigfont '" + ideographs + "' -o '" + svg +
           "' 'A\xE3\x81\x82'",
       "/dev/null", "<polyline"},
      {"render, ideograph font from standard input",
       "render --font '" + txt + "' --bigfont - -o '" + svg + "' 'A\xE3\x81\x82'", ideographs,
       "<polyline"},
      {"measure, text font from a file", "measure --font '" + txt + "' AB", "/dev/null",
       "width: 18\n"},
      {"measure, text font from standard input", "measure --font - AB", txt, "width: 18\n"},
      {"measure, ideograph font from standard input",
       "measure --font '" + txt + "' --bigfont - 'A\xE3\x81\x82'", ideographs, "width: 26.75\n"},
      {"specimen of a text font, the ideograph stand-in", "specimen '" + txt + "' -o '" + svg + "'",
       "/dev/null", "41 U+0041"},
      {"specimen of an ideograph font from standard input, the text stand-in",
       "specimen - --bigfont -o '" + svg + "'", ideographs, "A4A2 U+3042"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::unlink(svg.c_str());
    ASSERT_EQ(::utimensat(AT_FDCWD, tmp.c_str(), past, 0), 0);
    ASSERT_FALSE(modified());
    const ProgramRun r = run(c.args, c.input);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string out = c.args.find(" -o ") != std::string::npos ? slurp(svg) : r.out;
    EXPECT_NE(out.find(c.expect), std::string::npos) << out;
    EXPECT_EQ(entries(), logOnly);
    EXPECT_FALSE(modified());
  }
}

// Each test glyph is one vertical stroke of its own height, then the pen moves on 4 to
// the right: which glyph drew where can be read off the polylines.
const char kLatinFont[] =
    "*0,4,LATIN\n10,0,0,0\n*00A,2,lf\n2,0\n"
    "*03F,6,q\n1,014,2,01C,040,0\n"        // '?': height 1
    "*0C7,6,Ccedil\n1,024,2,02C,040,0\n"   // 'Ç': height 2
    "*0B0,6,deg\n1,034,2,03C,040,0\n"      // '°': height 3
    "*0B1,6,plusmn\n1,044,2,04C,040,0\n";  // '±': height 4
// The degree sign in EUC-JP (0xA1EB), drawn flat: a stroke 2 long, then on to x = 4.
const char kIdeographFont[] =
    "*BIGFONT 1,1,0A1,0FE\n*0,4,HZ\n10,0,0,0\n*0A1EB,5,deg\n1,020,2,020,0\n";

TEST(QvshxRender, EveryCharacterComesFromAFontThatHasIt) {
  REQUIRE_PROGRAM();
  TempDir dir;
  spit(dir / "latin.shp", kLatinFont);
  spit(dir / "ideograph.shp", kIdeographFont);
  const std::string latinFont = " --font '" + (dir / "latin.shx") + "'";
  const std::string ideographFont = " --bigfont '" + (dir / "ideograph.shx") + "'";
  ASSERT_EQ(
      qvshx(dir, "compile '" + (dir / "latin.shp") + "' -o '" + (dir / "latin.shx") + "'").status,
      0);
  ASSERT_EQ(
      qvshx(dir, "compile '" + (dir / "ideograph.shp") + "' -o '" + (dir / "ideograph.shx") + "'")
          .status,
      0);
  const auto vertical = [](double x, double height) {
    return std::vector<Pt>{{x, 0}, {x, height}};
  };

  // UTF-8 text, each character converted on its own: 0xA1 and up are Latin-1 letters.
  const ProgramRun latin = qvshx(dir, "render" + latinFont + " -o - '\xC3\x87\xC2\xB0\xC2\xB1'");
  ASSERT_EQ(latin.status, 0) << latin.err;
  EXPECT_EQ(latin.err.find("warning"), std::string::npos) << latin.err;
  expectPolylines(readPolylines(latin.out), {vertical(0, 2), vertical(4, 3), vertical(8, 4)});

  // The ideograph font is asked first: it has the degree sign.
  const ProgramRun mixed =
      qvshx(dir, "render" + latinFont + ideographFont + " -o - '\xC3\x87\xC2\xB0\xC2\xB1'");
  ASSERT_EQ(mixed.status, 0) << mixed.err;
  expectPolylines(readPolylines(mixed.out), {vertical(0, 2), {{4, 0}, {6, 0}}, vertical(8, 4)});

  // Characters neither font has: one warning line naming each once, the default shape
  // ('?') in their place. A tab and the euro sign are not in Latin-1; 'A' is, but the font
  // lacks it.
  const ProgramRun missing =
      qvshx(dir, "render" + latinFont + " -o - '\xE2\x82\xAC\tA\xE2\x82\xAC\xC2\xB1'");
  ASSERT_EQ(missing.status, 0) << missing.err;
  EXPECT_EQ(missing.err.substr(0, missing.err.find('\n') + 1),
            "qvshx: warning: 3 characters have no glyph in the fonts: U+20AC '\xE2\x82\xAC', "
            "U+0009, U+0041 'A'; drawn as the default shape\n");
  expectPolylines(readPolylines(missing.out), {vertical(0, 1), vertical(4, 1), vertical(8, 1),
                                               vertical(12, 1), vertical(16, 4)});

  // --strict: the same as an error, and nothing written.
  const ProgramRun strict = qvshx(dir, "render --strict" + latinFont + " -o '" +
                                           (dir / "strict.svg") + "' '\xE2\x82\xAC\xC2\xB1'");
  EXPECT_EQ(strict.status, 1);
  EXPECT_EQ(strict.err, "qvshx: 1 character has no glyph in the fonts: U+20AC '\xE2\x82\xAC'\n");
  EXPECT_FALSE(exists(dir / "strict.svg"));

  // Measuring agrees with drawing: four glyphs, each 4 wide.
  const ProgramRun m = qvshx(dir, "measure" + latinFont + " '\xC3\x87\xC2\xB0\xC2\xB1?'");
  ASSERT_EQ(m.status, 0) << m.err;
  EXPECT_NE(m.out.find("width: 16\n"), std::string::npos) << m.out;
}

// A stroke width that keeps its digits at any height: drawings in metres too.
TEST(QvshxRender, StrokeWidthFollowsTheHeight) {
  REQUIRE_PROGRAM();
  TempDir dir;
  const std::string font = compiled(dir, "render");
  for (const char* height : {"0.01", "10", "2500"}) {
    const ProgramRun r =
        qvshx(dir, "render --font '" + font + "' --height " + std::string(height) + " -o - A");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> widths = attributes(r.out, "stroke-width");
    ASSERT_EQ(widths.size(), 1u);
    EXPECT_NEAR(std::atof(widths[0].c_str()) / std::atof(height), 1.0 / 12.0, 1e-6) << widths[0];
  }
}

namespace {

// The `name` attribute of the <text> element whose content is exactly `content`.
double textAttribute(const std::string& svg, const std::string& content, const std::string& name) {
  const std::size_t at = svg.find(">" + content + "</text>");
  if (at == std::string::npos) {
    ADD_FAILURE() << "no label " << content;
    return 0.0;
  }
  const std::size_t start = svg.rfind("<text", at);
  const std::string key = " " + name + "=\"";
  return std::atof(svg.c_str() + svg.find(key, start) + key.size());
}

double textX(const std::string& svg, const std::string& content) {
  return textAttribute(svg, content, "x");
}

double textY(const std::string& svg, const std::string& content) {
  return textAttribute(svg, content, "y");
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

}  // namespace

TEST(QvshxRender, SpecimenIsACodeChart) {
  REQUIRE_PROGRAM();
  TempDir dir;
  const std::string ideographs = compiled(dir, "ideographs");
  const std::string svg = dir / "specimen.svg";
  const ProgramRun r = qvshx(dir, "specimen '" + ideographs + "' --bigfont -o '" + svg + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string out = slurp(svg);
  // Each cell: the code, and its code point where EUC-JP maps it (0xCFFE it does not).
  const char* const labels[] = {"A1A1 U+3000", "A4A2 U+3042", "B0A1 U+4E9C", "CFFE"};
  for (const char* label : labels) {
    EXPECT_NE(out.find(">" + std::string(label) + "<"), std::string::npos) << label;
  }
  // 94 columns, labelled with the trail byte; a row for each lead byte in use.
  EXPECT_EQ(count(out, ">__"), 94u);
  for (const char* row : {"A1__", "A4__", "B0__", "CF__"}) {
    EXPECT_EQ(count(out, ">" + std::string(row) + "<"), 1u) << row;
  }
  EXPECT_LT(textY(out, "A1__"), textY(out, "A4__"));
  EXPECT_LT(textY(out, "A4__"), textY(out, "B0__"));
  EXPECT_LT(textY(out, "B0__"), textY(out, "CF__"));
  // A cell's position gives its code: its column is its trail byte's, its row its lead
  // byte's (the label sits at the bottom of the row's band).
  EXPECT_DOUBLE_EQ(textX(out, "A1A1 U+3000"), textX(out, "__A1"));
  EXPECT_DOUBLE_EQ(textX(out, "A4A2 U+3042"), textX(out, "__A2"));
  EXPECT_DOUBLE_EQ(textX(out, "CFFE"), textX(out, "__FE"));
  EXPECT_GT(textY(out, "A4A2 U+3042"), textY(out, "A4__"));
  EXPECT_LT(textY(out, "A4A2 U+3042"), textY(out, "B0__"));
  // Three of the four glyphs draw something (the ideographic space does not).
  const std::size_t glyphs = out.find("<g class=\"g\">");
  ASSERT_NE(glyphs, std::string::npos);
  const std::string group = out.substr(glyphs, out.find("</g>", glyphs) - glyphs);
  EXPECT_EQ(count(group, "<path d=") + count(group, "<use "), 3u);

  const std::string txt = compiled(dir, "render");
  ASSERT_EQ(qvshx(dir, "specimen '" + txt + "' -o '" + svg + "'").status, 0);
  const std::string text = slurp(svg);
  for (const char* label : {"0A U+000A", "20 U+0020", "3F U+003F", "41 U+0041", "42 U+0042"}) {
    EXPECT_NE(text.find(">" + std::string(label) + "<"), std::string::npos) << label;
  }
  EXPECT_EQ(count(text, ">_"), 16u);
  EXPECT_DOUBLE_EQ(textX(text, "41 U+0041"), textX(text, "_1"));
  EXPECT_DOUBLE_EQ(textX(text, "3F U+003F"), textX(text, "_F"));
  EXPECT_GT(textY(text, "41 U+0041"), textY(text, "4_"));
}

// Glyphs repeated in several cells are written once and used from there.
TEST(QvshxRender, SpecimenSharesRepeatedGlyphs) {
  REQUIRE_PROGRAM();
  TempDir dir;
  spit(dir / "same.shp",
       "*0,4,SAME\n10,0,0,0\n*041,4,a\n1,044,2,0\n*042,4,b\n1,044,2,0\n*043,4,c\n1,024,2,0\n");
  ASSERT_EQ(
      qvshx(dir, "compile '" + (dir / "same.shp") + "' -o '" + (dir / "same.shx") + "'").status, 0);
  const ProgramRun r = qvshx(dir, "specimen '" + (dir / "same.shx") + "' -o -");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(count(r.out, "<path id="), 1u) << r.out;
  EXPECT_EQ(count(r.out, "<use "), 2u) << r.out;
  // The summary line goes to standard error when the picture goes to standard output.
  EXPECT_NE(r.err.find("standard output: 3 glyphs"), std::string::npos) << r.err;
}

TEST(QvshxRender, ClearOneLineErrors) {
  REQUIRE_PROGRAM();
  TempDir dir;
  const std::string txt = compiled(dir, "render");
  const std::string ideographs = compiled(dir, "ideographs");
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
      {"render --font '" + ideographs + "' -o '" + svg + "' A",
       "is an ideograph font, not a text font (give it with --bigfont)"},
      {"render --font '" + txt + "' --bigfont '" + txt + "' -o '" + svg + "' A",
       "is a text font, not an ideograph font"},
      {"render --font '" + junk + "' -o '" + svg + "' A",
       "'" + junk + "': not a compiled shape font in either layout"},
      {"render --font '" + txt + "' --encoding NO-SUCH -o '" + svg + "' A",
       "unknown encoding 'NO-SUCH'"},
      {"render --font '" + txt + "' --strict -o '" + svg + "' 'A\xE3\x81\x82'",
       "1 character has no glyph in the fonts: U+3042 '\xE3\x81\x82'"},
      {"render --font '" + txt + "' --encoding UTF-8 -o '" + svg + "' A",
       "--encoding UTF-8 is neither single-byte nor double-byte; a text font's codes are single "
       "bytes"},
      {"render --font '" + txt + "' --bigfont '" + ideographs +
           "' --bigfont-encoding ISO-8859-1 -o '" + svg + "' A",
       "--bigfont-encoding ISO-8859-1 is single-byte; an ideograph font's codes are pairs"},
      {"render --font '" + txt + "' -o '" + svg + "' 'A\xC3'", "not valid UTF-8"},
      {"render --font '" + txt + "' --height 0 -o '" + svg + "' A",
       "--height must be a positive number"},
      {"measure --font '" + txt + "' --encoding UTF-16 A", "--encoding UTF-16 is neither"},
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

// Every command checks a font file the same way before it uses it: a source file given as
// a font, and a compiled font cut short at any length, are refused by render and measure
// with the very line dump and specimen print, and nothing is drawn.
TEST(QvshxRender, EveryCommandRefusesWhatIsNotAWholeFontAlike) {
  REQUIRE_PROGRAM();
  TempDir dir;
  const std::string txt = compiled(dir, "render");
  const std::string ideographs = compiled(dir, "ideographs");
  const std::string cut = dir / "cut.shx";
  const std::string svg = dir / "x.svg";
  // The four commands on cut.shx, each printing its status before its message.
  const auto refusals = [&](bool ideograph) {
    const std::string fonts =
        ideograph ? "--font '" + txt + "' --bigfont '" + cut + "'" : "--font '" + cut + "'";
    const std::string q = std::string("'") + QVSHX_PROGRAM + "' ";
    const std::string line = "for c in \"render " + fonts + " -o '" + svg + "' A\" \"measure " +
                             fonts + " A\" \"dump '" + cut + "'\" \"specimen '" + cut + "' -o '" +
                             svg + "'\"; do m=$(eval " + q +
                             "\"$c\" 2>&1 >/dev/null); s=$?; echo \"$s $m\" | head -n 1; done";
    return runCollected(dir, line).out;
  };
  struct Whole {
    std::string file;
    bool ideograph;
  };
  for (const Whole& w :
       {Whole{txt, false}, Whole{ideographs, true}, Whole{fixture("render.shp"), false},
        Whole{fixture("ideographs.shp"), true}}) {
    const std::string bytes = slurp(w.file);
    // A source file is refused whole; a compiled font cut at every eleventh length and
    // just short of its end, where only the last definition is cut.
    const bool source = w.file.size() > 4 && w.file.substr(w.file.size() - 4) == ".shp";
    std::vector<std::size_t> lengths = {bytes.size()};
    if (!source) {
      lengths = {bytes.size() - 1, bytes.size() - 2};
      for (std::size_t n = 0; n + 2 < bytes.size(); n += 11) {
        lengths.push_back(n);
      }
    }
    for (const std::size_t n : lengths) {
      SCOPED_TRACE(w.file + " cut to " + std::to_string(n) + " bytes");
      spit(cut, bytes.substr(0, n));
      std::istringstream lines(refusals(w.ideograph));
      std::vector<std::string> got;
      for (std::string l; std::getline(lines, l);) {
        got.push_back(l);
      }
      ASSERT_EQ(got.size(), 4u);
      EXPECT_EQ(got[0].rfind("1 qvshx: '" + cut + "': ", 0), 0u) << got[0];
      for (const std::string& g : got) {
        EXPECT_EQ(g, got[0]);
      }
      EXPECT_FALSE(exists(svg));
    }
  }
}

// An empty text argument is empty text; only "-" (or no argument) reads standard input.
TEST(QvshxRender, OnlyDashOrNoTextReadsStandardInput) {
  REQUIRE_PROGRAM();
  TempDir dir;
  const std::string font = compiled(dir, "render");
  struct Case {
    std::string text;  // the argument, shell-quoted; empty: none
    std::string width;
  };
  // The standard input always holds "AB" (width 18 at height 10); "A" alone is 8.
  const Case cases[] = {{"''", "width: 0\nstrokes: none\n"},
                        {"-", "width: 18\n"},
                        {"", "width: 18\n"},
                        {"A", "width: 8\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("text " + c.text);
    const ProgramRun m = qvshx(dir, "measure --font '" + font + "' " + c.text, "AB\n");
    EXPECT_EQ(m.status, 0) << m.err;
    EXPECT_EQ(m.out.rfind(c.width, 0), 0u) << m.out;
  }
  const ProgramRun r = qvshx(dir, "render --font '" + font + "' -o - ''", "AB\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readPolylines(r.out).size(), 0u) << r.out;
}
