/*
 * Checks how QvGePlane builds and reports its frame, an origin with two axes u and v, and the
 * operations built on that frame. The local helpers read the frame back through get(): frameOf
 * collects it, frameIs compares it within a bound, and planeNormal forms the unnormalised u × v.
 * Four coefficients are normalised into a unit frame at the foot of the perpendicular from the
 * world origin. A point and normal keep the normal's length in u × v, while three points or two
 * vectors are stored as given. Tests that change QvGeContext::gOrthoVector or gTol hold a
 * GlobalStateGuard so the global hook and tolerance are restored afterwards.
 */
#include "rezarizede/plane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "rezarizede/line.h"
#include "support/approx.h"
#include "support/global_state.h"

using testsupport::pointNear;
using testsupport::vecNear;

namespace {

// Default tolerance for the calls that take one explicitly.
const QvGeTol kDefault;

struct Frame {
  QvGePoint origin;
  QvGeVector u;
  QvGeVector v;
};

Frame frameOf(const QvGePlane& plane) {
  Frame f;
  plane.get(f.origin, f.u, f.v);
  return f;
}

::testing::AssertionResult frameIs(const QvGePlane& plane, const QvGePoint& origin,
                                   const QvGeVector& u, const QvGeVector& v, double bound) {
  const Frame f = frameOf(plane);
  ::testing::AssertionResult r = pointNear(f.origin, origin, bound);
  if (r) r = vecNear(f.u, u, bound);
  if (r) r = vecNear(f.v, v, bound);
  return r;
}

// Not normalised: for u = (1, 0, 0) and v = (0, 2, 0) it gives (0, 0, 2), so tests can see whether
// a constructor kept a normal's length.
QvGeVector planeNormal(const QvGePlane& plane) {
  const Frame f = frameOf(plane);
  return f.u.crossProduct(f.v);
}

// A hook that picks a different perpendicular from the built-in rule, and not a unit one.
void tiltedPerpendicular(const QvGeVector& v, QvGeVector& result) {
  // Crossing with v keeps the result perpendicular to v; the factor of 4 makes it non-unit, so the
  // test can check that the plane normalises it.
  result = v.crossProduct(QvGeVector(1, 2, 3)) * 4.0;
}

}  // namespace

TEST(Plane, DefaultIsTheXYPlane) {
  EXPECT_TRUE(
      frameIs(QvGePlane(), QvGePoint(0, 0, 0), QvGeVector(1, 0, 0), QvGeVector(0, 1, 0), 0.0));
}

TEST(Plane, FourCoefficients) {
  // (0, 0, 2, -4) is the plane z = 2; it is stored normalised as (0, 0, 1, -2), with its origin at
  // (0, 0, 2).
  const QvGePlane plane(0, 0, 2, -4);
  EXPECT_TRUE(frameIs(plane, QvGePoint(0, 0, 2), QvGeVector(1, 0, 0), QvGeVector(0, 1, 0), 0.0));
  double a, b, c, d;
  plane.getCoefficients(a, b, c, d);
  EXPECT_EQ(a, 0.0);
  EXPECT_EQ(b, 0.0);
  EXPECT_EQ(c, 1.0);
  EXPECT_EQ(d, -2.0);
  EXPECT_EQ(frameOf(plane).origin.w, 1.0);
  EXPECT_EQ(plane.pointOnPlane().w, 1.0);
}

