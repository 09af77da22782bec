// Laws of the text layout, checked on random TEXT entities: placement is a rigid motion,
// the mirror flags reflect about the reference point, aligned and fit text fills its
// segment, the ink box is the extremes of the drawn points, each justification's reference
// point lands on the requested point, both matrix forms and the arbitrary-axis rule give
// the same world, measuring without points changes no measure, lines stack by the line
// spacing. Each check lays the case out itself and returns what it found; the expected
// values are computed here from the drawn points and the rules, not taken from the layout's
// own measures where the law is about those measures.
#ifndef REZARIZEDE_TESTS_SUPPORT_TEXT_LAYOUT_PROPERTIES_H
#define REZARIZEDE_TESTS_SUPPORT_TEXT_LAYOUT_PROPERTIES_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "rezarizede/context.h"
#include "rezarizede/shx.h"
#include "rezarizede/text_layout.h"
#include "support/global_state.h"

namespace testsupport {

// One TEXT entity: the string, its style, placement and options.
struct LayoutCase {
  std::string text;
  QvGeTextStyle style;
  QvGeTextPlacement placement;
  QvGeTextOptions options;
};

inline std::string describe(const LayoutCase& c) {
  std::ostringstream s;
  s.precision(17);
  s << "text \"";
  for (unsigned char ch : c.text) {
    if (ch >= 0x20 && ch < 0x7F) {
      s << ch;
    } else {
      s << "\\x" << std::hex << static_cast<int>(ch) << std::dec;
    }
  }
  s << "\" height " << c.style.height << " width " << c.style.widthFactor << " oblique "
    << c.style.oblique << (c.style.backward ? " backward" : "")
    << (c.style.upsideDown ? " upside-down" : "") << (c.style.vertical ? " vertical" : "") << " h "
    << static_cast<int>(c.placement.horizontal) << " v " << static_cast<int>(c.placement.vertical)
    << " rotation " << c.placement.rotation << " p10 (" << c.placement.firstPoint.x << ", "
    << c.placement.firstPoint.y << ", " << c.placement.firstPoint.z << ") p11 ("
    << c.placement.secondPoint.x << ", " << c.placement.secondPoint.y << ") span "
    << static_cast<int>(c.options.span);
  return s.str();
}

// What random cases may hold.
struct CaseShape {
  // Characters to build strings from: one byte, a lead and a trail byte, or a `%%` code.
  std::vector<std::string> alphabet;
  std::size_t maxLength = 12;
  bool vertical = false;   // the style may ask for vertical text
  bool lineFeeds = false;  // strings may hold line feeds
};

// Whether the layout placed the text by its second point: every justification but left at
// the baseline; in vertical text (as laid out) top, middle and bottom left count as left.
inline bool usesSecondPoint(const QvGeTextPlacement& p, bool laidOutVertically) {
  const bool baseline = p.vertical == QvTextVertical::kBaseline || laidOutVertically;
  return !(p.horizontal == QvTextHorizontal::kLeft && baseline);
}

inline bool laidOutVertically(const QvGeTextStyle& style, const QvGeTextLayout& out) {
  return style.vertical && (out.notes & kTextNoteVerticalRefused) == 0;
}

inline bool alignedOrFit(const QvGeTextPlacement& p) {
  return p.horizontal == QvTextHorizontal::kAligned || p.horizontal == QvTextHorizontal::kFit;
}

// Sets the justification and draws the points it uses: aligned and fit text gets a second
// point 0.5 to 30 heights from the first in any direction.
inline void justify(LayoutCase& c, QvTextHorizontal h, QvTextVertical v, std::mt19937& rng) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto uniform = [&](double a, double b) { return a + (b - a) * unit(rng); };
  c.placement.horizontal = h;
  c.placement.vertical = v;
  c.placement.firstPoint = QvGePoint(uniform(-500, 500), uniform(-500, 500), uniform(-10, 10));
  if (alignedOrFit(c.placement)) {
    const double angle = uniform(-3.14159265358979323846, 3.14159265358979323846);
    const double length = c.style.height * uniform(0.5, 30.0);
    c.placement.secondPoint =
        QvGePoint(c.placement.firstPoint.x + length * std::cos(angle),
                  c.placement.firstPoint.y + length * std::sin(angle), uniform(-10, 10));
  } else {
    c.placement.secondPoint = QvGePoint(uniform(-500, 500), uniform(-500, 500), uniform(-10, 10));
  }
}

