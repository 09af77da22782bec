#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "rezarizede/line.h"
#include "rezarizede/matrix.h"
#include "rezarizede/plane.h"
#include "rezarizede/point.h"
#include "support/approx.h"
#include "support/global_state.h"
#include "support/test_values.h"

using testsupport::pointNear;
using testsupport::vecNear;

namespace {

const QvGeTol kDefault;
using testsupport::kPi;
const QvMatrixForm kForms[] = {kColumnVectors, kRowVectors};

// A point whose w is not 1 (the copy constructor would reset it, so it is set in place).
struct WeightedPoint {
  WeightedPoint(const QvGePoint& p, double w) : point(p) { point.w = w; }
  QvGePoint point;
};

}  // namespace

TEST(PointTransform, MirrorInAPlane) {
  const struct {
    QvGePlane plane;
    QvGePoint p;
    QvGePoint image;
  } cases[] = {
      {QvGePlane::kXYPlane, {1, 2, 3}, {1, 2, -3}},
      {QvGePlane(QvGePoint(0, 0, 5), QvGeVector(1, 0, 0), QvGeVector(0, 1, 0)),
       {1, 1, 7},
       {1, 1, 3}},
      // A long, non-orthogonal frame mirrors like its unit normal.
      {QvGePlane(QvGePoint(2, 0, 0), QvGeVector(0, 3, 1), QvGeVector(0, 0, 2)),
       {3, 5, 6},
       {1, 5, 6}},
      {QvGePlane(1, 1, 0, 0), {1, 0, 4}, {0, -1, 4}},
      // Degenerate planes (U parallel to V) mirror in z = 0, whatever their origin.
      {QvGePlane(QvGePoint(0, 0, 5), QvGeVector(1, 1, 0), QvGeVector(1, 1, 0)),
       {1, 2, 3},
       {1, 2, -3}},
      {QvGePlane(QvGePoint(3, 3, 3), QvGeVector(0, 0, 0), QvGeVector(0, 1, 0)),
       {1, 2, 3},
       {1, 2, -3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testsupport::str(c.p));
    WeightedPoint weighted(c.p, 4.0);
    QvGePoint& p = weighted.point;
    EXPECT_EQ(&p.mirror(c.plane, kDefault), &p);
    EXPECT_TRUE(pointNear(p, c.image, 1e-15));
    EXPECT_EQ(p.w, 4.0);
    // Mirroring twice gives the point back.
    p.mirror(c.plane, kDefault);
    EXPECT_TRUE(pointNear(p, c.p, 1e-14));
  }
}

TEST(PointTransform, MirrorUsesTheToleranceGivenForTheDegenerateTest) {
  const QvGePlane thin(QvGePoint(0, 0, 0), QvGeVector(1e-3, 0, 0), QvGeVector(0, 0, 1e-3));
  QvGeTol loose;
  loose.setEqualPoint(1e-3);  // |n| = 1e-6 is below it: falls back to z = 0
  QvGePoint a(1, 2, 3);
  a.mirror(thin, loose);
  EXPECT_TRUE(pointNear(a, QvGePoint(1, 2, -3), 0.0));
  QvGePoint b(1, 2, 3);
  b.mirror(thin, kDefault);  // a true mirror in y = 0
  EXPECT_TRUE(pointNear(b, QvGePoint(1, -2, 3), 1e-15));
}

TEST(PointTransform, HalfTurnAboutALine) {
  const struct {
    QvGePoint a;
    QvGePoint b;
    QvGePoint p;
    QvGePoint image;
  } cases[] = {
      {{0, 0, 0}, {1, 0, 0}, {2, 3, 4}, {2, -3, -4}},
      {{0, 1, 0}, {1, 1, 0}, {0, 0, 0}, {0, 2, 0}},
      {{0, 1, 0}, {1, 1, 0}, {0, 1, 1}, {0, 1, -1}},
      {{1, 1, 0}, {2, 2, 0}, {1, 0, 0}, {0, 1, 0}},
      {{5, 5, 5}, {5, 5, 9}, {5, 5, -2}, {5, 5, -2}},  // a point on the line stays
      // Coincident points: reflection through their midpoint.
      {{1, 1, 1}, {1, 1, 1}, {2, 2, 2}, {0, 0, 0}},
      {{1, 1, 1}, {1, 1, 1 + 5e-11}, {2, 2, 2}, {0, 0, 5e-11}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testsupport::str(c.a) + " - " + testsupport::str(c.b));
    WeightedPoint weighted(c.p, -2.0);
    QvGePoint& p = weighted.point;
    EXPECT_EQ(&p.Mirror(c.a, c.b, kDefault), &p);
    EXPECT_TRUE(pointNear(p, c.image, 1e-15));
    EXPECT_EQ(p.w, -2.0);
  }
}

TEST(PointTransform, ProjectAlongADirection) {
  const QvGePoint p(1, 2, 3);
  const QvGePoint straight =
      WeightedPoint(p, 9.0).point.project(QvGePlane::kXYPlane, QvGeVector(0, 0, 1));
  EXPECT_TRUE(pointNear(straight, QvGePoint(1, 2, 0), 0.0));
  EXPECT_EQ(straight.w, 1.0);
  EXPECT_TRUE(
      pointNear(p.project(QvGePlane::kXYPlane, QvGeVector(1, 0, 1)), QvGePoint(-2, 2, 0), 0.0));
  // Onto a plane off the origin, along a slanted direction: lands on the plane, on the
  // line through p.
  const QvGePlane plane(QvGePoint(1, 1, 1), QvGeVector(1, -2, 0.5));
  const QvGeVector dir(0.3, 1, -0.2);
  const QvGePoint q = p.project(plane, dir);
  EXPECT_NEAR(plane.signedDistanceTo(q), 0.0, 1e-14);
  EXPECT_TRUE(vecNear((q - p).crossProduct(dir), QvGeVector(0, 0, 0), 1e-14));
  // No guard: a direction parallel to the plane divides by zero.
  const QvGePoint lost = p.project(QvGePlane::kXYPlane, QvGeVector(1, 0, 0));
  EXPECT_FALSE(std::isfinite(lost.x));
}

TEST(PointTransform, OrthoProjectOntoAPlane) {
  const QvGePlane raised(QvGePoint(0, 0, 5), QvGeVector(1, 0, 0), QvGeVector(0, 1, 0));
  const QvGePoint foot = WeightedPoint(QvGePoint(1, 2, 3), 0.0).point.orthoProject(raised);
  EXPECT_TRUE(pointNear(foot, QvGePoint(1, 2, 5), 0.0));
  EXPECT_EQ(foot.w, 1.0);
  const QvGePlane plane(QvGePoint(1, 0, 2), QvGeVector(0, 3, 4));
  EXPECT_TRUE(pointNear(QvGePoint(0, 6, 8).orthoProject(plane),
                        plane.projectedPointOnPlane(QvGePoint(0, 6, 8)), 1e-14));
  // No guard for a degenerate plane.
  const QvGePlane flat(QvGePoint(0, 0, 0), QvGeVector(1, 0, 0), QvGeVector(1, 0, 0));
  EXPECT_TRUE(std::isnan(QvGePoint(1, 2, 3).orthoProject(flat).x));
}

TEST(PointTransform, ProjectOnLine) {
  const QvGePoint foot =
      WeightedPoint(QvGePoint(2, 3, 4), 5.0)
          .point.projectOnLine(QvGeLine(QvGePoint(0, 0, 0), QvGePoint(10, 0, 0)));
  EXPECT_TRUE(pointNear(foot, QvGePoint(2, 0, 0), 0.0));
  EXPECT_EQ(foot.w, 1.0);

  std::mt19937 rng(99);
  std::uniform_real_distribution<double> coord(-10.0, 10.0);
  for (int i = 0; i < 100; ++i) {
    const QvGePoint b(coord(rng), coord(rng), coord(rng));
    const QvGeVector d(coord(rng), coord(rng), coord(rng));
    const QvGePoint p(coord(rng), coord(rng), coord(rng));
    const QvGeLine line(b, d);
    const QvGePoint f = p.projectOnLine(line);
    EXPECT_NEAR((p - f).dotProduct(d), 0.0, 1e-11 * d.length());
    EXPECT_TRUE(vecNear((f - b).crossProduct(d), QvGeVector(0, 0, 0), 1e-11 * d.length()));
  }
  // No guard: coincident line points give non-finite coordinates.
  const QvGePoint lost =
      QvGePoint(1, 2, 3).projectOnLine(QvGeLine(QvGePoint(1, 1, 1), QvGePoint(1, 1, 1)));
  EXPECT_FALSE(std::isfinite(lost.x));
}

TEST(PointTransform, RotateAboutAnAxisThroughACentre) {
  const struct {
    QvGePoint p;
    double angle;
    QvGeVector axis;
    QvGePoint centre;
    QvGePoint image;
  } cases[] = {
      {{2, 1, 0}, kPi / 2, QvGeVector::kZAxis, {1, 1, 0}, {1, 2, 0}},
      {{2, 1, 0}, kPi / 2, {0, 0, 3}, {1, 1, 0}, {1, 2, 0}},  // the length does not matter
      {{2, 1, 0}, kPi / 2, {0, 0, -1}, {1, 1, 0}, {1, 0, 0}},
      {{7, 5, 5}, kPi / 2, QvGeVector::kXAxis, {0, 5, 5}, {7, 5, 5}},  // on the axis
      {{0, 1, 0}, kPi / 2, QvGeVector::kXAxis, {0, 0, 0}, {0, 0, 1}},
      {{1, 2, 4}, 2 * kPi / 3, {1, 1, 1}, {1, 2, 3}, {2, 2, 3}},
      {{4, 4, 4}, 1.0, {0, 0, 1e-12}, {1, 2, 3}, {4, 4, 4}},  // a vanishing axis: no turn
  };
  for (QvMatrixForm form : kForms) {
    testsupport::GlobalStateGuard guard(form);
    for (const auto& c : cases) {
      SCOPED_TRACE(testsupport::str(c.p) + " about " + testsupport::str(c.axis));
      WeightedPoint weighted(c.p, 6.0);
      QvGePoint& p = weighted.point;
      EXPECT_EQ(&p.rotateBy(c.angle, c.axis, c.centre), &p);
      EXPECT_TRUE(pointNear(p, c.image, 1e-14));
      EXPECT_EQ(p.w, 6.0);

      // Rotate takes the axis as a point and the angle second.
      QvGePoint q(c.p);
      EXPECT_EQ(&q.Rotate(QvGePoint(c.axis.x, c.axis.y, c.axis.z), c.angle, c.centre), &q);
      EXPECT_TRUE(pointNear(q, p, 0.0));

      // The same rotation as the matrix builder.
      QvGePoint r(c.p);
      r.transformBy(QvGeMatrix::rotation(c.angle, c.axis, c.centre));
      EXPECT_TRUE(pointNear(r, p, 1e-14));
    }
  }
}
