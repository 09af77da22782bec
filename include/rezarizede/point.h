/// @file
/// QvGePoint: 3D position with a homogeneous fourth component w.
#ifndef REZARIZEDE_POINT_H
#define REZARIZEDE_POINT_H

#include <cmath>
#include <cstddef>
#include <type_traits>

#include "rezarizede/context.h"
#include "rezarizede/export.h"
#include "rezarizede/vector.h"

class QvGeMatrix;
class QvGePlane;
class QvGeLine;

/// A position in 3D: x, y, z and a homogeneous fourth component w, contiguous and in that
/// order.
///
/// w is 1.0 after every constructor (the copy constructor included: it does not copy w),
/// is copied by operator=, and is 1.0 in every point returned by value, except the free
/// products of a matrix and a point, which compute it. No operation divides by w, and w
/// takes no part in distances or tests.
class REZARIZEDE_API QvGePoint {
 public:
  double x;  ///< x coordinate
  double y;  ///< y coordinate
  double z;  ///< z coordinate
  double w;  ///< homogeneous component (see the class description)

  /// (0, 0, 0), w = 1.
  constexpr QvGePoint() noexcept : x(0.0), y(0.0), z(0.0), w(1.0) {}
  /// (x_, y_, z_), w = 1.
  constexpr QvGePoint(double x_, double y_, double z_) noexcept : x(x_), y(y_), z(z_), w(1.0) {}
  /// (v[0], v[1], v[2]), w = 1.
  explicit QvGePoint(const double* v) noexcept : x(v[0]), y(v[1]), z(v[2]), w(1.0) {}
  /// Copies x, y, z; w = 1.
  constexpr QvGePoint(const QvGePoint& p) noexcept : x(p.x), y(p.y), z(p.z), w(1.0) {}
  /// Copies all four members, w included.
  QvGePoint& operator=(const QvGePoint& p) noexcept = default;

  /// Sets x, y, z; w unchanged.
  QvGePoint& set(double x_, double y_, double z_) noexcept;
  ///@{
  /// The coordinate x, y or z.
  double getX() const noexcept { return x; }
  double getY() const noexcept { return y; }
  double getZ() const noexcept { return z; }
  ///@}
  ///@{
  /// Sets the coordinate x, y or z.
  void SetX(double v) noexcept { x = v; }
  void SetY(double v) noexcept { y = v; }
  void SetZ(double v) noexcept { z = v; }
  ///@}
  ///@{
  /// Member i (0 = x, 1 = y, 2 = z, 3 = w); no range check.
  double& operator[](int i) noexcept { return (&x)[i]; }
  double operator[](int i) const noexcept { return (&x)[i]; }
  ///@}
  /// Address of x; x, y, z, w are contiguous.
  operator double*() const noexcept { return const_cast<double*>(&x); }
  /// (x, y, z) as a vector.
  QvGeVector asVector() const noexcept { return QvGeVector(x, y, z); }

  ///@{
  /// New points (w = 1): translated by v or -v, negated, scaled by s about the origin.
  QvGePoint operator+(const QvGeVector& v) const noexcept;
  QvGePoint operator-(const QvGeVector& v) const noexcept;
  QvGePoint operator-() const noexcept;
  QvGePoint operator*(double s) const noexcept;
  ///@}
  /// Three divisions; s = 0 gives IEEE infinities/NaN.
  QvGePoint operator/(double s) const noexcept;
  /// The vector from p to this point.
  QvGeVector operator-(const QvGePoint& p) const noexcept;

  /// In place on x, y, z; w unchanged.
  QvGePoint& operator+=(const QvGeVector& v) noexcept;
  /// Adds p.x, p.y, p.z (p's w ignored).
  QvGePoint& Offset(const QvGePoint& p) noexcept;
  ///@{
  /// In place on x, y, z (three divisions for /=); w unchanged.
  QvGePoint& operator-=(const QvGeVector& v) noexcept;
  QvGePoint& operator*=(double s) noexcept;
  QvGePoint& operator/=(double s) noexcept;
  QvGePoint& negate() noexcept;
  ///@}
  /// x, y, z = p + v; w unchanged.
  QvGePoint& setToSum(const QvGePoint& p, const QvGeVector& v) noexcept;
  /// Each coordinate k becomes (k - base.k) * f + base.k.
  QvGePoint& scaleBy(double f, const QvGePoint& base) noexcept;
  /// scaleBy(f, base) with the arguments in the other order.
  QvGePoint& Stretch(const QvGePoint& base, double f) noexcept;