// A random case. Sizes are spread over three decades and none is a round number.
inline LayoutCase randomCase(std::mt19937& rng, const CaseShape& shape) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto uniform = [&](double a, double b) { return a + (b - a) * unit(rng); };
  const auto below = [&](std::size_t n) {
    return static_cast<std::size_t>(unit(rng) * static_cast<double>(n)) % n;
  };
  LayoutCase c;
  const std::size_t length = 1 + below(shape.maxLength);
  for (std::size_t k = 0; k < length; ++k) {
    if (shape.lineFeeds && below(5) == 0) {
      c.text += '\n';
    } else {
      c.text += shape.alphabet[below(shape.alphabet.size())];
    }
  }
  const double kPi = 3.14159265358979323846;
  c.style.height = std::exp(uniform(std::log(0.05), std::log(50.0)));
  c.style.widthFactor = uniform(0.3, 2.5);
  c.style.oblique = uniform(-80.0, 80.0) * kPi / 180.0;
  c.style.backward = below(4) == 0;
  c.style.upsideDown = below(4) == 0;
  c.style.vertical = shape.vertical && below(2) == 0;
  // Every cell of the justification table, the baseline row twice as often.
  static const int kCells[][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0},
                                  {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2},
                                  {0, 3}, {1, 3}, {2, 3}, {0, 0}, {1, 0}, {2, 0}};
  const int* cell = kCells[below(sizeof kCells / sizeof kCells[0])];
  c.placement.rotation = uniform(-7.0, 7.0);
  justify(c, static_cast<QvTextHorizontal>(cell[0]), static_cast<QvTextVertical>(cell[1]), rng);
  c.options.span = below(2) == 0 ? QvTextSpan::kInk : QvTextSpan::kAdvance;
  return c;
}

inline QvGeTextLayout laidOut(const QvGeShx& shx, const LayoutCase& c) {
  QvGeTextLayout out;
  out.layout(shx, c.text.c_str(), c.style, c.placement, c.options);
  return out;
}

// Points drawn by glyphs: those before the first decoration line.
inline std::size_t glyphPoints(const QvGeTextLayout& out) {
  return out.decorationStart < out.starts.size()
             ? static_cast<std::size_t>(out.starts[out.decorationStart])
             : out.points.size();
}

// The bound of every comparison: the layout's rounding is a few ulps of coordinates of
// at most a thousand units, far below a billionth of the smallest height used.
inline double bound(const QvGeTextLayout& out) { return 1e-9 * out.height; }

// (x, y) of p - origin in the frame turned by `rotation`.
inline void inFrame(const QvGePoint& p, const QvGePoint& origin, double rotation, double& x,
                    double& y) {
  const double dx = p.x - origin.x;
  const double dy = p.y - origin.y;
  const double c = std::cos(rotation);
  const double s = std::sin(rotation);
  x = c * dx + s * dy;
  y = -s * dx + c * dy;
}

inline bool vertical(const LayoutCase& c, const QvGeTextLayout& out) {
  return c.style.vertical && (out.notes & kTextNoteVerticalRefused) == 0;
}

