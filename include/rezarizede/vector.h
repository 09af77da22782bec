/// @file
/// QvGeVector: 3D direction/displacement of three doubles.
#ifndef REZARIZEDE_VECTOR_H
#define REZARIZEDE_VECTOR_H

#include <cmath>
#include <cstddef>
#include <type_traits>

#include "rezarizede/context.h"
#include "rezarizede/detail/double2.h"
#include "rezarizede/export.h"

class QvGeMatrix;

/// A direction or displacement in 3D: three doubles x, y, z, contiguous and in that
/// order. Approximate comparisons take a QvGeTol; those without one use
/// QvGeContext::gTol.
class REZARIZEDE_API QvGeVector {
 public:
  double x;  ///< x component
  double y;  ///< y component
  double z;  ///< z component

  /// (0, 0, 0).
  constexpr QvGeVector() noexcept : x(0.0), y(0.0), z(0.0) {}
  /// (x_, y_, z_).
  constexpr QvGeVector(double x_, double y_, double z_) noexcept : x(x_), y(y_), z(z_) {}
  /// Copies v[0], v[1], v[2].
  explicit QvGeVector(const double* v) noexcept : x(v[0]), y(v[1]), z(v[2]) {}
  ///@{
  /// Copies x, y, z.
  constexpr QvGeVector(const QvGeVector&) noexcept = default;
  QvGeVector& operator=(const QvGeVector&) noexcept = default;
  ///@}

  /// Sets x, y, z; returns *this.
  QvGeVector& set(double x_, double y_, double z_) noexcept;
  ///@{
  /// Component i (0 = x, 1 = y, 2 = z); no range check.
  double& operator[](unsigned int i) noexcept { return (&x)[i]; }
  double operator[](unsigned int i) const noexcept { return (&x)[i]; }
  ///@}
  /// Address of x; x, y, z are contiguous.
  operator double*() const noexcept { return const_cast<double*>(&x); }

  ///@{
  /// Componentwise arithmetic. The operators return a new vector; negate() and the
  /// assigning operators change this vector and return it.
  QvGeVector operator+(const QvGeVector& v) const noexcept;
  QvGeVector operator-(const QvGeVector& v) const noexcept;
  QvGeVector operator-() const noexcept;
  QvGeVector& negate() noexcept;
  QvGeVector& operator+=(const QvGeVector& v) noexcept;
  QvGeVector& operator-=(const QvGeVector& v) noexcept;
  QvGeVector operator*(double s) const noexcept;
  QvGeVector& operator*=(double s) noexcept;
  ///@}
  ///@{
  /// Three true divisions (not a multiplication by 1/s); s = 0 gives IEEE infinities/NaN.
  QvGeVector operator/(double s) const noexcept;
  QvGeVector& operator/=(double s) noexcept;
  ///@}
  /// *this = a + b; returns *this.
  QvGeVector& setToSum(const QvGeVector& a, const QvGeVector& b) noexcept;
  /// *this = v * s; returns *this.
  QvGeVector& setToProduct(const QvGeVector& v, double s) noexcept;

  /// x*v.x + y*v.y + z*v.z.
  double dotProduct(const QvGeVector& v) const noexcept;
  /// Right-handed this x v: (y*v.z - z*v.y, z*v.x - x*v.z, x*v.y - y*v.x).
  QvGeVector crossProduct(const QvGeVector& v) const noexcept;
  /// sqrt(x^2 + y^2 + z^2).
  double length() const noexcept;
  /// x^2 + y^2 + z^2 (no square root).
  double lengthSqrd() const noexcept;
  /// Unit vector (three divisions by the length), or exactly (0, 0, 0) when the length is
  /// below tol.equalPoint(); the object is unchanged.
  QvGeVector normal(const QvGeTol& tol) const noexcept;
  /// As normal(), in place: a vector shorter than tol.equalPoint() becomes (0, 0, 0).
  QvGeVector& normalize(const QvGeTol& tol) noexcept;
  /// Index of the component of largest magnitude; every tie for the largest yields 2.
  unsigned int largestElement() const noexcept;

  /// length() < tol.equalPoint().
  bool isZeroLength(const QvGeTol& tol) const noexcept;
  /// |length() - 1| < tol.equalPoint().
  bool isUnitLength(const QvGeTol& tol) const noexcept;
  /// |this - v| < tol.equalVector().
  bool isEqualTo(const QvGeVector& v, const QvGeTol& tol) const noexcept;
  ///@{
  /// isEqualTo(v, QvGeContext::gTol), and its negation.
  bool operator==(const QvGeVector& v) const noexcept;
  bool operator!=(const QvGeVector& v) const noexcept;
  ///@}
  /// Both lengths >= tol.equalPoint() and | |a.b| / |a| / |b| - 1 | < tol.equalVector();
  /// opposite directions count, a zero vector is parallel to nothing.
  bool isParallelTo(const QvGeVector& v, const QvGeTol& tol) const noexcept;
  /// Cosine of the angle (copies normalised with gTol) > tol.equalVector(): anything
  /// less than a right angle apart; false when either vector is zero.
  bool isCodirectionalTo(const QvGeVector& v, const QvGeTol& tol) const noexcept;
  /// |cosine| (copies normalised with gTol) < tol.equalVector(); a zero vector is
  /// perpendicular to everything.
  bool isPerpendicularTo(const QvGeVector& v, const QvGeTol& tol) const noexcept;