// For any coefficients: an orthonormal frame whose normal is (a, b, c) made unit, and
// whose origin is the foot of the perpendicular from the world origin.
TEST(Plane, FourCoefficientsGiveAnOrthonormalFrameAtTheFoot) {
  // A fixed seed, so any failure repeats.
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<double> coord(-10.0, 10.0);
  for (int i = 0; i < 200; ++i) {
    const double a = coord(rng), b = coord(rng), c = coord(rng), d = coord(rng);
    SCOPED_TRACE(i);
    const QvGePlane plane(a, b, c, d);
    const Frame f = frameOf(plane);
    const QvGeVector abc(a, b, c);
    const double len = abc.length();
    EXPECT_NEAR(f.u.length(), 1.0, 1e-14);
    EXPECT_NEAR(f.v.length(), 1.0, 1e-14);
    EXPECT_NEAR(f.u.dotProduct(f.v), 0.0, 1e-14);
    EXPECT_TRUE(vecNear(planeNormal(plane), abc / len, 1e-14));
    // The foot of the perpendicular is -d / |abc|² times (a, b, c); for example, (0, 0, 2, -4)
    // gives 4 / 4 · (0, 0, 2) = (0, 0, 2).
    EXPECT_TRUE(vecNear(f.origin.asVector(), abc * (-d / (len * len)), 1e-13));
    // Checked against the original, unnormalised coefficients as well.
    EXPECT_NEAR(a * f.origin.x + b * f.origin.y + c * f.origin.z + d, 0.0, 1e-12);
  }
}

TEST(Plane, PointAndNormalKeepsTheNormalsLength) {
  // Through (1, 2, 3) with normal (0, 0, 3): c stays 3 and d = -3·3 = -9, while normal() is unit.
  const QvGePlane plane(QvGePoint(1, 2, 3), QvGeVector(0, 0, 3));
  double a, b, c, d;
  plane.getCoefficients(a, b, c, d);
  EXPECT_EQ(c, 3.0);
  EXPECT_EQ(d, -9.0);
  EXPECT_TRUE(vecNear(plane.normal(), QvGeVector(0, 0, 1), 0.0));
  // (3·4 - 9) / 3 = 1 and (3·0.5 - 9) / 3 = -2.5, so the distance is divided by the normal's
  // length.
  EXPECT_DOUBLE_EQ(plane.signedDistanceTo(QvGePoint(7, -4, 4)), 1.0);
  EXPECT_DOUBLE_EQ(plane.signedDistanceTo(QvGePoint(7, -4, 0.5)), -2.5);
  // u is unit and v is (0, 3, 0), so u × v gives back the normal (0, 0, 3) as passed.
  EXPECT_TRUE(frameIs(plane, QvGePoint(1, 2, 3), QvGeVector(1, 0, 0), QvGeVector(0, 3, 0), 0.0));

  // A general normal: U unit and perpendicular, U x V the normal as given.
  const QvGeVector n(2, -1, 0.5);
  const QvGePlane tilted(QvGePoint(0, 0, 0), n);
  const Frame f = frameOf(tilted);
  EXPECT_NEAR(f.u.length(), 1.0, 1e-15);
  EXPECT_NEAR(f.u.dotProduct(n), 0.0, 1e-15);
  EXPECT_TRUE(vecNear(planeNormal(tilted), n, 1e-15));
}

TEST(Plane, ThreePointsAndTwoVectorsAreStoredUnchanged) {
  // The second point becomes the origin, u runs to the first point and v to the third.
  const QvGePlane plane(QvGePoint(1, 0, 0), QvGePoint(0, 0, 0), QvGePoint(0, 2, 0));
  EXPECT_TRUE(frameIs(plane, QvGePoint(0, 0, 0), QvGeVector(1, 0, 0), QvGeVector(0, 2, 0), 0.0));
  EXPECT_TRUE(vecNear(planeNormal(plane), QvGeVector(0, 0, 2), 0.0));
  // paramOf works in the unnormalised axes: (3, 4, 7) in this frame is 3 along u and 4 / 2 = 2
  // along v, with z dropped.
  EXPECT_TRUE(pointNear(plane.paramOf(QvGePoint(3, 4, 7), kDefault), QvGePoint(3, 2, 0), 0.0));

  // Two parallel vectors are stored as given, with no check for a degenerate frame.
  const QvGePlane given(QvGePoint(1, 1, 1), QvGeVector(3, 0, 0), QvGeVector(3, 0, 0));
  EXPECT_TRUE(frameIs(given, QvGePoint(1, 1, 1), QvGeVector(3, 0, 0), QvGeVector(3, 0, 0), 0.0));
}

