// qvshx render and measure as the library's text layout places text: every style and
// placement field from the command line and from JSON Lines gives the very points of the
// layout called directly; measure --json; errors of --entities; the guides; and the memory
// a megabyte of text takes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "font_codes.h"
#include "program.h"
#include "rezarizede/shx.h"
#include "rezarizede/text_layout.h"
#include "text_util.h"

#ifdef QVSHX_HAVE_JSON
#include <nlohmann/json.hpp>
#endif

using namespace qvshx_test;

namespace {

// Used only by radians below to turn the degrees the command line and JSON take into the radians
// the library's structures hold.
constexpr double kPi = 3.14159265358979323846;

// Names the helper fully: with the using-directive above, a bare qvshx would also name the
// namespace of floatText and FontCoder used further down.
ProgramRun run(const TempDir& dir, const std::string& args, const std::string& input = "") {
  return qvshx_test::qvshx(dir, args, input);
}

// above 10, below 2, modes 2 (it can be written vertically): a line feed 16 units down, a
// space, '?', 'A' and 'B' as in render.shp, an 'O' of one circle (33 points), a 'V' with a
// move of its own in vertical text (code 14), and the degree sign as shape 256 for %%d.
const char kLayoutFont[] =
    "*0,4,LAYOUT\n10,2,2,0\n"
    "*00A,5,lf\n2,8,(0,-16),0\n"
    "*020,3,space\n2,060,0\n"
    "*03F,9,question\n1,014,010,01C,2,8,(3,-4),0\n"
    "*041,18,A\n1,8,(3,10),8,(3,-10),2,8,(-5,4),1,040,2,8,(3,-4),0\n"
    "*042,19,B\n3,2,1,9,(0,20),(8,0),(0,-20),(0,0),4,2,2,8,(6,0),0\n"
    "*04F,9,O\n1,10,(4,000),2,8,(10,0),0\n"
    "*056,17,V\n2,14,8,(-3,-12),1,8,(3,10),8,(3,-10),2,8,(2,0),0\n"
    "*0100,6,deg\n1,024,02C,2,040,0\n";

// Both sides of every comparison read the same font: path is the file the program compiled and is
// handed to render and measure, and shx holds those same bytes for the direct layout calls.
struct Font {
  std::string path;
  QvGeShx shx;
};

// Compiles the layout font into dir with the program and loads it for the direct calls.
void makeFont(const TempDir& dir, Font& font) {
  // makeFont returns void so that its ASSERTs can be used; a failure leaves only this function,
  // which is why each caller wraps it in ASSERT_NO_FATAL_FAILURE.
  spit(dir / "layout.shp", kLayoutFont);
  font.path = dir / "layout.shx";
  const ProgramRun r = run(dir, "compile '" + (dir / "layout.shp") + "' -o '" + font.path + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  // The direct calls load the bytes the program wrote, not a compile of their own, so a difference
  // later can only come from layout and output.
  const std::string bytes = slurp(font.path);
  ASSERT_EQ(font.shx.SetTextFontFromBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                          bytes.size()),
            1);
}

// Every single quote becomes '\'' (close, escaped quote, reopen): it's gives 'it'\''s'. The case
// texts carry backslashes, %% codes and newlines, which pass through single quotes untouched.
std::string shellQuoted(const std::string& s) {
  std::string out = "'";
  for (const char c : s) {
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return out + "'";
}

// Escapes only the quote, the backslash and the newline, which is all the case texts hold: A\PB
// becomes "A\\PB". Other control characters would go through raw.
std::string jsonQuoted(const std::string& s) {
  std::string out = "\"";
  for (const char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The "points" of every <polyline>, as written.
std::vector<std::string> polylineTexts(const std::string& svg) {
  // Kept as text, so the comparison asks for the very digits the program prints, not close values.
  // Only polylines whose first attribute is points are found.
  std::vector<std::string> out;
  const std::string key = "<polyline points=\"";
  for (std::size_t at = svg.find(key); at != std::string::npos; at = svg.find(key, at)) {
    at += key.size();
    out.push_back(svg.substr(at, svg.find('"', at) - at));
  }
  return out;
}

// The layout's polylines written as the program writes points.
std::vector<std::string> polylineTexts(const QvGeTextLayout& out) {
  std::vector<std::string> texts;
  // starts[k] is the index of polyline k's first point; the last polyline runs to the end of
  // points.
  for (std::size_t k = 0; k < out.starts.size(); ++k) {
    const std::size_t first = static_cast<std::size_t>(out.starts[k]);
    const std::size_t last =
        k + 1 < out.starts.size() ? static_cast<std::size_t>(out.starts[k + 1]) : out.points.size();
    std::string t;
    for (std::size_t i = first; i < last; ++i) {
      t += (i > first ? " " : "") + qvshx::floatText(out.points[i].x) + "," +
           qvshx::floatText(out.points[i].y);
    }
    // A polyline of one point is written twice: a lone 1,2 becomes "1,2 1,2". Empty polylines are
    // dropped.
    if (last - first == 1) {
      t += " " + t;
    }
    if (last > first) {
      texts.push_back(t);
    }
  }
  return texts;
}

// One way of setting the fields: on the command line, in a JSON Lines object, and on the
// library's own structures.
struct FieldCase {
  const char* what;
  std::string text;
  std::string args;  // render and measure options
  std::string json;  // the entity's fields but text and font
  // Chooses the call in direct: true takes layoutParagraphCodes with style and paragraph, false
  // takes layoutCodes with style and placement.
  bool multiLine;
  // Goes both to the coder, which then reads the escapes in the text, and to
  // options.drawingEscapes.
  bool dxfEscapes;
  QvGeTextStyle style;
  QvGeTextPlacement placement;
  QvGeParagraphPlacement paragraph;
};

// For example 12.5 degrees gives about 0.218 radians.
double radians(double degrees) { return degrees * (kPi / 180.0); }

std::vector<FieldCase> fieldCases() {
  std::vector<FieldCase> cases;
  // Two lines with %% codes and a V, so each case goes through the font's shape 256, its line feed
  // and its vertical-text move.
  const std::string text = "AB A%%dV\nBA %%uAB";
  const auto add = [&](const char* what, const std::string& args, const std::string& json,
                       const auto& set, const std::string& t = std::string()) {
    // An empty t takes the shared text. The set lambda runs after the default height, so a case
    // can change it.
    FieldCase c{what, t.empty() ? text : t, args, json, false, false, {}, {}, {}};
    c.style.height = 10.0;  // the program's default
    set(c);
    cases.push_back(c);
  };
  add("defaults", "", "\"height\":10", [](FieldCase&) {});
  add("height, width factor, oblique", "--height 7.3 --width-factor 0.71 --oblique 12.5",
      "\"height\":7.3,\"width_factor\":0.71,\"oblique\":12.5", [](FieldCase& c) {
        c.style.height = 7.3;
        c.style.widthFactor = 0.71;
        c.style.oblique = radians(12.5);
      });
  // Both points are given; with TR the layout is placed by the second, which the first must not
  // change.
  add("rotation, mirrors, top right by the second point",
      "--rotation 33.3 --backward --upside-down --justify TR --first 1,2 --second 40.1,-3.7,2.5",
      "\"height\":10,\"rotation\":33.3,\"backward\":true,\"upside_down\":true,\"justify\":\"TR\","
      "\"first\":[1,2],\"second\":[40.1,-3.7,2.5]",
      [](FieldCase& c) {
        c.placement.rotation = radians(33.3);
        c.style.backward = c.style.upsideDown = true;
        c.placement.horizontal = QvTextHorizontal::kRight;
        c.placement.vertical = QvTextVertical::kTop;
        c.placement.firstPoint = QvGePoint(1, 2, 0);
        c.placement.secondPoint = QvGePoint(40.1, -3.7, 2.5);
      });
  add("aligned", "--justify A --first 1.1,2.2 --second 91.3,40.7",
      "\"height\":10,\"justify\":\"A\",\"first\":[1.1,2.2],\"second\":[91.3,40.7]",
      [](FieldCase& c) {
        c.placement.horizontal = QvTextHorizontal::kAligned;
        c.placement.firstPoint = QvGePoint(1.1, 2.2, 0);
        c.placement.secondPoint = QvGePoint(91.3, 40.7, 0);
      });
  add("fit, oblique", "--justify f --oblique -20.1 --first 1.1,2.2 --second 91.3,40.7",
      "\"height\":10,\"justify\":\"f\",\"oblique\":-20.1,\"first\":[1.1,2.2],\"second\":[91.3,40."
      "7]",
      [](FieldCase& c) {
        c.placement.horizontal = QvTextHorizontal::kFit;
        c.style.oblique = radians(-20.1);
        c.placement.firstPoint = QvGePoint(1.1, 2.2, 0);
        c.placement.secondPoint = QvGePoint(91.3, 40.7, 0);
      });
  // The library side needs both points set to the same place: given only --first, the program
  // takes it for the second point too.
  add("middle, placed at the first point when no second is given", "--justify M --first 3.3,4.4",
      "\"height\":10,\"justify\":\"M\",\"first\":[3.3,4.4]", [](FieldCase& c) {
        c.placement.horizontal = QvTextHorizontal::kMiddle;
        c.placement.firstPoint = c.placement.secondPoint = QvGePoint(3.3, 4.4, 0);
      });
  // Only the second point is given, so the first stays at the library's default.
  add("bottom center, middle left", "--justify BC --second 0.1,0.7",
      "\"height\":10,\"justify\":\"BC\",\"second\":[0.1,0.7]", [](FieldCase& c) {
        c.placement.horizontal = QvTextHorizontal::kCenter;
        c.placement.vertical = QvTextVertical::kBottom;
        c.placement.secondPoint = QvGePoint(0.1, 0.7, 0);
      });
  // The second point is given with two coordinates; its z is 0 on the library side, not the first
  // point's 3.
  add("normal", "--normal 0.3,-0.5,0.8 --first 1,2,3 --justify ML --second 5,6",
      "\"height\":10,\"normal\":[0.3,-0.5,0.8],\"first\":[1,2,3],\"justify\":\"ML\","
      "\"second\":[5,6]",
      [](FieldCase& c) {
        c.placement.normal = QvGeVector(0.3, -0.5, 0.8);
        c.placement.firstPoint = QvGePoint(1, 2, 3);
        c.placement.secondPoint = QvGePoint(5, 6, 0);
        c.placement.horizontal = QvTextHorizontal::kLeft;
        c.placement.vertical = QvTextVertical::kMiddle;
      });
  add("vertical", "--vertical --rotation 270 --oblique 10",
      "\"height\":10,\"vertical\":true,\"rotation\":270,\"oblique\":10", [](FieldCase& c) {
        c.style.vertical = true;
        c.placement.rotation = radians(270.0);
        c.style.oblique = radians(10.0);
      });
  // Only with the flag are these escapes read as codes; the test only asks that both sides read
  // them alike.
  add(
      "drawing-file escapes", "--dxf-escapes", "\"height\":10,\"dxf_escapes\":true",
      [](FieldCase& c) { c.dxfEscapes = true; }, "A\\U+0042^J%%d^I\\M+1A4A2B");
  // Multi-line text: wrapping, attachment, spacing, inline codes.
  const std::string mtext = "AB A B\\PBA {\\H1.5x;AB} A\\~B\nAAA";
  // Multi-line cases set the paragraph, not the placement: JSON says "insert" for the point and
  // "justify" for the attachment, and the rotation goes to paragraph.rotation.
  add(
      "multi-line",
      "--width 25.5 --attachment MC --line-spacing 1.7 --line-spacing-style exact --first 5,5 "
      "--rotation 10 --oblique 5",
      "\"type\":\"mtext\",\"height\":10,\"width\":25.5,\"justify\":\"MC\",\"line_spacing\":1.7,"
      "\"line_spacing_style\":\"exact\",\"insert\":[5,5],\"rotation\":10,\"oblique\":5",
      [](FieldCase& c) {
        c.multiLine = true;
        c.style.oblique = radians(5.0);
        c.paragraph.referenceWidth = 25.5;
        c.paragraph.attachment = QvTextAttachment::kMiddleCenter;
        c.paragraph.lineSpacingFactor = 1.7;
        c.paragraph.lineSpacingStyle = QvTextLineSpacing::kExact;
        c.paragraph.insertionPoint = QvGePoint(5, 5, 0);
        c.paragraph.rotation = radians(10.0);
      },
      mtext);
  // --mtext alone turns on multi-line, with the normal on the paragraph rather than on the
  // placement.
  add(
      "multi-line by --mtext alone", "--mtext --normal 0,0,-1",
      "\"type\":\"mtext\",\"height\":10,\"normal\":[0,0,-1]",
      [](FieldCase& c) {
        c.multiLine = true;
        c.paragraph.normal = QvGeVector(0, 0, -1);
      },
      mtext);
  return cases;
}

// The layout the library gives for a case, with the codes the program reads.
QvGeTextLayout direct(const Font& font, const FieldCase& c, bool keepPoints = true) {
  // Codes the text as the program reads it: ISO-8859-1 for the text font and an empty name for the
  // absent ideograph font. A coding failure is recorded, not fatal, so the case still runs.
  qvshx::FontCoder coder(font.shx, "ISO-8859-1", "");
  qvshx::CodedText coded;
  std::string error;
  EXPECT_TRUE(coder.codeForLayout(c.text, c.dxfEscapes, coded, error)) << error;
  QvGeTextOptions options;
  options.drawingEscapes = c.dxfEscapes;
  // Kept by default so the polylines can be read from starts and points.
  options.keepPoints = keepPoints;
  QvGeTextLayout out;
  const bool ok = c.multiLine
                      ? out.layoutParagraphCodes(font.shx, coded.codes.data(), coded.codes.size(),
                                                 c.style, c.paragraph, options)
                      : out.layoutCodes(font.shx, coded.codes.data(), coded.codes.size(), c.style,
                                        c.placement, options);
  EXPECT_TRUE(ok) << c.what;
  return out;
}

}  // namespace

// For each case the direct layout's polylines are the wanted text, and render must print the same
// from the command line, from a one-entity file whose font is named relative to that file, and
// finally from all entities together on standard input.
TEST(QvshxLayout, EveryFieldGivesTheLayoutsOwnPoints) {
  REQUIRE_PROGRAM();
  TempDir dir;
  Font font;
  ASSERT_NO_FATAL_FAILURE(makeFont(dir, font));
  std::string jsonLines;
  std::vector<std::string> all;
  for (const FieldCase& c : fieldCases()) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> want = polylineTexts(direct(font, c));
    // More than three polylines, so a case that draws nothing cannot pass by comparing two empty
    // lists.
    ASSERT_GT(want.size(), 3u);
    const ProgramRun r =
        run(dir, "render --font '" + font.path + "' " + c.args + " -o - " + shellQuoted(c.text));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(polylineTexts(r.out), want);
    // The same entity from JSON Lines (its font relative to the file), alone and after all
    // the others on standard input (its font by its full path).
    const auto line = [&](const std::string& fontPath) {
      return "{\"text\":" + jsonQuoted(c.text) + ",\"font\":" + jsonQuoted(fontPath) +
             (c.json.empty() ? "" : "," + c.json) + "}\n";
    };
    spit(dir / "one.jsonl", line("layout.shx"));
    const ProgramRun e = run(dir, "render --entities '" + (dir / "one.jsonl") + "' -o -");
    ASSERT_EQ(e.status, 0) << e.err;
    EXPECT_EQ(polylineTexts(e.out), want);
    // The newline in front puts a blank line before each entity, so reading standard input must
    // skip blank lines.
    jsonLines += "\n" + line(font.path);  // blank lines are skipped
    all.insert(all.end(), want.begin(), want.end());
  }
  const ProgramRun e = run(dir, "render --entities - -o -", jsonLines);
  ASSERT_EQ(e.status, 0) << e.err;
  EXPECT_EQ(polylineTexts(e.out), all);
}

#ifdef QVSHX_HAVE_JSON
// Exact equality on doubles: every number in the JSON must read back to the very value the layout
// gave.
TEST(QvshxLayout, MeasureJsonGivesTheLayoutsMeasures) {
  REQUIRE_PROGRAM();
  TempDir dir;
  Font font;
  ASSERT_NO_FATAL_FAILURE(makeFont(dir, font));
  for (const FieldCase& c : fieldCases()) {
    SCOPED_TRACE(c.what);
    const QvGeTextLayout want = direct(font, c);
    const ProgramRun r =
        run(dir, "measure --json --font '" + font.path + "' " + c.args + " " + shellQuoted(c.text));
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j.at("status"), "ok");
    // Only the first line's advance and span are checked, even for the multi-line cases.
    EXPECT_EQ(j.at("advance").get<double>(), want.lines.at(0).advance);
    EXPECT_EQ(j.at("span").get<double>(), want.lines.at(0).span);
    EXPECT_EQ(j.at("height").get<double>(), want.height);
    EXPECT_EQ(j.at("width_factor").get<double>(), want.widthFactor);
    const nlohmann::json& ink = j.at("ink");
    EXPECT_EQ(ink.at("min_x").get<double>(), want.inkSheared.minX);
    EXPECT_EQ(ink.at("min_y").get<double>(), want.inkSheared.minY);
    EXPECT_EQ(ink.at("max_x").get<double>(), want.inkSheared.maxX);
    EXPECT_EQ(ink.at("max_y").get<double>(), want.inkSheared.maxY);
    EXPECT_EQ(j.at("ink_unsheared").at("max_x").get<double>(), want.ink.maxX);
    EXPECT_EQ(j.at("font_lines").at("cap").get<double>(), want.capLine);
    EXPECT_EQ(j.at("font_lines").at("descender").get<double>(), want.descenderLine);
    EXPECT_EQ(j.at("font_lines").at("line_spacing").get<double>(), want.lineSpacing);
    const QvGePoint* points[] = {&want.firstPoint, &want.referencePoint};
    const char* names[] = {"first_point", "reference_point"};
    for (int k = 0; k < 2; ++k) {
      const nlohmann::json& p = j.at(names[k]);
      EXPECT_EQ(p.at(0).get<double>(), points[k]->x) << names[k];
      EXPECT_EQ(p.at(1).get<double>(), points[k]->y) << names[k];
      EXPECT_EQ(p.at(2).get<double>(), points[k]->z) << names[k];
    }
    EXPECT_EQ(j.at("reference").at(0).get<double>(), want.referenceX);
    EXPECT_EQ(j.at("reference").at(1).get<double>(), want.referenceY);
    EXPECT_EQ(j.at("lines").size(), want.lines.size());
    // The counts are those of the points a drawing keeps.
    EXPECT_EQ(j.at("polylines").get<std::size_t>(), want.starts.size());
    EXPECT_EQ(j.at("points").get<std::size_t>(), want.points.size());
    EXPECT_EQ(j.at("missing").size(), want.missing.size());
  }

  // What the fonts lack: a character the encoding has but the font does not ('Z'), one the
  // encoding lacks (the euro sign), and a %% code whose shape the font lacks (%%c, shape
  // 258); notes; a layout that falls back.
  const ProgramRun m =
      run(dir, "measure --json --font '" + font.path + "' 'A\xE2\x82\xAC%%cZ\xE2\x82\xAC'");
  ASSERT_EQ(m.status, 0) << m.err;
  const nlohmann::json j = nlohmann::json::parse(m.out);
  // Characters in the order they appear, then font codes that are no character.
  const nlohmann::json missing = nlohmann::json::parse(
      R"([{"code_point":8364,"name":"U+20AC"},{"code_point":90,"name":"U+005A"},{"font_code":258}])");
  EXPECT_EQ(j.at("missing"), missing) << m.out;
  EXPECT_EQ(j.at("notes"), nlohmann::json::parse(R"(["missing-characters"])"));
  // The count of three matches the three entries of missing, with the repeated euro sign counted
  // once.
  EXPECT_NE(m.err.find("warning: 3 characters have no glyph in the fonts"), std::string::npos)
      << m.err;
  // Aligned text with only a first point cannot be aligned; the layout lays it out as left text
  // and says so in the notes and on standard error.
  const ProgramRun f =
      run(dir, "measure --json --font '" + font.path + "' --justify A --first 1,1 AB");
  ASSERT_EQ(f.status, 0) << f.err;
  EXPECT_EQ(nlohmann::json::parse(f.out).at("notes"),
            nlohmann::json::parse(R"(["alignment-fallback"])"));
  EXPECT_NE(f.err.find("laid out as left text"), std::string::npos) << f.err;
}
#endif

// The bad entity is always the third line, after a good one and a blank one, so the numbers must
// count blank lines; a good line after it must not save the run, and no SVG is written.
TEST(QvshxLayout, EntityErrorsNameTheLineAndTheField) {
  REQUIRE_PROGRAM();
  TempDir dir;
  Font font;
  ASSERT_NO_FATAL_FAILURE(makeFont(dir, font));
  const std::string good = "{\"text\":\"AB\",\"font\":\"layout.shx\"}";
  struct Case {
    std::string bad;      // the third line
    std::string message;  // after "FILE:"
  };
  // For layout.shp and for a text that ends in a lone UTF-8 lead byte only the line number is
  // checked, not the words of the message.
  const Case cases[] = {
      {"{\"text\":\"AB\",\"font\":\"layout.shx\",\"height\":\"big\"}",
       "3: height: must be a number"},
      {"{\"text\":\"AB\",\"font\":\"layout.shx\",\"justify\":\"XX\"}",
       "3: justify: must be one of"},
      {"{\"text\":\"AB\",\"font\":\"layout.shx\",\"colour\":1}",
       "3: colour: is not a field of a text entity"},
      {"{\"text\":\"AB\",\"font\":\"none.shx\"}", "3: font: cannot open '" + (dir / "none.shx")},
      {"{\"text\":\"AB\",\"font\":\"layout.shp\"}", "3: font: "},
      {"{\"text\":\"AB\",\"font\":\"layout.shx\",\"bigfont\":\"layout.shx\"}",
       "3: bigfont: '" + font.path + "' is a text font, not an ideograph font"},
      {"{\"text\":\"AB\",\"font\":\"layout.shx\",\"encoding\":\"NO-SUCH\"}",
       "3: encoding: unknown encoding 'NO-SUCH'"},
      {"{\"text\":\"A\xC3\",\"font\":\"layout.shx\"}", "3: "},
      {"{\"text\":\"AB\",", "3: not valid JSON"},
  };
  const std::string svg = dir / "out.svg";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bad);
    spit(dir / "e.jsonl", good + "\n\n" + c.bad + "\n" + good + "\n");
    const ProgramRun r = run(dir, "render --entities '" + (dir / "e.jsonl") + "' -o '" + svg + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("qvshx: " + (dir / "e.jsonl") + ":" + c.message), std::string::npos)
        << r.err;
    EXPECT_FALSE(exists(svg));
  }
  // --strict makes a missing character an error naming its line; without it a warning.
  spit(dir / "e.jsonl", good + "\n{\"text\":\"AZ\",\"font\":\"layout.shx\"}\n");
  // With --strict the missing 'Z' on the second line fails the whole run and nothing is written;
  // without it the same file exits 0 with a warning and writes the SVG.
  const ProgramRun strict =
      run(dir, "render --strict --entities '" + (dir / "e.jsonl") + "' -o '" + svg + "'");
  EXPECT_EQ(strict.status, 1);
  EXPECT_NE(strict.err.find(":2: 1 character has no glyph in the fonts: U+005A 'Z'"),
            std::string::npos)
      << strict.err;
  EXPECT_FALSE(exists(svg));
  const ProgramRun warned =
      run(dir, "render --entities '" + (dir / "e.jsonl") + "' -o '" + svg + "'");
  EXPECT_EQ(warned.status, 0) << warned.err;
  EXPECT_NE(warned.err.find("warning: " + (dir / "e.jsonl") + ":2: 1 character"), std::string::npos)
      << warned.err;
  EXPECT_TRUE(exists(svg));
  // One text or the entities, not both.
  const ProgramRun both =
      run(dir, "render --entities '" + (dir / "e.jsonl") + "' --font '" + font.path + "' -o - AB");
  EXPECT_EQ(both.status, 2);
  EXPECT_NE(both.err.find("excludes"), std::string::npos) << both.err;
  EXPECT_NE(both.err.find("--entities"), std::string::npos) << both.err;
}

