#include "rezarizede/ray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "support/approx.h"
#include "support/global_state.h"

using testsupport::pointNear;

namespace {

// The triangle of most cases: the unit right triangle in z = 0 with its hypotenuse from
// (1, 0, 0) to (0, 1, 0).
const QvGePoint kP0(0, 0, 0);
const QvGePoint kP1(1, 0, 0);
const QvGePoint kP2(0, 1, 0);

struct TriangleCase {
  const char* name;
  QvGePoint origin;
  QvGeVector direction;
  bool hits;
  QvGePoint expected;  // when hits
};

TEST(Ray, TriangleHitsAndMissesWithEitherWinding) {
  const TriangleCase cases[] = {
      {"interior, towards the triangle", {0.25, 0.25, 1}, {0, 0, -1}, true, {0.25, 0.25, 0}},
      {"interior, away from it: hit behind the origin",
       {0.25, 0.25, 1},
       {0, 0, 1},
       true,
       {0.25, 0.25, 0}},
      {"origin below the plane", {0.25, 0.5, -3}, {0, 0, 2}, true, {0.25, 0.5, 0}},
      {"slanted direction", {0, 0, 1}, {0.25, 0.25, -1}, true, {0.25, 0.25, 0}},
      {"on the hypotenuse (u + v = det)", {0.5, 0.5, 1}, {0, 0, -1}, true, {0.5, 0.5, 0}},
      {"on the vertex p0", {0, 0, 1}, {0, 0, -1}, true, {0, 0, 0}},
      {"on the vertex p2", {0, 1, 1}, {0, 0, -1}, true, {0, 1, 0}},
      {"on the edge p0 p1", {0.5, 0, 1}, {0, 0, -1}, true, {0.5, 0, 0}},
      {"just past the hypotenuse", {0.6, 0.6, 1}, {0, 0, -1}, false, {}},
      {"beside the edge p0 p1", {0.5, -0.01, 1}, {0, 0, -1}, false, {}},
      {"direction in the plane", {0.25, 0.25, 0}, {1, 0, 0}, false, {}},
      {"zero direction", {0.25, 0.25, 1}, {0, 0, 0}, false, {}},
      // det = |D| |E1| |E2| = 1e-8 is below the parallel threshold 1e-7.
      {"direction too short for the threshold", {0.25, 0.25, 1}, {0, 0, -1e-8}, false, {}},
  };
  const QvGeTol tol;
  for (const TriangleCase& c : cases) {
    for (bool swapped : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (swapped ? ", vertices p0 p2 p1" : ""));
      QvGeRay ray(c.origin, c.direction);
      QvGePoint hit(7, 8, 9);
      hit.w = 3.0;
      const bool result = swapped ? ray.getTriangleIntersection(kP0, kP2, kP1, hit, tol)
                                  : ray.getTriangleIntersection(kP0, kP1, kP2, hit, tol);
      ASSERT_EQ(result, c.hits);
      if (c.hits) {
        EXPECT_TRUE(pointNear(hit, c.expected, 1e-15));
        EXPECT_EQ(hit.w, 1.0);
      } else {
        EXPECT_EQ(hit.x, 7.0);
        EXPECT_EQ(hit.y, 8.0);
        EXPECT_EQ(hit.z, 9.0);
        EXPECT_EQ(hit.w, 3.0);
      }
    }
  }
}

TEST(Ray, ParallelThresholdIsTheRawFieldAndInclusive) {
  const QvGePoint q1(0.0001, 0, 0);
  const QvGePoint q2(0, 0.0001, 0);
  QvGeRay ray(QvGePoint(0.00002, 0.00002, 1), QvGeVector(0, 0, -1));
  QvGePoint hit;
  QvGeTol tol;
  // A perfectly good hit on a small triangle: det = 1e-8 < 1e-7.
  EXPECT_FALSE(ray.getTriangleIntersection(kP0, q1, q2, hit, tol));
  tol.setParallelVector(1e-9);
  ASSERT_TRUE(ray.getTriangleIntersection(kP0, q1, q2, hit, tol));
  EXPECT_TRUE(pointNear(hit, QvGePoint(0.00002, 0.00002, 0), 1e-15));

  // For the unit triangle and a unit direction det is exactly 1: equal to the threshold
  // still hits, anything above it does not. The application tolerance plays no part.
  QvGeRay down(QvGePoint(0.25, 0.25, 1), QvGeVector(0, 0, -1));
  tol.setParallelVector(1.0);
  tol.setAppTolerance(1e6);
  EXPECT_TRUE(down.getTriangleIntersection(kP0, kP1, kP2, hit, tol));
  tol.setParallelVector(std::nextafter(1.0, 2.0));
  EXPECT_FALSE(down.getTriangleIntersection(kP0, kP1, kP2, hit, tol));
}