  // --- Matrices and rotations -------------------------------------------------------
  // setToProduct(m, v) and transformBy are inline, defined with the matrix products in
  // rezarizede/detail/matrix_inline.h (include rezarizede/matrix.h to use them); rotateBy,
  // mirror and rotateTo are defined in src/transforms/vector_transforms.cpp.
  /// m*v when gMatrixForm is 0 (kColumnVectors), v*m otherwise; the translation never
  /// acts on vectors. v may be *this.
  QvGeVector& setToProduct(const QvGeMatrix& m, const QvGeVector& v) noexcept;
  /// setToProduct(m, *this).
  QvGeVector& transformBy(const QvGeMatrix& m) noexcept;
  /// Rotation by angle (radians, right-hand rule) about axis. The unit axes kXAxis,
  /// kYAxis, kZAxis (matched within gTol.equalVector()) use fixed matrices; any other axis
  /// goes through the quaternion (a zero axis leaves the vector unchanged).
  QvGeVector& rotateBy(double angle, const QvGeVector& axis) noexcept;
  /// this - 2 (n . this) n with n = unitNormal, used as given (a reflection only when it
  /// is a unit vector).
  QvGeVector& mirror(const QvGeVector& unitNormal) noexcept;
  /// Rotation by acos(a.b / |a| / |b|) about a x b that turns this (a) into the direction
  /// of target (b), in the current form. Parallel (|a x b| < 1e-10) gives the identity,
  /// antiparallel or a zero vector diag(-1, -1, -1, 1). The second argument is not read.
  QvGeMatrix rotateTo(const QvGeVector& target, const QvGeVector& ignored) const noexcept;
  // --- Perpendicular, angles and projections (src/vector/vector_geometry.cpp) --------
  /// Unit perpendicular: from QvGeContext::gOrthoVector when set, else (z, 0, -x) when
  /// |x| and |y| are both below 1/64, otherwise (-y, x, 0); normalised with gTol, so a
  /// zero vector gives (0, 0, 0).
  QvGeVector perpVector() const;
  /// angleTo(*this, v, gTol).
  double angleTo(const QvGeVector& v) const noexcept;
  /// Angle between a and b in [0, pi]; 0 when either is shorter than tol.equalPoint().
  /// The object itself takes no part.
  double angleTo(const QvGeVector& a, const QvGeVector& b, const QvGeTol& tol) const noexcept;
  /// parallel = dir (dir . this) / (dir . dir), perpendicular = this - parallel; false with
  /// both zero when |dir| < gTol.equalPoint(). Either output may be *this.
  bool decomposite(const QvGeVector& dir, QvGeVector& parallel,
                   QvGeVector& perpendicular) const noexcept;
  /// this - t dir with t = (this . normal) / (normal . dir): projection along dir onto the
  /// plane through the origin; (0, 0, 0) when |normal|^2 < tol.equalPoint().
  QvGeVector project(const QvGeVector& normal, const QvGeVector& dir,
                     const QvGeTol& tol) const noexcept;
  /// Perpendicular projection onto the plane through the origin with that normal;
  /// (0, 0, 0) when |normal| < gTol.equalPoint().
  QvGeVector orthoProject(const QvGeVector& normal) const noexcept;

  static const QvGeVector kXAxis;     ///< (1, 0, 0)
  static const QvGeVector kYAxis;     ///< (0, 1, 0)
  static const QvGeVector kZAxis;     ///< (0, 0, 1)
  static const QvGeVector kIdentity;  ///< (0, 0, 0)
};

static_assert(std::is_standard_layout<QvGeVector>::value, "QvGeVector is a plain record");
static_assert(sizeof(QvGeVector) == 3 * sizeof(double), "QvGeVector is three doubles");
static_assert(offsetof(QvGeVector, z) == 2 * sizeof(double), "x, y, z are contiguous");

/// (v.x*s, v.y*s, v.z*s).
inline QvGeVector operator*(double s, const QvGeVector& v) noexcept {
  return QvGeVector(v.x * s, v.y * s, v.z * s);
}

inline QvGeVector& QvGeVector::set(double x_, double y_, double z_) noexcept {
  x = x_;
  y = y_;
  z = z_;
  return *this;
}

inline QvGeVector QvGeVector::operator+(const QvGeVector& v) const noexcept {
  return QvGeVector(x + v.x, y + v.y, z + v.z);
}