// Each value is below the float maximum of about 3.4e38, but 3e38 times 3e38, or a first point of
// 1e38 with a height of 3e38, gives coordinates beyond it; 1e36 stays inside.
TEST(QvshxLayout, APictureBeyondTheRangeOfSvgNumbersIsRefused) {
  REQUIRE_PROGRAM();
  TempDir dir;
  Font font;
  ASSERT_NO_FATAL_FAILURE(makeFont(dir, font));
  const std::string svg = dir / "out.svg";
  // Each value fits a float; the picture they make does not.
  for (const char* options :
       {"--height 3e38 --width-factor 3e38 AB", "--height 3e38 --first 1e38,0 AB",
        "--height 2e38 --mtext --line-spacing 4 'A\\PB\\PC'"}) {
    SCOPED_TRACE(options);
    const ProgramRun r = run(dir, "render --font '" + font.path + "' -o '" + svg + "' " + options);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("beyond 3.4e38"), std::string::npos) << r.err;
    EXPECT_FALSE(exists(svg));
  }
  const ProgramRun fits =
      run(dir, "render --font '" + font.path + "' --height 1e36 -o '" + svg + "' AB");
  EXPECT_EQ(fits.status, 0) << fits.err;
  EXPECT_TRUE(exists(svg));
}

TEST(QvshxLayout, BadValuesAreUsageErrorsNamingTheOption) {
  REQUIRE_PROGRAM();
  TempDir dir;
  Font font;
  ASSERT_NO_FATAL_FAILURE(makeFont(dir, font));
  const std::string svg = dir / "out.svg";
  const char* const cases[][2] = {
      {"--justify TT", "--justify"},
      {"--justify ''", "--justify"},
      {"--oblique 85.5", "--oblique"},
      {"--oblique nan", "--oblique"},
      {"--rotation inf", "--rotation"},
      {"--rotation 1e400", "--rotation"},
      {"--first 1", "--first"},
      {"--first 1,2,3,4", "--first"},
      {"--second 1,x", "--second"},
      {"--normal 0,0,0", "--normal"},
      {"--line-spacing 0.2", "--line-spacing"},
      {"--line-spacing-style loose", "--line-spacing-style"},
      {"--width -1", "--width"},
      {"--attachment A", "--attachment"},
      {"--attachment TC --justify TC", "--justify excludes --attachment"},
      {"--vertical --mtext", "--vertical excludes --mtext"},
  };
  for (const auto& c : cases) {
    for (const char* command : {"render", "measure"}) {
      // Only render writes a file; measure prints, so it gets no -o.
      const std::string output = std::string(command) == "render" ? " -o '" + svg + "'" : "";
      const ProgramRun r =
          run(dir, std::string(command) + " --font '" + font.path + "' " + c[0] + output + " AB");
      EXPECT_EQ(r.status, 2) << command << " " << c[0];
      EXPECT_NE(r.err.find(c[1]), std::string::npos) << command << " " << c[0] << ": " << r.err;
      // The value is refused before anything is written.
      EXPECT_FALSE(exists(svg));
    }
  }
}

