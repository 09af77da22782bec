/*
 * Tests the view record QvGeMatrixTransform, which holds a view rectangle, a second rectangle, a
 * view point and direction, a user value, a matrix form, a projection and a matrix. A fixture
 * builds records from fixed arguments, and each test reads the fields back to check defaults,
 * stored arguments, the copy of the second rectangle, and how copying and assignment treat
 * viewPoint.w.
 */
#include "rezarizede/view_transform.h"

#include <gtest/gtest.h>

#include "support/approx.h"
#include "support/global_state.h"

namespace {

bool sameRect(const tagRECT& a, const tagRECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Compares exactly with !=, so any rounding fails, and so does a NaN element. The failure message
// names the first element that differs.
testing::AssertionResult isIdentity(const QvGeMatrix& m) {
  for (unsigned i = 0; i < 4; ++i) {
    for (unsigned j = 0; j < 4; ++j) {
      if (m(i, j) != (i == j ? 1.0 : 0.0)) {
        return testing::AssertionFailure() << "element (" << i << ", " << j << ") is " << m(i, j);
      }
    }
  }
  return testing::AssertionSuccess();
}

class ViewTransform : public ::testing::Test {
 protected:
  // The weight 2.0 is set after construction so that copies show whether viewPoint.w is kept or
  // reset to 1.
  ViewTransform() : point(1.5, -2.0, 3.0) { point.w = 2.0; }

  // With a null second rectangle, the record copies rect into secondRect.
  QvGeMatrixTransform make(const tagRECT* second) const {
    return QvGeMatrixTransform(rect, point, QvGeVector(0, 0, -1), second, 42, kColumnVectors,
                               kProjectionUnspecified);
  }

  tagRECT rect{10, 20, 640, 480};
  QvGePoint point;
};

TEST_F(ViewTransform, DefaultRecordIgnoresTheGlobalForm) {
  // Runs under both global forms, because the default matrixForm must stay kRowVectors either way.
  for (QvMatrixForm global : {kColumnVectors, kRowVectors}) {
    testsupport::GlobalStateGuard guard(global);
    const QvGeMatrixTransform t;
    EXPECT_EQ(t.matrixForm, kRowVectors);
    EXPECT_EQ(t.projection, 1);
    EXPECT_TRUE(isIdentity(t.matrix));
    EXPECT_TRUE(testsupport::pointNear(t.viewPoint, QvGePoint(0, 0, 0), 0.0));
    EXPECT_EQ(t.viewPoint.w, 1.0);
    EXPECT_TRUE(testsupport::vecNear(t.viewDirection, QvGeVector(0, 0, 0), 0.0));
  }
}

TEST_F(ViewTransform, ConstructorStoresItsArgumentsAndAnIdentityMatrix) {
  const QvGeMatrixTransform t = make(nullptr);
  EXPECT_TRUE(sameRect(t.viewRect, rect));
  EXPECT_TRUE(sameRect(t.secondRect, rect));  // no second rectangle: a copy of the first
  EXPECT_EQ(t.userValue, 42);
  EXPECT_EQ(t.matrixForm, kColumnVectors);
  EXPECT_EQ(t.projection, kProjectionUnspecified);
  EXPECT_TRUE(isIdentity(t.matrix));
  EXPECT_TRUE(testsupport::pointNear(t.viewPoint, point, 0.0));
  EXPECT_EQ(t.viewPoint.w, 2.0);
  EXPECT_TRUE(testsupport::vecNear(t.viewDirection, QvGeVector(0, 0, -1), 0.0));
}

TEST_F(ViewTransform, SecondRectangleIsCopied) {
  tagRECT second{1, 2, 3, 4};
  const QvGeMatrixTransform t = make(&second);
  // Changing the local rectangle after construction shows that the record holds its own copy.
  second.left = 99;
  EXPECT_TRUE(sameRect(t.secondRect, tagRECT{1, 2, 3, 4}));
  EXPECT_TRUE(sameRect(t.viewRect, rect));
}

// Copy construction and assignment differ only in viewPoint's fourth component.
TEST_F(ViewTransform, CopyResetsTheViewPointWeightAndAssignmentKeepsIt) {
  tagRECT second{1, 2, 3, 4};
  QvGeMatrixTransform source = make(&second);
  // A non-identity element shows that the matrix itself is carried over.
  source.matrix(0, 3) = 7.0;
  const QvGeMatrixTransform copied(source);
  QvGeMatrixTransform assigned;
  assigned = source;
  EXPECT_EQ(copied.viewPoint.w, 1.0);
  EXPECT_EQ(assigned.viewPoint.w, 2.0);
  // The cast gives both pointers one type, as initializer_list deduction needs.
  for (const QvGeMatrixTransform* t :
       {&copied, static_cast<const QvGeMatrixTransform*>(&assigned)}) {
    EXPECT_TRUE(sameRect(t->viewRect, rect));
    EXPECT_TRUE(sameRect(t->secondRect, second));
    EXPECT_EQ(t->userValue, 42);
    EXPECT_EQ(t->matrix(0, 3), 7.0);
    EXPECT_EQ(t->matrixForm, kColumnVectors);
    EXPECT_EQ(t->projection, kProjectionUnspecified);
    EXPECT_TRUE(testsupport::pointNear(t->viewPoint, point, 0.0));
    EXPECT_TRUE(testsupport::vecNear(t->viewDirection, QvGeVector(0, 0, -1), 0.0));
  }
}

}  // namespace
