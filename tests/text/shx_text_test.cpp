// Measuring and stroking text: splitting into one- and two-byte characters, the scales of
// the two fonts, line feeds, flipY, appended output and missing fonts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rezarizede/shx.h"
#include "support/approx.h"
#include "support/shx_fixture.h"
#include "text/shx_probe.h"

using testsupport::Bytes;
using testsupport::LoadedFonts;
using testsupport::pointNear;
using testsupport::StrokeResult;

namespace {

// Text font, height 6. Widths: '?' 2, 'A' 2, 'S' 2, 'D' 1, 0xB0 3, line feed 0.
Bytes textFont() {
  return testsupport::textFont(
      6, {{'?', "q", {1, 0x20, 2, 0}},                    // a 2-unit dash
          {'A', "A", {1, 0x14, 0x10, 2, 0x1C, 0x10, 0}},  // up, right, then on to x = 2
          {10, "lf", {2, 8, 0, 0xF8, 0}},                 // 8 down, pen up
          {0xB0, "b0", {0x30, 0}},                        // 3 east
          {'S', "s", {4, 2, 0x10, 0}},                    // leaves its scale at 2
          {'D', "d", {1, 0x10, 0}}});                     // leaves its pen down
}

// Ideograph font, height 16: lead 0xB0, trail 0xA1 is 8 wide.
Bytes ideographFont() {
  return testsupport::ideographFont(
      16, {{0xB0, 0xA1, "c1", {1, 0x40, 0x44, 2, 0x4C, 0x40, 0}}});  // 4 east, 4 up; on to x = 8
}

void expectPoints(const std::vector<QvGePoint>& actual, const std::vector<QvGePoint>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(pointNear(actual[i], expected[i], 0.0)) << "point " << i;
  }
}

}  // namespace

TEST(ShxText, MixedTextUsesEachFontsScalesAndCarriesThePen) {
  LoadedFonts fonts(textFont(), ideographFont());
  // height 12, width factor 0.5: text x 1, y 2; ideograph x 0.375, y 0.75.
  const StrokeResult r = fonts.line(
      "A\xB0\xA1"
      "A",
      12.0f, 0.5f);
  EXPECT_EQ(r.starts, (std::vector<int>{0, 3, 6}));
  expectPoints(r.points, {{0, 0, 0},
                          {0, 2, 0},
                          {1, 2, 0},  // 'A'
                          {2, 0, 0},
                          {3.5, 0, 0},
                          {3.5, 3, 0},  // the ideograph
                          {5, 0, 0},
                          {5, 2, 0},
                          {6, 2, 0}});  // 'A'

  const StrokeResult flipped = fonts.line(
      "A\xB0\xA1"
      "A",
      12.0f, 0.5f, true);
  EXPECT_EQ(flipped.starts, r.starts);
  ASSERT_EQ(flipped.points.size(), r.points.size());
  for (std::size_t i = 0; i < r.points.size(); ++i) {
    EXPECT_EQ(flipped.points[i].x, r.points[i].x) << i;
    EXPECT_EQ(flipped.points[i].y, -r.points[i].y) << i;
  }

  EXPECT_EQ(fonts.shx().GetHzWidth("A\xB0\xA1"
                                   "A",
                                   12.0f, 0.5f),
            7.0f);  // 2 + 8 * 0.375 + 2
  // GetTxtWidth reads every byte as a text-font character: 2 + 3 + 2 ('?') + 2.
  EXPECT_EQ(fonts.shx().GetTxtWidth("A\xB0\xA1"
                                    "A",
                                    12.0f, 0.5f),
            9.0f);
}

TEST(ShxText, SplittingIntoCharacters) {
  LoadedFonts fonts(textFont(), ideographFont());
  struct Case {
    const char* what;
    std::string text;
    float width;  // height 6, width factor 1: text units 1, ideograph units 0.375
    bool endsWithLeadByte;
  };
  const Case cases[] = {
      {"text character", "A", 2, false},
      {"lead byte at the end: its text-font shape", "\xB0", 3, true},
      {"text then lead byte at the end", "A\xB0", 5, true},
      {"lead byte before a byte below 0xA1: one default, both consumed",
       "\xB0"
       "A",
       2, false},
      {"lead byte before a control byte",
       "\xB0\x01"
       "A",
       4, false},
      {"defined ideograph", "\xB0\xA1", 3, false},
      {"missing ideograph: two defaults", "\xC0\xC0", 4, false},
      {"0xFF lead byte: a missing ideograph", "\xFF\xA1", 4, false},
      {"0xFF trail byte: a missing ideograph", "\xB0\xFF", 4, false},
      {"0xFF twice", "\xFF\xFF", 4, false},
      {"ideograph then lead byte at the end", "\xB0\xA1\xB0", 6, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fonts.shx().GetHzWidth(c.text.c_str(), 6.0f, 1.0f), c.width) << c.what;
    if (c.endsWithLeadByte) {
      continue;  // a byte appended after it would pair with it
    }
    // Stroking moves the pen as far: a trailing 'A' starts its polyline there.
    const StrokeResult r = fonts.line(c.text + "A", 6.0f, 1.0f);
    ASSERT_FALSE(r.starts.empty()) << c.what;
    EXPECT_EQ(r.points[static_cast<std::size_t>(r.starts.back())].x, c.width) << c.what;
  }

  // A missing ideograph strokes the default shape twice: two polylines.
  const StrokeResult missing = fonts.line("\xC0\xC0", 6.0f, 1.0f);
  EXPECT_EQ(missing.starts, (std::vector<int>{0, 2}));
  expectPoints(missing.points, {{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {4, 0, 0}});
}

TEST(ShxText, EveryCharacterStartsWithThePenUpAndScaleOne) {
  LoadedFonts fonts(textFont(), ideographFont());
  const StrokeResult r = fonts.line("SA", 6.0f, 1.0f);  // 'S' ends at scale 2
  expectPoints(r.points, {{2, 0, 0}, {2, 1, 0}, {3, 1, 0}});
  EXPECT_EQ(fonts.shx().GetTxtWidth("SS", 6.0f, 1.0f), 4.0f);

  const StrokeResult d = fonts.line("DD", 6.0f, 1.0f);  // 'D' ends with the pen down
  EXPECT_EQ(d.starts, (std::vector<int>{0, 2}));
}

TEST(ShxText, LineFeedReturnsAndLowersByFiveThirdsOfTheHeight) {
  LoadedFonts fonts(textFont(), ideographFont());
  // The line feed sets x = 0, y -= 10 (5/3 of 6), then its own shape moves 8 down (up
  // with flipY).
  const StrokeResult r = fonts.line("A\nA", 6.0f, 1.0f);
  EXPECT_EQ(r.starts, (std::vector<int>{0, 3}));
  expectPoints(r.points, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, -18, 0}, {0, -17, 0}, {1, -17, 0}});

  const StrokeResult f = fonts.line("A\nA", 6.0f, 1.0f, true);
  expectPoints(f.points, {{0, 0, 0}, {0, -1, 0}, {1, -1, 0}, {0, -2, 0}, {0, -3, 0}, {1, -3, 0}});
}

