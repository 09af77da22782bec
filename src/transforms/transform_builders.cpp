// QvGeMatrix transform builders: translation, rotation, scaling, mirroring, projection,
// coordinate-system changes.
//
// Every builder produces its matrix in the form QvGeContext::gMatrixForm names at the
// call. Composite transforms are stated as steps in the order they act on a point and
// multiplied by thenApply, so the row-form matrix is exactly the transpose of the
// column-form one (the product sums the same terms in the same order either way). Only
// the builders that invert a matrix (alignCoordSys, planeToWorld) and the directional
// scaling (one block for both forms) can differ in the last bits.
#include <cmath>

#include "rezarizede/line.h"
#include "rezarizede/matrix.h"
#include "rezarizede/plane.h"
#include "rezarizede/point.h"
#include "rezarizede/quaternion.h"
#include "rezarizede/vector.h"

namespace {

// The transform that applies `first`, then `second`: second * first when matrices act on
// columns, first * second when they act on rows.
QvGeMatrix thenApply(const QvGeMatrix& first, const QvGeMatrix& second) noexcept {
  if (rezarizede::detail::columnForm()) {
    return second * first;
  }
  return first * second;
}

QvGeVector negated(const QvGePoint& p) noexcept { return QvGeVector(-p.x, -p.y, -p.z); }

// The identity with its three axes replaced (current form), no translation.
QvGeMatrix withAxes(const QvGeVector& x, const QvGeVector& y, const QvGeVector& z) noexcept {
  QvGeMatrix m;
  m.setCoordSystem(QvGePoint::kOrigin, x, y, z);
  return m;
}

}  // namespace

// --- Builders ----------------------------------------------------------------------------

QvGeMatrix QvGeMatrix::translation(const QvGeVector& v) noexcept {
  QvGeMatrix m;
  m.setTranslation(v);
  return m;
}

QvGeMatrix& QvGeMatrix::setToTranslation(const QvGeVector& v) noexcept {
  return *this = translation(v);
}

QvGeMatrix QvGeMatrix::rotation(double angle, const QvGeVector& axis, const QvGePoint& p) noexcept {
  QvGeQuaternion q;
  q.setToRotateAboutAxis(axis, angle);
  const QvGeMatrix r = q.ToMatrix();
  return thenApply(thenApply(translation(negated(p)), r), translation(p.asVector()));
}

QvGeMatrix& QvGeMatrix::setToRotation(double angle, const QvGeVector& axis,
                                      const QvGePoint& p) noexcept {
  return *this = rotation(angle, axis, p);
}

QvGeMatrix QvGeMatrix::scaling(double factor, const QvGePoint& p) noexcept {
  QvGeMatrix s;
  s(0, 0) = factor;
  s(1, 1) = factor;
  s(2, 2) = factor;
  return thenApply(thenApply(translation(negated(p)), s), translation(p.asVector()));
}

QvGeMatrix& QvGeMatrix::setToScaling(double factor, const QvGePoint& p) noexcept {
  return *this = scaling(factor, p);
}

QvGeMatrix QvGeMatrix::scaling(const QvGeVector& dir, const double& factor) noexcept {
  // I + f n n^T, element (i, j) = n_i (f n_j). The block is symmetric, so both forms
  // use the same matrix; in floating point n_i (f n_j) and n_j (f n_i) may round apart
  // by an ulp, and the elements keep exactly that evaluation in either form. A direction
  // shorter than gTol.equalPoint() normalises to zero and gives I.
  const QvGeVector n = dir.normal(QvGeContext::gTol);
  const double f = factor - 1.0;
  QvGeMatrix m;
  for (unsigned int i = 0; i < 3; ++i) {
    for (unsigned int j = 0; j < 3; ++j) {
      const double term = n[i] * (f * n[j]);
      m(i, j) = i == j ? term + 1.0 : term;
    }
  }
  return m;
}

QvGeMatrix& QvGeMatrix::setToScaling(const QvGeVector& dir, const double& factor) noexcept {
  return *this = scaling(dir, factor);
}

