// The worked examples of the text-layout rules, each as a table: reference points of every
// justification, aligned and fit, oblique, the dual-orientation D drawn both ways, `%%`
// codes, decoration lines, drawing-file escapes, what is reported missing and how bytes
// are paired. Which shapes a string draws is read back from marks (see
// support/text_layout_fixture.h): each character draws one vertical stroke of its own
// height.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "rezarizede/shx.h"
#include "rezarizede/text_layout.h"
#include "support/shx_fixture.h"
#include "support/text_layout_fixture.h"

using testsupport::Bytes;
using testsupport::mark;
using testsupport::markIds;
using testsupport::sb;

namespace {

constexpr double kPi = 3.14159265358979323846;

// above 6, below 2: 'A' a box 4 x 6 that advances 6 (so "AAA" advances 18 and its ink
// ends at 16); 'g' ink x 1..3, y -2..4, advance 5; '|' a full-height stroke at x 0; 'D'
// the dual-orientation D; 'E' a bar that ends vertical text one unit to the glyphs' right.
Bytes workedFont(int modes = 0) {
  return testsupport::describedTextFont(
      6, 2, modes,
      {{'A', "A", {1, 0x40, 0x64, 0x48, 0x6C, 2, 0x60, 0}},
       {'g', "g", {2, 0x10, 1, 0x2C, 0x20, 0x64, 2, 0x20, 0x4C, 0}},
       {'|', "bar", {1, 0x64, 2, 0x6C, 0x20, 0}},
       // Vertically a bar under the top centre that leaves the pen one unit right of it.
       {'E', "E", {2, 14, 8, sb(-2), sb(-6), 1, 0x40, 2, 14, 8, sb(-1), sb(-3), 0}},
       {' ', "sp", {2, 0x60, 0}},
       {'D', "D", testsupport::dualOrientationD()}});
}

// Mark font, above 100 (laid out at height 100, one drawing unit per shape unit): every
// character below gets a mark whose height is its id. '?' is the default shape.
constexpr int kAbove = 100;
struct Marked {
  int code;
  int id;
};
const std::vector<Marked> kMarks = {
    {'?', 1},   {'A', 2},  {'B', 3},  {'C', 4},  {'0', 10}, {'1', 11}, {'2', 12},  {'5', 15},
    {'6', 16},  {'.', 17}, {'%', 18}, {'x', 19}, {'J', 20}, {'^', 21}, {'\\', 22}, {'M', 23},
    {'+', 24},  {'E', 25}, {'F', 26}, {'U', 27}, {'I', 28}, {'a', 29}, {0xB0, 30}, {0xB1, 31},
    {0xA1, 32}, {256, 40}, {257, 41}, {258, 42}, {999, 43},
};

int idOf(int code) {
  for (const Marked& m : kMarks) {
    if (m.code == code) {
      return m.id;
    }
  }
  return -1;
}

// The mark font without the codes in `leaveOut`; a line feed 120 units down.
Bytes markFont(const std::vector<int>& leaveOut = {}) {
  std::vector<testsupport::TextShape> shapes;
  for (const Marked& m : kMarks) {
    bool skip = false;
    for (int c : leaveOut) {
      skip = skip || c == m.code;
    }
    if (!skip) {
      shapes.push_back(mark(m.code, m.id));
    }
  }
  shapes.push_back({10, "lf", {2, 8, 0, sb(-120), 0}});
  return testsupport::describedTextFont(kAbove, 20, 0, shapes);
}

// Ideograph marks, above 100: B0A1 id 60, BCFE id 61, BAC5 id 62.
Bytes markIdeographs() {
  return testsupport::describedIdeographFont(
      kAbove, 20, 0,
      {testsupport::ideographMark(0xB0, 0xA1, 60), testsupport::ideographMark(0xBC, 0xFE, 61),
       testsupport::ideographMark(0xBA, 0xC5, 62)});
}

QvGeShx fontsOf(const Bytes* text, const Bytes* ideographs) {
  QvGeShx shx;
  if (text != nullptr) {
    EXPECT_EQ(shx.SetTextFontFromBytes(text->data(), text->size()), 1);
  }
  if (ideographs != nullptr) {
    EXPECT_EQ(shx.SetIdeographFontFromBytes(ideographs->data(), ideographs->size()), 1);
  }
  return shx;
}

QvGeTextStyle markStyle() {
  QvGeTextStyle style;
  style.height = kAbove;
  return style;
}

std::vector<int> ids(std::initializer_list<int> codes) {
  std::vector<int> out;
  for (int c : codes) {
    out.push_back(idOf(c));
  }
  return out;
}

}  // namespace

