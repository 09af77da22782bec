// Measuring and stroking text: splitting into one- and two-byte characters, the scales of
// the two fonts, line feeds, flipY, appended output and missing fonts.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "rezarizede/shx.h"
#include "support/approx.h"
#include "support/shx_fixture.h"
#include "text/shx_probe.h"

using testsupport::Bytes;
using testsupport::LoadedFonts;
using testsupport::pointNear;
using testsupport::sameBits;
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
    const std::uint32_t code = 'A';
    EXPECT_EQ(c.shx->GetCodeWidth(&code, 1, 6.0f, 1.0f), 0.0f) << c.what;
    c.shx->getCodeLineStripe(&code, 1, 6.0f, 1.0f, starts, points, false);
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
  // No codes: a null pointer, or a count of 0 with codes that would draw.
  const std::uint32_t codes[] = {'A', 'A'};
  for (const std::uint32_t* p : {static_cast<const std::uint32_t*>(nullptr), codes}) {
    std::vector<int> starts;
    std::vector<QvGePoint> points;
    EXPECT_EQ(fonts.shx().GetCodeWidth(p, 0, 6.0f, 1.0f), 0.0f);
    fonts.shx().getCodeLineStripe(p, 0, 6.0f, 1.0f, starts, points, false);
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

TEST(ShxText, CodesReachWhatBytesCannot) {
  LoadedFonts fonts(textFont(), ideographFont());
  struct Case {
    const char* what;
    std::vector<std::uint32_t> codes;
    float width;  // height 6, width factor 1: text units 1, ideograph units 0.375
    std::vector<int> starts;
  };
  const Case cases[] = {
      // As a byte, 0xB0 followed by 'A' is a lead byte with a stray trail: one default.
      {"0xB0 is a text-font character of its own", {0xB0, 'A'}, 3 + 2, {0}},
      {"a code 0xA1 or more never pairs with the next", {0xB0, 0xB0, 'A'}, 3 + 3 + 2, {0}},
      {"defined ideograph", {0xB0A1, 'A'}, 3 + 2, {0, 3}},
      {"missing ideograph: the default twice", {0xC0C0}, 2 + 2, {0, 2}},
      {"0xFF lead: the default twice", {0xFFA1}, 2 + 2, {0, 2}},
      {"0xFF trail: the default twice", {0xB0FF}, 2 + 2, {0, 2}},
      {"trail below 0xA1: the default once", {0xB041}, 2, {0}},
      {"lead below 0xA1: the default once", {0x41A1}, 2, {0}},
      {"more than two bytes: the default once", {0x1B0A1}, 2, {0}},
      {"largest code: the default once", {0xFFFFFFFF}, 2, {0}},
      {"code 0 is a character, not the end", {0, 'A'}, 2 + 2, {0, 2}},
  };
  for (const Case& c : cases) {
    const std::size_t n = c.codes.size();
    EXPECT_EQ(fonts.shx().GetCodeWidth(c.codes.data(), n, 6.0f, 1.0f), c.width) << c.what;
    // A trailing 'A' starts its polyline where the codes left the pen.
    std::vector<std::uint32_t> then = c.codes;
    then.push_back('A');
    std::vector<int> starts;
    std::vector<QvGePoint> points;
    fonts.shx().getCodeLineStripe(then.data(), then.size(), 6.0f, 1.0f, starts, points, false);
    ASSERT_FALSE(starts.empty()) << c.what;
    EXPECT_EQ(points[static_cast<std::size_t>(starts.back())].x, c.width) << c.what;
    starts.pop_back();
    EXPECT_EQ(starts, c.starts) << c.what;
  }

  // The line feed: x back to 0 and down 5/3 of the height, then its own shape.
  const std::uint32_t lineFeed[] = {'A', 10, 'A'};
  std::vector<int> starts;
  std::vector<QvGePoint> points;
  fonts.shx().getCodeLineStripe(lineFeed, 3, 6.0f, 1.0f, starts, points, false);
  expectPoints(points, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, -18, 0}, {0, -17, 0}, {1, -17, 0}});
}