QvGeMatrix QvGeMatrix::mirroring(const QvGeVector& unitNormal) noexcept {
  const QvGeVector& n = unitNormal;
  // I - 2 n n^T with n as given (a reflection only for a unit n). (-2 n_i) n_j and
  // (-2 n_j) n_i round alike, so the block is exactly symmetric and serves both forms.
  QvGeMatrix m;
  for (unsigned int i = 0; i < 3; ++i) {
    for (unsigned int j = 0; j < 3; ++j) {
      m(i, j) = i == j ? 1.0 - 2.0 * n[i] * n[i] : -2.0 * n[i] * n[j];
    }
  }
  return m;
}

QvGeMatrix& QvGeMatrix::setToMirroring(const QvGeVector& unitNormal) noexcept {
  return *this = mirroring(unitNormal);
}

QvGeMatrix QvGeMatrix::mirroring(const QvGePlane& plane) noexcept {
  const QvGePlane::Equation e = plane.equation();
  const QvGeVector& n = e.n;
  const double d = e.d;

  // Any point of the plane anchors the reflection; take one on a coordinate axis, from
  // the first normal component that is clearly non-zero (a fixed 1e-10, not gTol).
  const double kAnchorLimit = 1e-10;
  QvGeVector anchor;
  if (std::fabs(n.z) >= kAnchorLimit) {
    anchor.set(0.0, 0.0, -d / n.z);
  } else if (std::fabs(n.y) >= kAnchorLimit) {
    anchor.set(0.0, -d / n.y, 0.0);
  } else if (std::fabs(n.x) >= kAnchorLimit) {
    anchor.set(-d / n.x, 0.0, 0.0);
  }
  // No guard: parallel U and V give a zero length and non-finite elements.
  const double len = n.length();
  const QvGeMatrix m0 = mirroring(QvGeVector(n.x / len, n.y / len, n.z / len));
  return thenApply(thenApply(translation(-anchor), m0), translation(anchor));
}

QvGeMatrix& QvGeMatrix::setToMirroring(const QvGePlane& plane) noexcept {
  return *this = mirroring(plane);
}

QvGeMatrix QvGeMatrix::mirroring(const QvGePoint& p) noexcept {
  QvGeMatrix m;
  m(0, 0) = -1.0;
  m(1, 1) = -1.0;
  m(2, 2) = -1.0;
  m.setTranslation(QvGeVector(2.0 * p.x, 2.0 * p.y, 2.0 * p.z));
  return m;
}

QvGeMatrix& QvGeMatrix::setToMirroring(const QvGePoint& p) noexcept { return *this = mirroring(p); }

QvGeMatrix QvGeMatrix::mirroring(const QvGeLine& line) noexcept {
  const double eps = QvGeContext::gTol.equalPoint();
  // No guard: coincident line points give non-finite elements.
  const QvGeVector s = line.secondPoint() - line.basePoint();
  const double sLen = s.length();
  const QvGeVector d(s.x / sLen, s.y / sLen, s.z / sLen);
  const QvGeLine throughOrigin(QvGePoint::kOrigin, QvGePoint(d.x, d.y, d.z));

  // The rotation part: each unit axis e is reflected through its foot F on the parallel
  // line through the origin (2F - e, or F itself when e lies on that line).
  QvGeMatrix r;
  for (int i = 0; i < 3; ++i) {
    QvGePoint e;
    e[i] = 1.0;
    const QvGePoint foot = e.projectOnLine(throughOrigin);
    const QvGeVector toFoot = foot - e;
    const double len = toFoot.length();
    const QvGeVector dir = len >= eps ? toFoot / len : QvGeVector();
    QvGeVector image = foot.asVector() + len * dir;
    const double imageLen = image.length();
    image = imageLen >= eps ? image / imageLen : QvGeVector();
    r.setRotData(image, i);
  }
  const QvGePoint f0 = QvGePoint::kOrigin.projectOnLine(line);
  return thenApply(r, translation(QvGeVector(2.0 * f0.x, 2.0 * f0.y, 2.0 * f0.z)));
}

QvGeMatrix& QvGeMatrix::setToMirroring(const QvGeLine& line) noexcept {
  return *this = mirroring(line);
}