inline ::testing::AssertionResult ok(const LayoutCase& c, const QvGeTextLayout& out) {
  if (out.status != QvTextStatus::kOk) {
    return ::testing::AssertionFailure()
           << "status " << static_cast<int>(out.status) << " for " << describe(c);
  }
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult samePoints(const std::vector<QvGePoint>& got,
                                             const std::vector<QvGePoint>& expected, double b,
                                             const char* what) {
  if (got.size() != expected.size()) {
    return ::testing::AssertionFailure()
           << what << ": " << got.size() << " points, expected " << expected.size();
  }
  for (std::size_t i = 0; i < got.size(); ++i) {
    const double d =
        std::max({std::fabs(got[i].x - expected[i].x), std::fabs(got[i].y - expected[i].y),
                  std::fabs(got[i].z - expected[i].z)});
    if (!(d <= b)) {
      return ::testing::AssertionFailure()
             << what << ": point " << i << " off by " << d << " (bound " << b << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

// Placed at P with rotation theta = laid out at the origin without rotation, then rotated
// by theta and moved to P (z: the elevation). Not for aligned and fit, whose rotation
// comes from their points.
inline ::testing::AssertionResult placementIsARigidMotion(const QvGeShx& shx, const LayoutCase& c) {
  const QvGeTextLayout out = laidOut(shx, c);
  if (!ok(c, out)) {
    return ok(c, out);
  }
  LayoutCase at = c;
  at.placement.rotation = 0.0;
  at.placement.firstPoint = QvGePoint(0.0, 0.0, 0.0);
  at.placement.secondPoint = QvGePoint(0.0, 0.0, 0.0);
  const QvGeTextLayout origin = laidOut(shx, at);
  const QvGePoint p = usesSecondPoint(c.placement, laidOutVertically(c.style, out))
                          ? c.placement.secondPoint
                          : c.placement.firstPoint;
  const double cs = std::cos(c.placement.rotation);
  const double sn = std::sin(c.placement.rotation);
  std::vector<QvGePoint> expected;
  for (const QvGePoint& q : origin.points) {
    expected.push_back(QvGePoint(p.x + (cs * q.x - sn * q.y), p.y + (sn * q.x + cs * q.y),
                                 c.placement.firstPoint.z + q.z));
  }
  std::vector<QvGePoint> firsts{out.firstPoint};
  const std::vector<QvGePoint> movedFirst{QvGePoint(
      p.x + (cs * origin.firstPoint.x - sn * origin.firstPoint.y),
      p.y + (sn * origin.firstPoint.x + cs * origin.firstPoint.y), c.placement.firstPoint.z)};
  ::testing::AssertionResult points = samePoints(out.points, expected, bound(out), "points");
  if (!points) {
    return points << " for " << describe(c);
  }
  ::testing::AssertionResult first = samePoints(firsts, movedFirst, bound(out), "first point");
  if (!first) {
    return first << " for " << describe(c);
  }
  if (out.starts != origin.starts) {
    return ::testing::AssertionFailure() << "polylines differ for " << describe(c);
  }
  return ::testing::AssertionSuccess();
}

// Backward and upside-down text is the plain layout reflected about the reference point
// (x -> -x, y -> -y in the line frame), with the same measures.
inline ::testing::AssertionResult mirrorsReflectAboutTheReference(const QvGeShx& shx,
                                                                  const LayoutCase& c) {
  LayoutCase plainCase = c;
  plainCase.style.backward = false;
  plainCase.style.upsideDown = false;
  const QvGeTextLayout plain = laidOut(shx, plainCase);
  if (!ok(c, plain)) {
    return ok(c, plain);
  }
  const QvGePoint& ref = plain.referencePoint;
  const double cs = std::cos(plain.rotation);
  const double sn = std::sin(plain.rotation);
  for (int flags = 1; flags < 4; ++flags) {
    LayoutCase m = plainCase;
    m.style.backward = (flags & 1) != 0;
    m.style.upsideDown = (flags & 2) != 0;
    const QvGeTextLayout out = laidOut(shx, m);
    const double mx = m.style.backward ? -1.0 : 1.0;
    const double my = m.style.upsideDown ? -1.0 : 1.0;
    const auto reflect = [&](const QvGePoint& q) {
      double x;
      double y;
      inFrame(q, ref, plain.rotation, x, y);
      x *= mx;
      y *= my;
      return QvGePoint(ref.x + (cs * x - sn * y), ref.y + (sn * x + cs * y), q.z);
    };
    std::vector<QvGePoint> expected;
    for (const QvGePoint& q : plain.points) {
      expected.push_back(reflect(q));
    }
    ::testing::AssertionResult points =
        samePoints(out.points, expected, bound(out), "mirrored points");
    if (!points) {
      return points << " (flags " << flags << ") for " << describe(m);
    }
    ::testing::AssertionResult first = samePoints({out.firstPoint}, {reflect(plain.firstPoint)},
                                                  bound(out), "mirrored first point");
    if (!first) {
      return first << " (flags " << flags << ") for " << describe(m);
    }
    if (out.referenceX != plain.referenceX || out.referenceY != plain.referenceY ||
        out.inkSheared.minX != plain.inkSheared.minX ||
        out.inkSheared.maxY != plain.inkSheared.maxY || out.height != plain.height ||
        out.rotation != plain.rotation) {
      return ::testing::AssertionFailure()
             << "a mirror changed the measures (flags " << flags << ") for " << describe(m);
    }
  }
  return ::testing::AssertionSuccess();
}

// Aligned and fit text: the rotation is the direction from the first point to the second,
// the pen starts at the first point (at the second when backward) and the span ends at the
// other; where the drawn points show the span (along the flow, unsheared), the farthest
// one lies on the second point's perpendicular (on the first point's when backward).
inline ::testing::AssertionResult alignedTextFillsItsSegment(const QvGeShx& shx,
                                                             const LayoutCase& c) {
  const QvGeTextLayout out = laidOut(shx, c);
  if (!ok(c, out)) {
    return ok(c, out);
  }
  if ((out.notes & kTextNoteAlignmentFallback) != 0) {
    return ::testing::AssertionSuccess();  // an empty span: the fallback has its own test
  }
  const QvGePoint& a = c.placement.firstPoint;
  const QvGePoint& b = c.placement.secondPoint;
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  const double direction = std::atan2(b.y - a.y, b.x - a.x);
  const double e = bound(out);
  if (!(std::fabs(out.rotation - direction) <= 1e-15)) {
    return ::testing::AssertionFailure() << "rotation " << out.rotation << " for " << describe(c);
  }
  const QvGePoint start = c.style.backward ? QvGePoint(b.x, b.y, a.z) : a;
  const QvGePoint end = c.style.backward ? QvGePoint(a.x, a.y, a.z) : QvGePoint(b.x, b.y, a.z);
  ::testing::AssertionResult first =
      samePoints({out.firstPoint}, {start}, e, "pen start on its point");
  if (!first) {
    return first << " for " << describe(c);
  }
  const double mx = c.style.backward ? -1.0 : 1.0;
  const QvGePoint spanEnd(out.firstPoint.x + mx * out.lines[0].span * std::cos(direction),
                          out.firstPoint.y + mx * out.lines[0].span * std::sin(direction), a.z);
  ::testing::AssertionResult last = samePoints({spanEnd}, {end}, e, "span end on its point");
  if (!last) {
    return last << " for " << describe(c);
  }
  const bool unsheared = vertical(c, out) || c.style.oblique == 0.0;
  const std::size_t n = glyphPoints(out);
  if (unsheared && c.options.span == QvTextSpan::kInk && out.lines.size() == 1 && n > 0) {
    double lo = HUGE_VAL;
    double hi = -HUGE_VAL;
    for (std::size_t i = 0; i < n; ++i) {
      double x;
      double y;
      inFrame(out.points[i], a, direction, x, y);
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
    const double far = c.style.backward ? lo : hi;
    const double expected = c.style.backward ? 0.0 : length;
    if (!(std::fabs(far - expected) <= e)) {
      return ::testing::AssertionFailure()
             << "the ink ends at " << far << " along the segment, not " << expected << " for "
             << describe(c);
    }
  }
  return ::testing::AssertionSuccess();
}

// The block's sheared ink box, placed like the text, is the extremes of the drawn glyph
// points (decorations left out); for one horizontal line the unsheared box is the extremes
// of the points with the shear taken back.
inline ::testing::AssertionResult inkBoxIsThePointsExtremes(const QvGeShx& shx,
                                                            const LayoutCase& c) {
  const QvGeTextLayout out = laidOut(shx, c);
  if (!ok(c, out)) {
    return ok(c, out);
  }
  const std::size_t n = glyphPoints(out);
  if (n == 0) {
    if (out.inkSheared.empty && out.ink.empty) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "an ink box without points for " << describe(c);
  }
  if (out.inkSheared.empty || out.ink.empty) {
    return ::testing::AssertionFailure()
           << "an empty ink box for " << n << " points for " << describe(c);
  }
  const double mx = c.style.backward ? -1.0 : 1.0;
  const double my = c.style.upsideDown ? -1.0 : 1.0;
  const double shear = std::tan(c.style.oblique);
  const bool oneHorizontalLine = !vertical(c, out) && out.lines.size() == 1;
  QvGeTextBox sheared{false, HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  QvGeTextBox upright = sheared;
  for (std::size_t i = 0; i < n; ++i) {
    double x;
    double y;
    inFrame(out.points[i], out.referencePoint, out.rotation, x, y);
    x = out.referenceX + mx * x;
    y = out.referenceY + my * y;
    sheared.minX = std::min(sheared.minX, x);
    sheared.maxX = std::max(sheared.maxX, x);
    sheared.minY = std::min(sheared.minY, y);
    sheared.maxY = std::max(sheared.maxY, y);
    upright.minX = std::min(upright.minX, x - shear * y);
    upright.maxX = std::max(upright.maxX, x - shear * y);
  }
  const double e = bound(out) * (1.0 + std::fabs(shear));
  const auto near = [&](double a, double b) { return std::fabs(a - b) <= e; };
  if (!(near(out.inkSheared.minX, sheared.minX) && near(out.inkSheared.maxX, sheared.maxX) &&
        near(out.inkSheared.minY, sheared.minY) && near(out.inkSheared.maxY, sheared.maxY))) {
    return ::testing::AssertionFailure()
           << "sheared ink box (" << out.inkSheared.minX << ", " << out.inkSheared.minY << ") - ("
           << out.inkSheared.maxX << ", " << out.inkSheared.maxY << "), points (" << sheared.minX
           << ", " << sheared.minY << ") - (" << sheared.maxX << ", " << sheared.maxY << ") for "
           << describe(c);
  }
  if (oneHorizontalLine) {
    const QvGeTextBox& line = out.lines[0].inkSheared;
    if (!(near(out.ink.minX, upright.minX) && near(out.ink.maxX, upright.maxX) &&
          near(out.ink.minY, sheared.minY) && near(out.ink.maxY, sheared.maxY) &&
          line.minX == out.inkSheared.minX && line.maxY == out.inkSheared.maxY)) {
      return ::testing::AssertionFailure()
             << "unsheared ink box x " << out.ink.minX << " .. " << out.ink.maxX << ", points "
             << upright.minX << " .. " << upright.maxX << " for " << describe(c);
    }
  }
  return ::testing::AssertionSuccess();
}

// The justification's reference point, found from the drawn points in the line frame of
// the pen start (span, ink centre) and from the font lines (cap, half cap, descender),
// lands on the requested point. One line, no mirror; vertical text without oblique (its
// shear moves y).
inline ::testing::AssertionResult referenceLandsOnThePoint(const QvGeShx& shx,
                                                           const LayoutCase& c) {
  const QvGeTextLayout out = laidOut(shx, c);
  if (!ok(c, out)) {
    return ok(c, out);
  }
  const bool down = vertical(c, out);
  const double shear = down ? 0.0 : std::tan(c.style.oblique);
  const std::size_t n = glyphPoints(out);
  double maxX = -HUGE_VAL;
  double minY = HUGE_VAL;
  double maxY = -HUGE_VAL;
  for (std::size_t i = 0; i < n; ++i) {
    double x;
    double y;
    inFrame(out.points[i], out.firstPoint, out.rotation, x, y);
    maxX = std::max(maxX, x - shear * y);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
  const double span =
      c.options.span == QvTextSpan::kAdvance || n == 0 ? out.lines[0].advance : maxX;
  const QvGeShx::FontMetrics m =
      shx.txtIndex != nullptr ? shx.textFontMetrics() : shx.ideographFontMetrics();
  const double h = out.height;
  double refX = 0.0;
  double refY = 0.0;
  const QvTextHorizontal jh = c.placement.horizontal;
  if (jh == QvTextHorizontal::kRight) {
    refX = span;
  } else if (jh != QvTextHorizontal::kLeft) {
    refX = span / 2;
  }
  if (jh == QvTextHorizontal::kMiddle) {
    refY = n > 0 ? (minY + maxY) / 2 : down ? 0.0 : h / 2;
  } else if (!down && !alignedOrFit(c.placement)) {
    switch (c.placement.vertical) {
      case QvTextVertical::kTop:
        refY = h;
        break;
      case QvTextVertical::kMiddle:
        refY = h / 2;
        break;
      case QvTextVertical::kBottom:
        refY = -static_cast<double>(m.below) * h / static_cast<double>(m.above);
        break;
      case QvTextVertical::kBaseline:
        break;
    }
  }
  const bool fallback = (out.notes & kTextNoteAlignmentFallback) != 0;
  if (fallback) {
    refX = 0.0;  // left text at the first point
  }
  QvGePoint target = usesSecondPoint(c.placement, laidOutVertically(c.style, out)) && !fallback
                         ? c.placement.secondPoint
                         : c.placement.firstPoint;
  if (alignedOrFit(c.placement) && !fallback) {
    target = QvGePoint((c.placement.firstPoint.x + c.placement.secondPoint.x) / 2,
                       (c.placement.firstPoint.y + c.placement.secondPoint.y) / 2, 0.0);
  }
  target.z = c.placement.firstPoint.z;
  const double cs = std::cos(out.rotation);
  const double sn = std::sin(out.rotation);
  const QvGePoint landed(out.firstPoint.x + (cs * refX - sn * refY),
                         out.firstPoint.y + (sn * refX + cs * refY), out.firstPoint.z);
  const double e = bound(out) * (1.0 + std::fabs(shear));
  ::testing::AssertionResult on = samePoints({landed}, {target}, e, "reference point");
  if (!on) {
    return on << " for " << describe(c);
  }
  if (!(std::fabs(out.referenceX - refX) <= e && std::fabs(out.referenceY - refY) <= e)) {
    return ::testing::AssertionFailure()
           << "reference (" << out.referenceX << ", " << out.referenceY << "), expected (" << refX
           << ", " << refY << ") for " << describe(c);
  }
  return ::testing::AssertionSuccess();
}

inline bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

inline bool sameBits(const QvGePoint& a, const QvGePoint& b) {
  return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z);
}

// Both matrix forms give the same world points, bit for bit.
inline ::testing::AssertionResult sameInBothMatrixForms(const QvGeShx& shx, const LayoutCase& c) {
  const GlobalStateGuard guard;
  QvGeContext::gMatrixForm = kColumnVectors;
  const QvGeTextLayout column = laidOut(shx, c);
  QvGeContext::gMatrixForm = kRowVectors;
  const QvGeTextLayout row = laidOut(shx, c);
  if (!ok(c, row)) {
    return ok(c, row);
  }
  if (column.points.size() != row.points.size()) {
    return ::testing::AssertionFailure() << "point counts differ for " << describe(c);
  }
  for (std::size_t i = 0; i < row.points.size(); ++i) {
    if (!sameBits(column.points[i], row.points[i])) {
      return ::testing::AssertionFailure() << "point " << i << " differs for " << describe(c);
    }
  }
  if (!sameBits(column.firstPoint, row.firstPoint) ||
      !sameBits(column.referencePoint, row.referencePoint)) {
    return ::testing::AssertionFailure() << "placement differs for " << describe(c);
  }
  return ::testing::AssertionSuccess();
}

// With extrusion direction n, each point is the entity point (the layout with the default
// normal) taken to world by the arbitrary-axis rule of drawing files: N = n / |n|; Ax =
// Wy x N when N lies within 1/64 of the z axis in x and y, Wz x N otherwise, normalised;
// Ay = N x Ax, normalised; world = x Ax + y Ay + z N.
inline ::testing::AssertionResult normalMapsByTheArbitraryAxisRule(const QvGeShx& shx,
                                                                   const LayoutCase& c,
                                                                   const QvGeVector& normal) {
  LayoutCase flat = c;
  flat.placement.normal = QvGeVector(0.0, 0.0, 1.0);
  const QvGeTextLayout entity = laidOut(shx, flat);
  LayoutCase tilted = c;
  tilted.placement.normal = normal;
  const QvGeTextLayout out = laidOut(shx, tilted);
  if (!ok(tilted, out)) {
    return ok(tilted, out);
  }
  const auto unit = [](double x, double y, double z, double v[3]) {
    const double l = std::sqrt(x * x + y * y + z * z);
    v[0] = x / l;
    v[1] = y / l;
    v[2] = z / l;
  };
  double n[3];
  unit(normal.x, normal.y, normal.z, n);
  double ax[3];
  if (std::fabs(n[0]) < 1.0 / 64 && std::fabs(n[1]) < 1.0 / 64) {
    unit(n[2], 0.0, -n[0], ax);  // (0, 1, 0) x N
  } else {
    unit(-n[1], n[0], 0.0, ax);  // (0, 0, 1) x N
  }
  double ay[3];
  unit(n[1] * ax[2] - n[2] * ax[1], n[2] * ax[0] - n[0] * ax[2], n[0] * ax[1] - n[1] * ax[0], ay);
  std::vector<QvGePoint> expected;
  for (const QvGePoint& e : entity.points) {
    expected.push_back(QvGePoint(e.x * ax[0] + e.y * ay[0] + e.z * n[0],
                                 e.x * ax[1] + e.y * ay[1] + e.z * n[1],
                                 e.x * ax[2] + e.y * ay[2] + e.z * n[2]));
  }
  ::testing::AssertionResult points = samePoints(out.points, expected, bound(out), "world points");
  if (!points) {
    return points << " for normal (" << normal.x << ", " << normal.y << ", " << normal.z << ") "
                  << describe(c);
  }
  // The placement outcomes stay in the entity's coordinate system.
  if (!samePoints({out.firstPoint, out.referencePoint}, {entity.firstPoint, entity.referencePoint},
                  bound(out), "entity points")) {
    return ::testing::AssertionFailure()
           << "the first or reference point moved with the normal for " << describe(c);
  }
  return ::testing::AssertionSuccess();
}

inline bool sameBox(const QvGeTextBox& a, const QvGeTextBox& b) {
  return a.empty == b.empty && a.minX == b.minX && a.minY == b.minY && a.maxX == b.maxX &&
         a.maxY == b.maxY;
}

// Measuring without points gives every measure and count of the layout with points, and
// those counts are the sizes of the kept vectors.
inline ::testing::AssertionResult measuringKeepsEveryMeasure(const QvGeShx& shx,
                                                             const LayoutCase& c) {
  const QvGeTextLayout kept = laidOut(shx, c);
  LayoutCase measure = c;
  measure.options.keepPoints = false;
  const QvGeTextLayout only = laidOut(shx, measure);
  const auto fail = [&](const char* what) {
    return ::testing::AssertionFailure() << what << " differs for " << describe(c);
  };
  if (kept.status != only.status || kept.notes != only.notes || kept.missing != only.missing) {
    return fail("status, notes or missing");
  }
  if (kept.pointCount != kept.points.size() || kept.polylineCount != kept.starts.size()) {
    return fail("count against the vectors");
  }
  if (!only.points.empty() || !only.starts.empty()) {
    return fail("no points kept");
  }
  if (kept.pointCount != only.pointCount || kept.polylineCount != only.polylineCount) {
    return fail("counts");
  }
  const double a[] = {kept.height,        kept.widthFactor, kept.rotation,   kept.capLine,
                      kept.descenderLine, kept.lineSpacing, kept.referenceX, kept.referenceY};
  const double b[] = {only.height,        only.widthFactor, only.rotation,   only.capLine,
                      only.descenderLine, only.lineSpacing, only.referenceX, only.referenceY};
  for (std::size_t i = 0; i < sizeof a / sizeof a[0]; ++i) {
    if (!sameBits(a[i], b[i])) {
      return fail("a scalar measure");
    }
  }
  if (!sameBits(kept.firstPoint, only.firstPoint) ||
      !sameBits(kept.referencePoint, only.referencePoint)) {
    return fail("placement");
  }
  if (!sameBox(kept.ink, only.ink) || !sameBox(kept.inkSheared, only.inkSheared) ||
      kept.lines.size() != only.lines.size()) {
    return fail("block");
  }
  for (std::size_t k = 0; k < kept.lines.size(); ++k) {
    const QvGeTextLineMeasures& p = kept.lines[k];
    const QvGeTextLineMeasures& q = only.lines[k];
    if (!sameBits(p.advance, q.advance) || !sameBits(p.span, q.span) || !sameBox(p.ink, q.ink) ||
        !sameBox(p.inkSheared, q.inkSheared)) {
      return fail("line measures");
    }
  }
  return ::testing::AssertionSuccess();
}

// Collects what a layout hands to its sink.
class CollectingSink : public QvGeTextSink {
 public:
  std::vector<std::vector<QvGePoint>> polylines;
  void polyline(const QvGePoint* points, std::size_t count) override {
    polylines.emplace_back(points, points + count);
  }
};

// The polylines a layout keeps, one vector each.
inline std::vector<std::vector<QvGePoint>> keptPolylines(const QvGeTextLayout& out) {
  std::vector<std::vector<QvGePoint>> lines;
  for (std::size_t k = 0; k < out.starts.size(); ++k) {
    const auto first = out.points.begin() + out.starts[k];
    const auto last = k + 1 < out.starts.size() ? out.points.begin() + out.starts[k + 1]
                                                : out.points.end();
    lines.emplace_back(first, last);
  }
  return lines;
}

// Both sets of polylines alike, bit for bit.
inline ::testing::AssertionResult samePolylines(const std::vector<std::vector<QvGePoint>>& a,
                                                const std::vector<std::vector<QvGePoint>>& b) {
  if (a.size() != b.size()) {
    return ::testing::AssertionFailure() << a.size() << " polylines against " << b.size();
  }
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (a[k].size() != b[k].size()) {
      return ::testing::AssertionFailure() << "polyline " << k << " has " << a[k].size()
                                           << " points against " << b[k].size();
    }
    for (std::size_t i = 0; i < a[k].size(); ++i) {
      if (!sameBits(a[k][i], b[k][i])) {
        return ::testing::AssertionFailure() << "polyline " << k << " point " << i << " differs";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// A sink receives the very polylines the layout keeps without one, in their order, and
// the layout then keeps none; every measure stays as it is.
inline ::testing::AssertionResult aSinkGetsTheKeptPolylines(const QvGeShx& shx,
                                                            const LayoutCase& c) {
  const QvGeTextLayout kept = laidOut(shx, c);
  CollectingSink sink;
  LayoutCase streamed = c;
  streamed.options.sink = &sink;
  const QvGeTextLayout handed = laidOut(shx, streamed);
  if (!handed.points.empty() || !handed.starts.empty() || handed.decorationStart != 0) {
    return ::testing::AssertionFailure() << "points kept beside the sink for " << describe(c);
  }
  if (handed.pointCount != kept.pointCount || handed.polylineCount != kept.polylineCount ||
      !sameBox(handed.inkSheared, kept.inkSheared) ||
      !sameBits(handed.firstPoint, kept.firstPoint)) {
    return ::testing::AssertionFailure() << "measures differ with a sink for " << describe(c);
  }
  ::testing::AssertionResult same = samePolylines(sink.polylines, keptPolylines(kept));
  if (!same) {
    return same << " for " << describe(c);
  }
  return ::testing::AssertionSuccess();
}

// Text with line feeds: line k (a line feed ends a line, so a last one adds none) is laid
// out as the k-th line alone with its placement point
// moved k line spacings down the line frame (up it, to the glyphs' right, in vertical
// text), mirrored with the block. For the justifications whose reference y does not depend
// on the first line's ink (all but middle, aligned and fit); no decorations.
inline ::testing::AssertionResult linesStackByTheSpacing(const QvGeShx& shx, const LayoutCase& c) {
  const QvGeTextLayout out = laidOut(shx, c);
  if (!ok(c, out)) {
    return ok(c, out);
  }
  const double toward = (vertical(c, out) ? 1.0 : -1.0) * (c.style.upsideDown ? -1.0 : 1.0);
  const double cs = std::cos(c.placement.rotation);
  const double sn = std::sin(c.placement.rotation);
  std::vector<QvGePoint> expected;
  std::vector<int> starts;
  std::size_t k = 0;
  std::size_t from = 0;
  for (;; ++k) {
    const std::size_t end = c.text.find('\n', from);
    LayoutCase line = c;
    line.text = c.text.substr(from, end == std::string::npos ? std::string::npos : end - from);
    const double shift = toward * static_cast<double>(k) * out.lineSpacing;
    QvGePoint& p = usesSecondPoint(c.placement, laidOutVertically(c.style, out))
                       ? line.placement.secondPoint
                       : line.placement.firstPoint;
    p = QvGePoint(p.x - sn * shift, p.y + cs * shift, p.z);
    const QvGeTextLayout one = laidOut(shx, line);
    for (int s : one.starts) {
      starts.push_back(s + static_cast<int>(expected.size()));
    }
    expected.insert(expected.end(), one.points.begin(), one.points.end());
    // A line feed ends its line; one at the very end starts no other.
    if (end == std::string::npos || end + 1 == c.text.size()) {
      break;
    }
    from = end + 1;
  }
  if (out.lines.size() != k + 1) {
    return ::testing::AssertionFailure()
           << out.lines.size() << " lines, expected " << k + 1 << " for " << describe(c);
  }
  ::testing::AssertionResult points = samePoints(out.points, expected, bound(out), "lines");
  if (!points) {
    return points << " for " << describe(c);
  }
  if (out.starts != starts) {
    return ::testing::AssertionFailure() << "polylines differ for " << describe(c);
  }
  return ::testing::AssertionSuccess();
}

}  // namespace testsupport

#endif  // REZARIZEDE_TESTS_SUPPORT_TEXT_LAYOUT_PROPERTIES_H
