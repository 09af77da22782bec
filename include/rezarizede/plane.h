/// @file
/// QvGePlane: infinite plane stored as a frame (origin and two in-plane axes).
#ifndef REZARIZEDE_PLANE_H
#define REZARIZEDE_PLANE_H

#include <cmath>
#include <type_traits>

#include "rezarizede/context.h"
#include "rezarizede/export.h"
#include "rezarizede/line.h"
#include "rezarizede/point.h"
#include "rezarizede/vector.h"

/// An infinite plane stored as a frame: an origin and two in-plane axes U and V.
///
/// Nine doubles: origin, U axis, V axis (bare x, y, z triples). The normal is always
/// derived as n = U x V and is neither stored nor normalised (except by normal()); the
/// implicit equation is n . X + d = 0 with d = -(n . origin).
///
/// U and V are orthonormal (|n| = 1) for the default plane and for planes built from
/// four coefficients; built from a point and a normal N they are orthogonal with
/// |U| = 1, |V| = |N|, so n = N. Built from three points or from a point and two
/// vectors they are kept exactly as given, so |n| may be anything, including 0.
/// Nothing rejects a degenerate plane; the members below say what they give for one.
class REZARIZEDE_API QvGePlane {
 public:
  /// Origin (0, 0, 0), U (1, 0, 0), V (0, 1, 0): the XY plane.
  constexpr QvGePlane() noexcept : origin_(), u_(1.0, 0.0, 0.0), v_(0.0, 1.0, 0.0) {}
  /// Origin p, U = normal.perpVector() (unit, from QvGeContext::gOrthoVector when a hook
  /// is installed), V = normal x U. The normal is not normalised first: U x V = normal.
  QvGePlane(const QvGePoint& p, const QvGeVector& normal);
  /// Origin p2, U = p1 - p2, V = p3 - p2; no normalisation, no collinearity check.
  QvGePlane(const QvGePoint& p1, const QvGePoint& p2, const QvGePoint& p3) noexcept;
  /// Origin p, U = u, V = v, copied unchanged.
  QvGePlane(const QvGePoint& p, const QvGeVector& u, const QvGeVector& v) noexcept;
  /// The plane a x + b y + c z + d = 0: N = (a, b, c) normalised with gTol, U =
  /// N.perpVector(), V = N x U, origin = the foot of the perpendicular from the world
  /// origin, -d (a, b, c) / |(a, b, c)|^2. With (a, b, c) shorter than gTol.equalPoint()
  /// the axes are zero and the origin is NaN.
  QvGePlane(double a, double b, double c, double d);
  ///@{
  /// Copies the origin and both axes.
  constexpr QvGePlane(const QvGePlane&) noexcept = default;
  QvGePlane& operator=(const QvGePlane&) noexcept = default;
  ///@}

  ///@{
  /// Each set leaves exactly the fields the matching constructor produces; returns *this.
  QvGePlane& set(const QvGePoint& p, const QvGeVector& normal);
  QvGePlane& set(const QvGePoint& p1, const QvGePoint& p2, const QvGePoint& p3) noexcept;
  QvGePlane& set(const QvGePoint& p, const QvGeVector& u, const QvGeVector& v) noexcept;
  QvGePlane& set(double a, double b, double c, double d);
  ///@}

  /// The origin (w = 1).
  QvGePoint pointOnPlane() const noexcept { return QvGePoint(origin_.x, origin_.y, origin_.z); }
  /// U x V normalised with gTol: (0, 0, 0) when |U x V| < gTol.equalPoint().
  QvGeVector normal() const noexcept;
  /// (a, b, c) = U x V (not normalised), d = -(a ox + b oy + c oz).
  void getCoefficients(double& a, double& b, double& c, double& d) const noexcept;
  ///@{
  /// The origin (w = 1), U and V as stored.
  void get(QvGePoint& origin, QvGeVector& u, QvGeVector& v) const noexcept;
  void getCoordSystem(QvGePoint& origin, QvGeVector& u, QvGeVector& v) const noexcept;
  ///@}

  /// (U x V)/|U x V| . (p - origin): positive on the side the normal points to. No
  /// guard: a degenerate plane (U x V = 0) gives NaN.
  double signedDistanceTo(const QvGePoint& p) const noexcept;

  /// Point where the line meets the plane, with k = (U x V) . (second - base) the
  /// unnormalised product of normal and line direction: false, result untouched, when
  /// |k| < tol.equalPoint(); otherwise result's x, y, z (not w) are set and true.
  bool intersectWith(const QvGeLine& line, QvGePoint& result, const QvGeTol& tol) const noexcept;
  /// Common line of two planes, with c = nA x nB (unnormalised normals): false, result
  /// untouched, when every component of c is below tol.equalPoint() in magnitude
  /// (parallel or degenerate planes). Otherwise the base point is the point of the
  /// common line in the coordinate plane across c's z component (z = 0) when
  /// |c.z| >= tol.equalPoint(), else across the larger of c.x (x = 0) and c.y (y = 0);
  /// the second point is base + 10 c.
  bool intersectWith(const QvGePlane& other, QvGeLine& result, const QvGeTol& tol) const noexcept;

  /// Plane coordinates (alpha, beta, 0), w = 1, of p with p - origin = alpha U + beta V,
  /// after p is moved onto the plane along the normal when it is farther than
  /// tol.equalPoint() (measured as n . p - n . origin). Solved in the two coordinates
  /// that drop the normal's largest component (ties go to z, then x). alpha and beta are
  /// in units of U and V. A degenerate plane gives non-finite values.
  QvGePoint paramOf(const QvGePoint& p, const QvGeTol& tol) const noexcept;
  /// Orthogonal projection of p onto the plane (w = 1); NaN when |U x V| is below
  /// gTol.equalPoint().
  QvGePoint projectedPointOnPlane(const QvGePoint& p) const noexcept;

