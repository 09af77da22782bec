// QvGeVector pure-vector geometry: perpendiculars, angles, decomposition and projection.
#include <gtest/gtest.h>

#include <cmath>

#include "rezarizede/vector.h"
#include "support/approx.h"
#include "support/global_state.h"
#include "support/test_values.h"

namespace {

using testsupport::GlobalStateGuard;
using testsupport::vecEqual;
using testsupport::vecNear;

using testsupport::kPi;

// With no hook set, the rule is (z, 0, -x) normalised when both |x| and |y| are below 1/64, and
// (-y, x, 0) normalised otherwise. For example, (0.0156, 0, 1) gives (1, 0, -0.0156)/sqrt(1 +
// 0.0156^2). (0, -1/64, 1) has |y| at the limit, so it gives (1/64, 0, 0), normalised to (1, 0,
// 0). A zero vector stays zero.
TEST(VectorPerp, BuiltInRule) {
  struct Case {
    QvGeVector v, expected;
  };
  // h is each component of (-1, 1, 0) normalised, and n is the length of (1, 0, -0.01).
  const double h = std::sqrt(0.5);
  const double n = std::sqrt(1.0 + 0.01 * 0.01);
  const Case cases[] = {
      {{0, 0, 2}, {1, 0, 0}},
      {{0.01, 0.01, 1}, {1 / n, 0, -0.01 / n}},
      {{1, 1, 0}, {-h, h, 0}},
      {{0, 0, 0}, {0, 0, 0}},
      // The 1/64 limit is strict: at it, (-y, x, 0) is used.
      {{1.0 / 64, 0, 1}, {0, 1, 0}},
      {{0, -1.0 / 64, 1}, {1, 0, 0}},
      {{0.0156, 0, 1},
       {1 / std::sqrt(1 + 0.0156 * 0.0156), 0, -0.0156 / std::sqrt(1 + 0.0156 * 0.0156)}},
  };
  GlobalStateGuard guard;
  // A null hook selects the built-in rule; the guard was set up before this global is written.
  QvGeContext::gOrthoVector = nullptr;
  for (const Case& c : cases) {
    EXPECT_TRUE(vecNear(c.v.perpVector(), c.expected, 1e-15)) << testsupport::str(c.v);
  }
}

// The hooks are lambdas that capture nothing, so the argument a hook receives is recorded here for
// the test to check.
QvGeVector gHookSaw;

// perpVector passes the object and a zeroed result to the hook, then normalises whatever the hook
// wrote. (0, 3, 4) becomes (0, 0.6, 0.8). A hook that writes nothing leaves zero, which stays
// zero.
TEST(VectorPerp, HookOutputIsNormalised) {
  GlobalStateGuard guard;
  QvGeContext::gOrthoVector = [](const QvGeVector& v, QvGeVector& result) {
    gHookSaw = v;
    EXPECT_TRUE(vecEqual(result, QvGeVector()));  // preset to zero
    result.set(0, 3, 4);
  };
  EXPECT_TRUE(vecNear(QvGeVector(1, 0, 0).perpVector(), QvGeVector(0, 0.6, 0.8), 1e-16));
  EXPECT_TRUE(vecEqual(gHookSaw, QvGeVector(1, 0, 0)));

  QvGeContext::gOrthoVector = [](const QvGeVector&, QvGeVector&) {};
  EXPECT_TRUE(vecEqual(QvGeVector(1, 0, 0).perpVector(), QvGeVector()));
}

// The angle always lies in [0, pi], and a zero-length vector on either side gives 0. Under the
// global tolerance, a vector of length 1e-11 also counts as zero. (2,0,0) against (3,3,0) gives
// pi/4, because the lengths do not matter.
TEST(VectorAngle, AngleInZeroToPi) {
  struct Case {
    QvGeVector a, b;
    double angle;
  };
  const Case cases[] = {
      {{1, 0, 0}, {0, 1, 0}, kPi / 2},      {{1, 0, 0}, {-1, 0, 0}, kPi},
      {{1, 0, 0}, {0, 0, 0}, 0.0},          {{0, 0, 0}, {1, 0, 0}, 0.0},
      {{1, 0, 0}, {1e-11, 0, 0}, 0.0},      {{2, 0, 0}, {3, 3, 0}, kPi / 4},
      {{1, 0, 0}, {-1, 1, 0}, 3 * kPi / 4}, {{0, 0, -2}, {0, 0, 5}, kPi},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.a.angleTo(c.b), c.angle, 1e-15) << testsupport::str(c.a) << testsupport::str(c.b);
  }
  // The three-argument form ignores the object.
  EXPECT_NEAR(
      QvGeVector(5, 5, 5).angleTo(QvGeVector(1, 0, 0), QvGeVector(0, 0, 1), QvGeContext::gTol),
      kPi / 2, 1e-15);
  // And uses its own tolerance for the zero-length guard.
  QvGeTol loose;
  loose.setEqualPoint(0.5);
  // The object is ignored, so the guard applies to (0.4, 0, 0). Its length 0.4 is below 0.5, so
  // the result is 0.
  EXPECT_EQ(QvGeVector().angleTo(QvGeVector(0.4, 0, 0), QvGeVector(0, 1, 0), loose), 0.0);
}

