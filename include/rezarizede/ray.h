/// @file
/// QvGeRay: a start point and a direction, with a ray-triangle intersection test.
#ifndef REZARIZEDE_RAY_H
#define REZARIZEDE_RAY_H

#include <cstddef>
#include <type_traits>

#include "rezarizede/context.h"
#include "rezarizede/export.h"
#include "rezarizede/point.h"
#include "rezarizede/vector.h"

/// A half-line: a start point and a direction, with a ray-triangle intersection test.
class REZARIZEDE_API QvGeRay {
 public:
  /// Start point, kept whole: every constructor and set() copy its fourth component too.
  QvGePoint origin;
  /// Direction as given: not normalised, may be zero.
  QvGeVector direction;

  /// Starts at the origin (w = 1) and points along +Z.
  constexpr QvGeRay() noexcept : origin(0.0, 0.0, 0.0), direction(0.0, 0.0, 1.0) {}
  /// Copies origin (w included) and direction.
  QvGeRay(const QvGeRay& r) noexcept;
  /// Assigns origin (w included) and direction.
  QvGeRay& operator=(const QvGeRay& r) noexcept = default;
  /// origin = p (w included), direction = v.
  QvGeRay(const QvGePoint& p, const QvGeVector& v) noexcept;
  /// origin = p1 (w included), direction = p2 - p1.
  QvGeRay(const QvGePoint& p1, const QvGePoint& p2) noexcept;
  ///@{
  /// The fields of the matching constructor; returns *this.
  QvGeRay& set(const QvGePoint& p, const QvGeVector& v) noexcept;
  QvGeRay& set(const QvGePoint& p1, const QvGePoint& p2) noexcept;
  ///@}

  /// Two-sided Moller-Trumbore test of the ray's whole line against the triangle p0 p1 p2.
  /// With E1 = p1 - p0, E2 = p2 - p0, P = D x E2, det = E1 . P (sign folded into T = +-(O -
  /// p0)), u = T . P, Q = T x E1, v = D . Q: a hit needs det >= tol.parallelVector(),
  /// 0 <= u <= det and 0 <= v, u + v <= det, so edges and vertices count, either winding
  /// hits and crossings behind the origin count. det is not normalised: it scales with
  /// |D| |E1| |E2|, so a tiny triangle or a short direction is rejected as parallel.
  /// On a hit, hit = O + t D with t = (E2 . Q) (1 / det), the reciprocal taken once, and
  /// w = 1; otherwise hit is untouched.
  /// NaN input gives false.
  /// @param p0, p1, p2 The triangle's corners, in either winding.
  /// @param hit Receives the intersection point on a hit; untouched otherwise.
  /// @param tol Only parallelVector() is used: the least determinant of a hit.
  /// @return Whether the line of the ray meets the triangle.
  bool getTriangleIntersection(const QvGePoint& p0, const QvGePoint& p1, const QvGePoint& p2,
                               QvGePoint& hit, const QvGeTol& tol) noexcept;
};

static_assert(std::is_standard_layout<QvGeRay>::value, "QvGeRay is a plain record");
static_assert(sizeof(QvGeRay) == 7 * sizeof(double), "QvGeRay: a point and a vector");
static_assert(offsetof(QvGeRay, direction) == sizeof(QvGePoint), "origin, then direction");

// QvGePoint's own copy constructor resets w, so the origin is assigned instead.
inline QvGeRay::QvGeRay(const QvGeRay& r) noexcept : direction(r.direction) { origin = r.origin; }

inline QvGeRay::QvGeRay(const QvGePoint& p, const QvGeVector& v) noexcept : direction(v) {
  origin = p;
}

inline QvGeRay::QvGeRay(const QvGePoint& p1, const QvGePoint& p2) noexcept : direction(p2 - p1) {
  origin = p1;
}

inline QvGeRay& QvGeRay::set(const QvGePoint& p, const QvGeVector& v) noexcept {
  origin = p;
  direction = v;
  return *this;
}

inline QvGeRay& QvGeRay::set(const QvGePoint& p1, const QvGePoint& p2) noexcept {
  direction = p2 - p1;
  origin = p1;
  return *this;
}

inline bool QvGeRay::getTriangleIntersection(const QvGePoint& p0, const QvGePoint& p1,
                                             const QvGePoint& p2, QvGePoint& hit,
                                             const QvGeTol& tol) noexcept {
  const QvGeVector e1 = p1 - p0;
  const QvGeVector e2 = p2 - p0;
  const QvGeVector p = direction.crossProduct(e2);
  double det = e1.dotProduct(p);
  // Folding the sign of det into T makes both windings of the triangle hit.
  QvGeVector t;
  if (det > 0.0) {
    t = origin - p0;
  } else {
    t = p0 - origin;
    det = -det;
  }
  // The tests are written negated so that NaN fails them; a determinant equal to the
  // threshold goes on.
  if (!(det >= tol.parallelVector())) {
    return false;
  }
  const double u = t.dotProduct(p);
  if (!(u >= 0.0) || u > det) {
    return false;
  }
  const QvGeVector q = t.crossProduct(e1);
  const double v = direction.dotProduct(q);
  if (!(v >= 0.0) || u + v > det) {
    return false;
  }
  const double invDet = 1.0 / det;
  const double s = e2.dotProduct(q) * invDet;
  hit.x = origin.x + s * direction.x;
  hit.y = origin.y + s * direction.y;
  hit.z = origin.z + s * direction.z;
  hit.w = 1.0;
  return true;
}

#endif  // REZARIZEDE_RAY_H
