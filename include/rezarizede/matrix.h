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

namespace rezarizede {
namespace detail {

// Every product of a matrix with a matrix, a vector or a point sums its terms starting
// from 0.0 in the order k = 0, 1, 2, 3. Starting from 0.0 instead of from the first term
// only changes the sign of a zero result, but it is part of keeping every product
// bit-identical, so the order is written out here once.
constexpr double sumOfProducts(double a0, double b0, double a1, double b1, double a2,
                               double b2) noexcept {
  return ((0.0 + a0 * b0) + a1 * b1) + a2 * b2;
}

constexpr double sumOfProducts(double a0, double b0, double a1, double b1, double a2, double b2,
                               double a3, double b3) noexcept {
  return sumOfProducts(a0, b0, a1, b1, a2, b2) + a3 * b3;
}

// The same sums on two lanes at once, in the same order.
inline Double2 sumOfProducts(Double2 a0, Double2 b0, Double2 a1, Double2 b1, Double2 a2,
                             Double2 b2) noexcept {
  return ((splat2(0.0) + a0 * b0) + a1 * b1) + a2 * b2;
}

inline Double2 sumOfProducts(Double2 a0, Double2 b0, Double2 a1, Double2 b1, Double2 a2, Double2 b2,
                             Double2 a3, Double2 b3) noexcept {
  return sumOfProducts(a0, b0, a1, b1, a2, b2) + a3 * b3;
}

}  // namespace detail
}  // namespace rezarizede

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
  /// Reflection in the plane through the origin with normal n: I - 2 n n^T, n as given.
  QvGeMatrix& setToMirroring(const QvGeVector& n) noexcept;
  static QvGeMatrix mirroring(const QvGeVector& n) noexcept;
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
             rezarizede::detail::Double2 r3l, rezarizede::detail::Double2 r3h) noexcept {
    using rezarizede::detail::store2;
    store2(e_, r0l);
    store2(e_ + 2, r0h);
    store2(e_ + 4, r1l);
    store2(e_ + 6, r1h);
    store2(e_ + 8, r2l);
    store2(e_ + 10, r2h);
    store2(e_ + 12, r3l);
    store2(e_ + 14, r3h);
  }

  double e_[16];
};

static_assert(std::is_standard_layout<QvGeMatrix>::value, "QvGeMatrix is a plain record");
static_assert(std::is_trivially_copyable<QvGeMatrix>::value, "QvGeMatrix copies bytewise");
static_assert(sizeof(QvGeMatrix) == 16 * sizeof(double), "QvGeMatrix is sixteen doubles");

namespace rezarizede {
namespace detail {

// Every form-dependent layout is stated once, in column form (the matrix that acts as
// M * p), and put into the current form by one of these two helpers.

// Storage index of element (i, j) of the column-form reading: (i, j) itself in column
// form, (j, i) in row form.
inline unsigned int formIndex(unsigned int i, unsigned int j) noexcept {
  return columnForm() ? 4 * i + j : 4 * j + i;
}

// A matrix stated in column form, as the current form stores it (transposed in row form).
inline QvGeMatrix inCurrentForm(QvGeMatrix columnFormMatrix) noexcept {
  if (!columnForm()) {
    columnFormMatrix.transposeIt();
  }
  return columnFormMatrix;
}

}  // namespace detail
}  // namespace rezarizede

// --- Inline members ---------------------------------------------------------------------

inline QvGeMatrix& QvGeMatrix::setToIdentity() noexcept {
  *this = kIdentity;
  return *this;
}

// Axis (or translation) k is column k of the column-form reading.
inline QvGeMatrix& QvGeMatrix::setRotData(const double* v, const int& i) noexcept {
  using rezarizede::detail::formIndex;
  const auto k = static_cast<unsigned int>(i);
  e_[formIndex(0, k)] = v[0];
  e_[formIndex(1, k)] = v[1];
  e_[formIndex(2, k)] = v[2];
  return *this;
}

inline QvGeVector QvGeMatrix::getRotData(const int& i) const noexcept {
  using rezarizede::detail::formIndex;
  const auto k = static_cast<unsigned int>(i);
  return QvGeVector(e_[formIndex(0, k)], e_[formIndex(1, k)], e_[formIndex(2, k)]);
}

inline QvGeMatrix& QvGeMatrix::setOrigData(const double* v) noexcept { return setRotData(v, 3); }

inline QvGeMatrix& QvGeMatrix::setTranslation(const QvGeVector& v) noexcept {
  return setRotData(v, 3);
}

inline QvGeVector QvGeMatrix::getOrigData() const noexcept { return getRotData(3); }

inline QvGeVector QvGeMatrix::translation() const noexcept { return getRotData(3); }

