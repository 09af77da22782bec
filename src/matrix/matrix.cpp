// QvGeMatrix storage, products, inversion, determinants and measures.
#include "rezarizede/matrix.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "context/constant_init.h"

// Constant-initialised by the constexpr default constructor: it holds the identity
// before any dynamic initialiser of the library or of a host runs.
REZARIZEDE_CONSTANT_INIT const QvGeMatrix QvGeMatrix::kIdentity{};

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

namespace {

using rezarizede::detail::and2;
using rezarizede::detail::Bits2;
using rezarizede::detail::Double2;
using rezarizede::detail::load2;
using rezarizede::detail::make2;
using rezarizede::detail::or2;
using rezarizede::detail::splat2;
using rezarizede::detail::store2;

// The inversion below is Gauss-Jordan elimination with full pivoting, written so that
// the data never decides a branch: which element becomes the pivot, which rows are
// exchanged and which columns are put back come out of integer selects and table
// lookups. The arithmetic on the matrix is exactly that of the plain elimination, the
// same operations on the same values in the same order; only the bookkeeping differs.

// For every set of used indices (bit i set when index i is used): the candidates of the
// pivot search, the storage positions 4j + k of the unused rows j and unused columns k in
// the order of the scan (rows outermost, both ascending), and the first unused index's
// diagonal element, which the elimination takes when no candidate is a number (the
// scan's start value survives only then).
struct ScanOrder {
  unsigned char position[16];
  unsigned char fallback;
};

struct ScanOrders {
  ScanOrder forUsed[16];
};

constexpr ScanOrders makeScanOrders() {
  ScanOrders t{};
  for (unsigned int used = 0; used < 16; ++used) {
    ScanOrder& o = t.forUsed[used];
    unsigned int n = 0;
    bool first = true;
    for (unsigned int j = 0; j < 4; ++j) {
      if ((used >> j) & 1u) {
        continue;
      }
      if (first) {
        o.fallback = static_cast<unsigned char>(5 * j);
        first = false;
      }
      for (unsigned int k = 0; k < 4; ++k) {
        if (((used >> k) & 1u) == 0) {
          o.position[n++] = static_cast<unsigned char>(4 * j + k);
        }
      }
    }
  }
  return t;
}

constexpr ScanOrders kScanOrders = makeScanOrders();

// A pivot candidate. The key orders magnitudes: the bit pattern of a non-negative double,
// read as an integer, grows with its value, so the key is the bit pattern of |a|, or -1
// for a NaN, which the scan's >= test never takes.
struct Candidate {
  std::int64_t key;
  unsigned int position;
};

constexpr std::uint64_t kMagnitudeBits = 0x7fffffffffffffffull;  // all but the sign
constexpr std::uint64_t kInfinityBits = 0x7ff0000000000000ull;   // above it: NaN

// All ones when c holds, else zero. The choices below are written with these masks so
// that the compiler cannot turn them into branches on the data.
inline std::uint64_t maskIf(bool c) noexcept { return 0u - static_cast<std::uint64_t>(c); }

// Of two candidates, the one the scan ends on, `later` coming after `earlier` in scan
// order: the scan's test is |a| >= big, so the later one wins ties.
inline Candidate keep(Candidate earlier, Candidate later) noexcept {
  const std::uint64_t m = maskIf(later.key >= earlier.key);
  const auto e = static_cast<std::uint64_t>(earlier.key);
  const auto l = static_cast<std::uint64_t>(later.key);
  return Candidate{
      static_cast<std::int64_t>(e ^ ((e ^ l) & m)),
      earlier.position ^ ((earlier.position ^ later.position) & static_cast<unsigned int>(m))};
}

// The candidate the scan over order[Lo..Hi) ends on, found as a tree of pairwise choices:
// the largest magnitude and, of equal ones, the last scanned.
template <unsigned int Lo, unsigned int Hi>
inline Candidate bestOf(const double* a, const unsigned char* order) noexcept {
  if constexpr (Hi - Lo == 1) {
    const unsigned int position = order[Lo];
    std::uint64_t bits;
    std::memcpy(&bits, a + position, sizeof bits);
    bits &= kMagnitudeBits;
    return Candidate{static_cast<std::int64_t>(bits | maskIf(bits > kInfinityBits)), position};
  } else {
    constexpr unsigned int Mid = Lo + (Hi - Lo) / 2;
    return keep(bestOf<Lo, Mid>(a, order), bestOf<Mid, Hi>(a, order));
  }
}

// For a pivot column c: masks that keep every lane of a row but lane c (keep), the row
// with 1.0 in lane c and zero bits elsewhere (one), and the rows other than c.
struct ColumnMasks {
  std::uint64_t keep[4];
  double one[4];
  unsigned char others[3];
};

const ColumnMasks kColumnMasks[4] = {
    {{0, ~0ull, ~0ull, ~0ull}, {1.0, 0.0, 0.0, 0.0}, {1, 2, 3}},
    {{~0ull, 0, ~0ull, ~0ull}, {0.0, 1.0, 0.0, 0.0}, {0, 2, 3}},
    {{~0ull, ~0ull, 0, ~0ull}, {0.0, 0.0, 1.0, 0.0}, {0, 1, 3}},
    {{~0ull, ~0ull, ~0ull, 0}, {0.0, 0.0, 0.0, 1.0}, {0, 1, 2}},
};

inline Bits2 loadBits(const std::uint64_t* p) noexcept {
  Bits2 b;
  std::memcpy(&b, p, sizeof b);
  return b;
}

// An exactly zero pivot is replaced by this fixed tiny value (not a tolerance) so that
// the elimination completes; a singular matrix then gets huge elements.
constexpr double kTinyPivot = 1e-10;
constexpr double kInverseOfTinyPivot = 1.0 / kTinyPivot;

// One elimination step with N candidates (16, 9, 4, then 1: the last step's only
// candidate is the remaining diagonal element). Finds the pivot, brings it onto the
// diagonal, scales its row and eliminates its column. Returns the pivot's position
// 4 * row + column.
template <unsigned int N>
inline unsigned int eliminate(double* a, unsigned int& used) noexcept {
  const ScanOrder& order = kScanOrders.forUsed[used];
  unsigned int pivot;
  double p;
  if constexpr (N > 1) {
    const Candidate best = bestOf<0, N>(a, order.position);
    const bool found = best.key >= 0;
    pivot = found ? best.position : order.fallback;
    // The key is the pivot's magnitude, so 1 / |pivot| can start before the pivot is
    // loaded; 1 / -x is exactly -(1 / x).
    double largest;
    std::memcpy(&largest, &best.key, sizeof largest);
    const double reciprocal = 1.0 / largest;
    const double d = a[pivot];
    // Found and nonzero: 1 / d. Found and zero: the tiny pivot's reciprocal. Not found:
    // every candidate is NaN, d among them, and 1 / d is the NaN d.
    p = found ? (largest > 0.0 ? std::copysign(reciprocal, d) : kInverseOfTinyPivot) : d;
  } else {
    pivot = order.fallback;
    const double d = a[pivot];
    p = 1.0 / (d == 0.0 ? kTinyPivot : d);
  }
  const unsigned int row = pivot >> 2;
  const unsigned int col = pivot & 3u;
  used |= 1u << col;

  // Bring the pivot onto the diagonal at (col, col): the pivot row moves to position col
  // (kept in lanes and stored scaled below) and row col to position row. When row == col
  // this stores the row over itself.
  double* pivotRow = a + 4 * row;
  double* target = a + 4 * col;
  const Double2 rl = load2(pivotRow);
  const Double2 rh = load2(pivotRow + 2);
  store2(pivotRow, load2(target));
  store2(pivotRow + 2, load2(target + 2));

  // The pivot element is set to 1.0, then the whole row multiplied by p.
  const ColumnMasks& cm = kColumnMasks[col];
  const Bits2 keepLo = loadBits(cm.keep);
  const Bits2 keepHi = loadBits(cm.keep + 2);
  const Double2 ps = splat2(p);
  const Double2 pl = or2(and2(rl, keepLo), load2(cm.one)) * ps;
  const Double2 ph = or2(and2(rh, keepHi), load2(cm.one + 2)) * ps;
  store2(target, pl);
  store2(target + 2, ph);

  // Every other row: f = a(i, col); a(i, col) = 0.0; a(i, j) = a(i, j) - a(col, j) * f.
  const auto eliminateRow = [&](unsigned int i) {
    double* r = a + 4 * i;
    const Double2 f = splat2(r[col]);
    store2(r, and2(load2(r), keepLo) - pl * f);
    store2(r + 2, and2(load2(r + 2), keepHi) - ph * f);
  };
  eliminateRow(cm.others[0]);
  eliminateRow(cm.others[1]);
  eliminateRow(cm.others[2]);
  return pivot;
}

}  // namespace