TEST(Ray, NaNInputIsNoHit) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const QvGeTol tol;
  QvGePoint hit(7, 8, 9);
  QvGeRay nanDirection(QvGePoint(0.25, 0.25, 1), QvGeVector(0, nan, -1));
  EXPECT_FALSE(nanDirection.getTriangleIntersection(kP0, kP1, kP2, hit, tol));
  QvGeRay nanOrigin(QvGePoint(nan, 0.25, 1), QvGeVector(0, 0, -1));
  EXPECT_FALSE(nanOrigin.getTriangleIntersection(kP0, kP1, kP2, hit, tol));
  EXPECT_EQ(hit.x, 7.0);
}

TEST(Ray, DefaultRayStartsAtTheOriginAlongZ) {
  QvGeRay ray;
  EXPECT_EQ(ray.origin.x, 0.0);
  EXPECT_EQ(ray.origin.y, 0.0);
  EXPECT_EQ(ray.origin.z, 0.0);
  EXPECT_EQ(ray.origin.w, 1.0);
  EXPECT_EQ(ray.direction.x, 0.0);
  EXPECT_EQ(ray.direction.y, 0.0);
  EXPECT_EQ(ray.direction.z, 1.0);
  QvGePoint hit;
  ASSERT_TRUE(ray.getTriangleIntersection(QvGePoint(0, 0, 5), QvGePoint(1, 0, 5),
                                          QvGePoint(0, 1, 5), hit, QvGeTol()));
  EXPECT_TRUE(pointNear(hit, QvGePoint(0, 0, 5), 0.0));
}

// Unlike QvGePoint's copy constructor, every way of building or copying a ray keeps the
// origin's fourth component.
TEST(Ray, OriginKeepsItsFourthComponent) {
  QvGePoint p(1, 2, 3);
  p.w = 2.5;
  const QvGePoint q(4, 6, 8);
  const QvGeRay fromVector(p, QvGeVector(0, 1, 0));
  const QvGeRay fromPoints(p, q);
  const QvGeRay copied(fromPoints);
  QvGeRay assigned;
  assigned = fromPoints;
  QvGeRay setFromVector;
  QvGeRay setFromPoints;
  EXPECT_EQ(&setFromVector.set(p, QvGeVector(0, 1, 0)), &setFromVector);
  EXPECT_EQ(&setFromPoints.set(p, q), &setFromPoints);
  const QvGeRay* all[] = {&fromVector, &fromPoints,    &copied,
                          &assigned,   &setFromVector, &setFromPoints};
  for (const QvGeRay* r : all) {
    EXPECT_TRUE(pointNear(r->origin, p, 0.0));
    EXPECT_EQ(r->origin.w, 2.5);
  }
  const QvGeRay* fromTwoPoints[] = {&fromPoints, &copied, &assigned, &setFromPoints};
  for (const QvGeRay* r : fromTwoPoints) {
    EXPECT_TRUE(testsupport::vecNear(r->direction, QvGeVector(3, 4, 5), 0.0));
  }
  EXPECT_TRUE(testsupport::vecNear(setFromVector.direction, QvGeVector(0, 1, 0), 0.0));
}

// Against an independent computation: the line meets the triangle's plane at
// X = O + t D with t = n . (p0 - O) / (n . D), and X is inside when the three
// sub-triangles X p_i p_j wind the same way as the triangle. Cases within a margin of
// an edge or of parallel are skipped.
TEST(Ray, AgreesWithPlaneIntersectionAndBarycentricTest) {
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<double> coord(-2.0, 2.0);
  const QvGeTol tol;
  int hits = 0;
  int misses = 0;
  for (int i = 0; i < 20000; ++i) {
    const QvGePoint a(coord(rng), coord(rng), coord(rng));
    const QvGePoint b(coord(rng), coord(rng), coord(rng));
    const QvGePoint c(coord(rng), coord(rng), coord(rng));
    const QvGePoint o(coord(rng), coord(rng), coord(rng));
    const QvGeVector d(coord(rng), coord(rng), coord(rng));
    const QvGeVector n = (b - a).crossProduct(c - a);
    const double nd = n.dotProduct(d);
    if (std::fabs(nd) < 1e-3 * n.length() * d.length() || n.length() < 1e-3) {
      continue;
    }
    const double t = n.dotProduct(a - o) / nd;
    const QvGePoint x = o + d * t;
    const double s0 = (b - x).crossProduct(c - x).dotProduct(n) / n.lengthSqrd();
    const double s1 = (c - x).crossProduct(a - x).dotProduct(n) / n.lengthSqrd();
    const double s2 = (a - x).crossProduct(b - x).dotProduct(n) / n.lengthSqrd();
    const double margin = 1e-6;
    const bool inside = s0 > margin && s1 > margin && s2 > margin;
    const bool outside = s0 < -margin || s1 < -margin || s2 < -margin;
    if (!inside && !outside) {
      continue;
    }
    QvGeRay ray(o, d);
    QvGePoint hit;
    const bool result = ray.getTriangleIntersection(a, b, c, hit, tol);
    ASSERT_EQ(result, inside) << "case " << i;
    if (result) {
      ++hits;
      EXPECT_TRUE(pointNear(hit, x, 1e-9)) << "case " << i;
    } else {
      ++misses;
    }
  }
  // Both outcomes were exercised.
  EXPECT_GT(hits, 1000);
  EXPECT_GT(misses, 1000);
}

}  // namespace
