/// @file
/// QvGeMatrix: 4x4 transformation matrix of doubles, and its products with vectors and
/// points.
///
/// Storage is always row by row: element (i, j) is at index 4i + j. The process-wide
/// QvGeContext::gMatrixForm decides how that storage is read as a transform:
///   kColumnVectors (0): p' = M * p; axis i is column i, the translation is column 3
///                       (elements (0,3), (1,3), (2,3)); in A * B, B acts first.
///   kRowVectors (any other value): p' = p * M; axis i is row i, the translation is row 3
///                       (elements (3,0), (3,1), (3,2)); in A * B, A acts first.
/// The matrix of a transform in one form is the transpose of its matrix in the other.
/// Members that place or read axes or the translation look at the global form at the
/// moment of the call; a stored matrix does not remember the form it was built under.
#ifndef REZARIZEDE_MATRIX_H
#define REZARIZEDE_MATRIX_H

#include <cstddef>
#include <type_traits>

#include "rezarizede/context.h"
#include "rezarizede/detail/double2.h"
#include "rezarizede/export.h"
#include "rezarizede/point.h"
#include "rezarizede/vector.h"

class QvGePlane;
class QvGeLine;

/// A 4x4 transformation matrix of sixteen doubles, stored row by row and read as a
/// transform in the form that QvGeContext::gMatrixForm names at the moment of each call
/// (see the file description: in kColumnVectors, T2 * T1 applies T1 first).
///
/// Transform builders: each static builder returns the matrix of the transform in the
/// current form; each setTo... member copies the same matrix into *this and returns *this.
/// Compositions are written in the order the steps act on a point and multiplied in the
/// order the form requires.
class REZARIZEDE_API QvGeMatrix {
 public:
  // --- Construction and element access -----------------------------------------------
  /// The identity (the value of kIdentity).
  constexpr QvGeMatrix() noexcept
      : e_{1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0} {}
  ///@{
  /// Copies the sixteen elements.
  constexpr QvGeMatrix(const QvGeMatrix&) noexcept = default;
  QvGeMatrix& operator=(const QvGeMatrix&) noexcept = default;
  ///@}
  /// From a raw array; the form argument alone decides the reading (the global form is
  /// not consulted). n == 3: identity with the upper-left 3x3 block from nine doubles,
  /// read column by column (element (i, j) = data[3j + i]) when form is 0, row by row
  /// otherwise. Any other n: sixteen doubles, element (i, j) = data[4j + i] when form is
  /// 0 (the array is the transpose of the storage), a straight copy otherwise.
  QvGeMatrix(const double* data, const int& n, const QvMatrixForm& form) noexcept;

  /// Becomes the identity; returns *this.
  QvGeMatrix& setToIdentity() noexcept;

  /// The sixteen stored doubles in storage order (row by row, never transposed), writable.
  operator double*() const noexcept { return const_cast<double*>(e_); }
  ///@{
  /// Element (i, j) = storage[4i + j], whatever the form. No range check.
  constexpr double operator()(unsigned int i, unsigned int j) const noexcept {
    return e_[4 * i + j];
  }
  double& operator()(unsigned int i, unsigned int j) noexcept { return e_[4 * i + j]; }
  ///@}

  ///@{
  /// Axis i (0, 1, 2 = x, y, z; 3 = the translation) in the current form: column i in
  /// kColumnVectors, row i in kRowVectors. Writes v[0], v[1], v[2]; nothing else
  /// changes. No range check on i.
  QvGeMatrix& setRotData(const double* v, const int& i) noexcept;
  QvGeVector getRotData(const int& i) const noexcept;
  ///@}
  ///@{
  /// The translation slots of the current form (same as axis 3): set, or read.
  QvGeMatrix& setOrigData(const double* v) noexcept;
  QvGeMatrix& setTranslation(const QvGeVector& v) noexcept;
  QvGeVector getOrigData() const noexcept;
  QvGeVector translation() const noexcept;
  ///@}

  // --- Algebra --------------------------------------------------------------------------
  /// Every product is computed into a temporary first, so an argument may be *this.
  /// P(i, j) = sum over k = 0..3 of A(i, k) * B(k, j), summed from 0.0 in that order.
  /// Independent of the form: in kColumnVectors, A * B applies B first; in kRowVectors,
  /// A first.
  QvGeMatrix operator*(const QvGeMatrix& m) const noexcept;
  ///@{
  /// *this = *this * m.
  QvGeMatrix& operator*=(const QvGeMatrix& m) noexcept;
  QvGeMatrix& postMultBy(const QvGeMatrix& m) noexcept;
  ///@}
  /// *this = m * *this.
  QvGeMatrix& preMultBy(const QvGeMatrix& m) noexcept;
  /// *this = a * b.
  QvGeMatrix& setToProduct(const QvGeMatrix& a, const QvGeMatrix& b) noexcept;
  /// Exchanges elements (i, j) and (j, i); returns *this.
  QvGeMatrix& transposeIt() noexcept;
  /// The transpose of a copy; *this is unchanged.
  QvGeMatrix transpose() const noexcept;
  /// Gauss-Jordan elimination with full pivoting; the result is the inverse in either
  /// form. Among candidates of equal magnitude the last one scanned becomes the pivot; an
  /// exactly zero pivot is replaced by 1e-10, so a singular matrix still "inverts" (the
  /// zero matrix to 1e10 * I) instead of failing: test isSingular/isSingular4x4 first.
  QvGeMatrix& invert() noexcept;
  /// The inverse of a copy; *this is unchanged.
  QvGeMatrix inverse() const noexcept;
  /// All sixteen elements negated.
  QvGeMatrix operator-() const noexcept;

