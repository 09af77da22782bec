/// @file
/// QvGeLine: infinite straight line through two stored positions.
#ifndef REZARIZEDE_LINE_H
#define REZARIZEDE_LINE_H

#include <cmath>
#include <cstddef>
#include <type_traits>

#include "rezarizede/context.h"
#include "rezarizede/export.h"
#include "rezarizede/point.h"
#include "rezarizede/vector.h"

/// An infinite straight line through two stored positions.
///
/// Six doubles: the base point and the second point, each a bare x, y, z triple (no w).
/// The direction is (second - base); it is never normalised or checked, and the two
/// points may coincide. The line has no orientation beyond the order of its points.
class REZARIZEDE_API QvGeLine {
 public:
  /// Both points at (0, 0, 0). (A line is meant to be assigned or set before use; the
  /// zeroes only keep an unset line from holding garbage.)
  constexpr QvGeLine() noexcept : base_(), second_() {}
  /// Base = p, second = p + 100 v (per component): the stored direction is 100 v.
  constexpr QvGeLine(const QvGePoint& p, const QvGeVector& v) noexcept
      : base_(p.x, p.y, p.z),
        second_(p.x + kVectorFactor * v.x, p.y + kVectorFactor * v.y, p.z + kVectorFactor * v.z) {}
  /// Base = p1, second = p2; no check that they differ.
  constexpr QvGeLine(const QvGePoint& p1, const QvGePoint& p2) noexcept
      : base_(p1.x, p1.y, p1.z), second_(p2.x, p2.y, p2.z) {}
  ///@{
  /// Copies both points.
  constexpr QvGeLine(const QvGeLine&) noexcept = default;
  QvGeLine& operator=(const QvGeLine&) noexcept = default;
  ///@}

  /// Same result as the (point, vector) constructor.
  QvGeLine& set(const QvGePoint& p, const QvGeVector& v) noexcept;
  /// Same result as the (point, point) constructor.
  QvGeLine& set(const QvGePoint& p1, const QvGePoint& p2) noexcept;

  ///@{
  /// The stored positions as points (w = 1).
  QvGePoint basePoint() const noexcept { return QvGePoint(base_.x, base_.y, base_.z); }
  QvGePoint secondPoint() const noexcept { return QvGePoint(second_.x, second_.y, second_.z); }
  ///@}

  ///@{
  /// Unit direction (second - base) / |second - base|. No guard: coincident points give
  /// non-finite components (0/0).
  QvGeVector getVector() const noexcept;
  QvGeVector getNormDirectionVector() const noexcept;
  ///@}

  /// True when p lies on the line under QvGeContext::gTol: within equalPoint of either
  /// stored point, or else (p - base).isParallelTo(p - second). A degenerate line (its
  /// points closer than equalPoint) holds only the points within equalPoint of them.
  bool onLine(const QvGePoint& p) const noexcept;

  /// The X axis: base (0, 0, 0), second (100, 0, 0).
  static const QvGeLine kXAxis;
  /// NOT the Y axis: the line through (0, 1, 0) parallel to X, built from the point
  /// (0, 1, 0) and the vector (1, 0, 0): base (0, 1, 0), second (100, 1, 0).
  /// For the Y axis itself use QvGeLine(QvGePoint::kOrigin, QvGeVector::kYAxis).
  static const QvGeLine kYAxis;
  /// NOT the Z axis: the line through (0, 0, 1) parallel to X, built from the point
  /// (0, 0, 1) and the vector (1, 0, 0): base (0, 0, 1), second (100, 0, 1).
  /// For the Z axis itself use QvGeLine(QvGePoint::kOrigin, QvGeVector::kZAxis).
  static const QvGeLine kZAxis;

 private:
  // Length factor of the (point, vector) rule; getVector normalises it away.
  static constexpr double kVectorFactor = 100.0;

  QvGeVector base_;
  QvGeVector second_;
};

static_assert(std::is_standard_layout<QvGeLine>::value, "QvGeLine is a plain record");
static_assert(sizeof(QvGeLine) == 6 * sizeof(double), "QvGeLine is six doubles");

inline QvGeLine& QvGeLine::set(const QvGePoint& p, const QvGeVector& v) noexcept {
  *this = QvGeLine(p, v);
  return *this;
}

inline QvGeLine& QvGeLine::set(const QvGePoint& p1, const QvGePoint& p2) noexcept {
  *this = QvGeLine(p1, p2);
  return *this;
}

inline QvGeVector QvGeLine::getVector() const noexcept {
  const QvGeVector d = second_ - base_;
  const double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  return QvGeVector(d.x / len, d.y / len, d.z / len);
}

inline QvGeVector QvGeLine::getNormDirectionVector() const noexcept { return getVector(); }

inline bool QvGeLine::onLine(const QvGePoint& p) const noexcept {
  const QvGeTol& tol = QvGeContext::gTol;
  const QvGeVector a(p.x - base_.x, p.y - base_.y, p.z - base_.z);
  const QvGeVector b(p.x - second_.x, p.y - second_.y, p.z - second_.z);
  // The parallel test rejects vectors shorter than equalPoint, which would leave the
  // defining points themselves off their own line: they are answered first.
  if (a.length() < tol.equalPoint() || b.length() < tol.equalPoint()) {
    return true;
  }
  // With coincident points a and b are the same vector, parallel for every p.
  if ((second_ - base_).length() < tol.equalPoint()) {
    return false;
  }
  return a.isParallelTo(b, tol);
}

#endif  // REZARIZEDE_LINE_H
