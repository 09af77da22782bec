// Laying out one line of text as drawings place it: the worked examples of the placement
// rules, codes inside strings, vertical text and the error outcomes.
#include "rezarizede/text_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "rezarizede/shx.h"
#include "support/shx_fixture.h"

using testsupport::Bytes;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A text font with above = 6, below = 2: 'A' draws a box 0..4 x 0..6 and advances 6, so
// "AAA" advances 18 units; '%' draws a dot; the signs 256..258 each a short stroke.
Bytes metricFont(int modes = 0) {
  std::vector<testsupport::TextShape> shapes{
      {'A', "A", {1, 0x40, 0x64, 0x48, 0x6C, 2, 0x60, 0}},  // box 4 x 6, then 2 units on
      {'%', "pct", {1, 0x10, 2, 0x10, 0}},
      {' ', "space", {2, 0x60, 0}},
      {256, "deg", {1, 0x14, 2, 0x20, 0}},
      {257, "pm", {1, 0x24, 2, 0x10, 0}},
      {258, "dia", {1, 0x34, 2, 0x10, 0}},
      {10, "lf", {2, 8, 0, static_cast<std::uint8_t>(-10), 0}},
  };
  Bytes font = testsupport::textFont(6, shapes);
  // The fixture writes the description as above, 2, 0, 0: set the modes byte.
  font[30 + 4 * (shapes.size() + 1) + 5 + 2] = static_cast<std::uint8_t>(modes);
  return font;
}

QvGeShx textOnly(const Bytes& font) {
  QvGeShx shx;
  EXPECT_EQ(shx.SetTextFontFromBytes(font.data(), font.size()), 1);
  return shx;
}

// Lays out and checks that it worked.
QvGeTextLayout laid(const QvGeShx& shx, const std::string& text, const QvGeTextStyle& style,
                    const QvGeTextPlacement& placement, const QvGeTextOptions& options = {}) {
  QvGeTextLayout out;
  EXPECT_TRUE(out.layout(shx, text.c_str(), style, placement, options));
  return out;
}

}  // namespace

// The worked example: above 6, below 2, advance 18 units, height 2.5, width factor 0.8,
// reference (100, 50), R the advance: s = 2.5 / 6, R = 18 s 0.8 = 6.
TEST(TextLayout, ReferencePointsOfTheWorkedExample) {
  const QvGeShx shx = textOnly(metricFont());
  QvGeTextStyle style;
  style.height = 2.5;
  style.widthFactor = 0.8;
  QvGeTextOptions options;
  options.span = QvTextSpan::kAdvance;
  struct Case {
    QvTextHorizontal h;
    QvTextVertical v;
    double startX, startY;
  };
  const Case cases[] = {
      {QvTextHorizontal::kCenter, QvTextVertical::kBaseline, 97.0, 50.0},
      {QvTextHorizontal::kRight, QvTextVertical::kBaseline, 94.0, 50.0},
      {QvTextHorizontal::kLeft, QvTextVertical::kTop, 100.0, 47.5},
      {QvTextHorizontal::kCenter, QvTextVertical::kMiddle, 97.0, 48.75},
      {QvTextHorizontal::kRight, QvTextVertical::kBottom, 94.0, 50.0 + 2.0 * 2.5 / 6.0},
  };
  for (const Case& c : cases) {
    QvGeTextPlacement placement;
    placement.secondPoint = QvGePoint(100.0, 50.0, 0.0);
    placement.firstPoint = QvGePoint(-7.0, 3.0, 0.0);  // a stale hint, not used
    placement.horizontal = c.h;
    placement.vertical = c.v;
    const QvGeTextLayout out = laid(shx, "AAA", style, placement, options);
    EXPECT_NEAR(out.lines.at(0).span, 6.0, 1e-12);
    EXPECT_NEAR(out.firstPoint.x, c.startX, 1e-12) << static_cast<int>(c.h);
    EXPECT_NEAR(out.firstPoint.y, c.startY, 1e-12) << static_cast<int>(c.v);
    // The first point drawn is the pen start of 'A'.
    EXPECT_NEAR(out.points.at(0).x, c.startX, 1e-12);
    EXPECT_NEAR(out.points.at(0).y, c.startY, 1e-12);
  }
}