// The note's worked example and the rows it leaves out: above 6, below 2, height 2.5, width
// factor 0.8, reference point (100, 50). "AAA" advances 18 units, its ink ends at 16; "gA"
// has ink from y -2 to 6 units, centred at 2 units (0.8333), not at half the height.
TEST(TextLayoutExamples, EveryJustificationPutsItsReferencePointOnThePoint) {
  const Bytes font = workedFont();
  const QvGeShx shx = fontsOf(&font, nullptr);
  const double s = 2.5 / 6.0;
  const double advance = 18.0 * s * 0.8;  // 6
  const double inked = 16.0 * s * 0.8;    // 5.3333
  const double gAdvance = 11.0 * s * 0.8;
  const double gInked = 9.0 * s * 0.8;
  const double descender = -2.0 * s;
  using H = QvTextHorizontal;
  using V = QvTextVertical;
  struct Case {
    const char* text;
    H h;
    V v;
    QvTextSpan span;
    double refX;
    double refY;
  };
  const Case cases[] = {
      // The note's five, with R the advance.
      {"AAA", H::kCenter, V::kBaseline, QvTextSpan::kAdvance, 3.0, 0.0},
      {"AAA", H::kRight, V::kBaseline, QvTextSpan::kAdvance, 6.0, 0.0},
      {"AAA", H::kLeft, V::kTop, QvTextSpan::kAdvance, 0.0, 2.5},
      {"AAA", H::kCenter, V::kMiddle, QvTextSpan::kAdvance, 3.0, 1.25},
      {"AAA", H::kRight, V::kBottom, QvTextSpan::kAdvance, 6.0, descender},
      // R the ink's right edge: trailing spaces and the last closing move do not count,
      // leading spaces do.
      {"AAA  ", H::kRight, V::kBaseline, QvTextSpan::kInk, inked, 0.0},
      {" AAA", H::kRight, V::kBaseline, QvTextSpan::kInk, inked + 6.0 * s * 0.8, 0.0},
      {"AAA", H::kCenter, V::kTop, QvTextSpan::kInk, inked / 2, 2.5},
      {"AAA", H::kLeft, V::kMiddle, QvTextSpan::kInk, 0.0, 1.25},
      {"AAA", H::kCenter, V::kBottom, QvTextSpan::kInk, inked / 2, descender},
      {"AAA", H::kLeft, V::kBottom, QvTextSpan::kInk, 0.0, descender},
      {"AAA", H::kRight, V::kTop, QvTextSpan::kInk, inked, 2.5},
      {"AAA", H::kRight, V::kMiddle, QvTextSpan::kInk, inked, 1.25},
      {"AAA", H::kLeft, V::kTop, QvTextSpan::kInk, 0.0, 2.5},
      // Middle (72 = 4) centres on the ink box and ignores the vertical justification.
      {"gA", H::kMiddle, V::kBaseline, QvTextSpan::kInk, gInked / 2, 2.0 * s},
      {"gA", H::kMiddle, V::kTop, QvTextSpan::kAdvance, gAdvance / 2, 2.0 * s},
      // Middle of a line without ink: half the height; R its advance.
      {"  ", H::kMiddle, V::kBaseline, QvTextSpan::kInk, 12.0 * s * 0.8 / 2, 1.25},
      // Middle left is half the cap height, whatever the ink.
      {"gA", H::kLeft, V::kMiddle, QvTextSpan::kInk, 0.0, 1.25},
      // Left text at its first point.
      {"gA", H::kLeft, V::kBaseline, QvTextSpan::kInk, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " h " + std::to_string(static_cast<int>(c.h)) + " v " +
                 std::to_string(static_cast<int>(c.v)) + " span " +
                 std::to_string(static_cast<int>(c.span)));
    QvGeTextStyle style;
    style.height = 2.5;
    style.widthFactor = 0.8;
    QvGeTextOptions options;
    options.span = c.span;
    QvGeTextPlacement placement;
    placement.horizontal = c.h;
    placement.vertical = c.v;
    const bool byFirst = c.h == H::kLeft && c.v == V::kBaseline;
    // The other point is a stale hint that must not matter.
    placement.firstPoint = byFirst ? QvGePoint(100.0, 50.0, 0.0) : QvGePoint(-7.0, 3.0, 0.0);
    placement.secondPoint = byFirst ? QvGePoint(-7.0, 3.0, 0.0) : QvGePoint(100.0, 50.0, 0.0);
    QvGeTextLayout out;
    ASSERT_TRUE(out.layout(shx, c.text, style, placement, options));
    EXPECT_NEAR(out.referenceX, c.refX, 1e-12);
    EXPECT_NEAR(out.referenceY, c.refY, 1e-12);
    EXPECT_NEAR(out.firstPoint.x, 100.0 - c.refX, 1e-12);
    EXPECT_NEAR(out.firstPoint.y, 50.0 - c.refY, 1e-12);
    EXPECT_NEAR(out.referencePoint.x, 100.0, 1e-12);
    EXPECT_NEAR(out.referencePoint.y, 50.0, 1e-12);
    EXPECT_NEAR(out.capLine, 2.5, 1e-15);
    EXPECT_NEAR(out.descenderLine, descender, 1e-15);
    // The ink box is the drawn strokes' own, before any placement.
    if (std::string(c.text) == "AAA") {
      EXPECT_NEAR(out.lines.at(0).ink.maxX, inked, 1e-12);
      EXPECT_NEAR(out.lines.at(0).advance, advance, 1e-12);
    }
    // The glyphs sit where the pen start says: a first drawn point on the baseline at the
    // pen start ('A' starts drawing there) or one unit on ('g').
    if (!out.points.empty()) {
      const double lead = c.text[0] == 'g' ? 1.0 * s * 0.8 : c.text[0] == ' ' ? 6.0 * s * 0.8 : 0;
      EXPECT_NEAR(out.points[0].x, out.firstPoint.x + lead, 1e-12);
      EXPECT_NEAR(out.points[0].y, out.firstPoint.y, 1e-12);
    }
  }
}

// Aligned keeps the width factor and scales the height; fit keeps the height and scales the
// width factor; both take the direction of the segment and centre the span on it.
TEST(TextLayoutExamples, AlignedAndFitFillTheSegmentBetweenTheirPoints) {
  const Bytes font = workedFont();
  const QvGeShx shx = fontsOf(&font, nullptr);
  QvGeTextStyle style;
  style.height = 2.5;
  style.widthFactor = 0.8;
  style.oblique = 10.0 * kPi / 180.0;  // does not change the span
  QvGeTextOptions options;
  options.span = QvTextSpan::kAdvance;
  struct Case {
    QvTextHorizontal h;
    QvGePoint from;
    QvGePoint to;
    double height;
    double widthFactor;
  };
  // From (0, 0) to (12, 0) is the note's example; the same length at 30 degrees from an
  // offset start, and half the length along -y.
  const double c30 = std::cos(kPi / 6);
  const double s30 = std::sin(kPi / 6);
  const Case cases[] = {
      {QvTextHorizontal::kAligned, {0, 0, 0}, {12, 0, 0}, 5.0, 0.8},
      {QvTextHorizontal::kFit, {0, 0, 0}, {12, 0, 0}, 2.5, 1.6},
      {QvTextHorizontal::kAligned,
       {1.1, -2.3, 0.7},
       {1.1 + 12 * c30, -2.3 + 12 * s30, 9},
       5.0,
       0.8},
      {QvTextHorizontal::kFit, {1.1, -2.3, 0.7}, {1.1 + 12 * c30, -2.3 + 12 * s30, 9}, 2.5, 1.6},
      {QvTextHorizontal::kAligned, {3, 4, 0}, {3, 1, 0}, 1.25, 0.8},
      {QvTextHorizontal::kFit, {3, 4, 0}, {3, 1, 0}, 2.5, 0.4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.h));
    QvGeTextPlacement placement;
    placement.horizontal = c.h;
    placement.vertical = QvTextVertical::kTop;  // ignored
    placement.rotation = 1.0;                   // ignored: the segment gives the direction
    placement.firstPoint = c.from;
    placement.secondPoint = c.to;
    QvGeTextLayout out;
    ASSERT_TRUE(out.layout(shx, "AAA", style, placement, options));
    EXPECT_EQ(out.notes & kTextNoteAlignmentFallback, 0u);
    EXPECT_NEAR(out.height, c.height, 1e-12);
    EXPECT_NEAR(out.widthFactor, c.widthFactor, 1e-12);
    EXPECT_NEAR(out.rotation, std::atan2(c.to.y - c.from.y, c.to.x - c.from.x), 1e-15);
    EXPECT_NEAR(out.referenceY, 0.0, 1e-15);
    EXPECT_NEAR(out.capLine, c.height, 1e-12);
    // The pen starts at the first point (its z the elevation), the span ends at the second.
    const double length = std::hypot(c.to.x - c.from.x, c.to.y - c.from.y);
    EXPECT_NEAR(out.lines.at(0).span, length, 1e-12);
    EXPECT_NEAR(out.firstPoint.x, c.from.x, 1e-12);
    EXPECT_NEAR(out.firstPoint.y, c.from.y, 1e-12);
    EXPECT_EQ(out.firstPoint.z, c.from.z);
    EXPECT_NEAR(out.referencePoint.x, (c.from.x + c.to.x) / 2, 1e-12);
    EXPECT_NEAR(out.referencePoint.y, (c.from.y + c.to.y) / 2, 1e-12);
    // The last 'A' ends its ink 2 units (scaled) before the span's end, on the baseline.
    const double unit = length / 18.0;
    const QvGePoint& boxStart = out.points.at(10);  // third 'A': 5 points each
    EXPECT_NEAR(boxStart.x, c.from.x + 12.0 * unit * std::cos(out.rotation), 1e-12);
    EXPECT_NEAR(boxStart.y, c.from.y + 12.0 * unit * std::sin(out.rotation), 1e-12);
  }
}

