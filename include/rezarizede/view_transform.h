/// @file
/// QvGeMatrixTransform: a plain record of the values of a view onto a device.
#ifndef REZARIZEDE_VIEW_TRANSFORM_H
#define REZARIZEDE_VIEW_TRANSFORM_H

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "rezarizede/context.h"
#include "rezarizede/export.h"
#include "rezarizede/matrix.h"
#include "rezarizede/point.h"
#include "rezarizede/vector.h"

// The device rectangle is the platform's RECT where there is one, and a record of the same
// layout elsewhere.
#if defined(_WIN32)
#include <windef.h>
#else
/// The device rectangle: the platform's RECT on Windows (from <windef.h>), this record of
/// the same layout elsewhere.
struct tagRECT {
  std::int32_t left;    ///< left edge
  std::int32_t top;     ///< top edge
  std::int32_t right;   ///< right edge
  std::int32_t bottom;  ///< bottom edge
};
#endif

static_assert(sizeof(tagRECT) == 16 && offsetof(tagRECT, top) == 4 &&
                  offsetof(tagRECT, right) == 8 && offsetof(tagRECT, bottom) == 12,
              "tagRECT: left, top, right, bottom as 32-bit integers");

/// Kind of projection of a view. The library stores and copies it but never interprets it;
/// hosts may store values of their own.
enum QvViewProjection : std::int32_t {
  kProjectionUnspecified = 0,  ///< no projection kind given
  kProjectionDefault = 1       ///< what a default-constructed record holds
};

/// The library only builds, copies and assigns this record; it computes nothing from the
/// stored values, and matrix stays the identity until the caller writes to it.
class REZARIZEDE_API QvGeMatrixTransform {
 public:
  tagRECT viewRect;             ///< the device rectangle
  tagRECT secondRect;           ///< a second rectangle; viewRect when none was given
  std::int32_t userValue;       ///< the caller's integer; no meaning to the library
  QvGeMatrix matrix;            ///< the identity after construction
  QvMatrixForm matrixForm;      ///< the form given, independent of QvGeContext::gMatrixForm
  QvViewProjection projection;  ///< the projection kind given
  QvGePoint viewPoint;          ///< the point given, w included (see the copy constructor)
  QvGeVector viewDirection;     ///< the direction given

  /// Rectangles and userValue 0, identity matrix, viewPoint (0, 0, 0) with w = 1,
  /// viewDirection (0, 0, 0), matrixForm kRowVectors and projection 1, whatever the global
  /// form is.
  QvGeMatrixTransform() noexcept;
  /// viewRect = rect, viewPoint = point (w included), viewDirection = dir, secondRect =
  /// *rect2 or rect when rect2 is null, userValue = value, matrixForm = form, projection =
  /// proj; matrix is the identity.
  QvGeMatrixTransform(const tagRECT& rect, const QvGePoint& point, const QvGeVector& dir,
                      const tagRECT* rect2, const int& value, const QvMatrixForm& form,
                      const QvViewProjection& proj) noexcept;
  /// Member-wise copy; viewPoint is copy-constructed as a QvGePoint, so its w becomes 1.
  QvGeMatrixTransform(const QvGeMatrixTransform& other) noexcept = default;
  /// Member-wise assignment; viewPoint keeps the source's w.
  QvGeMatrixTransform& operator=(const QvGeMatrixTransform& other) noexcept = default;
};

static_assert(std::is_standard_layout<QvGeMatrixTransform>::value,
              "QvGeMatrixTransform is a plain record");
static_assert(offsetof(QvGeMatrixTransform, secondRect) == 16 &&
                  offsetof(QvGeMatrixTransform, userValue) == 32 &&
                  offsetof(QvGeMatrixTransform, matrix) == 40 &&
                  offsetof(QvGeMatrixTransform, matrixForm) == 168 &&
                  offsetof(QvGeMatrixTransform, projection) == 172 &&
                  offsetof(QvGeMatrixTransform, viewPoint) == 176 &&
                  offsetof(QvGeMatrixTransform, viewDirection) == 208 &&
                  sizeof(QvGeMatrixTransform) == 232,
              "QvGeMatrixTransform: fields in record order");

#endif  // REZARIZEDE_VIEW_TRANSFORM_H