TEST(ShxText, OutputIsAppendedAfterWhatTheVectorsHold) {
  LoadedFonts fonts(textFont(), ideographFont());
  std::vector<int> starts{7};
  std::vector<QvGePoint> points{{9, 9, 9}, {8, 8, 8}, {7, 7, 7}};
  fonts.shx().getLineStripe("A", 6.0f, 1.0f, starts, points, false);
  EXPECT_EQ(starts, (std::vector<int>{7, 3}));
  ASSERT_EQ(points.size(), 6u);
  EXPECT_TRUE(pointNear(points[0], QvGePoint(9, 9, 9), 0.0));
  EXPECT_TRUE(pointNear(points[3], QvGePoint(0, 0, 0), 0.0));
}

TEST(ShxText, MembersNeedTheirFonts) {
  testsupport::TempDir dir;
  dir.write("t.shx", textFont());
  dir.write("h.shx", ideographFont());
  QvGeShx none;
  QvGeShx textOnly;
  QvGeShx hzOnly;
  ASSERT_EQ(textOnly.SetTxtFont(dir.path().c_str(), "t.shx"), 1);
  ASSERT_EQ(hzOnly.SetHzFont(dir.path().c_str(), "h.shx"), 1);
  struct Case {
    const char* what;
    const QvGeShx* shx;
    float txtWidth;
  };
  const Case cases[] = {
      {"no font", &none, 0}, {"text font only", &textOnly, 2}, {"ideograph font only", &hzOnly, 0}};
  for (const Case& c : cases) {
    std::vector<int> starts;
    std::vector<QvGePoint> points;
    EXPECT_EQ(c.shx->GetTxtWidth("A", 6.0f, 1.0f), c.txtWidth) << c.what;
    EXPECT_EQ(c.shx->GetHzWidth("A", 6.0f, 1.0f), 0.0f) << c.what;
    c.shx->getLineStripe("A", 6.0f, 1.0f, starts, points, false);
    EXPECT_TRUE(starts.empty()) << c.what;
    EXPECT_TRUE(points.empty()) << c.what;
  }
}

TEST(ShxText, EmptyOrNullTextGivesNothing) {
  LoadedFonts fonts(textFont(), ideographFont());
  for (const char* text : {"", static_cast<const char*>(nullptr)}) {
    std::vector<int> starts;
    std::vector<QvGePoint> points;
    EXPECT_EQ(fonts.shx().GetTxtWidth(text, 6.0f, 1.0f), 0.0f);
    EXPECT_EQ(fonts.shx().GetHzWidth(text, 6.0f, 1.0f), 0.0f);
    fonts.shx().getLineStripe(text, 6.0f, 1.0f, starts, points, false);
    EXPECT_TRUE(starts.empty());
    EXPECT_TRUE(points.empty());
  }
}

TEST(ShxText, TextWidthIsTheScaledSumOfShapeWidths) {
  // Shapes with arcs, subshapes, stack and scale codes, at a height and width factor
  // whose scale is not a round number.
  LoadedFonts fonts(testsupport::textFont(7, {{'?', "q", {0x21, 0}},
                                              {'a', "a", {10, 3, 0x12, 0}},
                                              {'b', "b", {11, 0x38, 0x1C, 0, 3, 0x12, 0x10, 0}},
                                              {'c', "c", {13, 3, 1, 0x40, 5, 0xF3, 0x7F, 0, 0, 0}},
                                              {'d', "d", {3, 3, 0x17, 7, 'a', 4, 3, 0}},
                                              {'e', "e", {5, 0x30, 6, 0x1F, 14, 8, 1, 1, 0}}}));
  const float height = 2.5f;
  const float widthFactor = 0.8f;
  const float k = static_cast<float>(static_cast<double>(height) * widthFactor / 7.0);
  float sum = 0.0f;
  std::string all;
  for (int code = 1; code < 256; ++code) {
    const float w = fonts.shx().GetWidth(fonts.shx().txtShape(code));
    const std::string one(1, static_cast<char>(code));
    EXPECT_EQ(fonts.shx().GetTxtWidth(one.c_str(), height, widthFactor), k * w) << code;
    sum += w;
    all += one;
  }
  EXPECT_EQ(fonts.shx().GetTxtWidth(all.c_str(), height, widthFactor), k * sum);
}
