// QvGePlane: construction from a normal or coefficients, intersections, plane
// coordinates and projections, and the exported plane constants.
#include "rezarizede/plane.h"

#include <cmath>

#include "context/constant_init.h"

// The values the four-coefficient constructor produces with no orthogonal-vector hook
// installed, signed zeros included (a test rebuilds them by that rule and compares bit
// for bit). Written out, one line each for origin, U and V, so that they are
// constant-initialised.
REZARIZEDE_CONSTANT_INIT const QvGePlane QvGePlane::kXYPlane(QvGePlane::FieldsTag{},  //
                                                             0.0, 0.0, 0.0,           //
                                                             1.0, 0.0, -0.0,          //
                                                             -0.0, 1.0, 0.0);
REZARIZEDE_CONSTANT_INIT const QvGePlane QvGePlane::kYZPlane(QvGePlane::FieldsTag{},  //
                                                             -1.0, 0.0, 0.0,          //
                                                             -0.0, 1.0, 0.0,          //
                                                             0.0, -0.0, 1.0);
REZARIZEDE_CONSTANT_INIT const QvGePlane QvGePlane::kZXPlane(QvGePlane::FieldsTag{},  //
                                                             0.0, 0.0, 0.0,           //
                                                             -1.0, 0.0, 0.0,          //
                                                             0.0, -0.0, 1.0);

QvGePlane::QvGePlane(const QvGePoint& p, const QvGeVector& normal)
    : origin_(p.x, p.y, p.z), u_(normal.perpVector()), v_(normal.crossProduct(u_)) {}

QvGePlane::QvGePlane(double a, double b, double c, double d) {
  QvGeVector n(a, b, c);
  n.normalize(QvGeContext::gTol);
  u_ = n.perpVector();
  v_ = n.crossProduct(u_);
  // The foot of the perpendicular from the world origin, with the coefficients as given
  // (not normalised): -d (a, b, c) / |(a, b, c)|^2 for a non-zero normal.
  const QvGeVector m(a, b, c);
  origin_ = rezarizede::detail::meetPlane(m, d, QvGeVector(0.0, 0.0, 0.0), n, m.dotProduct(n));
}

QvGeVector QvGePlane::normal() const noexcept { return equation().n.normalize(QvGeContext::gTol); }

void QvGePlane::getCoefficients(double& a, double& b, double& c, double& d) const noexcept {
  const Equation plane = equation();
  a = plane.n.x;
  b = plane.n.y;
  c = plane.n.z;
  d = plane.d;
}

double QvGePlane::signedDistanceTo(const QvGePoint& p) const noexcept {
  const QvGeVector n = equation().n;
  const double len = n.length();
  const QvGeVector unit(n.x / len, n.y / len, n.z / len);
  return unit.dotProduct(QvGeVector(p.x - origin_.x, p.y - origin_.y, p.z - origin_.z));
}

bool QvGePlane::intersectWith(const QvGePlane& other, QvGeLine& result,
                              const QvGeTol& tol) const noexcept {
  const Equation a = equation();
  const Equation b = other.equation();
  const QvGeVector& na = a.n;
  const QvGeVector& nb = b.n;
  const double da = a.d;
  const double db = b.d;
  const QvGeVector c = na.crossProduct(nb);
  const double eps = tol.equalPoint();

  // The base point is where the common line crosses a coordinate plane: z = 0 whenever
  // the line is not (nearly) parallel to it, which keeps the base point of every line
  // that crosses z = 0 the same. Lines parallel to z = 0 (XY and ZX planes, say) still
  // meet it nowhere, so they take x = 0 or y = 0, whichever the line crosses more
  // steeply. Each determinant is the matching component of c.
  QvGePoint base;
  if (std::fabs(c.z) >= eps) {
    base.set((db * na.y - da * nb.y) / c.z, (da * nb.x - db * na.x) / c.z, 0.0);
  } else if (std::fabs(c.x) >= std::fabs(c.y) && std::fabs(c.x) >= eps) {
    base.set(0.0, (db * na.z - da * nb.z) / c.x, (da * nb.y - db * na.y) / c.x);
  } else if (std::fabs(c.y) >= eps) {
    base.set((da * nb.z - db * na.z) / c.y, 0.0, (db * na.x - da * nb.x) / c.y);
  } else {
    return false;  // parallel (or degenerate) planes
  }
  // A factor 10 here, not the 100 of the line's point-and-vector rule.
  const QvGePoint second(base.x + 10.0 * c.x, base.y + 10.0 * c.y, base.z + 10.0 * c.z);
  result.set(base, second);
  return true;
}

QvGePoint QvGePlane::paramOf(const QvGePoint& p, const QvGeTol& tol) const noexcept {
  const Equation plane = equation();
  const QvGeVector& n = plane.n;
  QvGeVector onPlane = p.asVector();
  const double s = n.dotProduct(onPlane) + plane.d;
  if (std::fabs(s) > tol.equalPoint()) {
    const double f = s / n.dotProduct(n);
    onPlane -= QvGeVector(f * n.x, f * n.y, f * n.z);
  }
  const QvGeVector q = onPlane - origin_;

  // Solve q = alpha U + beta V in the two coordinates that drop the normal's largest
  // component, whose value is the determinant of that 2 x 2 system.
  const double ax = std::fabs(n.x);
  const double ay = std::fabs(n.y);
  const double az = std::fabs(n.z);
  double alpha;
  double beta;
  if (ax <= az && ay <= az) {
    alpha = (q.x * v_.y - q.y * v_.x) / n.z;
    beta = (q.y * u_.x - q.x * u_.y) / n.z;
  } else if (az <= ax && ay <= ax) {
    alpha = (q.y * v_.z - q.z * v_.y) / n.x;
    beta = (u_.y * q.z - q.y * u_.z) / n.x;
  } else {
    alpha = (q.z * v_.x - q.x * v_.z) / n.y;
    beta = (q.x * u_.z - q.z * u_.x) / n.y;
  }
  return QvGePoint(alpha, beta, 0.0);
}

QvGePoint QvGePlane::projectedPointOnPlane(const QvGePoint& p) const noexcept {
  const Equation plane = equation();
  const QvGeVector unit = normal();
  const QvGeVector meet =
      rezarizede::detail::meetPlane(plane.n, plane.d, p.asVector(), unit, unit.dotProduct(plane.n));
  return QvGePoint(meet.x, meet.y, meet.z);
}
