// Multi-line text: paragraphs, wrapping, line spacing, attachment points, groups and the
// inline codes that change geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "rezarizede/shx.h"
#include "rezarizede/text_layout.h"
#include "support/shx_fixture.h"
#include "support/text_layout_properties.h"

using testsupport::Bytes;

namespace {

// above = 6, below = 2. 'A' draws a box 4 wide and 6 high and advances 6; a space only
// advances 6; 'B' draws a 2 x 2 box and advances 3.
Bytes blockFont() {
  return testsupport::textFont(6, {
                                      {'A', "A", {1, 0x40, 0x64, 0x48, 0x6C, 2, 0x60, 0}},
                                      {'B', "B", {1, 0x20, 0x24, 0x28, 0x2C, 2, 0x30, 0}},
                                      {' ', "space", {2, 0x60, 0}},
                                  });
}

struct Fonts {
  Bytes bytes = blockFont();
  QvGeShx shx;
  Fonts() { EXPECT_EQ(shx.SetTextFontFromBytes(bytes.data(), bytes.size()), 1); }
};

QvGeTextLayout paragraphs(const QvGeShx& shx, const std::string& text, double height,
                          const QvGeParagraphPlacement& at) {
  QvGeTextStyle style;
  style.height = height;
  QvGeTextLayout out;
  EXPECT_TRUE(out.layoutParagraphs(shx, text.c_str(), style, at)) << text;
  return out;
}

// The lowest y of the points of polyline `k`.
double polylineMinY(const QvGeTextLayout& out, std::size_t k) {
  const std::size_t end =
      k + 1 < out.starts.size() ? static_cast<std::size_t>(out.starts[k + 1]) : out.points.size();
  double y = HUGE_VAL;
  for (std::size_t p = static_cast<std::size_t>(out.starts[k]); p < end; ++p) {
    y = std::min(y, out.points[p].y);
  }
  return y;
}

}  // namespace

TEST(ParagraphLayout, ParagraphsStackByTheLineSpacingBelowATopLeftInsertionPoint) {
  Fonts f;
  QvGeParagraphPlacement at;
  at.insertionPoint = QvGePoint(10.0, 20.0, 0.0);
  // \P and a line feed both end a paragraph; height 1.5, factor 1: 2.5 between baselines.
  const QvGeTextLayout out = paragraphs(f.shx, "A\\PA\nA", 1.5, at);
  ASSERT_EQ(out.lines.size(), 3u);
  EXPECT_NEAR(out.lineSpacing, 2.5, 1e-12);
  // Top left: the first line's cap line runs through the insertion point.
  EXPECT_NEAR(out.firstPoint.x, 10.0, 1e-12);
  EXPECT_NEAR(out.firstPoint.y, 20.0 - 1.5, 1e-12);
  ASSERT_EQ(out.starts.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(polylineMinY(out, k), 20.0 - 1.5 - 2.5 * static_cast<double>(k), 1e-12) << k;
  }
}

TEST(ParagraphLayout, AttachmentPointsAlignEveryLine) {
  Fonts f;
  // Line 0 "AA" (span 10 at height 6: ink right edge 6 + 4), line 1 "A" (span 4).
  struct Case {
    QvTextAttachment attachment;
    double x0, x1;  // where each line's pen starts
    double y0;      // the first line's baseline
  };
  const double spacing = 10.0;  // 5/3 * 6
  const Case cases[] = {
      {QvTextAttachment::kTopLeft, 0.0, 0.0, -6.0},
      {QvTextAttachment::kTopCenter, -5.0, -2.0, -6.0},
      {QvTextAttachment::kTopRight, -10.0, -4.0, -6.0},
      {QvTextAttachment::kMiddleLeft, 0.0, 0.0, -(6.0 - spacing) / 2.0},
      {QvTextAttachment::kBottomRight, -10.0, -4.0, spacing},
  };
  for (const Case& c : cases) {
    QvGeParagraphPlacement at;
    at.attachment = c.attachment;
    const QvGeTextLayout out = paragraphs(f.shx, "AA\\PA", 6.0, at);
    ASSERT_EQ(out.lines.size(), 2u);
    EXPECT_NEAR(out.lines[0].span, 10.0, 1e-12);
    EXPECT_NEAR(out.firstPoint.x, c.x0, 1e-12) << static_cast<int>(c.attachment);
    EXPECT_NEAR(out.firstPoint.y, c.y0, 1e-12) << static_cast<int>(c.attachment);
    // The second line's first point: its pen start, one spacing lower.
    const QvGePoint& second = out.points.at(static_cast<std::size_t>(out.starts.at(2)));
    EXPECT_NEAR(second.x, c.x1, 1e-12) << static_cast<int>(c.attachment);
    EXPECT_NEAR(second.y, c.y0 - spacing, 1e-12) << static_cast<int>(c.attachment);
  }
}