  ///@{
  /// Euclidean distance (x, y, z only).
  double distanceTo(const QvGePoint& p) const noexcept;
  double Distance(const QvGePoint& p) const noexcept;
  ///@}
  /// distanceTo(p) < tol.equalPoint().
  bool isEqualTo(const QvGePoint& p, const QvGeTol& tol) const noexcept;
  ///@{
  /// distanceTo(p) < QvGeContext::gTol.equalPoint(), and its negation.
  bool operator==(const QvGePoint& p) const noexcept;
  bool operator!=(const QvGePoint& p) const noexcept;
  ///@}
  ///@{
  /// Every |coordinate difference| < tol.equalPoint() squared (used as a distance).
  bool HitTest(const QvGePoint& p, const QvGeTol& tol) const noexcept;
  bool Similar(const QvGePoint& p, const QvGeTol& tol) const noexcept;
  ///@}
  /// Inside the closed box spanned by a and b (in any order); no tolerance; NaN -> false.
  bool Contain(const QvGePoint& a, const QvGePoint& b) const noexcept;

  // --- Transforms and projections ---------------------------------------------------
  // setToProduct and transformBy are inline, defined with the matrix products in
  // rezarizede/detail/matrix_inline.h (include rezarizede/matrix.h to use them); the
  // others are defined in src/transforms/point_transforms.cpp.
  /// With q = (p.x, p.y, p.z, p.w): m*q when gMatrixForm is 0, q*m otherwise; x, y, z of
  /// the result replace this point's, w unchanged.
  QvGePoint& setToProduct(const QvGeMatrix& m, const QvGePoint& p) noexcept;
  /// As setToProduct(m, *this) with q = (x, y, z, 1): the point's own w is not used.
  QvGePoint& transformBy(const QvGeMatrix& m) noexcept;
  /// Rotation by angle about the line through center with direction axis (always through
  /// the quaternion; a zero axis leaves the point where it is).
  QvGePoint& rotateBy(double angle, const QvGeVector& axis, const QvGePoint& center) noexcept;
  /// rotateBy(angle, axis.asVector(), center).
  QvGePoint& Rotate(const QvGePoint& axis, double angle, const QvGePoint& center) noexcept;
  /// Reflection in the plane: p' = p - 2 ((p - o) . n / |n|^2) n. A plane with
  /// |U x V| < tol.equalPoint() mirrors in z = 0 instead.
  QvGePoint& mirror(const QvGePlane& plane, const QvGeTol& tol) noexcept;
  /// Half-turn about the line ab: p' = 2f - p with f the foot of p on ab, or the midpoint
  /// of a and b when they are closer than tol.equalPoint().
  QvGePoint& Mirror(const QvGePoint& a, const QvGePoint& b, const QvGeTol& tol) noexcept;
  /// Intersection of the line through this point along dir with the plane (no guard).
  QvGePoint project(const QvGePlane& plane, const QvGeVector& dir) const noexcept;
  /// Foot of the perpendicular on the plane (no guard for a degenerate plane).
  QvGePoint orthoProject(const QvGePlane& plane) const noexcept;
  /// Foot of the perpendicular on the line (non-finite when its two points coincide).
  QvGePoint projectOnLine(const QvGeLine& line) const noexcept;

  static const QvGePoint kOrigin;  ///< (0, 0, 0), w = 1

 private:
  // The free products of a matrix and a point (matrix.h) are the only results that carry
  // a computed w. They construct it in place, so that no copy (which resets w) can drop it.
  friend QvGePoint operator*(const QvGeMatrix& m, const QvGePoint& p) noexcept;
  friend QvGePoint operator*(const QvGePoint& p, const QvGeMatrix& m) noexcept;
  constexpr QvGePoint(double x_, double y_, double z_, double w_) noexcept
      : x(x_), y(y_), z(z_), w(w_) {}
};

static_assert(std::is_standard_layout<QvGePoint>::value, "QvGePoint is a plain record");
static_assert(sizeof(QvGePoint) == 4 * sizeof(double), "QvGePoint is four doubles");
static_assert(offsetof(QvGePoint, w) == 3 * sizeof(double), "x, y, z, w are contiguous");