// Aligned and fit text with a line feed: one scale from the first line, every line centred
// on the midpoint of the segment, the line spacing scaled with the height used (5/3 of it
// in a font without a line-feed shape).
TEST(TextLayoutExamples, AlignedLinesShareTheFirstLinesScale) {
  const Bytes font = workedFont();
  const QvGeShx shx = fontsOf(&font, nullptr);
  QvGeTextStyle style;
  style.height = 2.5;
  style.widthFactor = 0.8;
  QvGeTextOptions options;
  options.span = QvTextSpan::kAdvance;
  QvGeTextPlacement placement;
  placement.secondPoint = QvGePoint(12.0, 0.0, 0.0);
  for (QvTextHorizontal h : {QvTextHorizontal::kAligned, QvTextHorizontal::kFit}) {
    SCOPED_TRACE(static_cast<int>(h));
    placement.horizontal = h;
    QvGeTextLayout out;
    ASSERT_TRUE(out.layout(shx, "AAA\nA", style, placement, options));
    const double spacing = 5.0 / 3.0 * out.height;
    EXPECT_NEAR(out.lineSpacing, spacing, 1e-12);
    ASSERT_EQ(out.lines.size(), 2u);
    // The second line's 'A' is a third of the first line, centred on x = 6.
    EXPECT_NEAR(out.lines[1].span, 4.0, 1e-12);
    ASSERT_EQ(out.points.size(), 20u);
    EXPECT_NEAR(out.points[15].x, 4.0, 1e-12);
    EXPECT_NEAR(out.points[15].y, -spacing, 1e-12);
  }
}

// Coincident points, or a line whose span is not positive, are laid out as left text at the
// first point with the style's height, width factor and rotation, and the outcome says so.
TEST(TextLayoutExamples, AlignmentWithoutASegmentOrASpanFallsBackToLeftText) {
  const Bytes font = workedFont();
  const QvGeShx shx = fontsOf(&font, nullptr);
  QvGeTextStyle style;
  style.height = 2.5;
  style.widthFactor = 0.8;
  struct Case {
    const char* text;
    QvGePoint to;
  };
  const Case cases[] = {
      {"AAA", QvGePoint(5.0 + 4e-11, 6.0 - 4e-11, 3.0)},  // closer than equalPoint in x and y
      {"", QvGePoint(20.0, 6.0, 0.0)},                    // nothing: R = 0
  };
  for (QvTextHorizontal h : {QvTextHorizontal::kAligned, QvTextHorizontal::kFit}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.text) + " " + std::to_string(static_cast<int>(h)));
      QvGeTextPlacement placement;
      placement.horizontal = h;
      placement.rotation = 0.5;
      placement.firstPoint = QvGePoint(5.0, 6.0, 0.0);
      placement.secondPoint = c.to;
      QvGeTextLayout out;
      ASSERT_TRUE(out.layout(shx, c.text, style, placement));
      EXPECT_NE(out.notes & kTextNoteAlignmentFallback, 0u);
      EXPECT_EQ(out.height, 2.5);
      EXPECT_EQ(out.widthFactor, 0.8);
      EXPECT_EQ(out.rotation, 0.5);
      EXPECT_NEAR(out.firstPoint.x, 5.0, 1e-12);
      EXPECT_NEAR(out.firstPoint.y, 6.0, 1e-12);
      QvGeTextPlacement left = placement;
      left.horizontal = QvTextHorizontal::kLeft;
      QvGeTextLayout plain;
      ASSERT_TRUE(plain.layout(shx, c.text, style, left));
      ASSERT_EQ(out.points.size(), plain.points.size());
      for (std::size_t i = 0; i < out.points.size(); ++i) {
        EXPECT_NEAR(out.points[i].x, plain.points[i].x, 1e-12);
        EXPECT_NEAR(out.points[i].y, plain.points[i].y, 1e-12);
      }
    }
  }
}