namespace {

struct Circle {
  double x;
  double y;
};

// The centres of the circles in the group of class `kind`.
std::vector<Circle> circles(const std::string& svg, const std::string& kind) {
  std::vector<Circle> out;
  // Only the first group of the class is read, and only up to its first </g>.
  const std::size_t at = svg.find("<g class=\"" + kind + "\">");
  if (at == std::string::npos) {
    return out;
  }
  const std::string group = svg.substr(at, svg.find("</g>", at) - at);
  const std::vector<std::string> xs = attributes(group, "cx");
  const std::vector<std::string> ys = attributes(group, "cy");
  // Centres pair cx and cy by order; atof gives 0 for text it cannot read.
  for (std::size_t i = 0; i < xs.size() && i < ys.size(); ++i) {
    out.push_back(Circle{std::atof(xs[i].c_str()), std::atof(ys[i].c_str())});
  }
  return out;
}

// The points of the group of class `kind`'s first polyline or polygon.
std::vector<Pt> guidePoints(const std::string& svg, const std::string& kind) {
  const std::size_t at = svg.find("<g class=\"" + kind + "\">");
  if (at == std::string::npos) {
    return {};
  }
  // readPolylines reads any points attribute, so the first polygon of the group is read too.
  const Polylines p = readPolylines(svg.substr(at, svg.find("</g>", at) - at));
  return p.empty() ? std::vector<Pt>{} : p.front();
}

}  // namespace

