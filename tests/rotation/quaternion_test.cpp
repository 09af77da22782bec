// QvGeQuaternion: construction, composition, matrix conversion, slerp and pow.
#include "rezarizede/quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "rezarizede/matrix.h"
#include "support/approx.h"
#include "support/global_state.h"
#include "support/test_values.h"

namespace {

using testsupport::GlobalStateGuard;
using testsupport::matNear;
using testsupport::vecNear;

using testsupport::kBothForms;
using testsupport::kPi;
// The slerp/pow threshold: 0.9999 as a float, widened.
constexpr double kK = 0.9998999834060669;

::testing::AssertionResult quatNear(const QvGeQuaternion& a, const QvGeQuaternion& b,
                                    double bound) {
  if (std::fabs(a.w - b.w) <= bound && std::fabs(a.x - b.x) <= bound &&
      std::fabs(a.y - b.y) <= bound && std::fabs(a.z - b.z) <= bound) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "(" << a.w << ", " << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.w << ", "
         << b.x << ", " << b.y << ", " << b.z << ") (bound " << bound << ")";
}

bool bitEqual(const QvGeQuaternion& a, const QvGeQuaternion& b) {
  return a.w == b.w && a.x == b.x && a.y == b.y && a.z == b.z;
}

QvGeQuaternion negated(const QvGeQuaternion& q) { return QvGeQuaternion(-q.w, -q.x, -q.y, -q.z); }

double length(const QvGeQuaternion& q) {
  return std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
}

// Angle between two unit 4-vectors, stable near 0 and pi.
double arc(const QvGeQuaternion& a, const QvGeQuaternion& b) {
  const QvGeQuaternion d(a.w - b.w, a.x - b.x, a.y - b.y, a.z - b.z);
  const QvGeQuaternion s(a.w + b.w, a.x + b.x, a.y + b.y, a.z + b.z);
  return 2.0 * std::atan2(length(d), length(s));
}

QvGeQuaternion randomUnit(std::mt19937& rng) {
  std::normal_distribution<double> g(0.0, 1.0);
  QvGeQuaternion q(g(rng), g(rng), g(rng), g(rng));
  q.normalize();
  return q;
}

// The vector v rotated by the matrix of q in the current form.
QvGeVector rotated(const QvGeQuaternion& q, const QvGeVector& v) {
  QvGeVector r = v;
  return r.transformBy(q.ToMatrix());
}

TEST(Quaternion, IdentityValues) {
  EXPECT_TRUE(bitEqual(QvGeQuaternion(), QvGeQuaternion(1, 0, 0, 0)));
  EXPECT_TRUE(bitEqual(QvGeQuaternion::kQuaternionIdentity, QvGeQuaternion(1, 0, 0, 0)));
  QvGeQuaternion q(0.1, 0.2, 0.3, 0.4);
  q.identity();
  EXPECT_TRUE(bitEqual(q, QvGeQuaternion::kQuaternionIdentity));
  for (const QvMatrixForm form : kBothForms) {
    GlobalStateGuard guard(form);
    EXPECT_TRUE(matNear(QvGeQuaternion().ToMatrix(), QvGeMatrix::kIdentity, 0.0));
  }
}

// Positive angles turn counter-clockwise about the positive axis, in both forms.
TEST(Quaternion, SingleAxisSettersRotateCounterClockwise) {
  struct Case {
    void (QvGeQuaternion::*set)(double);
    QvGeVector from, to;
  };
  const Case cases[] = {
      {&QvGeQuaternion::setToRotateAboutX, {0, 1, 0}, {0, 0, 1}},
      {&QvGeQuaternion::setToRotateAboutY, {0, 0, 1}, {1, 0, 0}},
      {&QvGeQuaternion::setToRotateAboutZ, {1, 0, 0}, {0, 1, 0}},
  };
  for (const QvMatrixForm form : kBothForms) {
    GlobalStateGuard guard(form);
    for (const Case& c : cases) {
      QvGeQuaternion q;
      (q.*c.set)(kPi / 2);
      EXPECT_TRUE(vecNear(rotated(q, c.from), c.to, 1e-15)) << "form " << form;
    }
  }
}

TEST(Quaternion, RotateAboutAxisNormalisesTheAxis) {
  QvGeQuaternion z;
  z.setToRotateAboutZ(0.8);
  QvGeQuaternion q;
  q.setToRotateAboutAxis(QvGeVector(0, 0, 5), 0.8);
  EXPECT_TRUE(bitEqual(q, z));

  q.setToRotateAboutAxis(QvGeVector(1, 2, 2), 1.0);
  EXPECT_TRUE(quatNear(q,
                       QvGeQuaternion(std::cos(0.5), std::sin(0.5) / 3, 2 * std::sin(0.5) / 3,
                                      2 * std::sin(0.5) / 3),
                       1e-16));

  // An axis below gTol.equalPoint() leaves the vector part zero.
  q.setToRotateAboutAxis(QvGeVector(0, 1e-11, 0), 1.0);
  EXPECT_TRUE(bitEqual(q, QvGeQuaternion(std::cos(0.5), 0, 0, 0)));
}

// a * b applies a first, then b: its matrix is M(b) M(a) in column form and M(a) M(b) in
// row form.
TEST(Quaternion, ProductAppliesLeftOperandFirst) {
  QvGeQuaternion a;
  a.setToRotateAboutZ(kPi / 2);
  QvGeQuaternion b;
  b.setToRotateAboutX(kPi / 2);
  for (const QvMatrixForm form : kBothForms) {
    GlobalStateGuard guard(form);
    const QvGeMatrix ma = a.ToMatrix();
    const QvGeMatrix mb = b.ToMatrix();
    const QvGeMatrix expected = form == kColumnVectors ? mb * ma : ma * mb;
    EXPECT_TRUE(matNear((a * b).ToMatrix(), expected, 1e-15)) << form;
    // x -> y about z, then y -> z about x.
    EXPECT_TRUE(vecNear(rotated(a * b, QvGeVector(1, 0, 0)), QvGeVector(0, 0, 1), 1e-15)) << form;
  }
}

TEST(Quaternion, InPlaceProductAddsAnglesAndAllowsAliasing) {
  QvGeQuaternion a;
  a.setToRotateAboutZ(0.3);
  QvGeQuaternion b;
  b.setToRotateAboutZ(0.9);
  QvGeQuaternion sum;
  sum.setToRotateAboutZ(1.2);
  QvGeQuaternion& r = (a *= b);
  EXPECT_EQ(&r, &a);
  EXPECT_TRUE(quatNear(a, sum, 1e-15));

  QvGeQuaternion q;
  q.setToRotateAboutAxis(QvGeVector(1, -2, 0.5), 0.4);
  QvGeQuaternion doubled;
  doubled.setToRotateAboutAxis(QvGeVector(1, -2, 0.5), 0.8);
  q *= q;
  EXPECT_TRUE(quatNear(q, doubled, 1e-15));
}

TEST(Quaternion, ConjugateAndDotProduct) {
  const QvGeQuaternion a(1, 2, 3, 4);
  EXPECT_TRUE(bitEqual(conjugate(a), QvGeQuaternion(1, -2, -3, -4)));
  EXPECT_EQ(dotProduct(a, QvGeQuaternion(5, 6, 7, 8)), 70.0);

  std::mt19937 rng(3);
  const QvGeQuaternion q = randomUnit(rng);
  EXPECT_TRUE(quatNear(q * conjugate(q), QvGeQuaternion(), 1e-15));
}

TEST(Quaternion, NormalizeFallsBackToIdentity) {
  struct Case {
    QvGeQuaternion in, out;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {{2, 0, 0, 0}, {1, 0, 0, 0}},       {{1, 1, 1, 1}, {0.5, 0.5, 0.5, 0.5}},
      {{0, 0, -3, 4}, {0, 0, -0.6, 0.8}}, {{0, 0, 0, 0}, {1, 0, 0, 0}},
      {{nan, 0, 0, 0}, {1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    QvGeQuaternion q = c.in;
    q.normalize();
    EXPECT_TRUE(quatNear(q, c.out, 1e-15));
  }
}

TEST(Quaternion, RotationAngleAndAxis) {
  struct Case {
    QvGeQuaternion q;
    double angle;
  };
  const Case cases[] = {
      {{-1, 0, 0, 0}, 2 * kPi},       {{1, 0, 0, 0}, 0.0},        {{0, 1, 0, 0}, kPi},
      {{-0.5, 0, 0, 0}, 4 * kPi / 3}, {{-1.5, 0, 0, 0}, 2 * kPi}, {{1.5, 0, 0, 0}, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.q.getRotationAngle(), c.angle, 1e-15) << c.q.w;
  }

  EXPECT_TRUE(vecNear(QvGeQuaternion().getRotationAxis(), QvGeVector(1, 0, 0), 0.0));
  EXPECT_TRUE(vecNear(QvGeQuaternion(-1, 0, 0, 0).getRotationAxis(), QvGeVector(1, 0, 0), 0.0));
  QvGeQuaternion q;
  q.setToRotateAboutAxis(QvGeVector(2, -1, 2), 2.0);
  EXPECT_TRUE(vecNear(q.getRotationAxis(), QvGeVector(2, -1, 2) / 3.0, 1e-15));
  EXPECT_NEAR(q.getRotationAngle(), 2.0, 1e-15);
}

// The matrix constructor picks the largest of four candidates (the largest component in
// magnitude for a unit quaternion) and makes that component positive, so it returns q or
// -q in either form.
TEST(Quaternion, FromMatrixUndoesToMatrixForEveryCandidate) {
  struct Case {
    QvGeQuaternion q;  // unit
    int largest;       // 0 = w, 1 = x, 2 = y, 3 = z
  };
  const double s = 1.0 / std::sqrt(30.0);
  const Case cases[] = {
      {{4 * s, 1 * s, -2 * s, 3 * s}, 0},
      {{-4 * s, 1 * s, -2 * s, 3 * s}, 0},
      {{1 * s, 4 * s, -2 * s, 3 * s}, 1},
      {{1 * s, -4 * s, -2 * s, 3 * s}, 1},
      {{1 * s, 3 * s, 4 * s, -2 * s}, 2},
      {{1 * s, 3 * s, -4 * s, -2 * s}, 2},
      {{-2 * s, 1 * s, 3 * s, 4 * s}, 3},
      {{-2 * s, 1 * s, 3 * s, -4 * s}, 3},
      {{0, 1, 0, 0}, 1},
      {{0, 0, 0, 1}, 3},
  };
  for (const QvMatrixForm form : kBothForms) {
    GlobalStateGuard guard(form);
    for (const Case& c : cases) {
      const QvGeQuaternion back(c.q.ToMatrix());
      const double component[4] = {back.w, back.x, back.y, back.z};
      const double original[4] = {c.q.w, c.q.x, c.q.y, c.q.z};
      EXPECT_GT(component[c.largest], 0.0) << "form " << form << " case " << c.largest;
      const QvGeQuaternion expected = original[c.largest] > 0.0 ? c.q : negated(c.q);
      EXPECT_TRUE(quatNear(back, expected, 1e-15)) << "form " << form;
    }
  }
}

// Equal candidates: the earlier one wins (here t0 over t1 for a half-turn-like tie).
TEST(Quaternion, FromMatrixTieGoesToEarlierCandidate) {
  // R = diag(1, 0, 0): t0 = 1, t1 = 1, t2 = -1, t3 = -1. t0 gives w = 0.5*sqrt(2).
  QvGeMatrix m;
  m(1, 1) = 0.0;
  m(2, 2) = 0.0;
  const QvGeQuaternion q(m);
  EXPECT_EQ(q.w, 0.5 * std::sqrt(2.0));
  EXPECT_EQ(q.x, 0.0);
}

TEST(Quaternion, MatrixRoundTripProperty) {
  std::mt19937 rng(1234);
  for (const QvMatrixForm form : kBothForms) {
    GlobalStateGuard guard(form);
    for (int trial = 0; trial < 500; ++trial) {
      const QvGeQuaternion q = randomUnit(rng);
      const QvGeQuaternion back(q.ToMatrix());
      const bool same = quatNear(back, q, 1e-14);
      const bool opposite = quatNear(back, negated(q), 1e-14);
      ASSERT_TRUE(same || opposite) << "form " << form << " trial " << trial;
    }
  }
}

TEST(Quaternion, ToMatrixFormsAreTransposes) {
  std::mt19937 rng(5);
  for (int trial = 0; trial < 50; ++trial) {
    const QvGeQuaternion q = randomUnit(rng);
    QvGeMatrix col;
    QvGeMatrix row;
    {
      GlobalStateGuard guard(kColumnVectors);
      col = q.ToMatrix();
    }
    {
      GlobalStateGuard guard(kRowVectors);
      row = q.ToMatrix();
    }
    EXPECT_TRUE(matNear(col, row.transpose(), 0.0));
  }
}

TEST(Quaternion, SlerpEndpointsReturnArgumentsUnchanged) {
  const QvGeQuaternion a(0.8, 0.6, 0, 0);
  const QvGeQuaternion b(-0.6, 0, 0.8, 0);  // a . b < 0
  for (const double t : {0.0, -0.5}) {
    EXPECT_TRUE(bitEqual(slerp(a, b, t), a)) << t;
  }
  for (const double t : {1.0, 1.5}) {
    EXPECT_TRUE(bitEqual(slerp(a, b, t), b)) << t;
  }
}

// Above the cosine K (0.9999 as a float) slerp is linear and not renormalised, so the
// midpoint of two unit quaternions has length sqrt((1 + c) / 2); at or below K it is
// spherical and stays unit.
TEST(Quaternion, SlerpThresholdIsFloatPointNineNineNineNine) {
  struct Case {
    double cosine;
    bool linear;
  };
  const Case cases[] = {
      {0.9999, true}, {0.99995, true}, {kK, false}, {0.99989, false}, {0.5, false}};
  for (const Case& c : cases) {
    const QvGeQuaternion from;
    const QvGeQuaternion to(c.cosine, std::sqrt(1.0 - c.cosine * c.cosine), 0, 0);
    ASSERT_EQ(dotProduct(from, to), c.cosine);
    const double len = length(slerp(from, to, 0.5));
    if (c.linear) {
      EXPECT_NEAR(len, std::sqrt((1.0 + c.cosine) / 2.0), 1e-15) << c.cosine;
    } else {
      EXPECT_NEAR(len, 1.0, 1e-13) << c.cosine;
    }
    // Negating the target changes nothing: the shorter arc is taken.
    EXPECT_TRUE(bitEqual(slerp(from, negated(to), 0.5), slerp(from, to, 0.5))) << c.cosine;
  }
}

// slerp(a, b, t) lies on the shorter great arc from a to b or -b, at the fraction t of it.
TEST(Quaternion, SlerpStaysOnShorterArc) {
  std::mt19937 rng(42);
  for (int trial = 0; trial < 300; ++trial) {
    const QvGeQuaternion a = randomUnit(rng);
    const QvGeQuaternion b = randomUnit(rng);
    const QvGeQuaternion near = dotProduct(a, b) < 0.0 ? negated(b) : b;
    const double total = arc(a, near);
    ASSERT_LE(total, kPi / 2 + 1e-15);
    for (const double t : {0.1, 0.5, 0.9}) {
      const QvGeQuaternion r = slerp(a, b, t);
      ASSERT_NEAR(length(r), 1.0, 1e-14) << trial;
      EXPECT_NEAR(arc(a, r), t * total, 1e-14) << trial;
      EXPECT_NEAR(arc(r, near), (1.0 - t) * total, 1e-14) << trial;
    }
  }
}

TEST(Quaternion, PowLeavesNearIdentityUnchanged) {
  // |w| > K: returned as it is, even for exponent 0.
  for (const double w : {0.99995, -0.99995, 1.0}) {
    const QvGeQuaternion q(w, std::sqrt(1.0 - w * w), 0, 0);
    EXPECT_TRUE(bitEqual(pow(q, 0.0), q)) << w;
    EXPECT_TRUE(bitEqual(pow(q, 3.0), q)) << w;
  }
  // |w| <= K (K itself included): exponent 0 gives the identity.
  for (const double w : {kK, 0.5, -0.3}) {
    const QvGeQuaternion q(w, 0, std::sqrt(1.0 - w * w), 0);
    EXPECT_TRUE(quatNear(pow(q, 0.0), QvGeQuaternion(), 0.0)) << w;
  }
}

TEST(Quaternion, PowScalesTheRotationAngle) {
  std::mt19937 rng(8);
  for (int trial = 0; trial < 100; ++trial) {
    const QvGeQuaternion q = randomUnit(rng);
    if (std::fabs(q.w) > kK) {
      continue;
    }
    EXPECT_TRUE(quatNear(pow(q, 1.0), q, 1e-15)) << trial;
    EXPECT_TRUE(quatNear(pow(q, 2.0), q * q, 1e-14)) << trial;
    const QvGeQuaternion half = pow(q, 0.5);
    EXPECT_TRUE(quatNear(half * half, q, 1e-14)) << trial;
  }
}

}  // namespace
