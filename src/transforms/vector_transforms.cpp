// QvGeVector members that involve matrices, rotations, angles and projections.
#include <cmath>

#include "rezarizede/matrix.h"
#include "rezarizede/quaternion.h"
#include "rezarizede/vector.h"

using rezarizede::detail::toCurrentForm;

namespace {

constexpr double kPi = 3.141592653589793;

// Below this length the cross product of rotateTo counts as zero: the two directions are
// parallel, antiparallel, or one of them is the zero vector. A fixed constant, not a
// tolerance field.
constexpr double kParallelCross = 1e-10;

// Threshold of the built-in arbitrary-axis rule: a vector whose x and y are both this
// small is taken as close to the z axis.
constexpr double kArbitraryAxisLimit = 1.0 / 64.0;

}  // namespace

QvGeVector& QvGeVector::rotateBy(double angle, const QvGeVector& axis) noexcept {
  const QvGeTol& tol = QvGeContext::gTol;
  QvGeMatrix m = QvGeMatrix::kIdentity;
  const double co = std::cos(angle);
  const double si = std::sin(angle);
  // The three unit axes use fixed column-form matrices (no quaternion round trip); every
  // other axis, including -kZAxis or 2 * kZAxis, goes through the quaternion, whose
  // matrix already follows the current form.
  if (axis.isEqualTo(kZAxis, tol)) {
    m(0, 0) = co;
    m(0, 1) = -si;
    m(1, 0) = si;
    m(1, 1) = co;
  } else if (axis.isEqualTo(kYAxis, tol)) {
    m(0, 0) = co;
    m(0, 2) = si;
    m(2, 0) = -si;
    m(2, 2) = co;
  } else if (axis.isEqualTo(kXAxis, tol)) {
    m(1, 1) = co;
    m(1, 2) = -si;
    m(2, 1) = si;
    m(2, 2) = co;
  } else {
    QvGeQuaternion q;
    q.setToRotateAboutAxis(axis, angle);
    return setToProduct(q.ToMatrix(), *this);
  }
  toCurrentForm(m);
  return setToProduct(m, *this);
}

QvGeVector& QvGeVector::mirror(const QvGeVector& unitNormal) noexcept {
  return setToProduct(QvGeMatrix::mirroring(unitNormal), *this);
}

QvGeMatrix QvGeVector::rotateTo(const QvGeVector& target,
                                const QvGeVector& /*ignored*/) const noexcept {
  const QvGeVector k = crossProduct(target);
  const double d = dotProduct(target);
  const double kLength = k.length();
  if (kLength < kParallelCross) {
    // Parallel: the identity. Antiparallel, or either vector zero (d = 0): the point
    // reflection diag(-1, -1, -1, 1), which maps this direction onto the opposite one.
    const double f = d > 0.0 ? 1.0 : -1.0;
    const double block[9] = {f, 0.0, 0.0, 0.0, f, 0.0, 0.0, 0.0, f};
    return QvGeMatrix(block, 3, nullptr);
  }

  const double cosTheta = d / length() / target.length();
  double theta;
  if (cosTheta <= -1.0) {
    theta = kPi;
  } else if (cosTheta >= 1.0) {
    theta = 0.0;
  } else {
    theta = std::acos(cosTheta);
  }
  const double ux = k.x / kLength;
  const double uy = k.y / kLength;
  const double uz = k.z / kLength;
  const double co = std::cos(theta);
  const double si = std::sin(theta);
  const double t = 1.0 - co;

  // Rotation by theta about u, in column form (it takes this direction to target's as
  // m * v).
  QvGeMatrix m = QvGeMatrix::kIdentity;
  m(0, 0) = t * ux * ux + co;
  m(0, 1) = t * ux * uy - si * uz;
  m(0, 2) = t * ux * uz + si * uy;
  m(1, 0) = t * ux * uy + si * uz;
  m(1, 1) = t * uy * uy + co;
  m(1, 2) = t * uy * uz - si * ux;
  m(2, 0) = t * ux * uz - si * uy;
  m(2, 1) = t * uy * uz + si * ux;
  m(2, 2) = t * uz * uz + co;
  toCurrentForm(m);
  return m;
}

QvGeVector QvGeVector::perpVector() const {
  QvGeVector r;
  if (QvGeContext::gOrthoVector != nullptr) {
    QvGeContext::gOrthoVector(*this, r);
  } else if (std::fabs(x) < kArbitraryAxisLimit && std::fabs(y) < kArbitraryAxisLimit) {
    r.set(z, 0.0, -x);  // kYAxis x *this
  } else {
    r.set(-y, x, 0.0);  // kZAxis x *this
  }
  return r.normalize(QvGeContext::gTol);
}

double QvGeVector::angleTo(const QvGeVector& v) const noexcept {
  return angleTo(*this, v, QvGeContext::gTol);
}

double QvGeVector::angleTo(const QvGeVector& a, const QvGeVector& b,
                           const QvGeTol& tol) const noexcept {
  const double la = a.length();
  const double lb = b.length();
  if (la < tol.equalPoint() || lb < tol.equalPoint()) {
    return 0.0;
  }
  const double q = a.dotProduct(b) / la / lb;
  if (q <= -1.0) {
    return kPi;
  }
  if (q >= 1.0) {
    return 0.0;
  }
  return std::acos(q);
}

bool QvGeVector::decomposite(const QvGeVector& dir, QvGeVector& parallel,
                             QvGeVector& perpendicular) const noexcept {
  if (dir.length() < QvGeContext::gTol.equalPoint()) {
    parallel = kIdentity;
    perpendicular = kIdentity;
    return false;
  }
  const double k = dir.dotProduct(*this);
  const double q = dir.dotProduct(dir);
  // Both parts are computed before either output is written, so an output may be the
  // object itself (or the direction).
  const QvGeVector along(dir.x * k / q, dir.y * k / q, dir.z * k / q);
  const QvGeVector across = *this - along;
  parallel = along;
  perpendicular = across;
  return true;
}

QvGeVector QvGeVector::project(const QvGeVector& normal, const QvGeVector& dir,
                               const QvGeTol& tol) const noexcept {
  // The guard compares the squared length of the normal with the tolerance.
  if (normal.lengthSqrd() < tol.equalPoint()) {
    return kIdentity;
  }
  const double t = dotProduct(normal) / normal.dotProduct(dir);
  return *this - t * dir;
}

QvGeVector QvGeVector::orthoProject(const QvGeVector& normal) const noexcept {
  if (normal.length() < QvGeContext::gTol.equalPoint()) {
    return kIdentity;
  }
  const double t = dotProduct(normal) / normal.dotProduct(normal);
  return *this - t * normal;
}