TEST(Plane, EachSetGivesTheFieldsOfItsConstructor) {
  const QvGePoint p(1, -2, 3);
  // Starting from an unrelated frame, each set must return the plane itself and leave it bit for
  // bit as the matching constructor would.
  QvGePlane plane(QvGePoint(9, 9, 9), QvGeVector(5, 5, 5), QvGeVector(6, 6, 6));
  EXPECT_EQ(&plane.set(p, QvGeVector(1, 2, 2)), &plane);
  EXPECT_TRUE(testsupport::sameRecordBits(plane, QvGePlane(p, QvGeVector(1, 2, 2))));
  EXPECT_EQ(&plane.set(p, QvGePoint(4, 5, 6), QvGePoint(0, 1, 1)), &plane);
  EXPECT_TRUE(
      testsupport::sameRecordBits(plane, QvGePlane(p, QvGePoint(4, 5, 6), QvGePoint(0, 1, 1))));
  EXPECT_EQ(&plane.set(p, QvGeVector(1, 0, 1), QvGeVector(0, 1, 1)), &plane);
  EXPECT_TRUE(
      testsupport::sameRecordBits(plane, QvGePlane(p, QvGeVector(1, 0, 1), QvGeVector(0, 1, 1))));
  EXPECT_EQ(&plane.set(1, 2, 3, 4), &plane);
  EXPECT_TRUE(testsupport::sameRecordBits(plane, QvGePlane(1, 2, 3, 4)));

  const QvGePlane copy(plane);
  EXPECT_TRUE(testsupport::sameRecordBits(copy, plane));
  QvGePlane assigned;
  EXPECT_EQ(&(assigned = plane), &assigned);
  EXPECT_TRUE(testsupport::sameRecordBits(assigned, plane));
}

// The constants are written out as constant initialisers; they must be exactly what the
// four-coefficient rule gives with no hook, signed zeros included.
TEST(Plane, ConstantsAreTheFourCoefficientRule) {
  testsupport::GlobalStateGuard guard;
  // Clears the hook and restores the default tolerance, so the reference planes below are built
  // under the conditions the constants must match.
  QvGeContext::gOrthoVector = nullptr;
  QvGeContext::gTol = QvGeTol();
  EXPECT_TRUE(testsupport::sameRecordBits(QvGePlane::kXYPlane, QvGePlane(0, 0, 1, 0)));
  EXPECT_TRUE(testsupport::sameRecordBits(QvGePlane::kYZPlane, QvGePlane(1, 0, 0, 1)));
  EXPECT_TRUE(testsupport::sameRecordBits(QvGePlane::kZXPlane, QvGePlane(0, 1, 0, 0)));

  EXPECT_TRUE(frameIs(QvGePlane::kXYPlane, QvGePoint(0, 0, 0), QvGeVector(1, 0, 0),
                      QvGeVector(0, 1, 0), 0.0));
  // (1, 0, 0, 1) is the plane x = -1, so its frame sits at (-1, 0, 0).
  EXPECT_TRUE(frameIs(QvGePlane::kYZPlane, QvGePoint(-1, 0, 0), QvGeVector(0, 1, 0),
                      QvGeVector(0, 0, 1), 0.0));
  // The u of kZXPlane is (-1, 0, 0): (-1, 0, 0) × (0, 0, 1) = (0, 1, 0), the stated normal.
  EXPECT_TRUE(frameIs(QvGePlane::kZXPlane, QvGePoint(0, 0, 0), QvGeVector(-1, 0, 0),
                      QvGeVector(0, 0, 1), 0.0));
  EXPECT_TRUE(vecNear(QvGePlane::kXYPlane.normal(), QvGeVector(0, 0, 1), 0.0));
  EXPECT_TRUE(vecNear(QvGePlane::kYZPlane.normal(), QvGeVector(1, 0, 0), 0.0));
  EXPECT_TRUE(vecNear(QvGePlane::kZXPlane.normal(), QvGeVector(0, 1, 0), 0.0));
  // kYZPlane is the plane x = -1.
  EXPECT_EQ(QvGePlane::kYZPlane.signedDistanceTo(QvGePoint(0, 0, 0)), 1.0);
}

