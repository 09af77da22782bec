// QvGeMatrix storage, determinants and measures, and the coordinate-system view of a
// matrix. The products are inline (rezarizede/detail/matrix_inline.h); the inversion has a
// file of its own (matrix_invert.cpp).
#include "rezarizede/matrix.h"

#include <cmath>

#include "context/constant_init.h"

using rezarizede::detail::columnForm;

// Constant-initialised by the constexpr default constructor: it holds the identity
// before any dynamic initialiser of the library or of a host runs.
REZARIZEDE_CONSTANT_INIT const QvGeMatrix QvGeMatrix::kIdentity{};

// Starts from the identity through the default constructor, so n == 3 fills only the upper-left 3
// x 3 block at e_[4i + j] and keeps the identity elsewhere, while any other n reads 16 values.
// With form 0 the source is read transposed: for n == 3, e_[1] takes data[3].
QvGeMatrix::QvGeMatrix(const double* data, const int& n, const QvMatrixForm& form) noexcept
    : QvGeMatrix() {
  const bool byColumns = form == 0;
  if (n == 3) {
    for (unsigned int i = 0; i < 3; ++i) {
      for (unsigned int j = 0; j < 3; ++j) {
        e_[4 * i + j] = byColumns ? data[3 * j + i] : data[3 * i + j];
      }
    }
    return;
  }
  for (unsigned int i = 0; i < 4; ++i) {
    for (unsigned int j = 0; j < 4; ++j) {
      e_[4 * i + j] = byColumns ? data[4 * j + i] : data[4 * i + j];
    }
  }
}

// The third argument is never read. n == 4 copies the 16 values in storage order; any other n
// copies nine values row by row into the upper-left block and leaves the identity in the rest.
QvGeMatrix::QvGeMatrix(const double* data, const int& n, const int* /*ignored*/) noexcept
    : QvGeMatrix() {
  if (n == 4) {
    for (unsigned int k = 0; k < 16; ++k) {
      e_[k] = data[k];
    }
    return;
  }
  for (unsigned int i = 0; i < 3; ++i) {
    for (unsigned int j = 0; j < 3; ++j) {
      e_[4 * i + j] = data[3 * i + j];
    }
  }
}

// Swaps each element above the diagonal with its mirror exactly once (j starts at i + 1), six
// swaps in all, and leaves the diagonal in place.
QvGeMatrix& QvGeMatrix::transposeIt() noexcept {
  for (unsigned int i = 0; i < 4; ++i) {
    for (unsigned int j = i + 1; j < 4; ++j) {
      const double t = e_[4 * i + j];
      e_[4 * i + j] = e_[4 * j + i];
      e_[4 * j + i] = t;
    }
  }
  return *this;
}

// Negates all 16 elements, the last row included, so the identity becomes a matrix with -1 in
// every diagonal slot.
QvGeMatrix QvGeMatrix::operator-() const noexcept {
  QvGeMatrix r;
  for (unsigned int k = 0; k < 16; ++k) {
    r.e_[k] = -e_[k];
  }
  return r;
}

// Singular when any of the three axes from getRotData is shorter than equalVector, or when any two
// of them are parallel within tol.
bool QvGeMatrix::isSingular(const QvGeTol& tol) const noexcept {
  const QvGeVector ax = getRotData(0);
  const QvGeVector ay = getRotData(1);
  const QvGeVector az = getRotData(2);
  if (ax.length() < tol.equalVector() || ay.length() < tol.equalVector() ||
      az.length() < tol.equalVector()) {
    return true;
  }
  return ax.isParallelTo(ay, tol) || ax.isParallelTo(az, tol) || ay.isParallelTo(az, tol);
}

// Compares the full 4 x 4 determinant with equalVector, not equalPoint.
bool QvGeMatrix::isSingular4x4(const QvGeTol& tol) const noexcept {
  return std::fabs(det4x4()) < tol.equalVector();
}

bool QvGeMatrix::isEqualTo(const QvGeMatrix& m, const QvGeTol& tol) const noexcept {
  // One bound, equalPoint, serves all 16 elements, the translation included.
  const double bound = tol.equalPoint();
  for (unsigned int k = 0; k < 16; ++k) {
    // Written as "not within" so that a NaN difference counts as unequal; a difference
    // exactly at the tolerance still counts as equal.
    if (!(std::fabs(e_[k] - m.e_[k]) <= bound)) {
      return false;
    }
  }
  return true;
}

// Resets to the identity first, so every element the four setters leave alone holds its identity
// value.
QvGeMatrix& QvGeMatrix::setCoordSystem(const QvGePoint& origin, const QvGeVector& x,
                                       const QvGeVector& y, const QvGeVector& z) noexcept {
  *this = kIdentity;
  setRotData(x, 0);
  setRotData(y, 1);
  setRotData(z, 2);
  setTranslation(origin.asVector());
  return *this;
}

