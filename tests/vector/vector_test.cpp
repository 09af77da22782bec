/*
 * Tests of QvGeVector: construction, constants, index and pointer access, and the arithmetic
 * operators. They also check that division divides each component and how normalisation and the
 * length predicates use a tolerance's equalPoint. The remaining tests cover equality through the
 * global equalVector, the parallel, codirectional and perpendicular predicates, and which index
 * largestElement picks. The equality and direction tests create a GlobalStateGuard before they
 * write QvGeContext::gTol.
 */
#include "rezarizede/vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/approx.h"
#include "support/global_state.h"

using testsupport::vecNear;

namespace {
const QvGeTol kDefault;
}

TEST(Vector, ConstructionAndConstants) {
  EXPECT_TRUE(vecNear(QvGeVector(), QvGeVector(0, 0, 0), 0.0));
  // kIdentity is the zero vector.
  EXPECT_TRUE(vecNear(QvGeVector::kIdentity, QvGeVector(), 0.0));
  EXPECT_TRUE(vecNear(QvGeVector::kXAxis, QvGeVector(1, 0, 0), 0.0));
  EXPECT_TRUE(vecNear(QvGeVector::kYAxis, QvGeVector(0, 1, 0), 0.0));
  EXPECT_TRUE(vecNear(QvGeVector::kZAxis, QvGeVector(0, 0, 1), 0.0));
  const double raw[3] = {4, 5, 6};
  const QvGeVector v(raw);
  EXPECT_TRUE(vecNear(v, QvGeVector(4, 5, 6), 0.0));
  EXPECT_EQ(static_cast<double*>(v), &v.x);
  // The index operator takes an unsigned index; it reads and writes x, y and z in that order.
  EXPECT_EQ(v[2u], 6.0);
  QvGeVector w;
  w[1u] = 9.0;
  EXPECT_EQ(w.y, 9.0);
}

TEST(Vector, Arithmetic) {
  const QvGeVector a(1, 2, 3);
  const QvGeVector b(4, -5, 6);
  EXPECT_TRUE(vecNear(a + b, QvGeVector(5, -3, 9), 0.0));
  EXPECT_TRUE(vecNear(a - b, QvGeVector(-3, 7, -3), 0.0));
  EXPECT_TRUE(vecNear(-a, QvGeVector(-1, -2, -3), 0.0));
  EXPECT_TRUE(vecNear(a * 2.0, QvGeVector(2, 4, 6), 0.0));
  EXPECT_TRUE(vecNear(2.0 * a, QvGeVector(2, 4, 6), 0.0));
  EXPECT_TRUE(vecNear(a / 2.0, QvGeVector(0.5, 1, 1.5), 0.0));
  // The dot product is 1*4 + 2*(-5) + 3*6 = 12.
  EXPECT_EQ(a.dotProduct(b), 4 - 10 + 18);
  EXPECT_TRUE(
      vecNear(QvGeVector::kXAxis.crossProduct(QvGeVector::kYAxis), QvGeVector::kZAxis, 0.0));
  // The cross product is written out as (ay*bz - az*by, az*bx - ax*bz, ax*by - ay*bx).
  EXPECT_TRUE(
      vecNear(a.crossProduct(b), QvGeVector(2 * 6 - 3 * -5, 3 * 4 - 1 * 6, 1 * -5 - 2 * 4), 0.0));

  QvGeVector c = a;
  // Compound assignment returns a reference to the object itself, so calls can be chained.
  EXPECT_EQ(&(c += b), &c);
  EXPECT_TRUE(vecNear(c, a + b, 0.0));
  c -= b;
  EXPECT_TRUE(vecNear(c, a, 0.0));
  c *= 3.0;
  c /= 3.0;
  EXPECT_TRUE(vecNear(c, a, 0.0));
  c.negate();
  EXPECT_TRUE(vecNear(c, -a, 0.0));
  c.setToSum(a, b);
  EXPECT_TRUE(vecNear(c, a + b, 0.0));
  c.setToProduct(b, -1.0);
  EXPECT_TRUE(vecNear(c, -b, 0.0));
  EXPECT_EQ(QvGeVector(3, 0, 4).length(), 5.0);
  EXPECT_EQ(QvGeVector(3, 0, 4).lengthSqrd(), 25.0);
}

TEST(Vector, DivisionIsThreeTrueDivisions) {
  // x / 3 and x * (1 / 3) differ in the last bit for this x.
  const QvGeVector v(0.1, 0.7, 1e300);
  const QvGeVector q = v / 3.0;
  EXPECT_EQ(q.x, 0.1 / 3.0);
  EXPECT_EQ(q.y, 0.7 / 3.0);
  EXPECT_EQ(q.z, 1e300 / 3.0);
  // Division by zero is not guarded, and a positive component becomes positive infinity.
  const QvGeVector inf = QvGeVector(1, 2, 3) / 0.0;
  EXPECT_TRUE(std::isinf(inf.x) && std::isinf(inf.y) && std::isinf(inf.z));
  EXPECT_GT(inf.x, 0.0);
}