TEST(QvshxLayout, GuidesShowThePointsTheInkBoxAndTheFontLines) {
  REQUIRE_PROGRAM();
  TempDir dir;
  Font font;
  ASSERT_NO_FATAL_FAILURE(makeFont(dir, font));
  const std::string args = "render --font '" + font.path + "' --height 10 -o - ";
  // Without --guides no guide is drawn at all.
  EXPECT_EQ(run(dir, args + "AB").out.find("guide"), std::string::npos);

  // Centred on (20, 30): the second point there, the first where the text starts, the ink
  // box the strokes' extremes, the font lines at 0, 10 and -2 above the baseline.
  const ProgramRun r = run(dir, args + "--guides --justify C --first 1,1 --second 20,30 AB");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<Circle> second = circles(r.out, "guide-second-point");
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].x, 20.0);
  EXPECT_EQ(second[0].y, 30.0);
  const std::vector<Circle> first = circles(r.out, "guide-first-point");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].x, 20.0 - 6.0);  // A and B span 12
  EXPECT_EQ(first[0].y, 30.0);
  const std::vector<Pt> box = guidePoints(r.out, "guide-ink-box");
  ASSERT_EQ(box.size(), 4u);
  double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
  // The strokes come before the guides group, so the ink extremes are taken from the text alone.
  const std::size_t strokesEnd = r.out.find("<g class=\"guides\"");
  ASSERT_NE(strokesEnd, std::string::npos);
  for (const auto& line : readPolylines(r.out.substr(0, strokesEnd))) {
    for (const Pt& p : line) {
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
  }
  // Each corner of the ink box must lie on the extremes: for the text AB its x is x0 or x1 and its
  // y is y0 or y1.
  for (const Pt& p : box) {
    EXPECT_TRUE(p.x == x0 || p.x == x1) << p.x;
    EXPECT_TRUE(p.y == y0 || p.y == y1) << p.y;
  }
  // The font is 10 above and 2 below at its own height of 10, so at --height 10 the lines are at
  // baseline 30, cap 30 + 10 = 40 and descender 30 - 2 = 28, with y growing upwards.
  const std::pair<const char*, double> lines[] = {
      {"guide-baseline", 30.0}, {"guide-cap-line", 40.0}, {"guide-descender-line", 28.0}};
  for (const auto& [kind, y] : lines) {
    const std::vector<Pt> l = guidePoints(r.out, kind);
    ASSERT_EQ(l.size(), 2u) << kind;
    EXPECT_EQ(l[0].y, y) << kind;
    EXPECT_EQ(l[1].y, y) << kind;
    // Each font line reaches at least from the leftmost to the rightmost ink.
    EXPECT_LE(l[0].x, x0) << kind;
    EXPECT_GE(l[1].x, x1) << kind;
  }
  EXPECT_NE(r.out.find(".guide-ink-box{"), std::string::npos);

  // Turned and slanted: the text stays within its box, and the baseline runs through the
  // first point along the rotation.
  const ProgramRun t =
      run(dir, args + "--guides --justify MR --rotation 28 --oblique 15 --second 3,4 'ABBA AB'");
  ASSERT_EQ(t.status, 0) << t.err;
  const std::vector<Pt> corners = guidePoints(t.out, "guide-ink-box");
  ASSERT_EQ(corners.size(), 4u);
  // along and across project a point onto the baseline's direction at 28 degrees and onto its
  // normal, which turns the rotated box back into an upright one.
  const double c = std::cos(radians(28.0));
  const double s = std::sin(radians(28.0));
  const auto along = [&](const Pt& p) { return c * p.x + s * p.y; };
  const auto across = [&](const Pt& p) { return -s * p.x + c * p.y; };
  const std::size_t guidesAt = t.out.find("<g class=\"guides\"");
  for (const auto& line : readPolylines(t.out.substr(0, guidesAt))) {
    for (const Pt& p : line) {
      // The corners are taken as the least corner first, then the far end along the baseline, then
      // the far end across it; 1e-6 allows for rounding in the printed numbers.
      EXPECT_GE(along(p), along(corners[0]) - 1e-6);
      EXPECT_LE(along(p), along(corners[1]) + 1e-6);
      EXPECT_GE(across(p), across(corners[0]) - 1e-6);
      EXPECT_LE(across(p), across(corners[2]) + 1e-6);
    }
  }
  const std::vector<Circle> start = circles(t.out, "guide-first-point");
  const std::vector<Pt> baseline = guidePoints(t.out, "guide-baseline");
  ASSERT_EQ(start.size(), 1u);
  ASSERT_EQ(baseline.size(), 2u);
  // Equal across values for the first point and both baseline ends mean the baseline runs through
  // the first point.
  EXPECT_NEAR(across(Pt{start[0].x, start[0].y}), across(baseline[0]), 1e-6);
  EXPECT_NEAR(across(baseline[1]), across(baseline[0]), 1e-6);
}