// The shear keeps the baseline and tilts the tops right for a positive angle, after the
// width factor: at height 2.5 and 15 degrees the top of a full-height stroke moves right by
// 2.5 tan 15 = 0.6699, whatever the width factor.
TEST(TextLayoutExamples, ObliqueSlantsTheTopsAboutTheBaseline) {
  const Bytes font = workedFont();
  const QvGeShx shx = fontsOf(&font, nullptr);
  struct Case {
    double degrees;
    double widthFactor;
    double topX;
  };
  const Case cases[] = {
      {15.0, 1.0, 0.66987298107780677},
      {15.0, 0.8, 0.66987298107780677},
      {-15.0, 2.0, -0.66987298107780677},
      {85.0, 1.0, 2.5 * std::tan(85.0 * kPi / 180.0)},
      {0.0, 0.8, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    QvGeTextStyle style;
    style.height = 2.5;
    style.widthFactor = c.widthFactor;
    style.oblique = c.degrees * kPi / 180.0;
    QvGeTextPlacement placement;
    placement.firstPoint = QvGePoint(10.0, 20.0, 0.0);
    QvGeTextLayout out;
    ASSERT_TRUE(out.layout(shx, "|", style, placement));
    ASSERT_EQ(out.points.size(), 2u);
    EXPECT_NEAR(out.points[0].x, 10.0, 1e-12);
    EXPECT_NEAR(out.points[0].y, 20.0, 1e-12);
    EXPECT_NEAR(out.points[1].x, 10.0 + c.topX, 1e-12);
    EXPECT_NEAR(out.points[1].y, 22.5, 1e-12);
    // The unsheared box keeps the stroke upright; the sheared one leans with it.
    EXPECT_NEAR(out.ink.maxX, 0.0, 1e-15);
    EXPECT_NEAR(out.inkSheared.maxX, std::fmax(c.topX, 0.0), 1e-12);
    EXPECT_NEAR(out.inkSheared.minX, std::fmin(c.topX, 0.0), 1e-12);
  }
}

// The dual-orientation D: horizontally both guarded moves are skipped (strokes x 0..4,
// y 0..6, advance 6); vertically both run (strokes x -2..2, y -6..0, the pen ending at
// (0, -9), the next top centre: a pitch of 3.75 at height 2.5 with above 6). In the line
// frame the glyph frame is turned by +90 degrees: the flow runs along +x, the glyph's
// right along +y; at a rotation of 270 degrees the glyphs stand upright.
TEST(TextLayoutExamples, DualOrientationDDrawsBothWays) {
  const Bytes font = workedFont(2);
  const QvGeShx shx = fontsOf(&font, nullptr);
  const double s = 2.5 / 6.0;
  QvGeTextStyle style;
  style.height = 2.5;
  QvGeTextPlacement placement;
  QvGeTextLayout across;
  ASSERT_TRUE(across.layout(shx, "D", style, placement));
  EXPECT_NEAR(across.lines.at(0).advance, 6.0 * s, 1e-12);
  const QvGeTextBox& h = across.lines.at(0).ink;
  EXPECT_NEAR(h.minX, 0.0, 1e-12);
  EXPECT_NEAR(h.maxX, 4.0 * s, 1e-12);
  EXPECT_NEAR(h.minY, 0.0, 1e-12);
  EXPECT_NEAR(h.maxY, 6.0 * s, 1e-12);

  style.vertical = true;
  QvGeTextLayout down;
  ASSERT_TRUE(down.layout(shx, "D", style, placement));
  EXPECT_EQ(down.notes & kTextNoteVerticalRefused, 0u);
  EXPECT_NEAR(down.lines.at(0).advance, 9.0 * s, 1e-12);
  EXPECT_NEAR(down.lines.at(0).advance, 3.75, 1e-12);
  // Glyph x -2..2 is line y -2..2; glyph y -6..0 is line x 0..6.
  const QvGeTextBox& v = down.lines.at(0).ink;
  EXPECT_NEAR(v.minX, 0.0, 1e-12);
  EXPECT_NEAR(v.maxX, 6.0 * s, 1e-12);
  EXPECT_NEAR(v.minY, -2.0 * s, 1e-12);
  EXPECT_NEAR(v.maxY, 2.0 * s, 1e-12);
  // At 270 degrees the world shows the glyph as drawn in shape units: the horizontal D's
  // strokes moved by the first guarded move.
  placement.rotation = 1.5 * kPi;
  QvGeTextLayout upright;
  ASSERT_TRUE(upright.layout(shx, "DD", style, placement));
  ASSERT_EQ(upright.starts.size(), 2 * across.starts.size());
  ASSERT_EQ(upright.points.size(), 2 * across.points.size());
  const std::size_t n = across.points.size();
  for (std::size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(upright.points[i].x, across.points[i].x - 2.0 * s, 1e-12);
    EXPECT_NEAR(upright.points[i].y, across.points[i].y - 6.0 * s, 1e-12);
    // The second D one pitch lower.
    EXPECT_NEAR(upright.points[n + i].x, upright.points[i].x, 1e-12);
    EXPECT_NEAR(upright.points[n + i].y, upright.points[i].y - 3.75, 1e-12);
  }
  EXPECT_NEAR(upright.lines.at(0).advance, 7.5, 1e-12);
  // A glyph whose pen ends right of the next top centre moves the next glyph right too.
  QvGeTextLayout shifted;
  ASSERT_TRUE(shifted.layout(shx, "ED", style, placement));
  ASSERT_EQ(shifted.points.size(), 2 + n);
  for (std::size_t i = 0; i < n; ++i) {
    EXPECT_NEAR(shifted.points[2 + i].x, upright.points[i].x + 1.0 * s, 1e-12);
    EXPECT_NEAR(shifted.points[2 + i].y, upright.points[i].y - 3.75, 1e-12);
  }
  EXPECT_NEAR(shifted.lines.at(0).ink.maxY, 2.0 * s + 1.0 * s, 1e-12);
  // An oblique shears each glyph in its own frame about its own top centre: x + tan(a) y
  // in glyph terms, so at 270 degrees the second D leans exactly like the first.
  style.oblique = 15.0 * kPi / 180.0;
  const double t = std::tan(style.oblique);
  QvGeTextLayout leaning;
  ASSERT_TRUE(leaning.layout(shx, "DD", style, placement));
  ASSERT_EQ(leaning.points.size(), 2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    const QvGePoint& q = upright.points[i];
    EXPECT_NEAR(leaning.points[i].x, q.x + t * q.y, 1e-12);
    EXPECT_NEAR(leaning.points[i].y, q.y, 1e-12);
    EXPECT_NEAR(leaning.points[n + i].x, q.x + t * q.y, 1e-12);
    EXPECT_NEAR(leaning.points[n + i].y, q.y - 3.75, 1e-12);
  }
  // The flow is not sheared: the advance and the unsheared box stay.
  EXPECT_NEAR(leaning.lines.at(0).advance, 7.5, 1e-12);
  EXPECT_NEAR(leaning.lines.at(0).ink.minY, -2.0 * s, 1e-12);
}

// Vertical text needs every font that draws a character to be able to: otherwise it is laid
// out horizontally and the outcome says why.
TEST(TextLayoutExamples, VerticalTextIsRefusedByAFontThatCannotDrawIt) {
  const Bytes vertical = workedFont(2);
  const Bytes horizontal = workedFont(0);
  const Bytes ideographs =
      testsupport::describedIdeographFont(16, 2, 0, {testsupport::ideographMark(0xB0, 0xA1, 5)});
  struct Case {
    const Bytes* text;
    const char* string;
    bool refused;
  };
  const Case cases[] = {
      {&vertical, "DD", false},
      {&horizontal, "DD", true},
      {&vertical, "D\xB0\xA1", true},  // the ideograph font has modes 0
      {&vertical, "DA", false},        // ... and is not asked for anything here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.string);
    const QvGeShx shx = fontsOf(c.text, &ideographs);
    QvGeTextStyle style;
    style.height = 2.5;
    style.vertical = true;
    QvGeTextLayout out;
    ASSERT_TRUE(out.layout(shx, c.string, style, QvGeTextPlacement()));
    EXPECT_EQ((out.notes & kTextNoteVerticalRefused) != 0, c.refused);
    style.vertical = !c.refused;
    QvGeTextLayout expected;
    ASSERT_TRUE(expected.layout(shx, c.string, style, QvGeTextPlacement()));
    EXPECT_NEAR(out.lines.at(0).advance, expected.lines.at(0).advance, 1e-12);
    ASSERT_EQ(out.points.size(), expected.points.size());
    for (std::size_t i = 0; i < out.points.size(); ++i) {
      EXPECT_NEAR(out.points[i].x, expected.points[i].x, 1e-12);
      EXPECT_NEAR(out.points[i].y, expected.points[i].y, 1e-12);
    }
  }
}

// `%%` codes are decoded first, left to right: the signs, a percent sign, three-digit codes
// (fewer digits, %%000 and unknown letters stay literal), the letter in either case.
TEST(TextLayoutExamples, PercentCodesDrawTheShapesTheyName) {
  const Bytes font = markFont();
  const QvGeShx shx = fontsOf(&font, nullptr);
  struct Case {
    const char* text;
    std::vector<int> drawn;
    std::size_t lines;
  };
  const Case cases[] = {
      {"%%c25%%p0.1%%d", ids({258, '2', '5', 257, '0', '.', '1', 256}), 1},
      {"%%D%%P%%C", ids({256, 257, 258}), 1},
      {"%%%%%%", ids({'%', '%'}), 1},
      {"%%065%%066", ids({'A', 'B'}), 1},
      {"%%256%%257%%258", ids({256, 257, 258}), 1},
      {"%%65", ids({'%', '%', '6', '5'}), 1},
      {"%%000", ids({'%', '%', '0', '0', '0'}), 1},
      {"%%x%%", ids({'%', '%', 'x', '%', '%'}), 1},
      {"%%%d", ids({'%', '?'}), 1},     // "%%%" then a 'd' the font lacks
      {"A%%010B", ids({'A', 'B'}), 2},  // %%010 is a line feed
      {"%%0651", ids({'A', '1'}), 1},   // exactly three digits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    QvGeTextLayout out;
    ASSERT_TRUE(out.layout(shx, c.text, markStyle(), QvGeTextPlacement()));
    EXPECT_EQ(markIds(out), c.drawn);
    EXPECT_EQ(out.lines.size(), c.lines);
  }
}

// %%d and %%p (and %%256, %%257) fall back to the text codes 0xB0 and 0xB1 in a
// non-Unicode font that lacks the signs, silently; a sign found nowhere draws the default
// shape and is reported. A Unicode font numbers the signs U+00B0, U+00B1 and U+2205.
TEST(TextLayoutExamples, SignsFallBackToLatin1AndUnicodeFontsUseCodePoints) {
  const Bytes noSigns = markFont({256, 257, 258});
  const Bytes noSignsNoLatin1 = markFont({256, 257, 258, 0xB0, 0xB1});
  const Bytes unicode = testsupport::unicodeTextFont(
      kAbove, 20,
      {mark('?', 1), mark('A', 2), mark(0xB0, 50), mark(0xB1, 51), mark(0x2205, 52),
       mark(0x2300, 53), mark(256, 54), mark(258, 55)});
  struct Case {
    const Bytes* font;
    const char* text;
    std::vector<int> drawn;
    std::vector<std::uint32_t> missing;
  };
  const Case cases[] = {
      {&noSigns, "%%d%%p", ids({0xB0, 0xB1}), {}},
      {&noSigns, "%%256%%257", ids({0xB0, 0xB1}), {}},
      {&noSigns, "%%cA", ids({'?', 'A'}), {258}},
      {&noSignsNoLatin1, "%%d%%p%%D", ids({'?', '?', '?'}), {256, 257}},
      {&unicode, "%%d%%p%%c", {50, 51, 52}, {}},
      {&unicode, "%%256%%258", {54, 55}, {}},  // code numbers are code points here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const QvGeShx shx = fontsOf(c.font, nullptr);
    QvGeTextLayout out;
    ASSERT_TRUE(out.layout(shx, c.text, markStyle(), QvGeTextPlacement()));
    EXPECT_EQ(markIds(out), c.drawn);
    EXPECT_EQ(out.missing, c.missing);
    EXPECT_EQ((out.notes & kTextNoteMissingCharacters) != 0, !c.missing.empty());
  }
}

// Each decoration runs from the pen x at its toggle to the next toggle of its kind or the
// end of the line, at -0.2, 1.2 and 0.5 heights (of the height after aligned scaling),
// sheared with the glyphs; zero-length spans are dropped; an open decoration goes on in
// the next line. Marks advance 4 units; the line feed is 120 down.
TEST(TextLayoutExamples, DecorationLinesRunBetweenTheirToggles) {
  const Bytes font = markFont();
  const QvGeShx shx = fontsOf(&font, nullptr);
  const double u = -0.2 * kAbove;
  const double o = 1.2 * kAbove;
  const double k = 0.5 * kAbove;
  struct Line {
    double y;
    double x0;
    double x1;
  };
  struct Case {
    const char* text;
    std::vector<Line> lines;
  };
  const Case cases[] = {
      {"%%uAB%%uC", {{u, 0, 8}}},
      {"%%uABC", {{u, 0, 12}}},
      {"A%%oB%%kC%%o", {{o, 4, 12}, {k, 8, 12}}},
      {"%%u%%uA%%u", {}},                          // both spans empty
      {"A%%kB\nC", {{k, 4, 8}, {k - 120, 0, 4}}},  // goes on in the next line
      {"%%uA\n%%uB", {{u, 0, 4}}},                 // closed at the next line's start: empty
      {"A%%O%%UB%%K", {{o, 4, 8}, {u, 4, 8}}},     // upper case toggles too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    QvGeTextLayout out;
    ASSERT_TRUE(out.layout(shx, c.text, markStyle(), QvGeTextPlacement()));
    ASSERT_EQ(out.starts.size() - out.decorationStart, c.lines.size());
    // Decorations are not ink: the same text without them has the same box and span.
    std::string plain = c.text;
    for (std::size_t at = plain.find("%%"); at != std::string::npos; at = plain.find("%%")) {
      plain.erase(at, 3);
    }
    QvGeTextLayout bare;
    ASSERT_TRUE(bare.layout(shx, plain.c_str(), markStyle(), QvGeTextPlacement()));
    EXPECT_EQ(out.ink.maxY, bare.ink.maxY);
    EXPECT_EQ(out.ink.minY, bare.ink.minY);
    EXPECT_EQ(out.lines.at(0).span, bare.lines.at(0).span);
    for (std::size_t d = 0; d < c.lines.size(); ++d) {
      const std::size_t first = static_cast<std::size_t>(out.starts[out.decorationStart + d]);
      ASSERT_EQ(first + 2, d + 1 < c.lines.size()
                               ? static_cast<std::size_t>(out.starts[out.decorationStart + d + 1])
                               : out.points.size());
      EXPECT_NEAR(out.points[first].x, c.lines[d].x0, 1e-12);
      EXPECT_NEAR(out.points[first + 1].x, c.lines[d].x1, 1e-12);
      EXPECT_NEAR(out.points[first].y, c.lines[d].y, 1e-12);
      EXPECT_NEAR(out.points[first + 1].y, c.lines[d].y, 1e-12);
    }
  }
  // Aligned text doubles the height: the underline goes twice as low; an oblique shears it
  // with the glyphs (its ends move by tan(oblique) times its height).
  QvGeTextPlacement aligned;
  aligned.horizontal = QvTextHorizontal::kAligned;
  aligned.secondPoint = QvGePoint(16.0, 0.0, 0.0);
  QvGeTextOptions options;
  options.span = QvTextSpan::kAdvance;
  QvGeTextStyle style = markStyle();
  style.oblique = 20.0 * kPi / 180.0;
  QvGeTextLayout out;
  ASSERT_TRUE(out.layout(shx, "%%uAB", style, aligned, options));
  ASSERT_EQ(out.starts.size() - out.decorationStart, 1u);
  const std::size_t first = static_cast<std::size_t>(out.starts[out.decorationStart]);
  EXPECT_NEAR(out.height, 2.0 * kAbove, 1e-12);
  const double y = -0.2 * 2.0 * kAbove;
  EXPECT_NEAR(out.points[first].y, y, 1e-12);
  EXPECT_NEAR(out.points[first].x, std::tan(style.oblique) * y, 1e-12);
  EXPECT_NEAR(out.points[first + 1].x, 16.0 + std::tan(style.oblique) * y, 1e-12);
}

// Escapes of drawing files, decoded only on request: \M+nXXXX (n 1..5, four hex digits in
// either case) is the ideograph lead * 256 + trail; ^J a line feed; another caret control
// draws nothing and is reported; "^ " a caret; \U+XXXX stays literal and is reported.
TEST(TextLayoutExamples, DrawingEscapesAreDecodedOnlyOnRequest) {
  const Bytes text = markFont();
  const Bytes ideographs = markIdeographs();
  const QvGeShx shx = fontsOf(&text, &ideographs);
  struct Case {
    const char* text;
    std::vector<int> drawn;
    std::size_t lines;
    unsigned notes;
  };
  const std::vector<int> literal = ids({'\\', 'M', '+', '5', 'B', 'C', 'F', 'E'});
  const Case cases[] = {
      {"\\M+5BCFE", {61}, 1, 0},
      {"\\M+5bcfe\\M+5BAC5", {61, 62}, 1, 0},
      {"A\\M+1B0A1B", {idOf('A'), 60, idOf('B')}, 1, 0},
      {"\\M+6BCFE", ids({'\\', 'M', '+', '6', 'B', 'C', 'F', 'E'}), 1, 0},
      {"\\M+5BCF", ids({'\\', 'M', '+', '5', 'B', 'C', 'F'}), 1, 0},
      {"\\M+5BCFx", ids({'\\', 'M', '+', '5', 'B', 'C', 'F', 'x'}), 1, 0},
      {"A^JB", ids({'A', 'B'}), 2, 0},
      {"A^IB^[", ids({'A', 'B'}), 1, kTextNoteControlDropped},
      {"A^ B", ids({'A', '^', 'B'}), 1, 0},
      {"^a^", ids({'^', 'a', '^'}), 1, 0},
      {"\\U+00B0", ids({'\\', 'U', '+', '0', '0', 'B', '0'}), 1, kTextNoteUnicodeEscapeLiteral},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    QvGeTextOptions options;
    options.drawingEscapes = true;
    QvGeTextLayout out;
    ASSERT_TRUE(out.layout(shx, c.text, markStyle(), QvGeTextPlacement(), options));
    EXPECT_EQ(markIds(out), c.drawn);
    EXPECT_EQ(out.lines.size(), c.lines);
    EXPECT_EQ(out.notes & ~static_cast<unsigned>(kTextNoteMissingCharacters), c.notes);
  }
  // Without the option a backslash is a backslash and a caret a caret.
  QvGeTextLayout out;
  ASSERT_TRUE(out.layout(shx, "\\M+5BCFE^J^I", markStyle(), QvGeTextPlacement()));
  std::vector<int> expected = literal;
  for (int id : ids({'^', 'J', '^', 'I'})) {
    expected.push_back(id);
  }
  EXPECT_EQ(markIds(out), expected);
  EXPECT_EQ(out.notes, 0u);
  EXPECT_EQ(out.lines.size(), 1u);
}

// What cannot be drawn as itself is reported once per code, in order of appearance: a code
// the text font lacks draws its default shape; a missing ideograph the default shape twice;
// a code of a font that is not loaded draws nothing.
TEST(TextLayoutExamples, MissingCharactersAreReportedOnceEachInOrder) {
  const Bytes text = markFont();
  const Bytes ideographs = markIdeographs();
  struct Case {
    const Bytes* text;
    const Bytes* ideographs;
    std::vector<std::uint32_t> codes;
    std::vector<int> drawn;
    std::vector<std::uint32_t> missing;
  };
  const int q = idOf('?');
  const Case cases[] = {
      {&text,
       &ideographs,
       {'Z', 'A', 'Y', 'Z', 'X', 'Y'},
       {q, idOf('A'), q, q, q, q},
       {'Z', 'Y', 'X'}},
      {&text, &ideographs, {0xB0A3, 'A', 0xB0A3}, {q, q, idOf('A'), q, q}, {0xB0A3}},
      {&text, &ideographs, {0xB0A1, 0xFEFF, 0xFFA1}, {60, q, q, q, q}, {0xFEFF, 0xFFA1}},
      {&text, nullptr, {'A', 0xB0A1, 'B', 0xB0A1}, ids({'A', 'B'}), {0xB0A1}},
      {nullptr, &ideographs, {'A', 0xBCFE, 0xB0A3}, {61}, {'A', 0xB0A3}},
      // Codes are not paired; a code above 0xFFFF is no shape of the text font.
      {&text, &ideographs, {0xB0, 0xA1, 0x10000}, ids({0xB0, 0xA1, '?'}), {0x10000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    const QvGeShx shx = fontsOf(c.text, c.ideographs);
    QvGeTextLayout out;
    ASSERT_TRUE(
        out.layoutCodes(shx, c.codes.data(), c.codes.size(), markStyle(), QvGeTextPlacement()));
    EXPECT_EQ(markIds(out), c.drawn);
    EXPECT_EQ(out.missing, c.missing);
    EXPECT_EQ((out.notes & kTextNoteMissingCharacters) != 0, !c.missing.empty());
  }
}

// Bytes are paired only when an ideograph font is loaded; a byte 10 is never a trail byte
// and neither is the first byte of a `%%` code; a lead byte at the end stands alone.
TEST(TextLayoutExamples, BytesPairIntoIdeographsOnlyWhereTheRulesAllow) {
  const Bytes text = markFont();
  const Bytes ideographs = markIdeographs();
  struct Case {
    bool withIdeographs;
    const char* bytes;
    std::vector<int> drawn;
    std::size_t lines;
  };
  const Case cases[] = {
      {false, "\xB0\xA1", ids({0xB0, 0xA1}), 1},
      {true, "\xB0\xA1", {60}, 1},
      {true,
       "A\xB0\xA1\xBC\xFE"
       "B",
       {idOf('A'), 60, 61, idOf('B')},
       1},
      {true, "\xB0\nA", ids({0xB0, 'A'}), 2},
      {true, "\xB0%%dA", ids({0xB0, 256, 'A'}), 1},
      {true, "A\xB0", ids({'A', 0xB0}), 1},
      {true, "\xB0\xA1\xB0", {60, idOf(0xB0)}, 1},
      {false, "\xB0\n\xA1", ids({0xB0, 0xA1}), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const QvGeShx shx = fontsOf(&text, c.withIdeographs ? &ideographs : nullptr);
    QvGeTextLayout out;
    ASSERT_TRUE(out.layout(shx, c.bytes, markStyle(), QvGeTextPlacement()));
    EXPECT_EQ(markIds(out), c.drawn);
    EXPECT_TRUE(out.missing.empty());
    EXPECT_EQ(out.lines.size(), c.lines);
  }
}

// Line spacing comes from the font's line-feed shape: `2,8,(0,-10),0` with above 6 is
// 10/6 of the height; without a shape 10, or one that does not move down, 5/3. Each line
// starts one spacing below the previous one.
TEST(TextLayoutExamples, LinesAreSpacedByTheLineFeedShape) {
  const std::vector<testsupport::TextShape> base{{'|', "bar", {1, 0x64, 2, 0x6C, 0x20, 0}}};
  struct Case {
    const char* what;
    Bytes lineFeed;
    double spacing;  // times the height
  };
  const Case cases[] = {
      {"down 10", {2, 8, 0, sb(-10), 0}, 10.0 / 6.0},
      {"none", {}, 5.0 / 3.0},
      {"up", {2, 8, 0, 4, 0}, 5.0 / 3.0},
      {"down 3 by vectors", {2, 0x1C, 0x2C, 0}, 3.0 / 6.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<testsupport::TextShape> shapes = base;
    if (!c.lineFeed.empty()) {
      shapes.push_back({10, "lf", c.lineFeed});
    }
    const Bytes font = testsupport::describedTextFont(6, 2, 0, shapes);
    const QvGeShx shx = fontsOf(&font, nullptr);
    QvGeTextStyle style;
    style.height = 2.5;
    QvGeTextPlacement placement;
    placement.firstPoint = QvGePoint(1.0, 2.0, 0.0);
    QvGeTextLayout out;
    ASSERT_TRUE(out.layout(shx, "|\n|\n\n|", style, placement));
    EXPECT_NEAR(out.lineSpacing, c.spacing * 2.5, 1e-12);
    ASSERT_EQ(out.lines.size(), 4u);
    ASSERT_EQ(out.points.size(), 6u);
    const double rows[] = {0.0, 1.0, 3.0};
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(out.points[2 * k].x, 1.0, 1e-12);
      EXPECT_NEAR(out.points[2 * k].y, 2.0 - rows[k] * out.lineSpacing, 1e-12);
    }
  }
}

// Errors draw nothing and leave every measure 0, also in a layout object that held a
// previous result.
TEST(TextLayoutExamples, ErrorsClearWhatAPreviousLayoutLeft) {
  const Bytes font = workedFont();
  const QvGeShx shx = fontsOf(&font, nullptr);
  const QvGeShx none;
  const double inf = HUGE_VAL;
  const double nan = std::nan("");
  struct Case {
    const char* what;
    const QvGeShx* fonts;
    QvGeTextStyle style;
    QvGeTextPlacement placement;
    QvTextStatus status;
  };
  std::vector<Case> cases;
  const auto add = [&](const char* what, QvTextStatus status, auto change,
                       const QvGeShx* fonts = nullptr) {
    Case c{what, fonts != nullptr ? fonts : &shx, QvGeTextStyle(), QvGeTextPlacement(), status};
    change(c.style, c.placement);
    cases.push_back(c);
  };
  using S = QvGeTextStyle;
  using P = QvGeTextPlacement;
  add("width 0", QvTextStatus::kBadWidthFactor, [](S& s, P&) { s.widthFactor = 0.0; });
  add("width NaN", QvTextStatus::kBadWidthFactor, [&](S& s, P&) { s.widthFactor = nan; });
  add("height inf", QvTextStatus::kBadHeight, [&](S& s, P&) { s.height = inf; });
  add("oblique inf", QvTextStatus::kBadOblique, [&](S& s, P&) { s.oblique = -inf; });
  add("oblique NaN", QvTextStatus::kBadOblique, [&](S& s, P&) { s.oblique = nan; });
  add("oblique -85.01", QvTextStatus::kBadOblique,
      [](S& s, P&) { s.oblique = -85.01 * kPi / 180.0; });
  add("rotation inf", QvTextStatus::kBadRotation, [&](S&, P& p) { p.rotation = inf; });
  add("normal inf", QvTextStatus::kBadNormal, [&](S&, P& p) { p.normal = QvGeVector(0, inf, 1); });
  add("normal NaN", QvTextStatus::kBadNormal, [&](S&, P& p) { p.normal = QvGeVector(nan, 0, 1); });
  add("normal 1e-11", QvTextStatus::kBadNormal,
      [](S&, P& p) { p.normal = QvGeVector(0, 0, 1e-11); });
  add("first point inf", QvTextStatus::kBadFirstPoint,
      [&](S&, P& p) { p.firstPoint = QvGePoint(0, 0, inf); });
  add("first point NaN for right text", QvTextStatus::kBadFirstPoint, [&](S&, P& p) {
    p.horizontal = QvTextHorizontal::kRight;
    p.firstPoint = QvGePoint(nan, 0, 0);
  });
  add("second point NaN for fit", QvTextStatus::kBadSecondPoint, [&](S&, P& p) {
    p.horizontal = QvTextHorizontal::kFit;
    p.secondPoint = QvGePoint(1, nan, 0);
  });
  add("second point inf for top left", QvTextStatus::kBadSecondPoint, [&](S&, P& p) {
    p.vertical = QvTextVertical::kTop;
    p.secondPoint = QvGePoint(1, 0, -inf);
  });
  add(
      "no font", QvTextStatus::kNoFont, [](S&, P&) {}, &none);
  // Checked in the order of the status list: the height before the rotation.
  add("height and rotation", QvTextStatus::kBadHeight, [&](S& s, P& p) {
    s.height = -2.0;
    p.rotation = nan;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QvGeTextLayout out;
    QvGeTextOptions options;
    options.span = QvTextSpan::kAdvance;
    ASSERT_TRUE(out.layout(shx, "A%%uA\nA?", QvGeTextStyle(), QvGeTextPlacement(), options));
    ASSERT_FALSE(out.points.empty());
    EXPECT_FALSE(out.layout(*c.fonts, "A%%uA\nA?", c.style, c.placement, options));
    EXPECT_EQ(out.status, c.status);
    EXPECT_EQ(out.notes, 0u);
    EXPECT_TRUE(out.missing.empty());
    EXPECT_TRUE(out.points.empty());
    EXPECT_TRUE(out.starts.empty());
    EXPECT_TRUE(out.lines.empty());
    EXPECT_EQ(out.decorationStart, 0u);
    EXPECT_EQ(out.pointCount, 0u);
    EXPECT_EQ(out.polylineCount, 0u);
    for (double v :
         {out.height, out.widthFactor, out.rotation, out.capLine, out.descenderLine,
          out.lineSpacing, out.referenceX, out.referenceY, out.firstPoint.x, out.firstPoint.y,
          out.firstPoint.z, out.referencePoint.x, out.referencePoint.y, out.referencePoint.z}) {
      EXPECT_EQ(v, 0.0);
    }
    EXPECT_TRUE(out.ink.empty);
    EXPECT_TRUE(out.inkSheared.empty);
  }
}

// Only the direction of the normal matters, however long it is; aligned text between points
// far apart (its length representable) has finite points.
TEST(TextLayoutExamples, LongNormalsAndSegmentsGiveFinitePoints) {
  const Bytes font = workedFont();
  const QvGeShx shx = fontsOf(&font, nullptr);
  QvGeTextStyle style;
  style.height = 2.5;
  for (const QvGeVector& n : {QvGeVector(1e200, 0.0, 0.0), QvGeVector(0.0, -3e160, 4e160)}) {
    QvGeTextPlacement placement;
    placement.firstPoint = QvGePoint(1.0, 2.0, 3.0);
    placement.normal = n;
    QvGeTextLayout out;
    ASSERT_TRUE(out.layout(shx, "AA", style, placement));
    placement.normal = n / 1e160;
    QvGeTextLayout unit;
    ASSERT_TRUE(unit.layout(shx, "AA", style, placement));
    ASSERT_EQ(out.points.size(), unit.points.size());
    for (std::size_t i = 0; i < out.points.size(); ++i) {
      EXPECT_NEAR(out.points[i].x, unit.points[i].x, 1e-12);
      EXPECT_NEAR(out.points[i].y, unit.points[i].y, 1e-12);
      EXPECT_NEAR(out.points[i].z, unit.points[i].z, 1e-12);
    }
  }
  QvGeTextPlacement far;
  far.horizontal = QvTextHorizontal::kAligned;
  far.secondPoint = QvGePoint(1e160, 1e160, 0.0);
  QvGeTextLayout out;
  ASSERT_TRUE(out.layout(shx, "AA", style, far));
  EXPECT_TRUE(std::isfinite(out.height));
  ASSERT_FALSE(out.points.empty());
  for (const QvGePoint& p : out.points) {
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << p.x << ", " << p.y;
  }
}

// A missing ideograph is drawn by the text font's default shape: vertical text then needs
// the text font to be able to draw vertically too.
TEST(TextLayoutExamples, AMissingIdeographDrawnByAHorizontalTextFontRefusesVerticalText) {
  const Bytes text = workedFont(0);
  const Bytes ideographs =
      testsupport::describedIdeographFont(16, 2, 2, {testsupport::ideographMark(0xB0, 0xA1, 5)});
  const QvGeShx shx = fontsOf(&text, &ideographs);
  QvGeTextStyle style;
  style.height = 2.5;
  style.vertical = true;
  QvGeTextLayout out;
  ASSERT_TRUE(out.layout(shx, "\xB0\xA3", style, QvGeTextPlacement()));
  EXPECT_EQ(out.missing, std::vector<std::uint32_t>{0xB0A3});
  EXPECT_NE(out.notes & kTextNoteVerticalRefused, 0u);
  style.vertical = false;
  QvGeTextLayout across;
  ASSERT_TRUE(across.layout(shx, "\xB0\xA3", style, QvGeTextPlacement()));
  EXPECT_NEAR(out.lines.at(0).advance, across.lines.at(0).advance, 1e-12);
}