  // --- Tests and measures -----------------------------------------------------------
  /// True when an axis (current form) is shorter than tol.equalVector() or two axes are
  /// parallel (QvGeVector::isParallelTo). Pairs only: three coplanar, pairwise
  /// non-parallel axes are not singular. Row 3 and column 3 are ignored.
  bool isSingular(const QvGeTol& tol) const noexcept;
  /// |det4x4()| < tol.equalVector().
  bool isSingular4x4(const QvGeTol& tol) const noexcept;
  /// Every |this(i,j) - m(i,j)| <= tol.equalPoint(); a NaN element is never equal.
  bool isEqualTo(const QvGeMatrix& m, const QvGeTol& tol) const noexcept;
  ///@{
  /// isEqualTo(m, QvGeContext::gTol) and its negation.
  bool operator==(const QvGeMatrix& m) const noexcept;
  bool operator!=(const QvGeMatrix& m) const noexcept;
  ///@}
  /// Determinant of the upper-left 3x3 block (the same in both forms).
  double det() const noexcept;
  /// Determinant of the whole matrix, as the signed sum of its 24 permutation products.
  double det4x4() const noexcept;
  /// Largest |element| of the upper-left 3x3 block; the translation plays no part.
  double norm() const noexcept;
  /// Largest, over the three axes (current form), of sqrt(|axis|): the square root of
  /// the axis length, so a uniform scaling by 4 gives 2.
  double scale() const noexcept;

  // --- Transform builders -------------------------------------------------------------
  // Each static builder with its setTo... twin (how the two relate: the class comment).
  // Defined in src/transforms/transform_builders.cpp, above the entities and the
  // quaternion that some of them take.

  ///@{
  /// Translation by v.
  QvGeMatrix& setToTranslation(const QvGeVector& v) noexcept;
  static QvGeMatrix translation(const QvGeVector& v) noexcept;
  ///@}
  ///@{
  /// Rotation by angle (radians, right-hand rule) about the axis through p; the axis goes
  /// through QvGeQuaternion::setToRotateAboutAxis (normalised there).
  QvGeMatrix& setToRotation(double angle, const QvGeVector& axis, const QvGePoint& p) noexcept;
  static QvGeMatrix rotation(double angle, const QvGeVector& axis, const QvGePoint& p) noexcept;
  ///@}
  ///@{
  /// Uniform scaling by factor about p.
  QvGeMatrix& setToScaling(double factor, const QvGePoint& p) noexcept;
  static QvGeMatrix scaling(double factor, const QvGePoint& p) noexcept;
  ///@}
  ///@{
  /// Scaling by factor along dir (normalised with gTol) about the origin: I + (f - 1) n n^T.
  QvGeMatrix& setToScaling(const QvGeVector& dir, const double& factor) noexcept;
  static QvGeMatrix scaling(const QvGeVector& dir, const double& factor) noexcept;
  ///@}
  ///@{
  /// Reflection in the plane through the origin with normal n = unitNormal: I - 2 n n^T,
  /// n used as given (a reflection only when it is a unit vector).
  QvGeMatrix& setToMirroring(const QvGeVector& unitNormal) noexcept;
  static QvGeMatrix mirroring(const QvGeVector& unitNormal) noexcept;
  ///@}
  ///@{
  /// Reflection in the plane: n = U x V made unit, the plane anchored at a point on a
  /// coordinate axis. No guard: parallel U and V give non-finite elements.
  QvGeMatrix& setToMirroring(const QvGePlane& plane) noexcept;
  static QvGeMatrix mirroring(const QvGePlane& plane) noexcept;
  ///@}
  ///@{
  /// Reflection in the point p: q -> 2p - q.
  QvGeMatrix& setToMirroring(const QvGePoint& p) noexcept;
  static QvGeMatrix mirroring(const QvGePoint& p) noexcept;
  ///@}
  ///@{
  /// Half-turn about the line: q -> 2 F0 + (2 d d^T - I) q, with d its unit direction and
  /// F0 the foot of the perpendicular from the origin. Coincident points: non-finite.
  QvGeMatrix& setToMirroring(const QvGeLine& line) noexcept;
  static QvGeMatrix mirroring(const QvGeLine& line) noexcept;
  ///@}
  ///@{
  /// Parallel projection along dir onto the plane: q -> O + P (q - O). No guard for a dir
  /// parallel to the plane (non-finite elements).
  QvGeMatrix& setToProjection(const QvGePlane& plane, const QvGeVector& dir) noexcept;
  static QvGeMatrix projection(const QvGePlane& plane, const QvGeVector& dir) noexcept;
  ///@}
  ///@{
  /// Maps fromOrigin + k1 fromX + k2 fromY + k3 fromZ to toOrigin + k1 toX + k2 toY + k3 toZ.
  /// The axes need not be unit or orthogonal; a degenerate source frame is inverted with
  /// the 1e-10 pivot rule (huge elements, no failure).
  QvGeMatrix& setToAlignCoordSys(const QvGePoint& fromOrigin, const QvGeVector& fromX,
                                 const QvGeVector& fromY, const QvGeVector& fromZ,
                                 const QvGePoint& toOrigin, const QvGeVector& toX,
                                 const QvGeVector& toY, const QvGeVector& toZ) noexcept;
  static QvGeMatrix alignCoordSys(const QvGePoint& fromOrigin, const QvGeVector& fromX,
                                  const QvGeVector& fromY, const QvGeVector& fromZ,
                                  const QvGePoint& toOrigin, const QvGeVector& toX,
                                  const QvGeVector& toY, const QvGeVector& toZ) noexcept;
  ///@}
  ///@{
  /// World coordinates to the frame (u, n x u, n) of the plane through the origin with
  /// that normal, u = perpVector of the unit normal (so gOrthoVector may be called).
  QvGeMatrix& setToWorldToPlane(const QvGeVector& normal);
  static QvGeMatrix worldToPlane(const QvGeVector& normal);
  ///@}
  ///@{
  /// World coordinates to the frame of the plane (only its normal and position count).
  QvGeMatrix& setToWorldToPlane(const QvGePlane& plane);
  static QvGeMatrix worldToPlane(const QvGePlane& plane);
  ///@}
  ///@{
  /// Inverses of the two worldToPlane builders.
  QvGeMatrix& setToPlaneToWorld(const QvGeVector& normal);
  static QvGeMatrix planeToWorld(const QvGeVector& normal);
  QvGeMatrix& setToPlaneToWorld(const QvGePlane& plane);
  static QvGeMatrix planeToWorld(const QvGePlane& plane);
  ///@}

