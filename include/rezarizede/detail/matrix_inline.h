// Inline bodies of QvGeMatrix and of the matrix products with vectors and points, and
// the kernels they share. Included by rezarizede/matrix.h, which holds the contracts;
// not a header to include on its own.
#ifndef REZARIZEDE_DETAIL_MATRIX_INLINE_H
#define REZARIZEDE_DETAIL_MATRIX_INLINE_H

#include "rezarizede/detail/double2.h"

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

namespace rezarizede {
namespace detail {

// Every form-dependent layout is stated once, in column form (the matrix that acts as
// M * p), and put into the current form by one of these two helpers.

// Storage index of element (i, j) of the column-form reading: (i, j) itself in column
// form, (j, i) in row form.
inline unsigned int formIndex(unsigned int i, unsigned int j) noexcept {
  return columnForm() ? 4 * i + j : 4 * j + i;
}

// Puts a matrix stated in column form into the current form, in place (transposes it in
// row form). In place, so that a builder's local matrix is returned without a copy.
inline void toCurrentForm(QvGeMatrix& columnFormMatrix) noexcept {
  if (!columnForm()) {
    columnFormMatrix.transposeIt();
  }
}

}  // namespace detail
}  // namespace rezarizede

// --- Inline members ---------------------------------------------------------------------

inline QvGeMatrix::QvGeMatrix(rezarizede::detail::Double2 r0l, rezarizede::detail::Double2 r0h,
                              rezarizede::detail::Double2 r1l, rezarizede::detail::Double2 r1h,
                              rezarizede::detail::Double2 r2l, rezarizede::detail::Double2 r2h,
                              rezarizede::detail::Double2 r3l,
                              rezarizede::detail::Double2 r3h) noexcept {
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

#endif  // REZARIZEDE_DETAIL_MATRIX_INLINE_H
