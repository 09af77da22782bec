/*
 * Tests of QvGePoint that pin down how the fourth component w behaves: constructors and copy
 * construction set it to 1, copy assignment and the in-place members keep it, and operators that
 * return a new point give 1. The remaining tests cover point and vector arithmetic, scaling about
 * a base point, equality against the global tolerance, HitTest and Similar against a tolerance
 * passed in, and containment in a box. Tests that write QvGeContext::gTol create a
 * testsupport::GlobalStateGuard before doing so.
 */
#include "rezarizede/point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/approx.h"
#include "support/global_state.h"

using testsupport::pointNear;
using testsupport::vecNear;

namespace {
// A default-constructed tolerance, passed explicitly to the members that take one.
const QvGeTol kDefault;
}

// The default, three-number and array constructors all yield w = 1, and kOrigin's index 3 reads as
// 1 too.
TEST(Point, ConstructorsSetWToOne) {
  EXPECT_TRUE(pointNear(QvGePoint(), QvGePoint(0, 0, 0), 0.0));
  EXPECT_EQ(QvGePoint().w, 1.0);
  EXPECT_EQ(QvGePoint::kOrigin[3], 1.0);
  EXPECT_TRUE(pointNear(QvGePoint::kOrigin, QvGePoint(0, 0, 0), 0.0));
  const double raw[4] = {1, 2, 3, 9};
  const QvGePoint p(raw);
  EXPECT_TRUE(pointNear(p, QvGePoint(1, 2, 3), 0.0));
  EXPECT_EQ(p.w, 1.0);  // the array's fourth value is not read
  // The pointer conversion returns the address of x, so an array view of the point starts at its
  // first coordinate.
  EXPECT_EQ(static_cast<double*>(p), &p.x);
}

// Copy construction does not carry w over: p.w is 5, yet copied.w is 1. Copy assignment copies all
// four components, so assigned.w stays 5.
TEST(Point, CopyConstructionResetsWAssignmentKeepsIt) {
  QvGePoint p(1, 2, 3);
  // Index 3 writes w, as the later read of assigned.w confirms.
  p[3] = 5.0;
  const QvGePoint copied(p);
  EXPECT_EQ(copied.w, 1.0);
  QvGePoint assigned;
  assigned = p;
  EXPECT_EQ(assigned.w, 5.0);
  EXPECT_TRUE(pointNear(assigned, p, 0.0));
}

// Every in-place step leaves w at 5, and the steps cancel out to (1, 2, 3). The += and -= cancel,
// as do *2 and /2, and so do the two negations. The Offset is by the origin and the sum adds a
// zero vector. The scale by 2 and the stretch by 3 are both about the point's own position.
TEST(Point, InPlaceMembersKeepWNewPointsHaveWOne) {
  QvGePoint p(0, 0, 0);
  p.w = 5.0;
  p.set(1, 2, 3);
  EXPECT_EQ(p.w, 5.0);
  p += QvGeVector(1, 1, 1);
  p -= QvGeVector(1, 1, 1);
  p *= 2.0;
  p /= 2.0;
  p.negate();
  p.negate();
  p.Offset(QvGePoint(0, 0, 0));
  p.setToSum(p, QvGeVector(0, 0, 0));
  // The scale is about the point itself, so (1,2,3) + 2*((1,2,3) - (1,2,3)) is (1,2,3) again.
  p.scaleBy(2.0, QvGePoint(1, 2, 3));
  p.Stretch(QvGePoint(1, 2, 3), 3.0);
  EXPECT_EQ(p.w, 5.0);
  EXPECT_TRUE(pointNear(p, QvGePoint(1, 2, 3), 0.0));

  // Each operator here builds a fresh point, so its w is 1 whatever p.w holds.
  EXPECT_EQ((p + QvGeVector(1, 0, 0)).w, 1.0);
  EXPECT_EQ((p - QvGeVector(1, 0, 0)).w, 1.0);
  EXPECT_EQ((-p).w, 1.0);
  EXPECT_EQ((p * 2.0).w, 1.0);
  EXPECT_EQ((p / 2.0).w, 1.0);
}

TEST(Point, Arithmetic) {
  EXPECT_TRUE(vecNear(QvGePoint(5, 5, 5) - QvGePoint(1, 2, 3), QvGeVector(4, 3, 2), 0.0));
  EXPECT_TRUE(pointNear(QvGePoint(4, 6, 8) / 2.0, QvGePoint(2, 3, 4), 0.0));
  // Division by zero is not guarded: each of 1/0, 2/0 and 3/0 becomes infinity.
  const QvGePoint inf = QvGePoint(1, 2, 3) / 0.0;
  EXPECT_TRUE(std::isinf(inf.x) && std::isinf(inf.y) && std::isinf(inf.z));
  EXPECT_TRUE(pointNear(QvGePoint(1, 2, 3) + QvGeVector(1, 1, 1), QvGePoint(2, 3, 4), 0.0));
  EXPECT_TRUE(pointNear(QvGePoint(1, 2, 3) * -1.0, -QvGePoint(1, 2, 3), 0.0));
  QvGePoint a(1, 2, 3);
  QvGePoint offset(1, 1, 1);
  // Offset adds only x, y and z: (1,2,3) plus (1,1,1) is (2,3,4).
  offset.w = 7.0;  // ignored by Offset
  a.Offset(offset);
  EXPECT_TRUE(pointNear(a, QvGePoint(2, 3, 4), 0.0));
}

