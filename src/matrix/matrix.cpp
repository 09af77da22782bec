// QvGeMatrix storage, products, inversion, determinants and measures.
#include "rezarizede/matrix.h"

#include <cmath>

using rezarizede::detail::columnForm;
using rezarizede::detail::sumOfProducts;

// Constant-initialised by the constexpr default constructor: it holds the identity
// before any dynamic initialiser of the library or of a host runs.
const QvGeMatrix QvGeMatrix::kIdentity{};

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

// The one matrix product. Every other product of matrices (operator*, *=, postMultBy,
// preMultBy and the compositions of the builders) calls it.
QvGeMatrix& QvGeMatrix::setToProduct(const QvGeMatrix& a, const QvGeMatrix& b) noexcept {
  const double* x = a.e_;
  const double* y = b.e_;
  double r[16];
  for (unsigned int i = 0; i < 4; ++i) {
    const double* row = x + 4 * i;
    for (unsigned int j = 0; j < 4; ++j) {
      r[4 * i + j] =
          sumOfProducts(row[0], y[j], row[1], y[4 + j], row[2], y[8 + j], row[3], y[12 + j]);
    }
  }
  // Written back only now: a or b may be *this.
  for (unsigned int k = 0; k < 16; ++k) {
    e_[k] = r[k];
  }
  return *this;
}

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

// Gauss-Jordan elimination with full pivoting, in place on the sixteen elements.
QvGeMatrix& QvGeMatrix::invert() noexcept {
  double* a = e_;
  unsigned int pivotRow[4];
  unsigned int pivotCol[4];
  unsigned int used[4] = {0, 0, 0, 0};

  for (unsigned int step = 0; step < 4; ++step) {
    // Pivot search over the rows and columns not used yet. The test is >=, so among
    // candidates of equal magnitude the one scanned last wins, and an all-zero remainder
    // still yields a pivot. The start value only survives when every candidate is NaN:
    // the elimination then runs on a NaN pivot instead of on an unset index. The
    // selection is written as selects, not branches: which candidate wins depends on the
    // data.
    unsigned int row = 0;
    while (used[row] != 0) {
      ++row;
    }
    unsigned int col = row;
    double big = 0.0;
    for (unsigned int j = 0; j < 4; ++j) {
      if (used[j] != 0) {
        continue;
      }
      for (unsigned int k = 0; k < 4; ++k) {
        if (used[k] != 0) {
          continue;
        }
        const double magnitude = std::fabs(a[4 * j + k]);
        const bool take = magnitude >= big;
        big = take ? magnitude : big;
        row = take ? j : row;
        col = take ? k : col;
      }
    }
    used[col] = 1;

    // Bring the pivot onto the diagonal at (col, col).
    if (row != col) {
      for (unsigned int k = 0; k < 4; ++k) {
        const double t = a[4 * row + k];
        a[4 * row + k] = a[4 * col + k];
        a[4 * col + k] = t;
      }
    }
    pivotRow[step] = row;
    pivotCol[step] = col;

    double* pivot = a + 4 * col;
    // An exactly zero pivot is replaced by a fixed tiny value (not a tolerance) so that
    // the elimination completes; a singular matrix then gets huge elements.
    if (pivot[col] == 0.0) {
      pivot[col] = 1e-10;
    }
    const double p = 1.0 / pivot[col];
    pivot[col] = 1.0;
    // The scaled pivot row is kept in locals: the other rows never alias it, and saying
    // so lets the compiler keep it in registers.
    const double p0 = pivot[0] * p;
    const double p1 = pivot[1] * p;
    const double p2 = pivot[2] * p;
    const double p3 = pivot[3] * p;
    pivot[0] = p0;
    pivot[1] = p1;
    pivot[2] = p2;
    pivot[3] = p3;

    for (unsigned int i = 0; i < 4; ++i) {
      if (i == col) {
        continue;
      }
      double* r = a + 4 * i;
      const double f = r[col];
      r[col] = 0.0;
      r[0] = r[0] - p0 * f;
      r[1] = r[1] - p1 * f;
      r[2] = r[2] - p2 * f;
      r[3] = r[3] - p3 * f;
    }
  }

  // Undo the row exchanges as column exchanges, last step first.
  for (unsigned int s = 4; s-- > 0;) {
    const unsigned int r = pivotRow[s];
    const unsigned int c = pivotCol[s];
    if (r != c) {
      for (unsigned int k = 0; k < 4; ++k) {
        const double t = a[4 * k + r];
        a[4 * k + r] = a[4 * k + c];
        a[4 * k + c] = t;
      }
    }
  }
  return *this;
}

QvGeMatrix QvGeMatrix::operator-() const noexcept {
  QvGeMatrix r;
  for (unsigned int k = 0; k < 16; ++k) {
    r.e_[k] = -e_[k];
  }
  return r;
}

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

bool QvGeMatrix::isSingular4x4(const QvGeTol& tol) const noexcept {
  return std::fabs(det4x4()) < tol.equalVector();
}

bool QvGeMatrix::isEqualTo(const QvGeMatrix& m, const QvGeTol& tol) const noexcept {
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

double QvGeMatrix::det() const noexcept {
  const QvGeMatrix& m = *this;
  return m(1, 2) * m(0, 1) * m(2, 0) - m(1, 1) * m(0, 2) * m(2, 0) + m(1, 0) * m(0, 2) * m(2, 1) -
         m(1, 2) * m(0, 0) * m(2, 1) - m(1, 0) * m(0, 1) * m(2, 2) + m(1, 1) * m(0, 0) * m(2, 2);
}

namespace {

// The 24 permutations of (0, 1, 2, 3) in lexicographic order, with their signs.
struct Permutation {
  unsigned char column[4];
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
    const double s = std::sqrt(getRotData(i).length());
    if (i == 0 || s > largest) {
      largest = s;
    }
  }
  return largest;
}