namespace {

// Runs qvshx with `args` (a vector of arguments, no shell) reading `input`, writing
// standard output to /dev/null and standard error to `errors`; returns the peak resident
// size of that process in bytes.
long peakMemory(const std::vector<std::string>& args, const std::string& input,
                const std::string& errors, int& status) {
  // fork and execv with no shell, so wait4's resource usage is that of qvshx alone.
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open(input.c_str(), O_RDONLY);
    const int out = ::open("/dev/null", O_WRONLY);
    const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Any failure to open or redirect ends the child with 127, which the test sees as a failed
    // status.
    if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
        ::dup2(err, 2) < 0) {
      ::_exit(127);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(QVSHX_PROGRAM));
    for (const std::string& a : args) {
      argv.push_back(const_cast<char*>(a.c_str()));
    }
    // execv needs a null-terminated argv whose first entry is the program.
    argv.push_back(nullptr);
    ::execv(QVSHX_PROGRAM, argv.data());
    ::_exit(127);
  }
  int raw = 0;
  struct rusage usage {};
  if (pid < 0 || ::wait4(pid, &raw, 0, &usage) != pid) {
    status = -1;
    return -1;
  }
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return usage.ru_maxrss * 1024L;  // kilobytes on Linux
}

}  // namespace

// A megabyte of single-line text is drawn and measured without holding its points: the
// SVG is written as the layout places the polylines, and measuring keeps none.
TEST(QvshxLayout, AMegabyteOfTextStaysWithinItsMemory) {
  REQUIRE_PROGRAM();
#ifdef QVSHX_SANITIZED
  GTEST_SKIP() << "under a sanitizer the peak measures the sanitizer's memory, not qvshx's";
#endif
  TempDir dir;
  Font font;
  ASSERT_NO_FATAL_FAILURE(makeFont(dir, font));
  std::string line;
  // About 8 points a character: kept, 1 MB of them took 300 MB.
  while (line.size() < 1u << 20) {
    line += "AO BOA%%dBA VOB ";
  }
  std::string lines;
  // Takes 79 of every 80 characters as one line, giving 13108 lines of text for the measure case
  // with TR.
  for (std::size_t k = 0; k < line.size(); k += 80) {
    lines += line.substr(k, 79) + "\n";
  }
  spit(dir / "line.txt", line);
  spit(dir / "lines.txt", lines);
  // 200 MiB, below the 300 MB the comment above reports for a megabyte of kept points.
  const long limit = 200L << 20;
  struct Case {
    std::vector<std::string> args;
    std::string input;
  };
  const Case cases[] = {
      {{"render", "--font", font.path, "-o", dir / "line.svg"}, dir / "line.txt"},
      {{"render", "--font", font.path, "--justify", "MC", "--rotation", "10", "-o", "-"},
       dir / "line.txt"},
      {{"measure", "--font", font.path, "--json", "--justify", "C"}, dir / "line.txt"},
      {{"measure", "--font", font.path, "--justify", "TR"}, dir / "lines.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.input);
    int status = -1;
    const long peak = peakMemory(c.args, c.input, dir / "errors.txt", status);
    EXPECT_EQ(status, 0) << slurp(dir / "errors.txt");
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, limit) << peak / (1 << 20) << " MB";
  }
  // The drawing holds the whole text: 14 polylines for each "AO BOA%%dBA VOB ".
  const std::string svg = slurp(dir / "line.svg");
  std::size_t polylines = 0;
  for (std::size_t at = svg.find("<polyline"); at != std::string::npos;
       at = svg.find("<polyline", at + 1)) {
    ++polylines;
  }
  // 1048576 / 16 = 65536 units times 14 gives 917504 polylines.
  EXPECT_EQ(polylines, line.size() / 16 * 14);
}