TEST(TextLayout, AlignedScalesTheHeightAndFitTheWidth) {
  const QvGeShx shx = textOnly(metricFont());
  QvGeTextStyle style;
  style.height = 2.5;
  style.widthFactor = 0.8;
  QvGeTextOptions options;
  options.span = QvTextSpan::kAdvance;
  QvGeTextPlacement placement;
  placement.firstPoint = QvGePoint(0.0, 0.0, 0.0);
  placement.secondPoint = QvGePoint(12.0, 0.0, 0.0);
  placement.horizontal = QvTextHorizontal::kAligned;
  QvGeTextLayout aligned = laid(shx, "AAA", style, placement, options);
  EXPECT_NEAR(aligned.height, 5.0, 1e-12);
  EXPECT_NEAR(aligned.widthFactor, 0.8, 1e-15);
  placement.horizontal = QvTextHorizontal::kFit;
  QvGeTextLayout fit = laid(shx, "AAA", style, placement, options);
  EXPECT_NEAR(fit.height, 2.5, 1e-15);
  EXPECT_NEAR(fit.widthFactor, 1.6, 1e-12);
  for (const QvGeTextLayout* out : {&aligned, &fit}) {
    EXPECT_NEAR(out->firstPoint.x, 0.0, 1e-12);
    EXPECT_NEAR(out->lines.at(0).span, 12.0, 1e-12);
  }
}

TEST(TextLayout, PercentCodesBecomeTheSignShapes) {
  const QvGeShx shx = textOnly(metricFont());
  QvGeTextLayout out;
  QvGeTextStyle style;
  QvGeTextPlacement placement;
  // %%c, %%p, %%d and %%% draw one shape each and nothing is reported missing.
  ASSERT_TRUE(out.layout(shx, "%%cA%%pA%%d%%%", style, placement));
  EXPECT_EQ(out.notes & kTextNoteMissingCharacters, 0u);
  EXPECT_EQ(out.polylineCount, 6u);
}

TEST(TextLayout, ErrorsDrawNothing) {
  const QvGeShx shx = textOnly(metricFont());
  const double nan = std::nan("");
  struct Case {
    const char* what;
    QvGeTextStyle style;
    QvGeTextPlacement placement;
    QvTextStatus status;
  };
  QvGeTextStyle ok;
  QvGeTextPlacement at;
  std::vector<Case> cases;
  auto style = [&](auto f) {
    QvGeTextStyle s = ok;
    f(s);
    return s;
  };
  auto place = [&](auto f) {
    QvGeTextPlacement p = at;
    f(p);
    return p;
  };
  cases.push_back({"height NaN", style([&](QvGeTextStyle& s) { s.height = nan; }), at,
                   QvTextStatus::kBadHeight});
  cases.push_back(
      {"height 0", style([](QvGeTextStyle& s) { s.height = 0.0; }), at, QvTextStatus::kBadHeight});
  cases.push_back({"height -1", style([](QvGeTextStyle& s) { s.height = -1.0; }), at,
                   QvTextStatus::kBadHeight});
  cases.push_back({"width inf", style([](QvGeTextStyle& s) { s.widthFactor = HUGE_VAL; }), at,
                   QvTextStatus::kBadWidthFactor});
  cases.push_back({"oblique 85.1", style([](QvGeTextStyle& s) { s.oblique = 85.1 * kPi / 180.0; }),
                   at, QvTextStatus::kBadOblique});
  cases.push_back({"rotation NaN", ok, place([&](QvGeTextPlacement& p) { p.rotation = nan; }),
                   QvTextStatus::kBadRotation});
  cases.push_back({"zero normal", ok,
                   place([](QvGeTextPlacement& p) { p.normal = QvGeVector(0, 0, 0); }),
                   QvTextStatus::kBadNormal});
  cases.push_back({"second point NaN for center", ok, place([&](QvGeTextPlacement& p) {
                     p.horizontal = QvTextHorizontal::kCenter;
                     p.secondPoint = QvGePoint(nan, 0, 0);
                   }),
                   QvTextStatus::kBadSecondPoint});
  for (const Case& c : cases) {
    QvGeTextLayout out;
    EXPECT_FALSE(out.layout(shx, "AA", c.style, c.placement)) << c.what;
    EXPECT_EQ(out.status, c.status) << c.what;
    EXPECT_TRUE(out.points.empty()) << c.what;
  }
  // +-85 degrees are valid, and a NaN second point does not matter to left text.
  QvGeTextLayout out;
  EXPECT_TRUE(
      out.layout(shx, "AA", style([](QvGeTextStyle& s) { s.oblique = -85.0 * kPi / 180.0; }),
                 place([&](QvGeTextPlacement& p) { p.secondPoint = QvGePoint(nan, nan, nan); })));
}
