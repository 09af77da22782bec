// QvGeMatrix storage, forms, products, inversion, determinants and measures.
#include "rezarizede/matrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>

#include "rezarizede/quaternion.h"
#include "support/approx.h"
#include "support/global_state.h"
#include "support/test_values.h"

namespace {

using testsupport::GlobalStateGuard;
using testsupport::matNear;
using testsupport::pointNear;
using testsupport::vecNear;

using testsupport::kBothForms;
using testsupport::kPi;

// Sets the elements through operator() only, so the raw-array constructors are not used
// to build expectations.
QvGeMatrix fromRows(const std::array<double, 16>& d) {
  QvGeMatrix m;
  for (unsigned int i = 0; i < 4; ++i) {
    for (unsigned int j = 0; j < 4; ++j) {
      m(i, j) = d[4 * i + j];
    }
  }
  return m;
}

QvGeMatrix diag(double a, double b, double c, double d) {
  return fromRows({a, 0, 0, 0, 0, b, 0, 0, 0, 0, c, 0, 0, 0, 0, d});
}

bool bitEqual(const QvGeMatrix& a, const QvGeMatrix& b) {
  for (unsigned int k = 0; k < 16; ++k) {
    const double x = static_cast<double*>(a)[k];
    const double y = static_cast<double*>(b)[k];
    if (!(x == y && std::signbit(x) == std::signbit(y))) {
      return false;
    }
  }
  return true;
}

// Exact for the small integers the tests use, so the summation order plays no part.
QvGeMatrix naiveProduct(const QvGeMatrix& a, const QvGeMatrix& b) {
  QvGeMatrix r;
  for (unsigned int i = 0; i < 4; ++i) {
    for (unsigned int j = 0; j < 4; ++j) {
      double s = 0.0;
      for (unsigned int k = 0; k < 4; ++k) {
        s += a(i, k) * b(k, j);
      }
      r(i, j) = s;
    }
  }
  return r;
}

// All 24 permutations of (0, 1, 2, 3), each with the sign of its inversion count.
struct SignedPermutation {
  std::array<unsigned int, 4> p;
  double sign;
};

std::array<SignedPermutation, 24> allPermutations() {
  std::array<SignedPermutation, 24> out{};
  std::array<unsigned int, 4> p{0, 1, 2, 3};
  for (auto& entry : out) {
    int inversions = 0;
    for (unsigned int i = 0; i < 4; ++i) {
      for (unsigned int j = i + 1; j < 4; ++j) {
        inversions += p[i] > p[j] ? 1 : 0;
      }
    }
    entry = {p, inversions % 2 == 0 ? 1.0 : -1.0};
    std::next_permutation(p.begin(), p.end());
  }
  return out;
}

// Row i has scale in column p[i].
QvGeMatrix permutationMatrix(const std::array<unsigned int, 4>& p, double scale) {
  QvGeMatrix m = diag(0, 0, 0, 0);
  for (unsigned int i = 0; i < 4; ++i) {
    m(i, p[i]) = scale;
  }
  return m;
}

QvGeMatrix randomMatrix(std::mt19937& rng, double lo, double hi) {
  std::uniform_real_distribution<double> u(lo, hi);
  QvGeMatrix m;
  for (unsigned int i = 0; i < 4; ++i) {
    for (unsigned int j = 0; j < 4; ++j) {
      m(i, j) = u(rng);
    }
  }
  return m;
}

QvGeQuaternion randomUnitQuaternion(std::mt19937& rng) {
  std::normal_distribution<double> g(0.0, 1.0);
  QvGeQuaternion q(g(rng), g(rng), g(rng), g(rng));
  q.normalize();
  return q;
}

TEST(Matrix, DefaultIsIdentityAndSetToIdentityRestoresIt) {
  constexpr QvGeMatrix constant;
  static_assert(constant(3, 3) == 1.0 && constant(0, 3) == 0.0,
                "the identity is a constant expression");
  const QvGeMatrix m;
  EXPECT_TRUE(bitEqual(m, diag(1, 1, 1, 1)));
  EXPECT_TRUE(bitEqual(QvGeMatrix::kIdentity, diag(1, 1, 1, 1)));

  QvGeMatrix n = fromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  QvGeMatrix& r = n.setToIdentity();
  EXPECT_EQ(&r, &n);
  EXPECT_TRUE(bitEqual(n, QvGeMatrix::kIdentity));
}

// The public constructor reads by the form argument (column by column for 0), on n == 3
// nine doubles, otherwise sixteen; the global form plays no part.
TEST(Matrix, RawArrayConstructorReadsByFormArgument) {
  const double data[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  struct Case {
    int n;
    QvMatrixForm form;
    std::array<double, 16> expected;
  };
  const Case cases[] = {
      {3, kColumnVectors, {1, 4, 7, 0, 2, 5, 8, 0, 3, 6, 9, 0, 0, 0, 0, 1}},
      {3, kRowVectors, {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 0, 0, 0, 1}},
      {16, kColumnVectors, {1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16}},
      {16, kRowVectors, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      // Only n == 3 selects the nine-double reading.
      {4, kColumnVectors, {1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16}},
      {9, kRowVectors, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
  };
  for (const QvMatrixForm global : kBothForms) {
    GlobalStateGuard guard(global);
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message()
                   << "n " << c.n << " form " << c.form << " global " << global);
      EXPECT_TRUE(bitEqual(QvGeMatrix(data, c.n, c.form), fromRows(c.expected)));
    }
  }
}

// The protected constructor reads row by row and tests for n == 4 instead of 3.
class ExposedMatrix : public QvGeMatrix {
 public:
  ExposedMatrix(const double* data, int n) : QvGeMatrix(data, n, nullptr) {}
};

TEST(Matrix, ProtectedRawArrayConstructorReadsRowByRow) {
  const double data[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  GlobalStateGuard guard(kColumnVectors);
  EXPECT_TRUE(bitEqual(ExposedMatrix(data, 4),
                       fromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})));
  const std::array<double, 16> block{1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 0, 0, 0, 1};
  EXPECT_TRUE(bitEqual(ExposedMatrix(data, 3), fromRows(block)));
  EXPECT_TRUE(bitEqual(ExposedMatrix(data, 16), fromRows(block)));
}

// A sixteen-double array with its translation in data[12..14] reads back correctly when
// the constructor's argument matches the global form.
TEST(Matrix, TranslationArrayReadsBackInMatchingForm) {
  const double data[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
  for (const QvMatrixForm form : kBothForms) {
    GlobalStateGuard guard(form);
    const QvGeMatrix m(data, 16, form);
    EXPECT_TRUE(vecNear(m.translation(), QvGeVector(5, 6, 7), 0.0)) << form;
    if (form == kColumnVectors) {
      EXPECT_EQ(m(0, 3), 5.0);
      // The storage handed back is the transpose of the array given.
      EXPECT_EQ(static_cast<double*>(m)[3], 5.0);
      EXPECT_EQ(static_cast<double*>(m)[12], 0.0);
    } else {
      EXPECT_EQ(m(3, 0), 5.0);
      EXPECT_EQ(static_cast<double*>(m)[12], 5.0);
    }
  }
}

TEST(Matrix, ElementAccessAddressesRowMajorStorage) {
  QvGeMatrix m;
  m(1, 2) = 9.0;
  double* storage = m;
  EXPECT_EQ(storage[6], 9.0);
  storage[13] = 4.0;
  EXPECT_EQ(m(3, 1), 4.0);
  const QvGeMatrix& cm = m;
  EXPECT_EQ(cm(1, 2), 9.0);
}

// Axes and translation live in columns in kColumnVectors form and in rows otherwise; the
// same writes in the two forms give transposed matrices.
TEST(Matrix, AxisAndTranslationSlotsFollowTheForm) {
  const double axes[4][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
  QvGeMatrix built[2];
  for (const QvMatrixForm form : kBothForms) {
    GlobalStateGuard guard(form);
    for (int i = 0; i < 4; ++i) {
      QvGeMatrix m;
      QvGeMatrix& r = m.setRotData(axes[i], i);
      EXPECT_EQ(&r, &m);
      QvGeMatrix expected;
      for (unsigned int k = 0; k < 3; ++k) {
        const auto a = static_cast<unsigned int>(i);
        (form == kColumnVectors ? expected(k, a) : expected(a, k)) = axes[i][k];
      }
      EXPECT_TRUE(bitEqual(m, expected)) << "form " << form << " axis " << i;
      EXPECT_TRUE(vecNear(m.getRotData(i), QvGeVector(axes[i]), 0.0));
    }

    QvGeMatrix t1;
    QvGeMatrix t2;
    t1.setTranslation(QvGeVector(10, 11, 12));
    t2.setOrigData(axes[3]);
    EXPECT_TRUE(bitEqual(t1, t2));
    EXPECT_TRUE(vecNear(t1.translation(), QvGeVector(10, 11, 12), 0.0));
    EXPECT_TRUE(vecNear(t1.getOrigData(), QvGeVector(10, 11, 12), 0.0));
    EXPECT_TRUE(vecNear(t1.getRotData(3), t1.translation(), 0.0));

    QvGeMatrix all;
    for (int i = 0; i < 4; ++i) {
      all.setRotData(axes[i], i);
    }
    built[form == kColumnVectors ? 0 : 1] = all;
  }
  EXPECT_TRUE(bitEqual(built[0], built[1].transpose()));
}

TEST(Matrix, ProductRoutesAgreeAndAllowAliasing) {
  const QvGeMatrix a = fromRows({1, 2, 0, -1, 3, 0, 1, 2, 0, -2, 1, 1, 4, 1, 0, 1});
  const QvGeMatrix b = fromRows({2, 0, 1, 3, -1, 1, 0, 2, 0, 3, 1, -2, 1, 0, 2, 1});
  const QvGeMatrix ab = naiveProduct(a, b);
  const QvGeMatrix ba = naiveProduct(b, a);
  ASSERT_FALSE(bitEqual(ab, ba));

  EXPECT_TRUE(bitEqual(a * b, ab));
  QvGeMatrix m = a;
  EXPECT_EQ(&m.postMultBy(b), &m);
  EXPECT_TRUE(bitEqual(m, ab));
  m = a;
  m *= b;
  EXPECT_TRUE(bitEqual(m, ab));
  m = a;
  EXPECT_EQ(&m.preMultBy(b), &m);
  EXPECT_TRUE(bitEqual(m, ba));
  m.setToProduct(b, a);
  EXPECT_TRUE(bitEqual(m, ba));

  // Aliasing: the object as one or both operands.
  m = a;
  m.setToProduct(m, m);
  EXPECT_TRUE(bitEqual(m, naiveProduct(a, a)));
  m = a;
  m.setToProduct(b, m);
  EXPECT_TRUE(bitEqual(m, ba));
  m = a;
  m.postMultBy(m);
  EXPECT_TRUE(bitEqual(m, naiveProduct(a, a)));
}

// Each element is ((((0.0 + t0) + t1) + t2) + t3) with tk = A(i,k) B(k,j).
TEST(Matrix, ProductSumsFromZeroInColumnOrder) {
  // 1e16 + 1 rounds back to 1e16, so only this order gives exactly 1.
  QvGeMatrix a = diag(1, 1, 1, 1);
  a(0, 0) = 1e16;
  a(0, 1) = 1.0;
  a(0, 2) = -1e16;
  a(0, 3) = 1.0;
  QvGeMatrix ones = diag(0, 0, 0, 0);
  for (unsigned int k = 0; k < 4; ++k) {
    ones(k, 0) = 1.0;
  }
  EXPECT_EQ((a * ones)(0, 0), 1.0);

  // Four products of -0: the sum started from +0.0 is +0, not -0.
  QvGeMatrix neg = diag(0, 0, 0, 0);
  for (unsigned int k = 0; k < 4; ++k) {
    neg(0, k) = -1.0;
  }
  const double zero = (neg * diag(0, 0, 0, 0))(0, 0);
  EXPECT_EQ(zero, 0.0);
  EXPECT_FALSE(std::signbit(zero));
}

// In kColumnVectors form A * B applies B first; in kRowVectors form A first.
TEST(Matrix, CompositionOrderFollowsTheForm) {
  for (const QvMatrixForm form : kBothForms) {
    GlobalStateGuard guard(form);
    QvGeMatrix t;
    t.setTranslation(QvGeVector(1, 0, 0));
    QvGeQuaternion q;
    q.setToRotateAboutZ(kPi / 2);
    const QvGeMatrix r = q.ToMatrix();
    QvGePoint p(1, 0, 0);
    p.transformBy(t * r);
    // Column form: rotate (to (0, 1, 0)), then translate. Row form: translate (to
    // (2, 0, 0)), then rotate.
    const QvGePoint expected = form == kColumnVectors ? QvGePoint(1, 1, 0) : QvGePoint(0, 2, 0);
    EXPECT_TRUE(testsupport::pointNear(p, expected, 1e-15)) << form;
  }
}

// The same transform built the same way in the two forms gives exactly transposed
// matrices, and every form-dependent reading agrees.
TEST(Matrix, BothFormsGiveTransposedMatrices) {
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<double> u(-10.0, 10.0);
  for (int trial = 0; trial < 100; ++trial) {
    const QvGeQuaternion q = randomUnitQuaternion(rng);
    const QvGeVector shift(u(rng), u(rng), u(rng));
    const QvGePoint point(u(rng), u(rng), u(rng));
    QvGeMatrix built[2];
    QvGePoint moved[2];
    double scale[2];
    bool singular[2];
    QvGeVector axis1[2];
    for (const QvMatrixForm form : kBothForms) {
      GlobalStateGuard guard(form);
      const int f = form == kColumnVectors ? 0 : 1;
      QvGeMatrix t;
      t.setTranslation(shift);
      const QvGeMatrix r = q.ToMatrix();
      // Rotate first, then translate.
      built[f] = form == kColumnVectors ? t * r : r * t;
      moved[f] = point;
      moved[f].transformBy(built[f]);
      scale[f] = built[f].scale();
      singular[f] = built[f].isSingular(QvGeContext::gTol);
      axis1[f] = built[f].getRotData(1);
    }
    ASSERT_TRUE(bitEqual(built[0], built[1].transpose())) << trial;
    EXPECT_TRUE(testsupport::pointNear(moved[0], moved[1], 0.0));
    EXPECT_EQ(scale[0], scale[1]);
    EXPECT_FALSE(singular[0]);
    EXPECT_FALSE(singular[1]);
    EXPECT_TRUE(vecNear(axis1[0], axis1[1], 0.0));
  }
}

TEST(Matrix, TransposeExchangesElements) {
  const QvGeMatrix a = fromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  const QvGeMatrix t = a.transpose();
  EXPECT_TRUE(bitEqual(t, fromRows({1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16})));
  QvGeMatrix m = a;
  EXPECT_EQ(&m.transposeIt(), &m);
  EXPECT_TRUE(bitEqual(m, t));
  m.transposeIt();
  EXPECT_TRUE(bitEqual(m, a));
}

TEST(Matrix, InverseOfDiagonalAndTranslation) {
  EXPECT_TRUE(bitEqual(diag(2, 4, 8, 1).inverse(), diag(0.5, 0.25, 0.125, 1)));
  for (const QvMatrixForm form : kBothForms) {
    GlobalStateGuard guard(form);
    QvGeMatrix t;
    t.setTranslation(QvGeVector(5, 6, 7));
    const QvGeMatrix original = t;
    const QvGeMatrix inv = t.inverse();
    EXPECT_TRUE(bitEqual(t, original)) << "inverse() leaves the object alone";
    QvGeMatrix expected;
    expected.setTranslation(QvGeVector(-5, -6, -7));
    EXPECT_TRUE(matNear(inv, expected, 1e-15)) << form;
    EXPECT_EQ(&t.invert(), &t);
    EXPECT_TRUE(bitEqual(t, inv)) << "invert() replaces the object";
  }
}

TEST(Matrix, InverseOfZeroMatrixIsScaledIdentity) {
  QvGeMatrix zero = diag(0, 0, 0, 0);
  zero.invert();
  EXPECT_TRUE(bitEqual(zero, diag(1e10, 1e10, 1e10, 1e10)));
}

// Rows (1,1,0,0), (1,1,0,0), (0,0,1,0), (0,0,0,1). With the >= rule the last of the equal
// candidates wins: (3,3), then (2,2), then (1,1) - eliminating it leaves row 0 as
// (0,-1,0,0) - and finally the zero (0,0), replaced by 1e-10. That gives rows
// (1e10, -1e10) and (-1e10, 1e10 + 1). Taking the first candidate instead would start at
// (0,0) and put the 1e10 + 1 at (0,0).
TEST(Matrix, InversePivotTieGoesToLastCandidate) {
  QvGeMatrix m = fromRows({1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  m.invert();
  EXPECT_TRUE(
      bitEqual(m, fromRows({1e10, -1e10, 0, 0, -1e10, 1e10 + 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})))
      << testsupport::str(m);
}

// Every pivot is a tie and needs a row exchange that the final column exchanges undo.
TEST(Matrix, InverseOfScaledPermutationIsItsScaledTranspose) {
  for (const SignedPermutation& sp : allPermutations()) {
    const QvGeMatrix p = permutationMatrix(sp.p, 2.0);
    QvGeMatrix expected = p.transpose();
    for (unsigned int i = 0; i < 4; ++i) {
      for (unsigned int j = 0; j < 4; ++j) {
        expected(i, j) *= 0.25;
      }
    }
    EXPECT_TRUE(bitEqual(p.inverse(), expected)) << testsupport::str(p);
  }
}

// A NaN candidate never passes the >= test; a remainder of only NaNs must still get a
// pivot instead of reading an unset index.
TEST(Matrix, InverseOfNanMatrixCompletesWithNan) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  QvGeMatrix allNan;
  for (unsigned int k = 0; k < 16; ++k) {
    static_cast<double*>(allNan)[k] = nan;
  }
  allNan.invert();
  for (unsigned int k = 0; k < 16; ++k) {
    EXPECT_TRUE(std::isnan(static_cast<double*>(allNan)[k])) << k;
  }

  QvGeMatrix oneNan = diag(2, 2, 2, 2);
  oneNan(1, 2) = nan;
  oneNan.invert();
  EXPECT_TRUE(std::isnan(oneNan(1, 2)) || std::isnan(oneNan(1, 1)));
}

// For a well-conditioned A (entries in [-1, 1] plus 5 on the diagonal), A * A^-1 and
// A^-1 * A are the identity within 1e-14 per element, and inverting commutes with
// transposing (so the inverse is right in either form).
TEST(Matrix, InverseProperty) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 500; ++trial) {
    QvGeMatrix a = randomMatrix(rng, -1.0, 1.0);
    for (unsigned int k = 0; k < 4; ++k) {
      a(k, k) += 5.0;
    }
    const QvGeMatrix inv = a.inverse();
    ASSERT_TRUE(matNear(a * inv, QvGeMatrix::kIdentity, 1e-14)) << trial;
    ASSERT_TRUE(matNear(inv * a, QvGeMatrix::kIdentity, 1e-14)) << trial;
    ASSERT_TRUE(matNear(a.transpose().inverse(), inv.transpose(), 1e-15)) << trial;
  }
}

// isSingular looks at the axes of the current form (lengths and parallel pairs);
// isSingular4x4 at the full determinant. The table is built through setRotData, so each
// case means the same in both forms.
TEST(Matrix, SingularityTests) {
  struct Case {
    const char* name;
    QvGeVector x, y, z;
    double m33;
    bool singular;
    bool singular4x4;
  };
  const Case cases[] = {
      {"tiny uniform scale", {1e-5, 0, 0}, {0, 1e-5, 0}, {0, 0, 1e-5}, 1, false, true},
      {"two equal axes", {1, 2, 3}, {1, 2, 3}, {0, 0, 1}, 1, true, true},
      {"opposite axes", {1, 2, 3}, {-2, -4, -6}, {0, 0, 1}, 1, true, true},
      {"coplanar, pairwise independent", {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, 1, false, true},
      {"x of length 1e-11", {1e-11, 0, 0}, {0, 1, 0}, {0, 0, 1}, 1, false, false},
      {"x of length 5e-13", {5e-13, 0, 0}, {0, 1, 0}, {0, 0, 1}, 1, true, true},
      {"zero z axis", {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, 1, true, true},
      {"fourth row and column ignored", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0, false, true},
      {"rotation", {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, 1, false, false},
  };
  for (const QvMatrixForm form : kBothForms) {
    GlobalStateGuard guard(form);
    for (const Case& c : cases) {
      QvGeMatrix m;
      m.setRotData(c.x, 0).setRotData(c.y, 1).setRotData(c.z, 2);
      m(3, 3) = c.m33;
      EXPECT_EQ(m.isSingular(QvGeContext::gTol), c.singular) << c.name << " form " << form;
      EXPECT_EQ(m.isSingular4x4(QvGeContext::gTol), c.singular4x4) << c.name << " form " << form;
    }
  }
}

TEST(Matrix, CoplanarAxesHaveZeroDetButAreNotSingular) {
  QvGeMatrix m;
  m.setRotData(QvGeVector(1, 0, 0), 0).setRotData(QvGeVector(0, 1, 0), 1);
  m.setRotData(QvGeVector(1, 1, 0), 2);
  EXPECT_EQ(m.det(), 0.0);
  EXPECT_FALSE(m.isSingular(QvGeContext::gTol));
}

// Rows 0 and 1 are parallel, columns are pairwise independent: singular only when the
// rows are the axes.
TEST(Matrix, SingularityReadsAxesInCurrentForm) {
  const QvGeMatrix m = fromRows({1, 1, 1, 0, 2, 2, 2, 0, 1, 2, 3, 0, 0, 0, 0, 1});
  {
    GlobalStateGuard guard(kColumnVectors);
    EXPECT_FALSE(m.isSingular(QvGeContext::gTol));
  }
  {
    GlobalStateGuard guard(kRowVectors);
    EXPECT_TRUE(m.isSingular(QvGeContext::gTol));
  }
}

TEST(Matrix, EqualityUsesEqualPointPerElement) {
  const QvGeMatrix a = fromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  QvGeMatrix b = a;
  b(2, 3) += 1e-11;
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  b(2, 3) = a(2, 3) + 1e-9;
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a != b);

  // A difference exactly at the tolerance still counts as equal.
  QvGeTol half;
  half.setEqualPoint(0.5);
  QvGeMatrix c = a;
  c(0, 0) = 1.5;
  EXPECT_TRUE(a.isEqualTo(c, half));
  c(0, 0) = 1.5000001;
  EXPECT_FALSE(a.isEqualTo(c, half));

  // == reads the global tolerance.
  GlobalStateGuard guard;
  QvGeContext::gTol.setEqualPoint(1e-3);
  b(2, 3) = a(2, 3) + 1e-4;
  EXPECT_TRUE(a == b);
}

TEST(Matrix, NanElementIsNeverEqual) {
  QvGeMatrix a;
  a(1, 1) = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(a == QvGeMatrix::kIdentity);
  EXPECT_FALSE(a == a);
  EXPECT_TRUE(a != a);
}

TEST(Matrix, Determinants) {
  QvGeMatrix m;
  m(3, 3) = 5.0;
  EXPECT_EQ(m.det(), 1.0);
  EXPECT_EQ(m.det4x4(), 5.0);

  const QvGeMatrix block = fromRows({2, 1, 0, 9, 1, 3, 1, 9, 0, 1, 4, 9, 0, 0, 0, 1});
  EXPECT_EQ(block.det(), 18.0);
  EXPECT_EQ(block.transpose().det(), 18.0);
  EXPECT_EQ(block.det4x4(), 18.0);

  // Each permutation matrix has the sign of its permutation as determinant.
  for (const SignedPermutation& sp : allPermutations()) {
    EXPECT_EQ(permutationMatrix(sp.p, 1.0).det4x4(), sp.sign)
        << testsupport::str(permutationMatrix(sp.p, 1.0));
    EXPECT_EQ(permutationMatrix(sp.p, 2.0).det4x4(), 16.0 * sp.sign);
  }
}

TEST(Matrix, DeterminantIsMultiplicative) {
  std::mt19937 rng(99);
  for (int trial = 0; trial < 200; ++trial) {
    const QvGeMatrix a = randomMatrix(rng, -2.0, 2.0);
    const QvGeMatrix b = randomMatrix(rng, -2.0, 2.0);
    const double expected = a.det4x4() * b.det4x4();
    EXPECT_NEAR((a * b).det4x4(), expected, 1e-11 * (1.0 + std::fabs(expected))) << trial;
    EXPECT_NEAR(a.transpose().det4x4(), a.det4x4(), 1e-12) << trial;
  }
}

TEST(Matrix, NormIsLargestBlockElement) {
  for (const QvMatrixForm form : kBothForms) {
    GlobalStateGuard guard(form);
    QvGeMatrix t;
    t.setTranslation(QvGeVector(100, 0, 0));
    EXPECT_EQ(t.norm(), 1.0);
  }
  QvGeMatrix m = fromRows({0.5, 0, 0, 50, 0, 0, -7, 0, 3, 0, 0, 0, 80, 0, 0, 90});
  EXPECT_EQ(m.norm(), 7.0);
}

// scale() is the square root of the longest axis length, not the length.
TEST(Matrix, ScaleIsSquareRootOfLongestAxis) {
  for (const QvMatrixForm form : kBothForms) {
    GlobalStateGuard guard(form);
    EXPECT_EQ(QvGeMatrix().scale(), 1.0);
    EXPECT_EQ(diag(4, 4, 4, 1).scale(), 2.0);
    EXPECT_EQ(diag(1, 9, 4, 1).scale(), 3.0);
  }
  // Columns (3,0,0), (4,0,0), (0,0,0); rows (3,4,0), 0, 0.
  const QvGeMatrix m = fromRows({3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
  {
    GlobalStateGuard guard(kColumnVectors);
    EXPECT_EQ(m.scale(), 2.0);
  }
  {
    GlobalStateGuard guard(kRowVectors);
    EXPECT_EQ(m.scale(), std::sqrt(5.0));
  }
}

TEST(Matrix, UnaryMinusNegatesAllElements) {
  const QvGeMatrix a = fromRows({1, -2, 3, 4, 5, 6, -7, 8, 9, 10, 11, 12, 13, 14, 15, -16});
  const QvGeMatrix n = -a;
  for (unsigned int k = 0; k < 16; ++k) {
    EXPECT_EQ(static_cast<double*>(n)[k], -static_cast<double*>(a)[k]);
  }
  EXPECT_TRUE(bitEqual(-n, a));
}

TEST(Matrix, CoordSystemIsReadBackInTheSameForm) {
  for (const QvMatrixForm form : kBothForms) {
    GlobalStateGuard guard(form);
    SCOPED_TRACE(form == kColumnVectors ? "column form" : "row form");
    const QvGePoint origin(4, 5, 6);
    const QvGeVector x(1, 2, 3), y(-1, 0.5, 0), z(0, 0, 9);
    // Element (i, j) = 7.5 + i - 3j: values no frame has, to show that nothing of them stays.
    QvGeMatrix m = fromRows({7.5, 4.5, 1.5, -1.5, 8.5, 5.5, 2.5, -0.5,  //
                             9.5, 6.5, 3.5, 0.5, 10.5, 7.5, 4.5, 1.5});
    EXPECT_EQ(&m.setCoordSystem(origin, x, y, z), &m);
    QvGePoint o(0, 0, 0);
    o.w = 0.0;
    QvGeVector rx, ry, rz;
    m.getCoordSystem(o, rx, ry, rz);
    EXPECT_TRUE(pointNear(o, origin, 0.0));
    EXPECT_EQ(o.w, 1.0);
    EXPECT_TRUE(vecNear(rx, x, 0.0));
    EXPECT_TRUE(vecNear(ry, y, 0.0));
    EXPECT_TRUE(vecNear(rz, z, 0.0));
    // The rest is the identity: the frame's image of (1, 1, 1) is origin + x + y + z.
    QvGePoint image(1, 1, 1);
    image.transformBy(m);
    EXPECT_TRUE(pointNear(image, QvGePoint(4, 7.5, 18), 0.0));
    EXPECT_EQ(m(3, 3), 1.0);
    EXPECT_EQ(form == kColumnVectors ? m(3, 0) : m(0, 3), 0.0);
  }
}

TEST(Matrix, OrthogonalityTests) {
  const struct {
    const char* name;
    QvGeMatrix m;
    bool scaledOrtho;
    bool uniScaledOrtho;
  } cases[] = {
      {"identity", QvGeMatrix::kIdentity, true, true},
      {"diag(2, 3, 4)", diag(2, 3, 4, 1), true, false},
      {"rotation with translation",
       QvGeMatrix::rotation(1.1, QvGeVector(1, 2, 3), QvGePoint(4, 5, 6)), true, true},
      {"uniform scaling by 2", QvGeMatrix::scaling(2.0, QvGePoint(1, 1, 1)), true, false},
      {"zero matrix", diag(0, 0, 0, 0), true, false},  // zero axes count as perpendicular
      {"shear",
       QvGeMatrix::alignCoordSys(QvGePoint::kOrigin, QvGeVector(1, 0, 0), QvGeVector(0, 1, 0),
                                 QvGeVector(0, 0, 1), QvGePoint::kOrigin, QvGeVector(1, 0, 0),
                                 QvGeVector(1, 1, 0), QvGeVector(0, 0, 1)),
       false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.m.isScaledOrtho(QvGeTol()), c.scaledOrtho);
    EXPECT_EQ(c.m.isUniScaledOrtho(QvGeTol()), c.uniScaledOrtho);
  }
}

}  // namespace