inline QvGeVector QvGeVector::operator-(const QvGeVector& v) const noexcept {
  return QvGeVector(x - v.x, y - v.y, z - v.z);
}

inline QvGeVector QvGeVector::operator-() const noexcept { return QvGeVector(-x, -y, -z); }

inline QvGeVector& QvGeVector::negate() noexcept {
  x = -x;
  y = -y;
  z = -z;
  return *this;
}

inline QvGeVector& QvGeVector::operator+=(const QvGeVector& v) noexcept {
  x += v.x;
  y += v.y;
  z += v.z;
  return *this;
}

inline QvGeVector& QvGeVector::operator-=(const QvGeVector& v) noexcept {
  x -= v.x;
  y -= v.y;
  z -= v.z;
  return *this;
}

inline QvGeVector QvGeVector::operator*(double s) const noexcept {
  return QvGeVector(x * s, y * s, z * s);
}

inline QvGeVector& QvGeVector::operator*=(double s) noexcept {
  x *= s;
  y *= s;
  z *= s;
  return *this;
}

inline QvGeVector QvGeVector::operator/(double s) const noexcept {
  return QvGeVector(x / s, y / s, z / s);
}

inline QvGeVector& QvGeVector::operator/=(double s) noexcept {
  x /= s;
  y /= s;
  z /= s;
  return *this;
}

inline QvGeVector& QvGeVector::setToSum(const QvGeVector& a, const QvGeVector& b) noexcept {
  return set(a.x + b.x, a.y + b.y, a.z + b.z);
}

inline QvGeVector& QvGeVector::setToProduct(const QvGeVector& v, double s) noexcept {
  return set(v.x * s, v.y * s, v.z * s);
}

inline double QvGeVector::dotProduct(const QvGeVector& v) const noexcept {
  return x * v.x + y * v.y + z * v.z;
}

inline QvGeVector QvGeVector::crossProduct(const QvGeVector& v) const noexcept {
  return QvGeVector(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
}

inline double QvGeVector::lengthSqrd() const noexcept { return x * x + y * y + z * z; }

inline double QvGeVector::length() const noexcept { return std::sqrt(lengthSqrd()); }

inline QvGeVector QvGeVector::normal(const QvGeTol& tol) const noexcept {
  using namespace rezarizede::detail;
  const double len = length();
  if (len < tol.equalPoint()) {
    return QvGeVector();
  }
  // x / len and y / len as one two-lane division: the same three quotients, and measured
  // about a fifth faster than three scalar divisions in normalise-cross-dot loops.
  const Double2 xy = make2(x, y) / splat2(len);
  return QvGeVector(lane0(xy), lane1(xy), z / len);
}

inline QvGeVector& QvGeVector::normalize(const QvGeTol& tol) noexcept {
  *this = normal(tol);
  return *this;
}

inline unsigned int QvGeVector::largestElement() const noexcept {
  const double ax = std::fabs(x);
  const double ay = std::fabs(y);
  const double az = std::fabs(z);
  if (ax > ay && ax > az) {
    return 0;
  }
  if (ay > ax && ay > az) {
    return 1;
  }
  return 2;
}

inline bool QvGeVector::isZeroLength(const QvGeTol& tol) const noexcept {
  return length() < tol.equalPoint();
}

inline bool QvGeVector::isUnitLength(const QvGeTol& tol) const noexcept {
  return std::fabs(length() - 1.0) < tol.equalPoint();
}

inline bool QvGeVector::isEqualTo(const QvGeVector& v, const QvGeTol& tol) const noexcept {
  return (*this - v).length() < tol.equalVector();
}

inline bool QvGeVector::operator==(const QvGeVector& v) const noexcept {
  return isEqualTo(v, QvGeContext::gTol);
}

inline bool QvGeVector::operator!=(const QvGeVector& v) const noexcept {
  return !isEqualTo(v, QvGeContext::gTol);
}

inline bool QvGeVector::isParallelTo(const QvGeVector& v, const QvGeTol& tol) const noexcept {
  const double la = length();
  if (la < tol.equalPoint()) {
    return false;
  }
  const double lb = v.length();
  if (lb < tol.equalPoint()) {
    return false;
  }
  const double q = std::fabs(dotProduct(v)) / la / lb;
  return std::fabs(q - 1.0) < tol.equalVector();
}

inline bool QvGeVector::isCodirectionalTo(const QvGeVector& v, const QvGeTol& tol) const noexcept {
  const double d = normal(QvGeContext::gTol).dotProduct(v.normal(QvGeContext::gTol));
  return d > tol.equalVector();
}

inline bool QvGeVector::isPerpendicularTo(const QvGeVector& v, const QvGeTol& tol) const noexcept {
  const double d = std::fabs(normal(QvGeContext::gTol).dotProduct(v.normal(QvGeContext::gTol)));
  return d < tol.equalVector();
}

#endif  // REZARIZEDE_VECTOR_H