TEST(Plane, HookChangesTheAxesButNotTheNormal) {
  testsupport::GlobalStateGuard guard;
  const QvGeVector n(0, 0, 2);
  // Built before the hook is set, to compare with the planes built afterwards.
  const QvGePlane builtIn(QvGePoint(0, 0, 0), n);
  const QvGePlane builtInCoeff(0, 0, 2, -4);

  QvGeContext::gOrthoVector = tiltedPerpendicular;
  const QvGePlane hooked(QvGePoint(0, 0, 0), n);
  const QvGePlane hookedCoeff(0, 0, 2, -4);
  // (0, 0, 2) x (1, 2, 3) = (-4, 2, 0), made unit.
  const QvGeVector expectedU = QvGeVector(-4, 2, 0) / std::sqrt(20.0);
  EXPECT_TRUE(vecNear(frameOf(hooked).u, expectedU, 1e-15));
  EXPECT_TRUE(vecNear(frameOf(hookedCoeff).u, expectedU, 1e-15));
  EXPECT_TRUE(vecNear(planeNormal(hooked), n, 1e-15));
  // The coefficient form normalises (0, 0, 2) to (0, 0, 1), while the point-and-normal form keeps
  // the normal as passed, with or without the hook.
  EXPECT_TRUE(vecNear(planeNormal(hookedCoeff), QvGeVector(0, 0, 1), 1e-15));
  EXPECT_TRUE(pointNear(hookedCoeff.pointOnPlane(), QvGePoint(0, 0, 2), 0.0));

  QvGeContext::gOrthoVector = nullptr;
  // With the hook cleared again, both forms give exactly the planes built earlier.
  EXPECT_TRUE(testsupport::sameRecordBits(QvGePlane(QvGePoint(0, 0, 0), n), builtIn));
  EXPECT_TRUE(testsupport::sameRecordBits(QvGePlane(0, 0, 2, -4), builtInCoeff));
  EXPECT_TRUE(vecNear(frameOf(builtIn).u, QvGeVector(1, 0, 0), 0.0));
}

TEST(Plane, IntersectWithLine) {
  // Seeded with an unrelated point and w, so it is visible which fields the call writes.
  QvGePoint hit(9, 9, 9);
  hit.w = 7.0;
  // The line from (1, 2, 5) to (1, 2, 4) crosses z = 0 at (1, 2, 0).
  ASSERT_TRUE(QvGePlane::kXYPlane.intersectWith(QvGeLine(QvGePoint(1, 2, 5), QvGePoint(1, 2, 4)),
                                                hit, kDefault));
  EXPECT_TRUE(pointNear(hit, QvGePoint(1, 2, 0), 0.0));
  EXPECT_EQ(hit.w, 7.0);  // only x, y, z are written

  // A slanted line and a slanted plane: the hit lies on both.
  const QvGePlane plane(QvGePoint(1, 1, 1), QvGeVector(1, 2, -1));
  const QvGeLine line(QvGePoint(-3, 0, 2), QvGeVector(0.5, 0.25, -1));
  ASSERT_TRUE(plane.intersectWith(line, hit, kDefault));
  EXPECT_NEAR(plane.signedDistanceTo(hit), 0.0, 1e-14);
  EXPECT_TRUE(line.onLine(hit));

  // Parallel to the plane: false and the output untouched.
  QvGePoint untouched(4, 5, 6);
  untouched.w = 3.0;
  EXPECT_FALSE(QvGePlane::kXYPlane.intersectWith(QvGeLine(QvGePoint(0, 0, 1), QvGeVector(1, 1, 0)),
                                                 untouched, kDefault));
  // Axes (1, 0, 0) and (2, 0, 0) give a zero normal, so even a line straight across this plane
  // reports no hit.
  EXPECT_FALSE(
      QvGePlane(QvGePoint(0, 0, 0), QvGeVector(1, 0, 0), QvGeVector(2, 0, 0))
          .intersectWith(QvGeLine(QvGePoint(0, 0, 1), QvGeVector(0, 0, 1)), untouched, kDefault));
  EXPECT_TRUE(pointNear(untouched, QvGePoint(4, 5, 6), 0.0));
  EXPECT_EQ(untouched.w, 3.0);
}