// normalize sets the vector to zero when its length falls under the tolerance's equalPoint, and
// otherwise makes it unit length. Under the default tolerance, 1e-11 is zeroed and 2e-10 becomes
// (0,0,1). With equalPoint 100, (5,5,5), of length about 8.66, is zeroed.
TEST(Vector, Normalisation) {
  QvGeVector tiny(0, 0, 1e-11);
  tiny.normalize(kDefault);
  EXPECT_TRUE(vecNear(tiny, QvGeVector(0, 0, 0), 0.0));

  QvGeVector small(0, 0, 2e-10);
  small.normalize(kDefault);
  EXPECT_TRUE(vecNear(small, QvGeVector(0, 0, 1), 0.0));

  const QvGeVector v(3, 0, 4);
  EXPECT_TRUE(vecNear(v.normal(kDefault), QvGeVector(0.6, 0, 0.8), 0.0));
  EXPECT_TRUE(vecNear(v, QvGeVector(3, 0, 4), 0.0));  // normal() leaves the object alone

  QvGeVector lost(5, 5, 5);
  QvGeTol coarse;
  coarse.setEqualPoint(100.0);
  lost.normalize(coarse);  // the direction is lost below the threshold
  EXPECT_TRUE(vecNear(lost, QvGeVector(0, 0, 0), 0.0));
}

// A length of exactly 1e-10 is not zero length under the default tolerance. A length of 1 + 1e-11
// counts as unit length, but 1 + 1e-9 does not.
TEST(Vector, LengthPredicatesAreStrict) {
  EXPECT_FALSE(QvGeVector(1e-10, 0, 0).isZeroLength(kDefault));
  EXPECT_TRUE(QvGeVector(0, 0, 0).isZeroLength(kDefault));
  EXPECT_TRUE(QvGeVector(1 + 1e-11, 0, 0).isUnitLength(kDefault));
  EXPECT_FALSE(QvGeVector(1 + 1e-9, 0, 0).isUnitLength(kDefault));
}

// Equality compares with the global equalVector, read at each call. The default accepts a
// difference of 5e-13 but not 1e-11; after setting it to 1e-10, 1e-11 is accepted.
TEST(Vector, EqualityUsesEqualVectorOfTheGlobalTolerance) {
  testsupport::GlobalStateGuard guard;
  EXPECT_TRUE(QvGeVector(1, 0, 0) == QvGeVector(1 + 5e-13, 0, 0));
  EXPECT_TRUE(QvGeVector(1, 0, 0) != QvGeVector(1 + 1e-11, 0, 0));
  QvGeContext::gTol.setEqualVector(1e-10);  // read at the call
  EXPECT_TRUE(QvGeVector(1, 0, 0) == QvGeVector(1 + 1e-11, 0, 0));
  EXPECT_FALSE(QvGeVector(1, 0, 0) != QvGeVector(1 + 1e-11, 0, 0));
}

// One pair of vectors with the expected answer of each predicate.
struct DirectionCase {
  QvGeVector a;
  QvGeVector b;
  bool parallel;
  bool codirectional;
  bool perpendicular;
};

TEST(Vector, DirectionPredicates) {
  // Parallel holds for either sense, as with (1,0,0) and (-3,0,0). Codirectional also holds for
  // (1,0,0) and (1,1,0), which are 45 degrees apart.
  const DirectionCase cases[] = {
      {{1, 0, 0}, {-3, 0, 0}, true, false, false},
      {{1, 0, 0}, {2, 0, 0}, true, true, false},
      {{1, 0, 0}, {1, 1, 0}, false, true, false},
      {{1, 0, 0}, {0, 1, 0}, false, false, true},
      {{1, 0, 0}, {0, 5, 0}, false, false, true},
      {{1, 0, 0}, {0, 0, 0}, false, false, true},  // a zero vector: perpendicular to all
      {{0, 0, 0}, {0, 0, 0}, false, false, true},
      {{1, 0, 0}, {-1, 1e-3, 0}, false, false, false},
  };
  for (const DirectionCase& c : cases) {
    SCOPED_TRACE(testsupport::str(c.a) + " / " + testsupport::str(c.b));
    EXPECT_EQ(c.a.isParallelTo(c.b, kDefault), c.parallel);
    EXPECT_EQ(c.b.isParallelTo(c.a, kDefault), c.parallel);
    EXPECT_EQ(c.a.isCodirectionalTo(c.b, kDefault), c.codirectional);
    EXPECT_EQ(c.a.isPerpendicularTo(c.b, kDefault), c.perpendicular);
  }
}

// Both predicates normalise with QvGeContext::gTol, not with the tolerance they are given. Passing
// loose leaves the 1e-3 vector intact, but a global equalPoint of 1 zeroes it. A zeroed vector is
// then not codirectional but is perpendicular, as a zero vector is to everything. The unit vector
// y keeps its direction.
TEST(Vector, CodirectionalAndPerpendicularNormaliseWithTheGlobalTolerance) {
  testsupport::GlobalStateGuard guard;
  const QvGeVector shortX(1e-3, 0, 0);
  const QvGeVector y(0, 1, 0);
  QvGeTol loose;
  loose.setEqualPoint(1.0);  // would zero both vectors if it were used to normalise
  EXPECT_TRUE(shortX.isCodirectionalTo(shortX, loose));
  QvGeContext::gTol.setEqualPoint(1.0);  // now the global one zeroes the short vector
  EXPECT_FALSE(shortX.isCodirectionalTo(shortX, kDefault));
  EXPECT_TRUE(shortX.isPerpendicularTo(shortX, kDefault));
  EXPECT_TRUE(y.isCodirectionalTo(y, kDefault));
}

// The index returned is that of the largest magnitude. As these rows pin down, any tie for it
// returns 2, even a tie between x and y with a smaller z, as in (1,1,0) or (-2,2,1).
TEST(Vector, LargestElementTiesGoToZ) {
  const struct {
    QvGeVector v;
    unsigned int index;
  } cases[] = {
      {{3, -5, 1}, 1}, {{-4, 1, 2}, 0}, {{1, 1, 0}, 2},  {{2, 1, 2}, 2},
      {{0, 0, 0}, 2},  {{0, 0, -1}, 2}, {{-2, 2, 1}, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.v.largestElement(), c.index) << testsupport::str(c.v);
  }
}