inline QvGePoint& QvGePoint::set(double x_, double y_, double z_) noexcept {
  x = x_;
  y = y_;
  z = z_;
  return *this;
}

inline QvGePoint QvGePoint::operator+(const QvGeVector& v) const noexcept {
  return QvGePoint(x + v.x, y + v.y, z + v.z);
}

inline QvGePoint QvGePoint::operator-(const QvGeVector& v) const noexcept {
  return QvGePoint(x - v.x, y - v.y, z - v.z);
}

inline QvGePoint QvGePoint::operator-() const noexcept { return QvGePoint(-x, -y, -z); }

inline QvGePoint QvGePoint::operator*(double s) const noexcept {
  return QvGePoint(x * s, y * s, z * s);
}

inline QvGePoint QvGePoint::operator/(double s) const noexcept {
  return QvGePoint(x / s, y / s, z / s);
}

inline QvGeVector QvGePoint::operator-(const QvGePoint& p) const noexcept {
  return QvGeVector(x - p.x, y - p.y, z - p.z);
}

inline QvGePoint& QvGePoint::operator+=(const QvGeVector& v) noexcept {
  x += v.x;
  y += v.y;
  z += v.z;
  return *this;
}

inline QvGePoint& QvGePoint::Offset(const QvGePoint& p) noexcept {
  x += p.x;
  y += p.y;
  z += p.z;
  return *this;
}

inline QvGePoint& QvGePoint::operator-=(const QvGeVector& v) noexcept {
  x -= v.x;
  y -= v.y;
  z -= v.z;
  return *this;
}

inline QvGePoint& QvGePoint::operator*=(double s) noexcept {
  x *= s;
  y *= s;
  z *= s;
  return *this;
}

inline QvGePoint& QvGePoint::operator/=(double s) noexcept {
  x /= s;
  y /= s;
  z /= s;
  return *this;
}

inline QvGePoint& QvGePoint::negate() noexcept {
  x = -x;
  y = -y;
  z = -z;
  return *this;
}

inline QvGePoint& QvGePoint::setToSum(const QvGePoint& p, const QvGeVector& v) noexcept {
  return set(p.x + v.x, p.y + v.y, p.z + v.z);
}

inline QvGePoint& QvGePoint::scaleBy(double f, const QvGePoint& base) noexcept {
  x = (x - base.x) * f + base.x;
  y = (y - base.y) * f + base.y;
  z = (z - base.z) * f + base.z;
  return *this;
}

inline QvGePoint& QvGePoint::Stretch(const QvGePoint& base, double f) noexcept {
  return scaleBy(f, base);
}

inline double QvGePoint::distanceTo(const QvGePoint& p) const noexcept {
  const double dx = x - p.x;
  const double dy = y - p.y;
  const double dz = z - p.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

inline double QvGePoint::Distance(const QvGePoint& p) const noexcept { return distanceTo(p); }

inline bool QvGePoint::isEqualTo(const QvGePoint& p, const QvGeTol& tol) const noexcept {
  return distanceTo(p) < tol.equalPoint();
}

inline bool QvGePoint::operator==(const QvGePoint& p) const noexcept {
  return distanceTo(p) < QvGeContext::gTol.equalPoint();
}

inline bool QvGePoint::operator!=(const QvGePoint& p) const noexcept { return !(*this == p); }

inline bool QvGePoint::HitTest(const QvGePoint& p, const QvGeTol& tol) const noexcept {
  const double e = tol.equalPoint() * tol.equalPoint();
  return std::fabs(x - p.x) < e && std::fabs(y - p.y) < e && std::fabs(z - p.z) < e;
}

inline bool QvGePoint::Similar(const QvGePoint& p, const QvGeTol& tol) const noexcept {
  return HitTest(p, tol);
}

inline bool QvGePoint::Contain(const QvGePoint& a, const QvGePoint& b) const noexcept {
  for (int k = 0; k < 3; ++k) {
    const double ak = a[k];
    const double bk = b[k];
    const double lo = ak < bk ? ak : bk;
    const double hi = ak < bk ? bk : ak;
    const double pk = (*this)[k];
    // Written as negated comparisons so that a NaN coordinate fails.
    if (!(lo <= pk) || !(hi >= pk)) {
      return false;
    }
  }
  return true;
}

#endif  // REZARIZEDE_POINT_H
