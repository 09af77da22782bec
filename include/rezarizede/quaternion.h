/// @file
/// QvGeQuaternion: rotation quaternion of four doubles (w, x, y, z), its conversion to
/// and from the rotation block of a QvGeMatrix, composition and interpolation.
///
/// Angles are radians. No operation normalises its result unless it says so; the
/// rotation formulas assume a unit quaternion. Every axis rotation of the library
/// (QvGeMatrix::rotation, QvGePoint::rotateBy, QvGeVector::rotateBy about a general axis)
/// goes through setToRotateAboutAxis and ToMatrix, so their sense of rotation is fixed
/// here: counter-clockwise about the positive axis for a positive angle.
#ifndef REZARIZEDE_QUATERNION_H
#define REZARIZEDE_QUATERNION_H

#include <type_traits>

#include "rezarizede/export.h"
#include "rezarizede/matrix.h"
#include "rezarizede/vector.h"

/// A rotation quaternion: the scalar part w, then the vector part x, y, z, as four
/// contiguous doubles.
class REZARIZEDE_API QvGeQuaternion {
 public:
  double w;  ///< scalar part
  double x;  ///< vector part, x
  double y;  ///< vector part, y
  double z;  ///< vector part, z

  /// The identity rotation (1, 0, 0, 0).
  constexpr QvGeQuaternion() noexcept : w(1.0), x(0.0), y(0.0), z(0.0) {}
  /// Copies w, x, y, z.
  constexpr QvGeQuaternion(const QvGeQuaternion&) noexcept = default;
  /// (w_, x_, y_, z_), as given (not normalised).
  constexpr QvGeQuaternion(double w_, double x_, double y_, double z_) noexcept
      : w(w_), x(x_), y(y_), z(z_) {}
  /// Rotation of the upper-left 3x3 block of m, read in the current form (so that it
  /// undoes ToMatrix in either form, up to the sign of the whole quaternion). The block
  /// is not checked to be a rotation and the result is not normalised.
  explicit QvGeQuaternion(const QvGeMatrix& m) noexcept;
  /// Copies w, x, y, z.
  QvGeQuaternion& operator=(const QvGeQuaternion&) noexcept = default;

  /// Sets (1, 0, 0, 0).
  void identity() noexcept;
  ///@{
  /// (cos(angle/2), sin(angle/2), 0, 0) and the same about y and z.
  void setToRotateAboutX(double angle) noexcept;
  void setToRotateAboutY(double angle) noexcept;
  void setToRotateAboutZ(double angle) noexcept;
  ///@}
  /// (cos(angle/2), n sin(angle/2)) with n = axis.normal(gTol); an axis shorter than
  /// gTol.equalPoint() leaves the vector part zero.
  void setToRotateAboutAxis(const QvGeVector& axis, double angle) noexcept;

  /// Composition: this * q applies this rotation first, then q. It is the Hamilton
  /// product q (x) this, so ToMatrix(a * b) = ToMatrix(a) * ToMatrix(b) in kRowVectors form
  /// and ToMatrix(b) * ToMatrix(a) in kColumnVectors form.
  QvGeQuaternion operator*(const QvGeQuaternion& q) const noexcept;
  /// *this = *this * q; q may be *this.
  QvGeQuaternion& operator*=(const QvGeQuaternion& q) noexcept;

  /// Divides by the length; a zero (or NaN) length gives (1, 0, 0, 0).
  void normalize() noexcept;
  /// 2 acos(w) in [0, 2 pi]: 0 for w >= 1, 2 pi for w <= -1; a negative w gives more than pi.
  double getRotationAngle() const noexcept;
  /// (x, y, z) / sqrt(1 - w^2), or (1, 0, 0) when |w| >= 1.
  QvGeVector getRotationAxis() const noexcept;
  /// Rotation matrix in the current form (zero translation, the quaternion used as is).
  QvGeMatrix ToMatrix() const noexcept;

  static const QvGeQuaternion kQuaternionIdentity;  ///< (1, 0, 0, 0)
};

static_assert(std::is_standard_layout<QvGeQuaternion>::value, "QvGeQuaternion is a plain record");
static_assert(sizeof(QvGeQuaternion) == 4 * sizeof(double), "QvGeQuaternion is four doubles");

inline QvGeMatrix QvGeQuaternion::ToMatrix() const noexcept {
  // R in the column-form sense (element (i, j) maps axis j to axis i); every product of
  // two components is taken with the doubled first factor, (2a) b, as 2ab reads.
  const double tx = 2.0 * x;
  const double ty = 2.0 * y;
  const double tz = 2.0 * z;
  const double tw = 2.0 * w;
  const double r00 = (1.0 - ty * y) - tz * z;
  const double r01 = tx * y - tw * z;
  const double r02 = tx * z + tw * y;
  const double r10 = tx * y + tw * z;
  const double r11 = (1.0 - tx * x) - tz * z;
  const double r12 = ty * z - tw * x;
  const double r20 = tx * z - tw * y;
  const double r21 = ty * z + tw * x;
  const double r22 = (1.0 - tx * x) - ty * y;
  // Built as eight pairs of lanes, rows 0 to 3: the rotation block, zero translation and
  // the last row and column (0, 0, 0, 1) of the identity. The two forms stand side by
  // side rather than going through toCurrentForm: building the row-form layout directly
  // measured 40 % faster than building the column form and transposing it, in the
  // conversion loop of bench case 7 (quaternion to matrix) run in row form.
  using rezarizede::detail::make2;
  if (rezarizede::detail::columnForm()) {
    return QvGeMatrix(make2(r00, r01), make2(r02, 0.0), make2(r10, r11), make2(r12, 0.0),
                      make2(r20, r21), make2(r22, 0.0), make2(0.0, 0.0), make2(0.0, 1.0));
  }
  return QvGeMatrix(make2(r00, r10), make2(r20, 0.0), make2(r01, r11), make2(r21, 0.0),
                    make2(r02, r12), make2(r22, 0.0), make2(0.0, 0.0), make2(0.0, 1.0));
}

/// a.x b.x + a.w b.w + a.y b.y + a.z b.z, summed in that order.
REZARIZEDE_API double dotProduct(const QvGeQuaternion& a, const QvGeQuaternion& b) noexcept;

/// Spherical linear interpolation along the shorter arc: t <= 0 returns from and t >= 1
/// returns to, unchanged. When to is more than a right angle away (dot < 0) it is
/// negated. Above a cosine of K = 0.9999f (as a float, 0.9998999834060669) the
/// interpolation is linear, (1 - t) from + t to, and not renormalised; otherwise
/// (sin((1 - t) omega) from + sin(t omega) to) / sin(omega).
REZARIZEDE_API QvGeQuaternion slerp(const QvGeQuaternion& from, const QvGeQuaternion& to,
                                    double t) noexcept;

/// (w, -x, -y, -z).
REZARIZEDE_API QvGeQuaternion conjugate(const QvGeQuaternion& q) noexcept;

/// The rotation angle scaled by e: (cos(e alpha), (x, y, z) sin(e alpha) / sin(alpha)) with
/// alpha = acos(w). When |w| > K (the slerp threshold) q is returned unchanged, whatever e
/// is (so pow(q, 0) of such a q is q, not the identity).
REZARIZEDE_API QvGeQuaternion pow(const QvGeQuaternion& q, double e) noexcept;

#endif  // REZARIZEDE_QUATERNION_H
