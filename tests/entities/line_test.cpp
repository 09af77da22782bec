/*
 * Checks QvGeLine's two constructors and setters, its copying and constants, and onLine. The
 * point-and-vector form stores the base point and base + 100·v as its second point, so the
 * vector's length is lost and getVector reports a unit direction. The two-point form stores both
 * points but resets their w to 1. sameRecordBits compares whole records, so each set must produce
 * exactly what the matching constructor does. onLine reads QvGeContext::gTol at each call, which
 * is why the OnLine test wraps its change in a GlobalStateGuard.
 */
#include "rezarizede/line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "support/approx.h"
#include "support/global_state.h"

using testsupport::pointNear;
using testsupport::vecNear;

// Worked example: (-1, 5, 0.5) + 100·(0, -3, 4) gives (-1, -295, 400.5), and (0, -3, 4), of length
// 5, gives the unit direction (0, -0.6, 0.8).
TEST(Line, PointAndVectorStoresOneHundredTimesTheVector) {
  const struct {
    QvGePoint p;
    QvGeVector v;
    QvGePoint second;
    QvGeVector unit;
  } cases[] = {
      {{1, 2, 3}, {0, 0, 1}, {1, 2, 103}, {0, 0, 1}},
      {{0, 0, 0}, {2, 0, 0}, {200, 0, 0}, {1, 0, 0}},  // the length of v is not kept
      {{-1, 5, 0.5}, {0, -3, 4}, {-1, -295, 400.5}, {0, -0.6, 0.8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testsupport::str(c.p) + " + " + testsupport::str(c.v));
    const QvGeLine line(c.p, c.v);
    EXPECT_TRUE(pointNear(line.basePoint(), c.p, 0.0));
    EXPECT_TRUE(pointNear(line.secondPoint(), c.second, 0.0));
    EXPECT_TRUE(vecNear(line.getVector(), c.unit, 1e-15));
    EXPECT_TRUE(vecNear(line.getNormDirectionVector(), line.getVector(), 0.0));

    // Starts from other points, so set must overwrite every field to match the constructed line.
    QvGeLine viaSet(QvGePoint(9, 9, 9), QvGePoint(8, 8, 8));
    EXPECT_EQ(&viaSet.set(c.p, c.v), &viaSet);
    EXPECT_TRUE(testsupport::sameRecordBits(viaSet, line));
  }
}

TEST(Line, TwoPointsAreStoredAsGivenAndTheirWIsNotKept) {
  QvGePoint p1(1, 2, 3);
  QvGePoint p2(-4, 0.25, 7);
  p1.w = 0.0;
  p2.w = 5.0;
  const QvGeLine line(p1, p2);
  EXPECT_TRUE(pointNear(line.basePoint(), p1, 0.0));
  EXPECT_TRUE(pointNear(line.secondPoint(), p2, 0.0));
  // The w values of 0 and 5 that were passed in are both stored as 1.
  EXPECT_EQ(line.basePoint().w, 1.0);
  EXPECT_EQ(line.secondPoint().w, 1.0);

  QvGeLine viaSet;
  EXPECT_EQ(&viaSet.set(p1, p2), &viaSet);
  EXPECT_TRUE(testsupport::sameRecordBits(viaSet, line));
}

TEST(Line, CopyAndAssignmentKeepEveryBit) {
  // Negative zero, the smallest denormal, a huge value and values with long binary expansions, so
  // any rounding or renormalising during the copy would show in the bits.
  const QvGeLine original(QvGePoint(-0.0, 0.1, std::numeric_limits<double>::denorm_min()),
                          QvGePoint(1e308, -1.0 / 3.0, std::nextafter(1.0, 2.0)));
  const QvGeLine copy(original);
  EXPECT_TRUE(testsupport::sameRecordBits(copy, original));
  QvGeLine assigned;
  EXPECT_EQ(&(assigned = original), &assigned);
  EXPECT_TRUE(testsupport::sameRecordBits(assigned, original));
  // A plain == would accept +0.0 here, so the sign bit of the base x is checked on its own.
  EXPECT_TRUE(std::signbit(assigned.basePoint().x));
}

TEST(Line, CoincidentPointsGiveANonFiniteDirection) {
  // With no difference between the points, no component of the direction is finite; a zero vector
  // passed to the other constructor does the same.
  const QvGeLine line(QvGePoint(1, 1, 1), QvGePoint(1, 1, 1));
  const QvGeVector d = line.getVector();
  EXPECT_FALSE(std::isfinite(d.x));
  EXPECT_FALSE(std::isfinite(d.y));
  EXPECT_FALSE(std::isfinite(d.z));
  EXPECT_FALSE(std::isfinite(QvGeLine(QvGePoint(1, 1, 1), QvGeVector(0, 0, 0)).getVector().x));
}

TEST(Line, Constants) {
  // kXAxis follows the point-and-vector rule from the origin along (1, 0, 0), hence its second
  // point at (100, 0, 0).
  EXPECT_TRUE(pointNear(QvGeLine::kXAxis.basePoint(), QvGePoint(0, 0, 0), 0.0));
  EXPECT_TRUE(pointNear(QvGeLine::kXAxis.secondPoint(), QvGePoint(100, 0, 0), 0.0));
  EXPECT_TRUE(vecNear(QvGeLine::kXAxis.getVector(), QvGeVector(1, 0, 0), 0.0));

  // kYAxis and kZAxis: the point-and-vector rule from (0, 1, 0) and (0, 0, 1) with the
  // vector (1, 0, 0), two distinct points each.
  EXPECT_TRUE(testsupport::sameRecordBits(QvGeLine::kYAxis,
                                          QvGeLine(QvGePoint(0, 1, 0), QvGeVector(1, 0, 0))));
  EXPECT_TRUE(testsupport::sameRecordBits(QvGeLine::kZAxis,
                                          QvGeLine(QvGePoint(0, 0, 1), QvGeVector(1, 0, 0))));
  for (const QvGeLine* line : {&QvGeLine::kXAxis, &QvGeLine::kYAxis, &QvGeLine::kZAxis}) {
    // Each constant holds two distinct points more than 1 apart.
    EXPECT_GT(line->basePoint().distanceTo(line->secondPoint()), 1.0);
  }
}

TEST(Line, OnLine) {
  testsupport::GlobalStateGuard guard;
  // onLine tests the infinite line: points before the base point and past the second point count,
  // and only the distance from the line matters.
  const QvGeLine line(QvGePoint(1, 1, 0), QvGePoint(3, 1, 0));
  const struct {
    QvGePoint p;
    bool on;
  } cases[] = {
      {{1, 1, 0}, true},          // the base point
      {{3, 1, 0}, true},          // the second point
      {{1 + 5e-11, 1, 0}, true},  // within equalPoint of the base point
      {{1, 1 + 5e-11, 0}, true},  // ... from the side as well
      {{4, 1, 0}, true},          // beyond the second point
      {{-7, 1, 0}, true},         // before the base point
      {{2, 1, 0}, true},          // between them
      {{2, 2, 0}, false},         // 1.0 off the line
      {{4, 1, 1e-3}, false},      // slightly off, beyond the second point
      {{1, 1 + 1e-3, 0}, false},  // slightly off, next to the base point
  };
  for (const auto& c : cases) {
    EXPECT_EQ(line.onLine(c.p), c.on) << testsupport::str(c.p);
  }
  // The global tolerance is read at the call.
  QvGeContext::gTol.setEqualPoint(1e-2);
  EXPECT_TRUE(line.onLine(QvGePoint(1, 1 + 1e-3, 0)));
}

TEST(Line, DegenerateLineHoldsOnlyItsPoint) {
  const QvGeLine line(QvGePoint(2, 2, 2), QvGeVector(0, 0, 0));
  EXPECT_TRUE(line.onLine(QvGePoint(2, 2, 2)));
  // The offset of 5e-11 is within the default equal-point of 1e-10, so the point still counts as
  // on the degenerate line.
  EXPECT_TRUE(line.onLine(QvGePoint(2, 2, 2 + 5e-11)));
  EXPECT_FALSE(line.onLine(QvGePoint(5, 2, 2)));
  EXPECT_FALSE(line.onLine(QvGePoint(0, 0, 0)));
}