  // --- Coordinate systems -------------------------------------------------------------
  /// The identity with axes x, y, z and translation origin (current form); returns *this.
  QvGeMatrix& setCoordSystem(const QvGePoint& origin, const QvGeVector& x, const QvGeVector& y,
                             const QvGeVector& z) noexcept;
  /// The three axes and the translation (current form); origin.w is set to 1.
  void getCoordSystem(QvGePoint& origin, QvGeVector& x, QvGeVector& y,
                      QvGeVector& z) const noexcept;
  /// The three axes are pairwise perpendicular (QvGeVector::isPerpendicularTo).
  bool isScaledOrtho(const QvGeTol& tol) const noexcept;
  /// isScaledOrtho and every axis length within tol.equalPoint() of 1 (strict): only
  /// orthonormal axes pass (any translation), not every uniform scale.
  bool isUniScaledOrtho(const QvGeTol& tol) const noexcept;

  static const QvGeMatrix kIdentity;  ///< the 4x4 identity

 protected:
  /// From a raw array read row by row; the third argument is never read. n == 4: a
  /// straight copy of sixteen doubles. Any other n: identity with the upper-left 3x3 block
  /// from nine doubles, element (i, j) = data[3i + j]. (Note the test on 4, where the
  /// public constructor tests for 3.)
  QvGeMatrix(const double* data, const int& n, const int* ignored) noexcept;

 private:
  // QvGeVector::rotateTo builds its result through the protected constructor.
  friend class QvGeVector;
  // QvGeQuaternion::ToMatrix writes its result row by row through the next constructor.
  friend class QvGeQuaternion;

  // Rows 0 to 3, each as its two pairs of lanes (elements 0, 1 and 2, 3).
  QvGeMatrix(rezarizede::detail::Double2 r0l, rezarizede::detail::Double2 r0h,
             rezarizede::detail::Double2 r1l, rezarizede::detail::Double2 r1h,
             rezarizede::detail::Double2 r2l, rezarizede::detail::Double2 r2h,
             rezarizede::detail::Double2 r3l, rezarizede::detail::Double2 r3h) noexcept;

  double e_[16];
};

static_assert(std::is_standard_layout<QvGeMatrix>::value, "QvGeMatrix is a plain record");
static_assert(std::is_trivially_copyable<QvGeMatrix>::value, "QvGeMatrix copies bytewise");
static_assert(sizeof(QvGeMatrix) == 16 * sizeof(double), "QvGeMatrix is sixteen doubles");

// The inline members and the product kernels.
#include "rezarizede/detail/matrix_inline.h"

#endif  // REZARIZEDE_MATRIX_H