// scaleBy(s, base) and Stretch(base, s) take their arguments in opposite orders but both give base
// + s*(p - base). For p = 3 on each axis: 1 + 2*2 = 5. With s = -1, (1,1,1) - (2,3,4) is
// (-1,-2,-3), and s = 0 moves the point onto the base.
TEST(Point, ScaleAboutABasePoint) {
  QvGePoint a(3, 3, 3);
  QvGePoint b(3, 3, 3);
  a.scaleBy(2, QvGePoint(1, 1, 1));
  b.Stretch(QvGePoint(1, 1, 1), 2);
  EXPECT_TRUE(pointNear(a, QvGePoint(5, 5, 5), 0.0));
  EXPECT_TRUE(pointNear(b, QvGePoint(5, 5, 5), 0.0));
  QvGePoint c(3, 4, 5);
  c.scaleBy(-1, QvGePoint(1, 1, 1));
  EXPECT_TRUE(pointNear(c, QvGePoint(-1, -2, -3), 0.0));
  c.scaleBy(0, QvGePoint(7, 8, 9));
  EXPECT_TRUE(pointNear(c, QvGePoint(7, 8, 9), 0.0));
}

// The == and != operators compare the distance with the global equalPoint using strict less-than.
// An offset of 5e-11 counts as equal, while 1e-10 and 2e-10 do not.
TEST(Point, EqualityIsStrictOnDistance) {
  testsupport::GlobalStateGuard guard;
  EXPECT_TRUE(QvGePoint(0, 0, 0) == QvGePoint(5e-11, 0, 0));
  EXPECT_TRUE(QvGePoint(0, 0, 0) != QvGePoint(2e-10, 0, 0));
  EXPECT_FALSE(QvGePoint(0, 0, 0) == QvGePoint(1e-10, 0, 0));  // equal to the bound: not equal
  QvGeTol one;
  one.setEqualPoint(1.0);
  // (0.3, 0.4, 0) is at distance 0.5, inside a tolerance of 1. (0.6, 0.8, 0) is at exactly 1.0,
  // which fails the strict test.
  EXPECT_TRUE(QvGePoint(0, 0, 0).isEqualTo(QvGePoint(0.3, 0.4, 0), one));
  EXPECT_FALSE(QvGePoint(0, 0, 0).isEqualTo(QvGePoint(0.6, 0.8, 0), one));
  QvGeContext::gTol = one;  // operator== reads the global at the call
  EXPECT_TRUE(QvGePoint(0, 0, 0) == QvGePoint(0.3, 0.4, 0));
  QvGePoint heavy(0, 0, 0);
  heavy.w = 100.0;  // w takes no part
  EXPECT_TRUE(heavy == QvGePoint(0, 0, 0));
  // Both distance members give the 3-4-5 distance in the xy plane.
  EXPECT_EQ(QvGePoint(1, 2, 3).distanceTo(QvGePoint(4, 6, 3)), 5.0);
  EXPECT_EQ(QvGePoint(1, 2, 3).Distance(QvGePoint(4, 6, 3)), 5.0);
}

TEST(Point, HitTestUsesTheSquaredTolerancePerAxis) {
  // HitTest compares each axis with the square of equalPoint. Under the default tolerance even a
  // 1e-15 offset misses; only exact coincidence hits.
  EXPECT_FALSE(QvGePoint(0, 0, 0).HitTest(QvGePoint(1e-15, 0, 0), kDefault));
  EXPECT_TRUE(QvGePoint(0, 0, 0).HitTest(QvGePoint(0, 0, 0), kDefault));
  QvGeTol tenth;
  tenth.setEqualPoint(0.1);  // e = 0.01 on each axis
  // Each axis is off by 0.0099 < 0.01, so this hits, even though the Euclidean distance is about
  // 0.017.
  EXPECT_TRUE(QvGePoint(0, 0, 0).HitTest(QvGePoint(0.0099, -0.0099, 0.0099), tenth));
  EXPECT_FALSE(QvGePoint(0, 0, 0).HitTest(QvGePoint(0, 0, 0.02), tenth));
  EXPECT_FALSE(QvGePoint(0, 0, 0).Similar(QvGePoint(0.02, 0, 0), tenth));
  EXPECT_TRUE(QvGePoint(0, 0, 0).Similar(QvGePoint(0.005, 0, 0), tenth));
}

TEST(Point, ContainIsAClosedBoxInEitherCornerOrder) {
  const QvGePoint lo(0, 0, 0);
  const QvGePoint hi(1, 1, 1);
  // Any comparison with NaN is false, so a NaN coordinate cannot fall inside the bounds.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    QvGePoint p;
    bool inside;
  } cases[] = {
      {{1, 0.5, 0}, true},
      {{0.5, 0.5, 0.5}, true},
      {{0, 0, 0}, true},
      {{1.0000001, 0.5, 0.5}, false},
      {{0.5, -1e-300, 0.5}, false},
      {{0.5, 0.5, nan}, false},
  };
  // Every case is checked again with the corners swapped, so Contain must not assume the first
  // corner is the smaller one.
  for (const auto& c : cases) {
    EXPECT_EQ(c.p.Contain(lo, hi), c.inside) << testsupport::str(c.p);
    EXPECT_EQ(c.p.Contain(hi, lo), c.inside) << testsupport::str(c.p);
  }
}
