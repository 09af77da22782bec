// QvGeQuaternion: construction, composition, matrix conversion and interpolation.
#include "rezarizede/quaternion.h"

#include <cmath>

#include "context/constant_init.h"

using rezarizede::detail::formIndex;

namespace {

constexpr double kTwoPi = 2.0 * 3.141592653589793;

// Above this cosine slerp interpolates linearly and pow leaves its argument alone. The
// threshold is the single-precision 0.9999 widened to double (0.9998999834060669), not
// the double 0.9999: a cosine of exactly 0.9999 already takes the linear path.
constexpr double kNearlyEqual = static_cast<double>(0.9999f);

}  // namespace

REZARIZEDE_CONSTANT_INIT const QvGeQuaternion QvGeQuaternion::kQuaternionIdentity(1.0, 0.0, 0.0,
                                                                                  0.0);

QvGeQuaternion::QvGeQuaternion(const QvGeMatrix& m) noexcept : QvGeQuaternion() {
  // R(i, j): element (i, j) of the column-form reading of m.
  const double* e = m;
  const auto r = [e](unsigned int i, unsigned int j) { return e[formIndex(i, j)]; };
  const double r00 = r(0, 0);
  const double r11 = r(1, 1);
  const double r22 = r(2, 2);

  // The four candidates sum to zero, so the largest is never negative and s >= 0.5.
  const double t[4] = {r00 + r11 + r22, r00 - r11 - r22, r11 - r00 - r22, r22 - r00 - r11};
  // A later candidate wins only when strictly greater: ties go to the earlier one.
  unsigned int chosen = 0;
  for (unsigned int k = 1; k < 4; ++k) {
    if (t[k] > t[chosen]) {
      chosen = k;
    }
  }
  const double s = 0.5 * std::sqrt(t[chosen] + 1.0);
  const double f = 0.25 / s;
  switch (chosen) {
    case 0:
      w = s;
      x = (r(2, 1) - r(1, 2)) * f;
      y = (r(0, 2) - r(2, 0)) * f;
      z = (r(1, 0) - r(0, 1)) * f;
      break;
    case 1:
      w = (r(2, 1) - r(1, 2)) * f;
      x = s;
      y = (r(0, 1) + r(1, 0)) * f;
      z = (r(0, 2) + r(2, 0)) * f;
      break;
    case 2:
      w = (r(0, 2) - r(2, 0)) * f;
      x = (r(0, 1) + r(1, 0)) * f;
      y = s;
      z = (r(1, 2) + r(2, 1)) * f;
      break;
    default:
      w = (r(1, 0) - r(0, 1)) * f;
      x = (r(0, 2) + r(2, 0)) * f;
      y = (r(1, 2) + r(2, 1)) * f;
      z = s;
      break;
  }
}

void QvGeQuaternion::identity() noexcept { *this = kQuaternionIdentity; }

void QvGeQuaternion::setToRotateAboutX(double angle) noexcept {
  *this = QvGeQuaternion(std::cos(angle / 2.0), std::sin(angle / 2.0), 0.0, 0.0);
}

void QvGeQuaternion::setToRotateAboutY(double angle) noexcept {
  *this = QvGeQuaternion(std::cos(angle / 2.0), 0.0, std::sin(angle / 2.0), 0.0);
}

void QvGeQuaternion::setToRotateAboutZ(double angle) noexcept {
  *this = QvGeQuaternion(std::cos(angle / 2.0), 0.0, 0.0, std::sin(angle / 2.0));
}

void QvGeQuaternion::setToRotateAboutAxis(const QvGeVector& axis, double angle) noexcept {
  const QvGeVector n = axis.normal(QvGeContext::gTol);
  const double s = std::sin(angle / 2.0);
  *this = QvGeQuaternion(std::cos(angle / 2.0), n.x * s, n.y * s, n.z * s);
}