void QvGeMatrix::getCoordSystem(QvGePoint& origin, QvGeVector& x, QvGeVector& y,
                                QvGeVector& z) const noexcept {
  x = getRotData(0);
  y = getRotData(1);
  z = getRotData(2);
  const QvGeVector t = translation();
  origin.set(t.x, t.y, t.z);
  // w is set to 1 after set, so the origin always comes back as a point.
  origin.w = 1.0;
}

// Checks only that the three axes are pairwise perpendicular; their lengths may differ.
bool QvGeMatrix::isScaledOrtho(const QvGeTol& tol) const noexcept {
  const QvGeVector x = getRotData(0);
  const QvGeVector y = getRotData(1);
  const QvGeVector z = getRotData(2);
  return x.isPerpendicularTo(y, tol) && x.isPerpendicularTo(z, tol) && y.isPerpendicularTo(z, tol);
}

bool QvGeMatrix::isUniScaledOrtho(const QvGeTol& tol) const noexcept {
  if (!isScaledOrtho(tol)) {
    return false;
  }
  for (int i = 0; i < 3; ++i) {
    // A NaN length fails the less-than test, so such a matrix is not counted as uniformly scaled.
    if (!(std::fabs(getRotData(i).length() - 1.0) < tol.equalPoint())) {
      return false;
    }
  }
  return true;
}

double QvGeMatrix::det() const noexcept {
  const QvGeMatrix& m = *this;
  // The six-term expansion of the upper-left 3 x 3 block through operator(); for the identity only
  // the m(1, 1) m(0, 0) m(2, 2) term is non-zero, giving 1.
  return m(1, 2) * m(0, 1) * m(2, 0) - m(1, 1) * m(0, 2) * m(2, 0) + m(1, 0) * m(0, 2) * m(2, 1) -
         m(1, 2) * m(0, 0) * m(2, 1) - m(1, 0) * m(0, 1) * m(2, 2) + m(1, 1) * m(0, 0) * m(2, 2);
}

namespace {

// The 24 permutations of (0, 1, 2, 3) in lexicographic order, with their signs.
struct Permutation {
  // The column taken from each of rows 0 to 3.
  unsigned char column[4];
  // True for an odd permutation, whose product is subtracted.
  bool odd;
};

// clang-format off
constexpr Permutation kPermutations[24] = {
    {{0, 1, 2, 3}, false}, {{0, 1, 3, 2}, true},  {{0, 2, 1, 3}, true},  {{0, 2, 3, 1}, false},
    {{0, 3, 1, 2}, false}, {{0, 3, 2, 1}, true},  {{1, 0, 2, 3}, true},  {{1, 0, 3, 2}, false},
    {{1, 2, 0, 3}, false}, {{1, 2, 3, 0}, true},  {{1, 3, 0, 2}, true},  {{1, 3, 2, 0}, false},
    {{2, 0, 1, 3}, false}, {{2, 0, 3, 1}, true},  {{2, 1, 0, 3}, true},  {{2, 1, 3, 0}, false},
    {{2, 3, 0, 1}, false}, {{2, 3, 1, 0}, true},  {{3, 0, 1, 2}, true},  {{3, 0, 2, 1}, false},
    {{3, 1, 0, 2}, false}, {{3, 1, 2, 0}, true},  {{3, 2, 0, 1}, true},  {{3, 2, 1, 0}, false},
};
// clang-format on

}  // namespace

// Leibniz expansion: for each permutation, the product of one element from each row, row i at
// e_[4i + column[i]], added or subtracted by its sign. For the identity only the first
// permutation's product, 1, is non-zero.
double QvGeMatrix::det4x4() const noexcept {
  double sum = 0.0;
  for (const Permutation& p : kPermutations) {
    const double product =
        e_[p.column[0]] * e_[4 + p.column[1]] * e_[8 + p.column[2]] * e_[12 + p.column[3]];
    sum = p.odd ? sum - product : sum + product;
  }
  return sum;
}

double QvGeMatrix::norm() const noexcept {
  // Seeded with e_[0], itself in the block, so the result is the largest magnitude among the nine
  // upper-left elements.
  double largest = std::fabs(e_[0]);
  for (unsigned int i = 0; i < 3; ++i) {
    for (unsigned int j = 0; j < 3; ++j) {
      const double v = std::fabs(e_[4 * i + j]);
      if (v > largest) {
        largest = v;
      }
    }
  }
  return largest;
}

double QvGeMatrix::scale() const noexcept {
  double largest = 0.0;
  for (int i = 0; i < 3; ++i) {
    // Takes the square root of each axis length, so an x axis of length 4 with unit y and z axes
    // gives 2; i == 0 seeds the running maximum.
    const double s = std::sqrt(getRotData(i).length());
    if (i == 0 || s > largest) {
      largest = s;
    }
  }
  return largest;
}
