// QvGeVector members that build or apply matrices: rotations, mirroring, rotateTo.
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
