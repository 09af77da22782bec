// QvGeVector members of pure-vector geometry: the perpendicular, angles, decomposition
// and projections onto planes through the origin.
#include <cmath>

#include "rezarizede/vector.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Threshold of the built-in arbitrary-axis rule: a vector whose x and y are both this
// small is taken as close to the z axis.
constexpr double kArbitraryAxisLimit = 1.0 / 64.0;

}  // namespace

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