// Gauss-Jordan elimination with full pivoting (see eliminate above), then the column
// exchanges that undo the row exchanges, last step first, applied as one permutation.
QvGeMatrix& QvGeMatrix::invert() noexcept {
  double a[16];
  for (unsigned int k = 0; k < 16; k += 2) {
    store2(a + k, load2(e_ + k));
  }
  unsigned int used = 0;
  const unsigned int s0 = eliminate<16>(a, used);
  const unsigned int s1 = eliminate<9>(a, used);
  const unsigned int s2 = eliminate<4>(a, used);
  // The last step's pivot is on the diagonal: its exchange changes nothing.
  eliminate<1>(a, used);

  // Column j of the result is column from(j) of the eliminated matrix: the exchanges of
  // the steps, last first, composed into one permutation held in four 2-bit fields.
  unsigned int from = 0xe4;  // (0, 1, 2, 3)
  const auto exchange = [&from](unsigned int pivot) {
    const unsigned int r = 2 * (pivot >> 2);
    const unsigned int c = 2 * (pivot & 3u);
    const unsigned int x = ((from >> r) ^ (from >> c)) & 3u;
    from ^= (x << r) | (x << c);
  };
  exchange(s2);
  exchange(s1);
  exchange(s0);
  const unsigned int f0 = from & 3u;
  const unsigned int f1 = (from >> 2) & 3u;
  const unsigned int f2 = (from >> 4) & 3u;
  const unsigned int f3 = from >> 6;
  const auto gatherRow = [&](unsigned int i) {
    const double* r = a + 4 * i;
    store2(e_ + 4 * i, make2(r[f0], r[f1]));
    store2(e_ + 4 * i + 2, make2(r[f2], r[f3]));
  };
  gatherRow(0);
  gatherRow(1);
  gatherRow(2);
  gatherRow(3);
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