TEST(Plane, IntersectWithLineTestsTheUnnormalisedProduct) {
  // n . W = 1e-10 (n = (0, 0, 1), W = (0, 0, 1e-10)): exactly equalPoint goes on, half of
  // it is rejected.
  QvGePoint hit;
  EXPECT_TRUE(QvGePlane::kXYPlane.intersectWith(
      QvGeLine(QvGePoint(0, 0, 1), QvGePoint(0, 0, 1 - 1e-10)), hit, kDefault));
  const QvGeLine shorter(QvGePoint(0, 0, 1), QvGePoint(0, 0, 1 + 5e-11));
  EXPECT_FALSE(QvGePlane::kXYPlane.intersectWith(shorter, hit, kDefault));
  // A larger normal scales the product past the threshold.
  const QvGePlane big(QvGePoint(0, 0, 0), QvGeVector(1e3, 0, 0), QvGeVector(0, 1e3, 0));
  EXPECT_TRUE(big.intersectWith(shorter, hit, kDefault));
}

TEST(Plane, IntersectWithPlane) {
  // The plane x = 3 meets y = 0 along z: the base point is (3, 0, 0), and nA × nB = (1, 0, 0) ×
  // (0, 1, 0) = (0, 0, 1), scaled by 10.
  const QvGePlane x3(1, 0, 0, -3);
  QvGeLine line(QvGePoint(9, 9, 9), QvGePoint(8, 8, 8));
  ASSERT_TRUE(x3.intersectWith(QvGePlane::kZXPlane, line, kDefault));
  EXPECT_TRUE(pointNear(line.basePoint(), QvGePoint(3, 0, 0), 1e-15));
  EXPECT_TRUE(vecNear(line.secondPoint() - line.basePoint(), QvGeVector(0, 0, 10), 1e-15));

  // Two general planes: the base point is on z = 0 and on both planes, and the second
  // point lies 10 (nA x nB) further on.
  const QvGePlane a(QvGePoint(1, 2, 3), QvGeVector(1, 1, 1));
  const QvGePlane b(QvGePoint(0, -1, 4), QvGeVector(2, -1, 0.5));
  ASSERT_TRUE(a.intersectWith(b, line, kDefault));
  // The base point is solved on z = 0 itself, so its z comes out exactly zero.
  EXPECT_EQ(line.basePoint().z, 0.0);
  for (const QvGePoint& p : {line.basePoint(), line.secondPoint()}) {
    EXPECT_NEAR(a.signedDistanceTo(p), 0.0, 1e-12);
    EXPECT_NEAR(b.signedDistanceTo(p), 0.0, 1e-12);
  }
  EXPECT_TRUE(vecNear(line.secondPoint() - line.basePoint(),
                      planeNormal(a).crossProduct(planeNormal(b)) * 10.0, 1e-13));
}

