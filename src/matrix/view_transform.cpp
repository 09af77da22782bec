// Construction of the view transform record.
#include "rezarizede/view_transform.h"

// The rectangles and the integer get zeros rather than whatever the memory held, so that
// copying a default record never reads indeterminate values.
QvGeMatrixTransform::QvGeMatrixTransform() noexcept
    : viewRect{0, 0, 0, 0},
      secondRect{0, 0, 0, 0},
      userValue(0),
      matrix(QvGeMatrix::kIdentity),
      matrixForm(kRowVectors),
      projection(kProjectionDefault),
      viewPoint(0.0, 0.0, 0.0),
      viewDirection(0.0, 0.0, 0.0) {}

QvGeMatrixTransform::QvGeMatrixTransform(const tagRECT& rect, const QvGePoint& point,
                                         const QvGeVector& dir, const tagRECT* rect2,
                                         const int& value, const QvMatrixForm& form,
                                         const QvViewProjection& proj) noexcept
    : QvGeMatrixTransform() {
  viewRect = rect;
  viewPoint = point;  // assignment keeps the fourth component
  viewDirection = dir;
  secondRect = rect2 != nullptr ? *rect2 : rect;
  userValue = value;
  matrixForm = form;
  projection = proj;
}
