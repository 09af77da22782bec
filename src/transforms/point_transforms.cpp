// QvGePoint: rotation about an axis through a centre, mirroring in planes and lines,
// projections onto planes and lines.
#include <cmath>

#include "rezarizede/line.h"
#include "rezarizede/matrix.h"
#include "rezarizede/plane.h"
#include "rezarizede/point.h"
#include "rezarizede/quaternion.h"
#include "rezarizede/vector.h"

QvGePoint& QvGePoint::rotateBy(double angle, const QvGeVector& axis,
                               const QvGePoint& center) noexcept {
  // Every axis goes through the quaternion (no shortcut for the coordinate axes); it
  // normalises the axis, and one shorter than gTol.equalPoint() gives the identity.
  x -= center.x;
  y -= center.y;
  z -= center.z;
  QvGeQuaternion q;
  q.setToRotateAboutAxis(axis, angle);
  transformBy(q.ToMatrix());
  x += center.x;
  y += center.y;
  z += center.z;
  return *this;
}

QvGePoint& QvGePoint::Rotate(const QvGePoint& axis, double angle,
                             const QvGePoint& center) noexcept {
  return rotateBy(angle, axis.asVector(), center);
}

QvGePoint& QvGePoint::mirror(const QvGePlane& plane, const QvGeTol& tol) noexcept {
  const QvGePlane::Equation e = plane.equation();
  const QvGeVector& n = e.n;
  if (n.length() < tol.equalPoint()) {
    // A plane without a usable normal mirrors in z = 0, wherever its origin is.
    z = -z;
    return *this;
  }
  const double t = -(n.dotProduct(asVector()) + e.d) / n.dotProduct(n);
  x = (t * n.x) + ((t * n.x) + x);
  y = (t * n.y) + ((t * n.y) + y);
  z = (t * n.z) + ((t * n.z) + z);
  return *this;
}

QvGePoint& QvGePoint::Mirror(const QvGePoint& a, const QvGePoint& b, const QvGeTol& tol) noexcept {
  QvGePoint f;
  if ((b - a).length() < tol.equalPoint()) {
    f.set((a.x + b.x) * 0.5, (b.y + a.y) * 0.5, (a.z + b.z) * 0.5);
  } else {
    f = projectOnLine(QvGeLine(a, b));
  }
  x = x - 2.0 * (x - f.x);
  y = y - 2.0 * (y - f.y);
  z = z - 2.0 * (z - f.z);
  return *this;
}

QvGePoint QvGePoint::project(const QvGePlane& plane, const QvGeVector& dir) const noexcept {
  const QvGePlane::Equation e = plane.equation();
  const QvGeVector meet =
      rezarizede::detail::meetPlane(e.n, e.d, asVector(), dir, e.n.dotProduct(dir));
  return QvGePoint(meet.x, meet.y, meet.z);
}

QvGePoint QvGePoint::orthoProject(const QvGePlane& plane) const noexcept {
  const QvGePlane::Equation e = plane.equation();
  const QvGeVector meet =
      rezarizede::detail::meetPlane(e.n, e.d, asVector(), e.n, e.n.dotProduct(e.n));
  return QvGePoint(meet.x, meet.y, meet.z);
}

QvGePoint QvGePoint::projectOnLine(const QvGeLine& line) const noexcept {
  const QvGePoint b = line.basePoint();
  const QvGeVector d = line.secondPoint() - b;
  const double len = d.length();
  const QvGeVector u(d.x / len, d.y / len, d.z / len);
  const double t = (asVector().dotProduct(u) - b.x * u.x - b.y * u.y - b.z * u.z) / u.dotProduct(u);
  return QvGePoint(b.x + t * u.x, b.y + t * u.y, b.z + t * u.z);
}
