// QvGeVector rotation, mirroring and rotateTo.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "rezarizede/matrix.h"
#include "rezarizede/quaternion.h"
#include "rezarizede/vector.h"
#include "support/approx.h"
#include "support/global_state.h"
#include "support/test_values.h"

namespace {

using testsupport::GlobalStateGuard;
using testsupport::matNear;
using testsupport::vecEqual;
using testsupport::vecNear;

using testsupport::kPi;

QvGeMatrix fromBlock(const double (&rows)[9]) {
  QvGeMatrix m;
  for (unsigned int i = 0; i < 3; ++i) {
    for (unsigned int j = 0; j < 3; ++j) {
      m(i, j) = rows[3 * i + j];
    }
  }
  return m;
}

// The matrix of a column-form block in the current form.
QvGeMatrix inCurrentForm(const QvGeMatrix& columnForm) {
  return QvGeContext::gMatrixForm == kColumnVectors ? columnForm : columnForm.transpose();
}

// Every test of this fixture runs once per matrix form.
class VectorRotation : public ::testing::TestWithParam<QvMatrixForm> {
 protected:
  GlobalStateGuard guard_{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(BothForms, VectorRotation, ::testing::Values(kColumnVectors, kRowVectors),
                         [](const ::testing::TestParamInfo<QvMatrixForm>& form) {
                           return form.param == kColumnVectors ? std::string("ColumnVectors")
                                                               : std::string("RowVectors");
                         });

// The three unit axes (matched within gTol.equalVector()) use fixed matrices built from
// cos and sin of the angle, not the quaternion.
TEST_P(VectorRotation, UnitAxesUseFixedMatrices) {
  struct Case {
    QvGeVector axis, from, to;
  };
  const Case quarterTurns[] = {
      {QvGeVector::kZAxis, {1, 0, 0}, {0, 1, 0}},
      {QvGeVector::kXAxis, {0, 1, 0}, {0, 0, 1}},
      {QvGeVector::kYAxis, {0, 0, 1}, {1, 0, 0}},
  };
  for (const Case& c : quarterTurns) {
    QvGeVector v = c.from;
    QvGeVector& r = v.rotateBy(kPi / 2, c.axis);
    EXPECT_EQ(&r, &v);
    EXPECT_TRUE(vecNear(v, c.to, 1e-16));
  }

  const QvGeVector v(0.3, -1.7, 2.9);
  for (const double a : {0.3, 1.0, 2.5, -0.7}) {
    const double co = std::cos(a);
    const double si = std::sin(a);
    const double z[9] = {co, -si, 0, si, co, 0, 0, 0, 1};
    const double y[9] = {co, 0, si, 0, 1, 0, -si, 0, co};
    const double x[9] = {1, 0, 0, 0, co, -si, 0, si, co};
    const struct {
      QvGeVector axis;
      const double (&block)[9];
    } fixed[] = {{QvGeVector::kZAxis, z},
                 {QvGeVector::kYAxis, y},
                 {QvGeVector::kXAxis, x},
                 // Within equalVector (1e-12) of the unit axis counts as the axis.
                 {QvGeVector(0, 0, 1 + 5e-13), z}};
    for (const auto& f : fixed) {
      QvGeVector expected = v;
      expected.setToProduct(inCurrentForm(fromBlock(f.block)), v);
      QvGeVector rotated = v;
      rotated.rotateBy(a, f.axis);
      EXPECT_TRUE(vecEqual(rotated, expected)) << testsupport::str(f.axis) << " angle " << a;
    }
  }
}

// Negative axes, non-unit multiples and unit axes off by more than equalVector go through
// the quaternion; its length does not matter.
TEST_P(VectorRotation, OtherAxesGoThroughQuaternion) {
  struct Case {
    QvGeVector axis;
    QvGeVector to;
  };
  const Case cases[] = {
      {{0, 0, 2}, {0, 1, 0}}, {{0, 0, -1}, {0, -1, 0}}, {{0, 0, 1 + 1e-11}, {0, 1, 0}}};
  for (const Case& c : cases) {
    QvGeVector v(1, 0, 0);
    v.rotateBy(kPi / 2, c.axis);
    EXPECT_TRUE(vecNear(v, c.to, 1e-15)) << testsupport::str(c.axis);

    QvGeQuaternion q;
    q.setToRotateAboutAxis(c.axis, kPi / 2);
    QvGeVector viaQuaternion(1, 0, 0);
    viaQuaternion.transformBy(q.ToMatrix());
    EXPECT_TRUE(vecEqual(v, viaQuaternion)) << testsupport::str(c.axis);
  }
}

TEST_P(VectorRotation, ZeroAxisLeavesVectorUnchanged) {
  for (const QvGeVector& axis : {QvGeVector(0, 0, 0), QvGeVector(1e-11, 0, 0)}) {
    QvGeVector v(1.25, -3.5, 7.0);
    v.rotateBy(1.0, axis);
    EXPECT_TRUE(vecEqual(v, QvGeVector(1.25, -3.5, 7.0)));
  }
}

// Against Rodrigues' formula v cos a + (k x v) sin a + k (k . v)(1 - cos a), computed
// here independently, within 1e-13 for |v| < 9; and bit-identical to the quaternion's
// matrix for a general axis.
TEST_P(VectorRotation, ArbitraryAxisAgreesWithRodriguesAndQuaternion) {
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::uniform_real_distribution<double> angle(-2 * kPi, 2 * kPi);
  for (int trial = 0; trial < 300; ++trial) {
    const QvGeVector axis(u(rng), u(rng), u(rng));
    const QvGeVector v(5 * u(rng), 5 * u(rng), 5 * u(rng));
    const double a = angle(rng);
    const QvGeVector k = axis / axis.length();
    const QvGeVector expected = v * std::cos(a) + k.crossProduct(v) * std::sin(a) +
                                k * (k.dotProduct(v) * (1.0 - std::cos(a)));
    QvGeVector r = v;
    r.rotateBy(a, axis);
    ASSERT_TRUE(vecNear(r, expected, 1e-13)) << trial;

    QvGeQuaternion q;
    q.setToRotateAboutAxis(axis, a);
    QvGeVector viaQuaternion = v;
    viaQuaternion.transformBy(q.ToMatrix());
    ASSERT_TRUE(vecEqual(r, viaQuaternion)) << trial;
  }
}

TEST_P(VectorRotation, MirrorUsesNormalAsGiven) {
  struct Case {
    QvGeVector n, expected;
  };
  const double h = std::sqrt(0.5);
  const Case cases[] = {
      {{0, 0, 1}, {1, 2, -3}},
      {{0, 0, 2}, {1, 2, -21}},  // not normalised: this - 2 (n . this) n
      {{h, h, 0}, {-2, -1, 3}},
      {{0, 0, 0}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    QvGeVector v(1, 2, 3);
    EXPECT_EQ(&v.mirror(c.n), &v);
    EXPECT_TRUE(vecNear(v, c.expected, 1e-15)) << testsupport::str(c.n);
  }
}

TEST_P(VectorRotation, RotateToQuarterTurnAndDegenerateCases) {
  const QvGeVector any(7, 7, 7);
  const double quarter[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_TRUE(matNear(QvGeVector(1, 0, 0).rotateTo(QvGeVector(0, 1, 0), any),
                      inCurrentForm(fromBlock(quarter)), 1e-16));

  QvGeMatrix reflection;
  for (unsigned int k = 0; k < 3; ++k) {
    reflection(k, k) = -1.0;
  }
  struct Case {
    QvGeVector from, to;
    bool identity;
  };
  const Case cases[] = {
      {{1, 0, 0}, {5, 0, 0}, true},
      {{1, 0, 0}, {-2, 0, 0}, false},  // opposite: the point reflection, not a rotation
      {{0, 0, 0}, {1, 0, 0}, false},   // a zero vector gives d = 0, hence f = -1
      {{1, 2, 3}, {0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    const QvGeMatrix m = c.from.rotateTo(c.to, any);
    EXPECT_TRUE(matNear(m, c.identity ? QvGeMatrix::kIdentity : reflection, 0.0))
        << testsupport::str(c.from) << " -> " << testsupport::str(c.to);
  }
}

// The result turns a onto the direction of b, keeps lengths, and is a proper rotation
// without translation.
TEST_P(VectorRotation, RotateToProperty) {
  std::mt19937 rng(23);
  std::uniform_real_distribution<double> u(-5.0, 5.0);
  for (int trial = 0; trial < 300; ++trial) {
    const QvGeVector a(u(rng), u(rng), u(rng));
    const QvGeVector b(u(rng), u(rng), u(rng));
    const QvGeMatrix m = a.rotateTo(b, a);
    QvGeVector turned = a;
    turned.transformBy(m);
    ASSERT_TRUE(vecNear(turned / turned.length(), b / b.length(), 1e-13)) << trial;
    EXPECT_NEAR(turned.length(), a.length(), 1e-13);
    EXPECT_NEAR(m.det(), 1.0, 1e-13);
    EXPECT_TRUE(vecNear(m.translation(), QvGeVector(), 0.0));
  }
}

// Values other than 0 read as kRowVectors everywhere, so the fixed-matrix rotations
// stay consistent with setToProduct.
TEST(VectorRotationForm, NonZeroFormValueActsAsRowVectors) {
  GlobalStateGuard guard(static_cast<QvMatrixForm>(2));
  QvGeVector v(1, 0, 0);
  v.rotateBy(kPi / 2, QvGeVector::kZAxis);
  EXPECT_TRUE(vecNear(v, QvGeVector(0, 1, 0), 1e-16));
  const QvGeMatrix m = QvGeVector(1, 0, 0).rotateTo(QvGeVector(0, 1, 0), v);
  QvGeVector turned(1, 0, 0);
  turned.transformBy(m);
  EXPECT_TRUE(vecNear(turned, QvGeVector(0, 1, 0), 1e-16));
}

}  // namespace