// The one matrix product: every other product of two matrices calls it. Each result row
// is computed on two pairs of lanes, row i of a times the rows of b, summed from 0.0 in
// the order k = 0, 1, 2, 3. All of b is read before anything is stored, and row i of a
// just before row i of the result is stored over it, so a or b may be *this.
inline QvGeMatrix& QvGeMatrix::setToProduct(const QvGeMatrix& a, const QvGeMatrix& b) noexcept {
  using rezarizede::detail::Double2;
  using rezarizede::detail::load2;
  using rezarizede::detail::splat2;
  using rezarizede::detail::store2;
  using rezarizede::detail::sumOfProducts;
  const double* y = b.e_;
  const Double2 b0l = load2(y), b0h = load2(y + 2), b1l = load2(y + 4), b1h = load2(y + 6);
  const Double2 b2l = load2(y + 8), b2h = load2(y + 10), b3l = load2(y + 12), b3h = load2(y + 14);
  const auto row = [&](unsigned int i) {
    const double* x = a.e_ + 4 * i;
    const Double2 x0 = splat2(x[0]), x1 = splat2(x[1]), x2 = splat2(x[2]), x3 = splat2(x[3]);
    const Double2 lo = sumOfProducts(x0, b0l, x1, b1l, x2, b2l, x3, b3l);
    const Double2 hi = sumOfProducts(x0, b0h, x1, b1h, x2, b2h, x3, b3h);
    store2(e_ + 4 * i, lo);
    store2(e_ + 4 * i + 2, hi);
  };
  row(0);
  row(1);
  row(2);
  row(3);
  return *this;
}

inline QvGeMatrix QvGeMatrix::operator*(const QvGeMatrix& m) const noexcept {
  QvGeMatrix r;
  r.setToProduct(*this, m);
  return r;
}

inline QvGeMatrix& QvGeMatrix::operator*=(const QvGeMatrix& m) noexcept {
  return setToProduct(*this, m);
}

inline QvGeMatrix& QvGeMatrix::postMultBy(const QvGeMatrix& m) noexcept {
  return setToProduct(*this, m);
}

inline QvGeMatrix& QvGeMatrix::preMultBy(const QvGeMatrix& m) noexcept {
  return setToProduct(m, *this);
}

inline QvGeMatrix QvGeMatrix::transpose() const noexcept {
  QvGeMatrix r(*this);
  r.transposeIt();
  return r;
}

inline QvGeMatrix QvGeMatrix::inverse() const noexcept {
  QvGeMatrix r(*this);
  r.invert();
  return r;
}

inline bool QvGeMatrix::operator==(const QvGeMatrix& m) const noexcept {
  return isEqualTo(m, QvGeContext::gTol);
}

inline bool QvGeMatrix::operator!=(const QvGeMatrix& m) const noexcept {
  return !isEqualTo(m, QvGeContext::gTol);
}

// --- Products with vectors and points -----------------------------------------------------
// Only the upper-left 3x3 block acts on a vector; the translation never does. Each result
// component is the sum over k of its row (or column) times the vector, from 0.0 in the
// order k = 0, 1, 2(, 3). The x and y components are computed together on two lanes, z on
// its own; a term that multiplies by an implicit 1.0 is added as it is (x * 1.0 == x).

namespace rezarizede {
namespace detail {

// The lanes of a column-form product m * p: the column pairs (m(0,k), m(1,k)) for
// k = 0..3. Rows 0 and 1 are loaded whole and unpacked: four loads and four unpacks
// instead of eight single-element loads.
struct ColumnPairs01 {
  Double2 c[4];
};
inline ColumnPairs01 columnPairs01(const double* e) noexcept {
  const Double2 row0a = load2(e);
  const Double2 row1a = load2(e + 4);
  const Double2 row0b = load2(e + 2);
  const Double2 row1b = load2(e + 6);
  return ColumnPairs01{
      {lows2(row0a, row1a), highs2(row0a, row1a), lows2(row0b, row1b), highs2(row0b, row1b)}};
}

}  // namespace detail
}  // namespace rezarizede

/// m * v: component i = m(i,0) v.x + m(i,1) v.y + m(i,2) v.z. Independent of the form.
inline QvGeVector operator*(const QvGeMatrix& m, const QvGeVector& v) noexcept {
  using namespace rezarizede::detail;
  const double* e = m;
  const ColumnPairs01 m01 = columnPairs01(e);
  const Double2 xy =
      sumOfProducts(m01.c[0], splat2(v.x), m01.c[1], splat2(v.y), m01.c[2], splat2(v.z));
  return QvGeVector(lane0(xy), lane1(xy), sumOfProducts(e[8], v.x, e[9], v.y, e[10], v.z));
}

/// v * m: component j = v.x m(0,j) + v.y m(1,j) + v.z m(2,j). Independent of the form.
inline QvGeVector operator*(const QvGeVector& v, const QvGeMatrix& m) noexcept {
  using namespace rezarizede::detail;
  const double* e = m;
  const Double2 xy =
      sumOfProducts(splat2(v.x), load2(e), splat2(v.y), load2(e + 4), splat2(v.z), load2(e + 8));
  return QvGeVector(lane0(xy), lane1(xy), sumOfProducts(v.x, e[2], v.y, e[6], v.z, e[10]));
}