// Common lines parallel to z = 0 cross x = 0 or y = 0 instead.
TEST(Plane, IntersectWithPlaneFindsLinesParallelToXY) {
  const struct {
    QvGePlane a;
    QvGePlane b;
    QvGePoint base;
  } cases[] = {
      {QvGePlane::kXYPlane, QvGePlane::kZXPlane, {0, 0, 0}},   // the X axis
      {QvGePlane::kXYPlane, QvGePlane::kYZPlane, {-1, 0, 0}},  // x = -1 in z = 0
      {QvGePlane(0, 0, 1, -5), QvGePlane(0, 1, 0, -2), {0, 2, 5}},
      {QvGePlane(0, 0, 1, -5), QvGePlane(1, 1, 0, -2), {0, 2, 5}},
  };
  // In the last case, z = 5 and x + y = 2 share a line parallel to z = 0, which crosses x = 0 at
  // (0, 2, 5).
  for (const auto& c : cases) {
    QvGeLine line;
    ASSERT_TRUE(c.a.intersectWith(c.b, line, kDefault));
    EXPECT_TRUE(pointNear(line.basePoint(), c.base, 1e-15));
    for (const QvGePoint& p : {line.basePoint(), line.secondPoint()}) {
      EXPECT_NEAR(c.a.signedDistanceTo(p), 0.0, 1e-14);
      EXPECT_NEAR(c.b.signedDistanceTo(p), 0.0, 1e-14);
    }
    EXPECT_TRUE(vecNear(line.secondPoint() - line.basePoint(),
                        planeNormal(c.a).crossProduct(planeNormal(c.b)) * 10.0, 1e-15));
  }
}

TEST(Plane, IntersectWithParallelOrDegeneratePlaneLeavesTheLine) {
  // The line is seeded with known points; a refused intersection must leave its bytes unchanged,
  // which memcmp checks.
  const QvGeLine before(QvGePoint(1, 2, 3), QvGePoint(4, 5, 6));
  const QvGePlane degenerate(QvGePoint(0, 0, 0), QvGeVector(1, 1, 0), QvGeVector(2, 2, 0));
  const struct {
    QvGePlane a;
    QvGePlane b;
  } cases[] = {
      {QvGePlane::kXYPlane, QvGePlane(0, 0, 1, -5)},
      {QvGePlane::kYZPlane, QvGePlane(QvGePoint(7, 0, 0), QvGeVector(-3, 0, 0))},
      {QvGePlane(1, 1, 1, 0), QvGePlane(2, 2, 2, 1)},
      {degenerate, QvGePlane(1, 2, 3, 4)},
  };
  // Three pairs of parallel planes with distinct offsets, given in different forms, and a plane
  // whose axes are parallel, so it has no normal.
  for (const auto& c : cases) {
    QvGeLine line(before);
    EXPECT_FALSE(c.a.intersectWith(c.b, line, kDefault));
    EXPECT_EQ(std::memcmp(&line, &before, sizeof line), 0);
  }
}

// paramOf solves in the two coordinates across the normal's largest component; every
// branch must recover the coordinates of a point built from them.
TEST(Plane, ParamOfRecoversPlaneCoordinatesInEveryBranch) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> coord(-5.0, 5.0);
  // The largest component is z, then x, then y, and finally a three-way tie, one case per branch
  // of the solve.
  const QvGeVector normals[] = {{0.1, 0.2, 3}, {-3, 0.2, 0.1}, {0.3, -3, 0.2}, {1, 1, 1}};
  for (const QvGeVector& n : normals) {
    for (int i = 0; i < 50; ++i) {
      // Non-unit, non-orthogonal axes spanning the plane with normal direction n.
      const QvGeVector e1 = n.perpVector();
      const QvGeVector e2 = n.crossProduct(e1).normal(kDefault);
      const QvGeVector u = e1 * 2.0 + e2 * 0.5;
      const QvGeVector v = e1 * -0.25 + e2 * 3.0;
      const QvGePlane plane(QvGePoint(coord(rng), coord(rng), coord(rng)), u, v);
      const double alpha = coord(rng), beta = coord(rng), off = coord(rng);
      // The offset along the normal must drop out of the result.
      const QvGePoint p = plane.pointOnPlane() + u * alpha + v * beta + n.normal(kDefault) * off;
      const QvGePoint param = plane.paramOf(p, kDefault);
      EXPECT_NEAR(param.x, alpha, 1e-12) << testsupport::str(n);
      EXPECT_NEAR(param.y, beta, 1e-12) << testsupport::str(n);
      // paramOf returns alpha and beta in x and y, with z exactly 0 and w equal to 1.
      EXPECT_EQ(param.z, 0.0);
      EXPECT_EQ(param.w, 1.0);
    }
  }
}