namespace {

// Mixed text as font codes by the byte members' rule, written out on its own: a byte
// below 0xA1, or a lead byte that ends the text, is one code; any other byte takes the
// next one as its trail.
std::vector<std::uint32_t> codesOfText(const std::string& text) {
  std::vector<std::uint32_t> codes;
  for (std::size_t i = 0; i < text.size();) {
    const std::uint32_t b = static_cast<unsigned char>(text[i]);
    if (b < 0xA1 || i + 1 == text.size()) {
      codes.push_back(b);
      i += 1;
    } else {
      codes.push_back(b * 256 + static_cast<unsigned char>(text[i + 1]));
      i += 2;
    }
  }
  return codes;
}

// Random mixed text without NUL: defined and missing ideographs, stray lead bytes, line
// feeds, 0xFF bytes, and now and then a lead byte at the very end.
std::string randomText(std::mt19937& rng) {
  static const char* const kPieces[] = {"\xB0\xA1", "\xA1\xA1", "\xFE\xFE", "\xC1\xA2",
                                        "\xC0\xC0", "\xFF\xA1", "\xA1\xFF", "\xFF\xFF",
                                        "\n",       "A",        "a",        "?"};
  std::uniform_int_distribution<int> kind(0, 3);
  std::uniform_int_distribution<int> piece(0, static_cast<int>(std::size(kPieces)) - 1);
  std::uniform_int_distribution<int> anyByte(1, 255);
  std::uniform_int_distribution<int> highByte(0xA1, 0xFF);
  std::string text;
  const int length = std::uniform_int_distribution<int>(0, 24)(rng);
  for (int i = 0; i < length; ++i) {
    switch (kind(rng)) {
      case 0:
        text += kPieces[piece(rng)];
        break;
      case 1:
        text += static_cast<char>(anyByte(rng));
        break;
      default:
        text += static_cast<char>(highByte(rng));
        break;
    }
  }
  return text;
}

}  // namespace

TEST(ShxText, StrokingTheCodesOfTextIsStrokingTheText) {
  // Heights that give scales with no short binary form: font heights 126 and 23.
  Bytes text =
      testsupport::textFont(126, {{'?', "q", {1, 0x20, 2, 0x10, 0}},
                                  {10, "lf", {2, 8, 0, 0xF8, 0}},
                                  {'A', "A", {1, 0x14, 0x1F, 2, 0x10, 0}},
                                  {'a', "arc", {1, 10, 3, 0x12, 2, 0x30, 0}},
                                  {0xA1, "inv", {1, 12, 4, 0, 0x40, 2, 0x10, 0}},
                                  {0xC1, "A1", {1, 11, 0x38, 0x1C, 0, 3, 0x12, 2, 0x20, 0}},
                                  {0xFF, "y", {1, 0x23, 0x29, 2, 0}}});
  Bytes ideographs = testsupport::ideographFont(
      23, {{0xB0, 0xA1, "c1", {1, 0x40, 0x44, 2, 0x4C, 0x40, 0}},
           {0xA1, 0xA1, "c2", {1, 10, 5, 0x24, 2, 0x70, 0}},
           {0xFE, 0xFE, "c3", {1, 13, 3, 0, 0x7F, 0, 3, 0x20, 0, 0, 2, 0x50, 0}},
           {0xC1, 0xA2, "c4", {3, 3, 1, 0x17, 4, 3, 2, 0x40, 0}}});
  LoadedFonts fonts(text, ideographs);
  const QvGeShx& shx = fonts.shx();
  std::mt19937 rng(20240612);
  for (int round = 0; round < 400; ++round) {
    const std::string t = randomText(rng);
    const std::vector<std::uint32_t> codes = codesOfText(t);
    for (const bool flipY : {false, true}) {
      for (const auto& [height, widthFactor] : {std::pair{10.0f, 0.7f}, std::pair{0.3f, 1.9f}}) {
        // Output appended after earlier content, so that the start indices count it.
        std::vector<int> byteStarts{0};
        std::vector<QvGePoint> bytePoints{{1, 2, 3}};
        std::vector<int> codeStarts = byteStarts;
        std::vector<QvGePoint> codePoints = bytePoints;
        shx.getLineStripe(t.c_str(), height, widthFactor, byteStarts, bytePoints, flipY);
        shx.getCodeLineStripe(codes.data(), codes.size(), height, widthFactor, codeStarts,
                              codePoints, flipY);
        ASSERT_EQ(codeStarts, byteStarts) << "round " << round;
        ASSERT_EQ(codePoints.size(), bytePoints.size()) << "round " << round;
        for (std::size_t i = 0; i < bytePoints.size(); ++i) {
          ASSERT_TRUE(sameBits(codePoints[i].x, bytePoints[i].x) &&
                      sameBits(codePoints[i].y, bytePoints[i].y) &&
                      sameBits(codePoints[i].z, bytePoints[i].z))
              << "round " << round << " point " << i;
        }
        const float byteWidth = shx.GetHzWidth(t.c_str(), height, widthFactor);
        const float codeWidth = shx.GetCodeWidth(codes.data(), codes.size(), height, widthFactor);
        ASSERT_TRUE(sameBits(codeWidth, byteWidth)) << "round " << round;
      }
    }
  }
}