  /// The plane z = 0: origin (0, 0, 0), U (1, 0, 0), V (0, 1, 0), normal (0, 0, 1).
  static const QvGePlane kXYPlane;
  /// NOT through the world origin: the plane x = -1, built from the coefficients
  /// (1, 0, 0, 1). Origin (-1, 0, 0), U (0, 1, 0), V (0, 0, 1), normal (1, 0, 0).
  static const QvGePlane kYZPlane;
  /// The plane y = 0: origin (0, 0, 0), U (-1, 0, 0), V (0, 0, 1), normal (0, 1, 0).
  static const QvGePlane kZXPlane;

 private:
  struct FieldsTag {};
  // The nine stored doubles as given; used for the constant-initialised constants.
  constexpr QvGePlane(FieldsTag, double ox, double oy, double oz, double ux, double uy, double uz,
                      double vx, double vy, double vz) noexcept
      : origin_(ox, oy, oz), u_(ux, uy, uz), v_(vx, vy, vz) {}

  // The plane as the equation n . X + d = 0, with the unnormalised normal n = U x V and
  // d = -(n . origin). Every member that needs the normal or the offset, here and in the
  // point and matrix code, starts from it.
  struct Equation {
    QvGeVector n;
    double d;
  };
  Equation equation() const noexcept {
    const QvGeVector n = u_.crossProduct(v_);
    return Equation{n, -n.dotProduct(origin_)};
  }
  friend class QvGePoint;
  friend class QvGeMatrix;

  QvGeVector origin_;
  QvGeVector u_;
  QvGeVector v_;
};

static_assert(std::is_standard_layout<QvGePlane>::value, "QvGePlane is a plain record");

namespace rezarizede {
namespace detail {

// Where the line P + t W meets the plane n . X + d = 0, given k = n . W (which the caller
// has tested, or not, as its contract says): t = -(n . P + d) / k, P + t W. The plane's
// coefficient constructor, projections along a direction and perpendicular projections
// call it; intersectWith(line) writes the same steps out for speed.
inline QvGeVector meetPlane(const QvGeVector& n, double d, const QvGeVector& p, const QvGeVector& w,
                            double k) noexcept {
  const double t = -(n.dotProduct(p) + d) / k;
  return QvGeVector(p.x + t * w.x, p.y + t * w.y, p.z + t * w.z);
}

}  // namespace detail
}  // namespace rezarizede
static_assert(sizeof(QvGePlane) == 9 * sizeof(double), "QvGePlane is nine doubles");

inline QvGePlane::QvGePlane(const QvGePoint& p1, const QvGePoint& p2, const QvGePoint& p3) noexcept
    : origin_(p2.x, p2.y, p2.z), u_(p1 - p2), v_(p3 - p2) {}

inline QvGePlane::QvGePlane(const QvGePoint& p, const QvGeVector& u, const QvGeVector& v) noexcept
    : origin_(p.x, p.y, p.z), u_(u), v_(v) {}

inline QvGePlane& QvGePlane::set(const QvGePoint& p, const QvGeVector& normal) {
  *this = QvGePlane(p, normal);
  return *this;
}

inline QvGePlane& QvGePlane::set(const QvGePoint& p1, const QvGePoint& p2,
                                 const QvGePoint& p3) noexcept {
  *this = QvGePlane(p1, p2, p3);
  return *this;
}

inline QvGePlane& QvGePlane::set(const QvGePoint& p, const QvGeVector& u,
                                 const QvGeVector& v) noexcept {
  *this = QvGePlane(p, u, v);
  return *this;
}

inline QvGePlane& QvGePlane::set(double a, double b, double c, double d) {
  *this = QvGePlane(a, b, c, d);
  return *this;
}

inline void QvGePlane::get(QvGePoint& origin, QvGeVector& u, QvGeVector& v) const noexcept {
  origin = pointOnPlane();
  u = u_;
  v = v_;
}

inline void QvGePlane::getCoordSystem(QvGePoint& origin, QvGeVector& u,
                                      QvGeVector& v) const noexcept {
  get(origin, u, v);
}

// Called once per line and plane in hosts' loops, so defined here: with n = U x V and
// d = -(n . origin), k = n . (second - base); false when |k| < tol.equalPoint(), else
// result = base + t (second - base) with t = -(n . base + d) / k.
inline bool QvGePlane::intersectWith(const QvGeLine& line, QvGePoint& result,
                                     const QvGeTol& tol) const noexcept {
  // The equation and the meeting written out here rather than through equation() and
  // meetPlane (the same operations in the same order): hosts call this in their loops,
  // and GCC 12 measured about a quarter slower through the helpers.
  const QvGeVector n = u_.crossProduct(v_);
  const double d = -n.dotProduct(origin_);
  const QvGeVector base = line.basePoint().asVector();
  const QvGeVector dir = line.secondPoint() - line.basePoint();
  // Unnormalised on purpose: the test scales with |n| and with the line's length.
  const double k = n.dotProduct(dir);
  if (std::fabs(k) < tol.equalPoint()) {
    return false;
  }
  const double t = -(n.dotProduct(base) + d) / k;
  result.x = base.x + t * dir.x;
  result.y = base.y + t * dir.y;
  result.z = base.z + t * dir.z;
  return true;
}

#endif  // REZARIZEDE_PLANE_H