// p is the part along the direction, (v.d / d.d) * d, and q is v - p. For (1,2,3) on (1,1,0), that
// is 3/2 * (1,1,0) = (1.5, 1.5, 0), leaving (-0.5, 0.5, 3). The direction (2,0,0) gives the same
// split as a unit vector would.
TEST(VectorDecomposite, SplitsAlongDirection) {
  // The outputs start as 9s to show that they are overwritten.
  QvGeVector p(9, 9, 9);
  QvGeVector q(9, 9, 9);
  EXPECT_TRUE(QvGeVector(3, 4, 0).decomposite(QvGeVector(2, 0, 0), p, q));
  EXPECT_TRUE(vecNear(p, QvGeVector(3, 0, 0), 0.0));
  EXPECT_TRUE(vecNear(q, QvGeVector(0, 4, 0), 0.0));

  EXPECT_TRUE(QvGeVector(1, 2, 3).decomposite(QvGeVector(1, 1, 0), p, q));
  EXPECT_TRUE(vecNear(p, QvGeVector(1.5, 1.5, 0), 1e-15));
  EXPECT_TRUE(vecNear(q, QvGeVector(-0.5, 0.5, 3), 1e-15));
}

// Below gTol.equalPoint() (the global tolerance) the direction counts as zero: false,
// and both outputs are zero.
TEST(VectorDecomposite, ZeroDirectionGuardUsesGlobalTolerance) {
  for (const QvGeVector& dir : {QvGeVector(0, 0, 0), QvGeVector(5e-11, 0, 0)}) {
    QvGeVector p(9, 9, 9);
    QvGeVector q(9, 9, 9);
    // The 9s in p and q show that the failure path overwrites both outputs rather than leaving
    // them alone.
    EXPECT_FALSE(QvGeVector(3, 4, 0).decomposite(dir, p, q));
    EXPECT_TRUE(vecEqual(p, QvGeVector()));
    EXPECT_TRUE(vecEqual(q, QvGeVector()));
  }
  GlobalStateGuard guard;
  // Lowering the global equalPoint to 1e-12 makes the same 5e-11 direction usable. This write
  // comes after the loop, which needs the default tolerance.
  QvGeContext::gTol.setEqualPoint(1e-12);
  QvGeVector p;
  QvGeVector q;
  EXPECT_TRUE(QvGeVector(3, 4, 0).decomposite(QvGeVector(5e-11, 0, 0), p, q));
  EXPECT_TRUE(vecNear(p, QvGeVector(3, 0, 0), 1e-15));
}

// The outputs may be the object itself: both parts are computed before either is stored.
TEST(VectorDecomposite, OutputMayBeTheObject) {
  QvGeVector v(3, 4, 0);
  QvGeVector q;
  // This case aliases the parallel part with the object; the next case aliases the perpendicular
  // part.
  EXPECT_TRUE(v.decomposite(QvGeVector(1, 0, 0), v, q));
  EXPECT_TRUE(vecNear(v, QvGeVector(3, 0, 0), 0.0));
  EXPECT_TRUE(vecNear(q, QvGeVector(0, 4, 0), 0.0));

  QvGeVector w(3, 4, 0);
  QvGeVector p;
  EXPECT_TRUE(w.decomposite(QvGeVector(1, 0, 0), p, w));
  EXPECT_TRUE(vecNear(p, QvGeVector(3, 0, 0), 0.0));
  EXPECT_TRUE(vecNear(w, QvGeVector(0, 4, 0), 0.0));
}

// The guard compares the squared length of the normal with equalPoint.
TEST(VectorProject, AlongDirectionOntoPlane) {
  // The vector moves along dir onto the plane through the origin with the given normal: v -
  // dir*(v.n)/(dir.n). For v = (1,1,1), n = (0,0,1) and dir = (1,0,1): v.n = dir.n = 1, so the
  // result is (0,1,0). Scaling n leaves the result unchanged, which is why 2e-5 matches the unit
  // normal.
  struct Case {
    QvGeVector normal, dir, expected;
  };
  const Case cases[] = {
      {{0, 0, 1}, {1, 0, 1}, {0, 1, 0}},
      {{0, 0, 1}, {0, 0, 1}, {1, 1, 0}},
      {{0, 0, 2e-5}, {1, 0, 1}, {0, 1, 0}},  // squared length 4e-10: projected
      {{0, 0, 1e-6}, {1, 0, 1}, {0, 0, 0}},  // squared length 1e-12 < 1e-10: zero
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(
        vecNear(QvGeVector(1, 1, 1).project(c.normal, c.dir, QvGeContext::gTol), c.expected, 1e-15))
        << testsupport::str(c.normal);
  }
  // A direction parallel to the plane is not guarded.
  const QvGeVector r =
      QvGeVector(1, 1, 1).project(QvGeVector(0, 0, 1), QvGeVector(1, 0, 0), QvGeContext::gTol);
  // Here dir.n is 0, so the division yields a non-finite x.
  EXPECT_FALSE(std::isfinite(r.x));
}

// orthoProject removes the component along the normal: v - n*(v.n)/(n.n). For (1,2,3) against
// (1,1,1): 6/3 = 2, and (1,2,3) - (2,2,2) = (-1,0,1). A normal as short as 5e-11 gives the zero
// vector.
TEST(VectorProject, OrthoProjectOntoPlane) {
  EXPECT_TRUE(
      vecNear(QvGeVector(1, 2, 3).orthoProject(QvGeVector(0, 0, 2)), QvGeVector(1, 2, 0), 0.0));
  EXPECT_TRUE(
      vecNear(QvGeVector(1, 2, 3).orthoProject(QvGeVector(1, 1, 1)), QvGeVector(-1, 0, 1), 1e-15));
  EXPECT_TRUE(vecEqual(QvGeVector(1, 2, 3).orthoProject(QvGeVector(0, 5e-11, 0)), QvGeVector()));
}

}  // namespace