QvGeQuaternion QvGeQuaternion::operator*(const QvGeQuaternion& q) const noexcept {
  const QvGeQuaternion& a = *this;
  const QvGeQuaternion& b = q;
  // The cross terms carry the opposite sign from the Hamilton product a (x) b: this is
  // b (x) a, so that a * b means "a, then b".
  // clang-format off
  return QvGeQuaternion(a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
                        a.x * b.w + a.w * b.x + a.z * b.y - a.y * b.z,
                        a.y * b.w + a.w * b.y + a.x * b.z - a.z * b.x,
                        a.z * b.w + a.w * b.z + a.y * b.x - a.x * b.y);
  // clang-format on
}

QvGeQuaternion& QvGeQuaternion::operator*=(const QvGeQuaternion& q) noexcept {
  *this = *this * q;
  return *this;
}

void QvGeQuaternion::normalize() noexcept {
  const double n = std::sqrt(x * x + w * w + y * y + z * z);
  // Written as "not positive" so that a NaN length also falls back to the identity.
  if (!(n > 0.0)) {
    identity();
    return;
  }
  const double inv = 1.0 / n;
  w *= inv;
  x *= inv;
  y *= inv;
  z *= inv;
}

double QvGeQuaternion::getRotationAngle() const noexcept {
  if (w <= -1.0) {
    return kTwoPi;
  }
  if (w >= 1.0) {
    return 0.0;
  }
  return 2.0 * std::acos(w);
}

QvGeVector QvGeQuaternion::getRotationAxis() const noexcept {
  const double d = 1.0 - w * w;
  if (d > 0.0) {
    const double inv = 1.0 / std::sqrt(d);
    return QvGeVector(x * inv, y * inv, z * inv);
  }
  return QvGeVector::kXAxis;
}

double dotProduct(const QvGeQuaternion& a, const QvGeQuaternion& b) noexcept {
  return a.x * b.x + a.w * b.w + a.y * b.y + a.z * b.z;
}

QvGeQuaternion slerp(const QvGeQuaternion& from, const QvGeQuaternion& to, double t) noexcept {
  if (t <= 0.0) {
    return from;
  }
  if (t >= 1.0) {
    return to;
  }
  // Summed in the order w, x, y, z (unlike dotProduct).
  double cosom = from.w * to.w + from.x * to.x + from.y * to.y + from.z * to.z;
  QvGeQuaternion end = to;
  // q and -q are the same rotation; the one within a right angle gives the shorter arc.
  if (cosom < 0.0) {
    cosom = -cosom;
    end = QvGeQuaternion(-to.w, -to.x, -to.y, -to.z);
  }
  double s0;
  double s1;
  if (cosom > kNearlyEqual) {
    // Nearly the same rotation: sin(omega) is too small to divide by.
    s0 = 1.0 - t;
    s1 = t;
  } else {
    const double sinom = std::sqrt(1.0 - cosom * cosom);
    const double omega = std::atan2(sinom, cosom);
    s0 = std::sin((1.0 - t) * omega) / sinom;
    s1 = std::sin(t * omega) / sinom;
  }
  return QvGeQuaternion(s0 * from.w + s1 * end.w, s0 * from.x + s1 * end.x,
                        s0 * from.y + s1 * end.y, s0 * from.z + s1 * end.z);
}

QvGeQuaternion conjugate(const QvGeQuaternion& q) noexcept {
  return QvGeQuaternion(q.w, -q.x, -q.y, -q.z);
}

QvGeQuaternion pow(const QvGeQuaternion& q, double e) noexcept {
  // Near the identity sin(alpha) is too small to divide by; q is returned as it is.
  if (std::fabs(q.w) > kNearlyEqual) {
    return q;
  }
  const double alpha = std::acos(q.w);
  const double beta = alpha * e;
  const double m = std::sin(beta) / std::sin(alpha);
  return QvGeQuaternion(std::cos(beta), q.x * m, q.y * m, q.z * m);
}