/// The column product m * (p.x, p.y, p.z, p.w), all four members (w receives row 3),
/// whatever the global form says.
inline QvGePoint operator*(const QvGeMatrix& m, const QvGePoint& p) noexcept {
  using rezarizede::detail::sumOfProducts;
  return QvGePoint(sumOfProducts(m(0, 0), p.x, m(0, 1), p.y, m(0, 2), p.z, m(0, 3), p.w),
                   sumOfProducts(m(1, 0), p.x, m(1, 1), p.y, m(1, 2), p.z, m(1, 3), p.w),
                   sumOfProducts(m(2, 0), p.x, m(2, 1), p.y, m(2, 2), p.z, m(2, 3), p.w),
                   sumOfProducts(m(3, 0), p.x, m(3, 1), p.y, m(3, 2), p.z, m(3, 3), p.w));
}

/// The row product (p.x, p.y, p.z, h) * m with h = 1 / (p.x m(0,3) + p.y m(1,3) +
/// p.z m(2,3) + m(3,3)), all four members, whatever the global form says. For a matrix
/// whose column 3 is (0, 0, 0, 1), h is 1. A zero denominator gives IEEE infinities.
inline QvGePoint operator*(const QvGePoint& p, const QvGeMatrix& m) noexcept {
  using rezarizede::detail::sumOfProducts;
  const double h = 1.0 / sumOfProducts(p.x, m(0, 3), p.y, m(1, 3), p.z, m(2, 3), 1.0, m(3, 3));
  return QvGePoint(sumOfProducts(p.x, m(0, 0), p.y, m(1, 0), p.z, m(2, 0), h, m(3, 0)),
                   sumOfProducts(p.x, m(0, 1), p.y, m(1, 1), p.z, m(2, 1), h, m(3, 1)),
                   sumOfProducts(p.x, m(0, 2), p.y, m(1, 2), p.z, m(2, 2), h, m(3, 2)),
                   sumOfProducts(p.x, m(0, 3), p.y, m(1, 3), p.z, m(2, 3), h, m(3, 3)));
}

inline QvGeVector& QvGeVector::setToProduct(const QvGeMatrix& m, const QvGeVector& v) noexcept {
  // Both products return a new vector before anything is stored, so v may be *this.
  *this = rezarizede::detail::columnForm() ? m * v : v * m;
  return *this;
}

inline QvGeVector& QvGeVector::transformBy(const QvGeMatrix& m) noexcept {
  return setToProduct(m, *this);
}

inline QvGePoint& QvGePoint::setToProduct(const QvGeMatrix& m, const QvGePoint& p) noexcept {
  using namespace rezarizede::detail;
  const double* e = m;
  const double px = p.x;
  const double py = p.y;
  const double pz = p.z;
  const double pw = p.w;
  if (columnForm()) {
    const ColumnPairs01 m01 = columnPairs01(e);
    const Double2 xy = sumOfProducts(m01.c[0], splat2(px), m01.c[1], splat2(py), m01.c[2],
                                     splat2(pz), m01.c[3], splat2(pw));
    return set(lane0(xy), lane1(xy), sumOfProducts(e[8], px, e[9], py, e[10], pz, e[11], pw));
  }
  const Double2 xy = sumOfProducts(splat2(px), load2(e), splat2(py), load2(e + 4), splat2(pz),
                                   load2(e + 8), splat2(pw), load2(e + 12));
  return set(lane0(xy), lane1(xy), sumOfProducts(px, e[2], py, e[6], pz, e[10], pw, e[14]));
}

// As setToProduct with w taken as 1.0: the last term of each sum is m's translation
// element itself.
inline QvGePoint& QvGePoint::transformBy(const QvGeMatrix& m) noexcept {
  using namespace rezarizede::detail;
  const double* e = m;
  const double px = x;
  const double py = y;
  const double pz = z;
  if (columnForm()) {
    const ColumnPairs01 m01 = columnPairs01(e);
    const Double2 xy =
        sumOfProducts(m01.c[0], splat2(px), m01.c[1], splat2(py), m01.c[2], splat2(pz)) + m01.c[3];
    return set(lane0(xy), lane1(xy), sumOfProducts(e[8], px, e[9], py, e[10], pz) + e[11]);
  }
  const Double2 xy =
      sumOfProducts(splat2(px), load2(e), splat2(py), load2(e + 4), splat2(pz), load2(e + 8)) +
      load2(e + 12);
  return set(lane0(xy), lane1(xy), sumOfProducts(px, e[2], py, e[6], pz, e[10]) + e[14]);
}

#endif  // REZARIZEDE_MATRIX_H