TEST(ParagraphLayout, LinesWrapAtSpacesWithinTheReferenceWidth) {
  Fonts f;
  QvGeParagraphPlacement at;
  // Height 6: "AA" spans 10 with advance 12; a space advances 6.
  struct Case {
    double width;
    std::size_t lines;
  };
  const Case cases[] = {{0.0, 1}, {100.0, 1}, {30.0, 2}, {12.0, 3}, {1.0, 3}};
  for (const Case& c : cases) {
    at.referenceWidth = c.width;
    const QvGeTextLayout out = paragraphs(f.shx, "AA AA AA", 6.0, at);
    EXPECT_EQ(out.lines.size(), c.lines) << c.width;
    // Every A is drawn, however the lines fall; the spaces at the breaks are dropped.
    EXPECT_EQ(out.starts.size(), 6u) << c.width;
    for (const QvGeTextLineMeasures& m : out.lines) {
      if (c.width >= 12.0) {
        EXPECT_LE(m.advance, c.width + 1e-12) << c.width;
      }
    }
  }
  // A non-breaking space keeps its words together.
  at.referenceWidth = 12.0;
  EXPECT_EQ(paragraphs(f.shx, "AA\\~AA AA", 6.0, at).lines.size(), 2u);
}

TEST(ParagraphLayout, InlineCodesChangeHeightWidthSlantAndTrackingWithinGroups) {
  Fonts f;
  QvGeParagraphPlacement at;
  // \H2x; doubles the height inside the group only; the last A is back at height 3.
  const QvGeTextLayout out = paragraphs(f.shx, "A{\\H2x;A}A", 3.0, at);
  ASSERT_EQ(out.starts.size(), 3u);
  EXPECT_NEAR(out.lines[0].advance, 3.0 + 6.0 + 3.0, 1e-12);
  EXPECT_NEAR(out.lines[0].ink.maxY, 6.0, 1e-12);
  // Top left takes the tallest cap line.
  EXPECT_NEAR(out.firstPoint.y, -6.0, 1e-12);

  // \W2; doubles the advance, \T2; doubles the pen travel but not the ink, \Q45; slants.
  const QvGeTextLayout wide = paragraphs(f.shx, "\\W2;A", 6.0, at);
  EXPECT_NEAR(wide.lines[0].advance, 12.0, 1e-12);
  EXPECT_NEAR(wide.lines[0].ink.maxX, 8.0, 1e-12);
  const QvGeTextLayout tracked = paragraphs(f.shx, "\\T2;A", 6.0, at);
  EXPECT_NEAR(tracked.lines[0].advance, 12.0, 1e-12);
  EXPECT_NEAR(tracked.lines[0].ink.maxX, 4.0, 1e-12);
  const QvGeTextLayout slanted = paragraphs(f.shx, "\\Q45;A", 6.0, at);
  EXPECT_NEAR(slanted.lines[0].inkSheared.maxX, 10.0, 1e-12);

  // "At least" spacing grows with the tallest character of the two lines; "exact" does not.
  const QvGeTextLayout atLeast = paragraphs(f.shx, "A\\P\\H12;A", 6.0, at);
  EXPECT_NEAR(atLeast.lineSpacing, 20.0, 1e-12);
  at.lineSpacingStyle = QvTextLineSpacing::kExact;
  const QvGeTextLayout exact = paragraphs(f.shx, "A\\P\\H12;A", 6.0, at);
  EXPECT_NEAR(exact.lineSpacing, 10.0, 1e-12);
}