QvGeMatrix QvGeMatrix::projection(const QvGePlane& plane, const QvGeVector& dir) noexcept {
  const QvGeVector n = plane.normal().normalize(QvGeContext::gTol);
  const QvGeMatrix p = withAxes(QvGeVector::kXAxis.project(n, dir, QvGeContext::gTol),
                                QvGeVector::kYAxis.project(n, dir, QvGeContext::gTol),
                                QvGeVector::kZAxis.project(n, dir, QvGeContext::gTol));
  const QvGePoint origin = plane.pointOnPlane();
  return thenApply(thenApply(translation(negated(origin)), p), translation(origin.asVector()));
}

QvGeMatrix& QvGeMatrix::setToProjection(const QvGePlane& plane, const QvGeVector& dir) noexcept {
  return *this = projection(plane, dir);
}

QvGeMatrix QvGeMatrix::alignCoordSys(const QvGePoint& fromOrigin, const QvGeVector& fromX,
                                     const QvGeVector& fromY, const QvGeVector& fromZ,
                                     const QvGePoint& toOrigin, const QvGeVector& toX,
                                     const QvGeVector& toY, const QvGeVector& toZ) noexcept {
  // No singularity test: a degenerate source frame goes through the inversion's pivot
  // rule like any other matrix.
  const QvGeMatrix fromAxesInverse = withAxes(fromX, fromY, fromZ).invert();
  const QvGeMatrix toAxes = withAxes(toX, toY, toZ);
  return thenApply(thenApply(thenApply(translation(negated(fromOrigin)), fromAxesInverse), toAxes),
                   translation(toOrigin.asVector()));
}

QvGeMatrix& QvGeMatrix::setToAlignCoordSys(const QvGePoint& fromOrigin, const QvGeVector& fromX,
                                           const QvGeVector& fromY, const QvGeVector& fromZ,
                                           const QvGePoint& toOrigin, const QvGeVector& toX,
                                           const QvGeVector& toY, const QvGeVector& toZ) noexcept {
  return *this = alignCoordSys(fromOrigin, fromX, fromY, fromZ, toOrigin, toX, toY, toZ);
}

QvGeMatrix QvGeMatrix::worldToPlane(const QvGeVector& normal) {
  const QvGeVector n = normal.normal(QvGeContext::gTol);
  const QvGeVector u = n.perpVector();
  const QvGeVector w(n.y * u.z - n.z * u.y, n.z * u.x - n.x * u.z, n.x * u.y - n.y * u.x);
  // The frame (u, w, n) transposed: p maps to (u . p, w . p, n . p).
  return withAxes(u, w, n).transposeIt();
}

QvGeMatrix& QvGeMatrix::setToWorldToPlane(const QvGeVector& normal) {
  return *this = worldToPlane(normal);
}

namespace {

// The foot of the perpendicular from the world origin to the plane: the plane's position
// without its stored origin, so coinciding planes give the same change of coordinates.
QvGeVector footFromWorldOrigin(const QvGePlane& plane) noexcept {
  return plane.projectedPointOnPlane(QvGePoint::kOrigin).asVector();
}

}  // namespace

QvGeMatrix QvGeMatrix::worldToPlane(const QvGePlane& plane) {
  const QvGeMatrix r = worldToPlane(plane.normal());
  return thenApply(translation(-footFromWorldOrigin(plane)), r);
}

QvGeMatrix& QvGeMatrix::setToWorldToPlane(const QvGePlane& plane) {
  return *this = worldToPlane(plane);
}

QvGeMatrix QvGeMatrix::planeToWorld(const QvGeVector& normal) {
  return worldToPlane(normal).invert();
}

QvGeMatrix& QvGeMatrix::setToPlaneToWorld(const QvGeVector& normal) {
  return *this = planeToWorld(normal);
}

QvGeMatrix QvGeMatrix::planeToWorld(const QvGePlane& plane) {
  const QvGeMatrix rInverse = planeToWorld(plane.normal());
  return thenApply(rInverse, translation(footFromWorldOrigin(plane)));
}

QvGeMatrix& QvGeMatrix::setToPlaneToWorld(const QvGePlane& plane) {
  return *this = planeToWorld(plane);
}