// Ideograph widths are interpreted once per font and then read from a cache that holds
// a width only in an exact 16-bit form (quarter units). Whatever the width, every call
// gives exactly the interpreted width, scaled as GetHzWidth scales it.
TEST(ShxText, CachedIdeographWidthsAreTheInterpretedOnes) {
  const struct {
    const char* what;
    Bytes commands;
    bool cacheable;
  } cases[] = {
      {"whole units", {2, 0x80, 1, 0x14, 0}, true},
      {"quarter units", {3, 4, 0x10, 4, 4, 0x30, 0}, true},
      {"negative", {2, 8, static_cast<std::uint8_t>(-7), 0, 0}, true},
      {"zero", {1, 0x14, 0}, true},
      {"thirds (no exact 16-bit form)", {3, 3, 0x10, 0}, false},
      {"beyond 8191 units",
       {4,   9, 9,   127, 0,   127, 0,   127, 0,   127, 0, 127, 0,
        127, 0, 127, 0,   127, 0,   127, 0,   127, 0,   0, 0,   0},
       false},
  };
  std::vector<testsupport::IdeographShape> shapes;
  int trail = 0xA1;
  for (const auto& c : cases) {
    shapes.push_back({0xB0, trail++, c.what, c.commands});
  }
  LoadedFonts fonts(testsupport::textFont(10, {{'?', "q", {2, 0x30, 0}}}),
                    testsupport::ideographFont(23, shapes));
  testsupport::ShxProbe& shx = fonts.shx();
  const float height = 10.0f;
  const float widthFactor = 0.7f;
  const float kh = static_cast<float>(static_cast<double>(height) * widthFactor / shx.hzHeight);
  trail = 0xA1;
  for (const auto& c : cases) {
    const float interpreted = shx.GetWidth(shx.hzShape(0xB0, trail));
    // A width with no exact quarter-unit form must not be one, or the case tests nothing.
    EXPECT_EQ(interpreted * 4.0f == static_cast<float>(static_cast<long>(interpreted * 4.0f)) &&
                  std::abs(interpreted) < 8191.0f,
              c.cacheable)
        << c.what << ": " << interpreted;
    const float expected = static_cast<float>(0.0f + static_cast<double>(interpreted) * kh);
    const char text[3] = {static_cast<char>(0xB0), static_cast<char>(trail), 0};
    for (int call = 0; call < 3; ++call) {  // measured, then cached (or measured again)
      EXPECT_TRUE(sameBits(shx.GetHzWidth(text, height, widthFactor), expected))
          << c.what << ", call " << call;
    }
    ++trail;
  }
}