TEST(ParagraphLayout, LiteralsDecorationsAndSkippedCodes) {
  Fonts f;
  QvGeParagraphPlacement at;
  QvGeTextLayout out = paragraphs(f.shx, "\\LAA\\lA", 6.0, at);
  // One underline under the first two characters, at -0.2 h.
  ASSERT_EQ(out.starts.size() - out.decorationStart, 1u);
  const std::size_t first = static_cast<std::size_t>(out.starts.at(out.decorationStart));
  const QvGePoint& a = out.points.at(first);
  const QvGePoint& b = out.points.at(first + 1);
  EXPECT_NEAR(b.x - a.x, 12.0, 1e-12);
  EXPECT_NEAR(a.y - out.firstPoint.y, -1.2, 1e-12);

  // \\ \{ \} draw their characters: with this font, three default shapes ('A' is the
  // first character and the default), reported missing.
  out = paragraphs(f.shx, "\\\\\\{\\}", 6.0, at);
  EXPECT_EQ(out.missing, (std::vector<std::uint32_t>{'\\', '{', '}'}));
  // A stacked fraction is skipped and noted; the text around it stays.
  out = paragraphs(f.shx, "A\\S1/2;A", 6.0, at);
  EXPECT_NE(out.notes & kTextNoteCodeSkipped, 0u);
  EXPECT_EQ(out.starts.size(), 2u);
}

TEST(ParagraphLayout, BadParagraphSettingsDrawNothing) {
  Fonts f;
  const double nan = std::nan("");
  struct Case {
    const char* what;
    double width;
    double factor;
    int attachment;
  };
  const Case cases[] = {
      {"negative width", -1.0, 1.0, 1}, {"NaN width", nan, 1.0, 1},
      {"factor 0.2", 0.0, 0.2, 1},      {"factor 4.5", 0.0, 4.5, 1},
      {"attachment 0", 0.0, 1.0, 0},    {"attachment 10", 0.0, 1.0, 10},
  };
  for (const Case& c : cases) {
    QvGeParagraphPlacement at;
    at.referenceWidth = c.width;
    at.lineSpacingFactor = c.factor;
    at.attachment = static_cast<QvTextAttachment>(c.attachment);
    QvGeTextLayout out;
    EXPECT_FALSE(out.layoutParagraphs(f.shx, "AA", QvGeTextStyle(), at)) << c.what;
    EXPECT_EQ(out.status, QvTextStatus::kBadParagraph) << c.what;
    EXPECT_TRUE(out.points.empty()) << c.what;
  }
}

// A sink gets the polylines line by line, decoration lines last, as they would be kept.
TEST(ParagraphLayout, ASinkGetsTheKeptPolylines) {
  Fonts f;
  QvGeParagraphPlacement at;
  at.insertionPoint = QvGePoint(3.1, -2.7, 0.4);
  at.rotation = 0.3;
  at.referenceWidth = 6.0;
  at.attachment = QvTextAttachment::kMiddleCenter;
  const std::string text = "AB \\LA BA\\l AAB\\PB {\\H2x;A} B AB";
  QvGeTextStyle style;
  style.height = 1.7;
  QvGeTextLayout kept;
  ASSERT_TRUE(kept.layoutParagraphs(f.shx, text.c_str(), style, at));
  testsupport::CollectingSink sink;
  QvGeTextOptions options;
  options.sink = &sink;
  QvGeTextLayout handed;
  ASSERT_TRUE(handed.layoutParagraphs(f.shx, text.c_str(), style, at, options));
  EXPECT_GT(kept.lines.size(), 2u);
  EXPECT_LT(kept.decorationStart, kept.starts.size());
  EXPECT_TRUE(handed.points.empty());
  EXPECT_EQ(handed.polylineCount, kept.polylineCount);
  EXPECT_TRUE(testsupport::samePolylines(sink.polylines, testsupport::keptPolylines(kept)));
}
