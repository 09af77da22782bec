// Products of a matrix with vectors and points: the free operators (form-independent)
// and setToProduct/transformBy (form-dependent).
#include <gtest/gtest.h>

#include <cmath>

#include "rezarizede/matrix.h"
#include "support/approx.h"
#include "support/global_state.h"
#include "support/test_values.h"

namespace {

using testsupport::GlobalStateGuard;
using testsupport::pointNear;
using testsupport::vecNear;

using testsupport::kBothForms;

QvGeMatrix withElement(unsigned int i, unsigned int j, double value) {
  QvGeMatrix m;
  m(i, j) = value;
  return m;
}

// A matrix with a non-symmetric block and a translation in both slot sets, so that any
// mix-up of rows and columns or of the translation shows.
QvGeMatrix sample() {
  QvGeMatrix m;
  const double rows[16] = {1, 2, 3, 10, 4, 5, 6, 20, 7, 8, 9, 30, 40, 50, 60, 1};
  for (unsigned int k = 0; k < 16; ++k) {
    static_cast<double*>(m)[k] = rows[k];
  }
  return m;
}

// The free operators ignore the global form: m * p is always the column product and
// p * m always the row product.
TEST(MatrixApply, FreePointProductsIgnoreTheForm) {
  for (const QvMatrixForm form : kBothForms) {
    GlobalStateGuard guard(form);
    const QvGePoint p(1, 2, 3);
    const QvGePoint a = withElement(0, 3, 5.0) * p;
    EXPECT_TRUE(pointNear(a, QvGePoint(6, 2, 3), 0.0)) << form;
    EXPECT_EQ(a.w, 1.0);
    const QvGePoint b = p * withElement(3, 0, 5.0);
    EXPECT_TRUE(pointNear(b, QvGePoint(6, 2, 3), 0.0)) << form;
    EXPECT_EQ(b.w, 1.0);
  }
}

// The fourth member is computed, and survives being stored in a new point.
TEST(MatrixApply, FreePointProductsComputeW) {
  // Column product: w = row 3 of m times (x, y, z, w).
  QvGePoint p(1, 2, 3);
  p[3] = 2.0;
  const QvGePoint c = withElement(3, 0, 4.0) * p;
  EXPECT_TRUE(pointNear(c, QvGePoint(1, 2, 3), 0.0));
  EXPECT_EQ(c.w, 4.0 * 1 + 2.0);

  // Row product: h = 1 / (x m(0,3) + y m(1,3) + z m(2,3) + m(3,3)) = 1/2 here, and the
  // fourth member is 1 * m(0,3) + h * m(3,3).
  const QvGePoint r = QvGePoint(1, 0, 0) * withElement(0, 3, 1.0);
  EXPECT_TRUE(pointNear(r, QvGePoint(1, 0, 0), 0.0));
  EXPECT_EQ(r.w, 1.5);

  // h scales the translation row: x = 2 * 1 + h * 6 with h = 1 / (2 * 1 + 1).
  QvGeMatrix m = withElement(0, 3, 1.0);
  m(3, 0) = 6.0;
  const QvGePoint s = QvGePoint(2, 0, 0) * m;
  EXPECT_DOUBLE_EQ(s.x, 4.0);

  // A zero denominator gives an infinite h, not a trap.
  QvGeMatrix z = withElement(3, 3, 0.0);
  z(3, 0) = 1.0;
  const QvGePoint inf = QvGePoint(1, 0, 0) * z;
  EXPECT_TRUE(std::isinf(inf.x));
}

TEST(MatrixApply, FreeVectorProductsUseOnlyTheBlock) {
  const QvGeMatrix m = sample();
  const QvGeVector v(1, -1, 2);
  for (const QvMatrixForm form : kBothForms) {
    GlobalStateGuard guard(form);
    EXPECT_TRUE(vecNear(m * v, QvGeVector(1 - 2 + 6, 4 - 5 + 12, 7 - 8 + 18), 0.0));
    EXPECT_TRUE(vecNear(v * m, QvGeVector(1 - 4 + 14, 2 - 5 + 16, 3 - 6 + 18), 0.0));
  }
}

// setToProduct reads the form: m * v in kColumnVectors, v * m otherwise; a vector is
// never translated; the argument may be the object itself.
TEST(MatrixApply, VectorSetToProductFollowsTheForm) {
  const QvGeMatrix m = sample();
  for (const QvMatrixForm form : kBothForms) {
    GlobalStateGuard guard(form);
    const QvGeVector v(1, -1, 2);
    const QvGeVector expected = form == kColumnVectors ? m * v : v * m;
    QvGeVector r;
    EXPECT_EQ(&r.setToProduct(m, v), &r);
    EXPECT_TRUE(vecNear(r, expected, 0.0)) << form;
    QvGeVector self = v;
    self.setToProduct(m, self);
    EXPECT_TRUE(vecNear(self, expected, 0.0)) << form;
    QvGeVector t = v;
    EXPECT_EQ(&t.transformBy(m), &t);
    EXPECT_TRUE(vecNear(t, expected, 0.0)) << form;
  }
}

TEST(MatrixApply, PointTransformByReadsTranslationOfTheForm) {
  {
    GlobalStateGuard guard(kColumnVectors);
    QvGePoint p(1, 2, 3);
    p.transformBy(withElement(0, 3, 5.0));
    EXPECT_TRUE(pointNear(p, QvGePoint(6, 2, 3), 0.0));
  }
  {
    GlobalStateGuard guard(kRowVectors);
    QvGePoint p(1, 2, 3);
    p.transformBy(withElement(0, 3, 5.0));
    EXPECT_TRUE(pointNear(p, QvGePoint(1, 2, 3), 0.0));
    p.transformBy(withElement(3, 0, 5.0));
    EXPECT_TRUE(pointNear(p, QvGePoint(6, 2, 3), 0.0));
  }
}

// setToProduct weights the translation by the argument's own w; transformBy always uses
// 1. Neither changes the object's w.
TEST(MatrixApply, PointProductsWeightTranslationByW) {
  struct Case {
    double w;
    QvGePoint expected;
  };
  const Case cases[] = {
      {0.0, QvGePoint(1, 2, 3)}, {1.0, QvGePoint(2, 4, 6)}, {2.0, QvGePoint(3, 6, 9)}};
  for (const QvMatrixForm form : kBothForms) {
    GlobalStateGuard guard(form);
    QvGeMatrix t;
    t.setTranslation(QvGeVector(1, 2, 3));
    for (const Case& c : cases) {
      QvGePoint p(1, 2, 3);
      p[3] = c.w;
      QvGePoint r;
      r[3] = 7.0;
      EXPECT_EQ(&r.setToProduct(t, p), &r);
      EXPECT_TRUE(pointNear(r, c.expected, 0.0)) << "form " << form << " w " << c.w;
      EXPECT_EQ(r.w, 7.0);

      // The argument may be the object itself. (Assigned, not copy-constructed: the copy
      // constructor resets w.)
      QvGePoint self;
      self = p;
      self.setToProduct(t, self);
      EXPECT_TRUE(pointNear(self, c.expected, 0.0));
      EXPECT_EQ(self.w, c.w);

      QvGePoint moved;
      moved = p;
      EXPECT_EQ(&moved.transformBy(t), &moved);
      EXPECT_TRUE(pointNear(moved, QvGePoint(2, 4, 6), 0.0));
      EXPECT_EQ(moved.w, c.w);
    }
  }
}

// The two forms apply a matrix and its transpose identically.
TEST(MatrixApply, TransposedMatrixInOtherFormGivesSameResult) {
  const QvGeMatrix m = sample();
  QvGePoint p(0.5, -1.5, 2.25);
  p[3] = 3.0;
  QvGePoint col;
  QvGePoint row;
  QvGeVector vcol;
  QvGeVector vrow;
  {
    GlobalStateGuard guard(kColumnVectors);
    col.setToProduct(m, p);
    vcol.setToProduct(m, p.asVector());
  }
  {
    GlobalStateGuard guard(kRowVectors);
    row.setToProduct(m.transpose(), p);
    vrow.setToProduct(m.transpose(), p.asVector());
  }
  EXPECT_TRUE(pointNear(col, row, 0.0));
  EXPECT_TRUE(vecNear(vcol, vrow, 0.0));
}

}  // namespace