TEST(Plane, ProjectedPointOnPlane) {
  const QvGePoint onXY = QvGePlane::kXYPlane.projectedPointOnPlane(QvGePoint(5, 6, 7));
  EXPECT_TRUE(pointNear(onXY, QvGePoint(5, 6, 0), 0.0));
  EXPECT_EQ(onXY.w, 1.0);

  // A plane with a long normal: the foot is the same as for its unit-normal twin.
  const QvGePlane plane(QvGePoint(1, 0, 2), QvGeVector(0, 3, 4));
  const QvGePoint foot = plane.projectedPointOnPlane(QvGePoint(0, 6, 8));
  EXPECT_NEAR(plane.signedDistanceTo(foot), 0.0, 1e-14);
  EXPECT_TRUE(vecNear((QvGePoint(0, 6, 8) - foot).crossProduct(QvGeVector(0, 3, 4)),
                      QvGeVector(0, 0, 0), 1e-13));
  EXPECT_NEAR(plane.signedDistanceTo(QvGePoint(0, 6, 8)), 8.4, 1e-14);
  EXPECT_TRUE(pointNear(foot, QvGePoint(0, 0.96, 1.28), 1e-14));
}

TEST(Plane, DegeneratePlaneGivesZeroOrNonFiniteResults) {
  // Restores gTol, which the last check raises to 1e-3.
  testsupport::GlobalStateGuard guard;
  // Collinear points give a zero u × v, so the coefficients are all zero and the distance is 0 /
  // 0, a NaN.
  const QvGePlane collinear(QvGePoint(0, 0, 0), QvGePoint(1, 1, 1), QvGePoint(2, 2, 2));
  EXPECT_TRUE(vecNear(collinear.normal(), QvGeVector(0, 0, 0), 0.0));
  double a, b, c, d;
  collinear.getCoefficients(a, b, c, d);
  EXPECT_EQ(a, 0.0);
  EXPECT_EQ(b, 0.0);
  EXPECT_EQ(c, 0.0);
  EXPECT_EQ(d, 0.0);
  EXPECT_TRUE(std::isnan(collinear.signedDistanceTo(QvGePoint(1, 0, 0))));
  EXPECT_FALSE(std::isfinite(collinear.projectedPointOnPlane(QvGePoint(1, 0, 0)).x));
  EXPECT_FALSE(std::isfinite(collinear.paramOf(QvGePoint(1, 0, 0), kDefault).x));

  // With a, b and c all zero, the frame axes come back as zero vectors and the origin is NaN in
  // every coordinate.
  const QvGePlane zero(0, 0, 0, 1);
  const Frame f = frameOf(zero);
  EXPECT_TRUE(vecNear(f.u, QvGeVector(0, 0, 0), 0.0));
  EXPECT_TRUE(vecNear(f.v, QvGeVector(0, 0, 0), 0.0));
  EXPECT_TRUE(std::isnan(f.origin.x) && std::isnan(f.origin.y) && std::isnan(f.origin.z));

  // A normal shorter than the global equalPoint counts as zero.
  QvGeContext::gTol.setEqualPoint(1e-3);
  EXPECT_TRUE(
      vecNear(QvGePlane(QvGePoint(0, 0, 0), QvGeVector(1e-4, 0, 0), QvGeVector(0, 1, 0)).normal(),
              QvGeVector(0, 0, 0), 0.0));
}
