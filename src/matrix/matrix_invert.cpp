// QvGeMatrix::invert: Gauss-Jordan elimination with full pivoting, the one inversion.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "rezarizede/matrix.h"

// The inversion's steps are inlined into it whatever the compiler's size heuristics say (each
// is a few dozen instructions on the path of the next), the branch to the exact scan is
// marked as the rare one, and the exact scan itself is kept out of the way.
#if defined(__GNUC__) || defined(__clang__)
#define REZARIZEDE_STEP_INLINE inline __attribute__((always_inline))
#define REZARIZEDE_LIKELY(c) __builtin_expect(!!(c), 1)
#define REZARIZEDE_RARELY_CALLED __attribute__((noinline, cold))
#else
#define REZARIZEDE_STEP_INLINE inline
#define REZARIZEDE_LIKELY(c) (c)
#define REZARIZEDE_RARELY_CALLED
#endif

namespace {

using rezarizede::detail::and2;
using rezarizede::detail::Bits2;
using rezarizede::detail::Double2;
using rezarizede::detail::lane0;
using rezarizede::detail::lane1;
using rezarizede::detail::load2;
using rezarizede::detail::make2;
using rezarizede::detail::max2;
using rezarizede::detail::or2;
using rezarizede::detail::splat2;
using rezarizede::detail::store2;
using rezarizede::detail::swap2;

// The inversion below is Gauss-Jordan elimination with full pivoting. The arithmetic on the
// matrix is exactly that of the plain elimination, the same operations on the same values in
// the same order; what differs is how a step finds its pivot and moves its rows. Each step
// waits for the one before, and hosts invert in their inner loops, so a step is arranged to
// make that wait short and to spend few instructions:
// - the pivot's position comes out of a tree of pairwise choices on integer keys, read back
//   from the rows the previous step stored: a compare and two conditional moves per choice,
//   never a branch on the data;
// - meanwhile the largest candidate magnitude is taken lane by lane from the rows the
//   previous step still holds in registers, and the division by it starts before the
//   position is known: |pivot| is that magnitude, and 1 / pivot is its reciprocal with the
//   pivot's sign;
// - each row is read from where the row exchange puts it and written straight back, and the
//   last step writes the result with its columns already put back in order.
// A step on which a candidate is NaN or every candidate is zero takes the scan as written
// (rareScan). Hosts' matrices almost never do, so that one branch per step is predicted.

constexpr std::uint64_t kSignBit = 0x8000000000000000ull;
constexpr std::uint64_t kMagnitudeBits = ~kSignBit;

// An exactly zero pivot is replaced by this fixed tiny value (not a tolerance) so that
// the elimination completes; a singular matrix then gets huge elements.
constexpr double kTinyPivot = 1e-10;

// For every set of used indices (bit i set when index i is used): the candidates of the
// pivot search, the storage positions 4j + k of the unused rows j and unused columns k in
// the order of the scan (rows outermost, both ascending), and the first unused index's
// diagonal element, which the elimination takes when no candidate is a number.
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

// The search reads its positions through this pointer. Read so, the first step's positions
// stay loaded values like those of the later steps and the choices among them stay
// conditional moves; as constants, GCC turned one of the first step's choices into a branch
// on the data.
const ScanOrders* const volatile kSearchOrders = &kScanOrders;

// A pivot candidate. Its key is the element's bit pattern shifted left by one: that drops
// the sign and keeps the order of magnitudes, and puts every NaN above infinity, so a step
// whose largest key is not that of a positive number (or infinity) is a rare step.
struct Candidate {
  std::uint64_t key;
  unsigned int position;
};

constexpr std::uint64_t kInfinityKey = 0x7ff0000000000000ull << 1;

// Of two candidates, the one the scan ends on, `later` coming after `earlier` in scan
// order: the scan's test is |a| >= big, so the later one wins ties. Written as selects,
// which compile to conditional moves.
inline Candidate keep(Candidate earlier, Candidate later) noexcept {
  const bool takeLater = later.key >= earlier.key;
  return Candidate{takeLater ? later.key : earlier.key,
                   takeLater ? later.position : earlier.position};
}

// The candidate the scan over order[Lo..Hi) ends on.
template <unsigned int Lo, unsigned int Hi>
inline Candidate bestOf(const double* a, const unsigned char* order) noexcept {
  if constexpr (Hi - Lo == 1) {
    const unsigned int position = order[Lo];
    std::uint64_t bits;
    std::memcpy(&bits, a + position, sizeof bits);
    return Candidate{bits << 1, position};
  } else {
    constexpr unsigned int Mid = Lo + (Hi - Lo) / 2;
    return keep(bestOf<Lo, Mid>(a, order), bestOf<Mid, Hi>(a, order));
  }
}

// Where a step with pivot position 4r + c reads and writes, as byte offsets into the
// working matrix: the pivot row moves to row c and row c to row r, so each row i other than
// c is read from row (i == r ? c : i) (source) and written back to row i (dest); the scaled
// pivot row is written to row c (target).
struct PivotMoves {
  unsigned char source[3];
  unsigned char dest[3];
  unsigned char target;
};

struct PivotTable {
  PivotMoves forPivot[16];
};

constexpr PivotTable makePivotTable() {
  PivotTable t{};
  for (unsigned int pivot = 0; pivot < 16; ++pivot) {
    const unsigned int r = pivot >> 2;
    const unsigned int c = pivot & 3u;
    PivotMoves& m = t.forPivot[pivot];
    m.target = static_cast<unsigned char>(32 * c);
    unsigned int n = 0;
    for (unsigned int i = 0; i < 4; ++i) {
      if (i == c) {
        continue;
      }
      const unsigned int from = i == r ? c : i;
      m.source[n] = static_cast<unsigned char>(32 * from);
      m.dest[n] = static_cast<unsigned char>(32 * i);
      ++n;
    }
  }
  return t;
}

constexpr PivotTable kPivotMoves = makePivotTable();

// For a pivot column c: masks that keep every lane of a row but lane c (keep), and the row
// with 1.0 in lane c and zero bits elsewhere (one).
struct ColumnMasks {
  std::uint64_t keep[4];
  double one[4];
};

const ColumnMasks kColumnMasks[4] = {
    {{0, ~0ull, ~0ull, ~0ull}, {1.0, 0.0, 0.0, 0.0}},
    {{~0ull, 0, ~0ull, ~0ull}, {0.0, 1.0, 0.0, 0.0}},
    {{~0ull, ~0ull, 0, ~0ull}, {0.0, 0.0, 1.0, 0.0}},
    {{~0ull, ~0ull, ~0ull, 0}, {0.0, 0.0, 0.0, 1.0}},
};

// A step hands the three rows other than its pivot column c on in registers, ascending:
// row k of them is row k, or k + 1 from c on. Masks that keep the magnitude bits of the
// next step's candidates among them and clear everything else: for the second step by c0
// (all three rows are unused; columns other than c0), for the third by (c0, c1) (row c0 is
// among them and used; columns other than c0 and c1).
struct KeptMasks {
  std::uint64_t row[3][4];
};

struct KeptMaskTable {
  KeptMasks second[4];
  KeptMasks third[4][4];
};

constexpr KeptMaskTable makeKeptMasks() {
  KeptMaskTable t{};
  for (unsigned int c0 = 0; c0 < 4; ++c0) {
    for (unsigned int k = 0; k < 3; ++k) {
      for (unsigned int j = 0; j < 4; ++j) {
        t.second[c0].row[k][j] = j != c0 ? kMagnitudeBits : 0;
      }
    }
    for (unsigned int c1 = 0; c1 < 4; ++c1) {
      const unsigned int used = (1u << c0) | (1u << c1);
      for (unsigned int k = 0; k < 3; ++k) {
        const unsigned int row = k < c1 ? k : k + 1;
        for (unsigned int j = 0; j < 4; ++j) {
          const bool candidate = ((used >> row) & 1u) == 0 && ((used >> j) & 1u) == 0;
          t.third[c0][c1].row[k][j] = candidate ? kMagnitudeBits : 0;
        }
      }
    }
  }
  return t;
}

constexpr KeptMaskTable kKeptMasks = makeKeptMasks();

// The column exchanges that undo the row exchanges, last step first, compose to one
// permutation of the columns: column j of the result is column from(j) of the eliminated
// matrix. The 24 permutations are numbered (0 is the identity); for each, the permutation
// after exchanging the entries at r and c of a pivot 4r + c, and where each eliminated
// column goes (8 * the result column with from(j) == that column).
struct ColumnOrders {
  unsigned char afterExchange[24][16];
  unsigned char destination[24][4];
};

constexpr unsigned int permutationNumber(const unsigned int (&p)[4]) {
  unsigned int number = 0;
  for (unsigned int i = 0; i < 4; ++i) {
    unsigned int smallerAfter = 0;
    for (unsigned int j = i + 1; j < 4; ++j) {
      smallerAfter += p[j] < p[i] ? 1u : 0u;
    }
    number = number * (4 - i) + smallerAfter;
  }
  return number;
}

constexpr ColumnOrders makeColumnOrders() {
  ColumnOrders t{};
  for (unsigned int code = 0; code < 256; ++code) {
    const unsigned int p[4] = {code & 3u, (code >> 2) & 3u, (code >> 4) & 3u, code >> 6};
    if (p[0] == p[1] || p[0] == p[2] || p[0] == p[3] || p[1] == p[2] || p[1] == p[3] ||
        p[2] == p[3]) {
      continue;
    }
    const unsigned int n = permutationNumber(p);
    for (unsigned int j = 0; j < 4; ++j) {
      t.destination[n][p[j]] = static_cast<unsigned char>(8 * j);
    }
    for (unsigned int pivot = 0; pivot < 16; ++pivot) {
      unsigned int q[4] = {p[0], p[1], p[2], p[3]};
      const unsigned int r = pivot >> 2;
      const unsigned int c = pivot & 3u;
      const unsigned int x = q[r];
      q[r] = q[c];
      q[c] = x;
      t.afterExchange[n][pivot] = static_cast<unsigned char>(permutationNumber(q));
    }
  }
  return t;
}

constexpr ColumnOrders kColumnOrders = makeColumnOrders();

// The scan exactly as written, for the steps on which a candidate is NaN or every candidate
// is zero. Returns the pivot's position and sets the factor 1 / pivot, with the tiny pivot
// for a zero and the first unused diagonal element when no candidate is a number.
REZARIZEDE_RARELY_CALLED unsigned int rareScan(const double* a, unsigned int used,
                                               unsigned int count, double& factor) noexcept {
  const ScanOrder& order = kScanOrders.forUsed[used];
  unsigned int pivot = order.fallback;
  double big = 0.0;
  for (unsigned int n = 0; n < count; ++n) {
    const double v = std::fabs(a[order.position[n]]);
    if (v >= big) {
      big = v;
      pivot = order.position[n];
    }
  }
  const double d = a[pivot];
  factor = 1.0 / (d == 0.0 ? kTinyPivot : d);
  return pivot;
}

// A row of the working matrix in two pairs of lanes.
struct Row {
  Double2 lo;
  Double2 hi;
};

// The rows a step produces: the scaled pivot row and the three others in ascending order.
struct StepRows {
  Row pivot;
  Row kept0;
  Row kept1;
  Row kept2;
};

inline Bits2 loadBits(const std::uint64_t* p) noexcept {
  Bits2 b;
  std::memcpy(&b, p, sizeof b);
  return b;
}

inline const double* atOffset(const double* a, unsigned int bytes) noexcept {
  return reinterpret_cast<const double*>(reinterpret_cast<const char*>(a) + bytes);
}

inline double* atOffset(double* a, unsigned int bytes) noexcept {
  return reinterpret_cast<double*>(reinterpret_cast<char*>(a) + bytes);
}

// The arithmetic of one step with pivot position 4r + c and factor p = 1 / pivot (splat):
// the pivot row with 1.0 put in column c, times p; every other row i, read from where the
// row exchange puts it, with f its element in column c: column c set to 0.0, then
// a(i, j) - pivotRow(j) * f.
REZARIZEDE_STEP_INLINE StepRows eliminate(const double* a, unsigned int pivot, Double2 p) noexcept {
  const PivotMoves& moves = kPivotMoves.forPivot[pivot];
  const unsigned int c = pivot & 3u;
  const ColumnMasks& cm = kColumnMasks[c];
  const Bits2 keepLo = loadBits(cm.keep);
  const Bits2 keepHi = loadBits(cm.keep + 2);
  const double* pivotRow = a + (pivot & 12u);
  const Double2 pl = or2(and2(load2(pivotRow), keepLo), load2(cm.one)) * p;
  const Double2 ph = or2(and2(load2(pivotRow + 2), keepHi), load2(cm.one + 2)) * p;
  const auto update = [&](unsigned int k) {
    const double* row = atOffset(a, moves.source[k]);
    const Double2 f = splat2(row[c]);
    return Row{and2(load2(row), keepLo) - pl * f, and2(load2(row + 2), keepHi) - ph * f};
  };
  return StepRows{Row{pl, ph}, update(0), update(1), update(2)};
}

inline void storeRow(double* a, unsigned int bytes, Row r) noexcept {
  store2(atOffset(a, bytes), r.lo);
  store2(atOffset(a, bytes) + 2, r.hi);
}

// The larger magnitude over both lanes of a pair whose lanes are candidates' magnitudes (or
// +0 for other elements); no lane is NaN on the steps that use it.
inline Double2 bothLanes(Double2 m) noexcept { return max2(m, swap2(m)); }

inline Double2 maskedMax(Row r, const std::uint64_t* mask) noexcept {
  return max2(and2(r.lo, loadBits(mask)), and2(r.hi, loadBits(mask + 2)));
}

inline Double2 keptLargest(const StepRows& s, const KeptMasks& m) noexcept {
  return bothLanes(max2(max2(maskedMax(s.kept0, m.row[0]), maskedMax(s.kept1, m.row[1])),
                        maskedMax(s.kept2, m.row[2])));
}

// A pivoting step over the N candidates of the unused indices `used`, whose largest
// magnitude (both lanes) is `largest` whenever no candidate is NaN: reads the working
// matrix `from`, writes the result to `to`, returns the pivot's position.
template <unsigned int N>
REZARIZEDE_STEP_INLINE unsigned int pivotStep(const double* from, double* to, unsigned int used,
                                              Double2 largest, StepRows& rows) noexcept {
  const Candidate best = bestOf<0, N>(from, kSearchOrders->forUsed[used].position);
  unsigned int pivot;
  Double2 p;
  if (REZARIZEDE_LIKELY(best.key - 1 < kInfinityKey)) {
    // The largest key is that of a positive number or of infinity, so no candidate is NaN
    // (its key would be larger) and `largest` is |pivot|. 1 / pivot is its reciprocal with
    // the pivot's sign; the reciprocal is not negative, so or-ing the sign bit in is copysign.
    pivot = best.position;
    const Bits2 signBits = {kSignBit, kSignBit};
    p = or2(make2(1.0, 1.0) / largest, and2(splat2(from[pivot]), signBits));
  } else {
    double factor;
    pivot = rareScan(from, used, N, factor);
    p = splat2(factor);
  }
  const PivotMoves& moves = kPivotMoves.forPivot[pivot];
  rows = eliminate(from, pivot, p);
  storeRow(to, moves.target, rows.pivot);
  storeRow(to, moves.dest[0], rows.kept0);
  storeRow(to, moves.dest[1], rows.kept1);
  storeRow(to, moves.dest[2], rows.kept2);
  return pivot;
}

}  // namespace

// Gauss-Jordan elimination with full pivoting (see the steps above): three searching steps,
// the last step on the one remaining diagonal element, and the column exchanges that undo
// the row exchanges, applied as one permutation while the last step's rows are stored.
QvGeMatrix& QvGeMatrix::invert() noexcept {
  double a[16];
  StepRows rows;

  const Bits2 magnitude = {kMagnitudeBits, kMagnitudeBits};
  const auto rowMax = [&](unsigned int i) {
    return max2(and2(load2(e_ + 4 * i), magnitude), and2(load2(e_ + 4 * i + 2), magnitude));
  };
  const Double2 largest0 = bothLanes(max2(max2(rowMax(0), rowMax(1)), max2(rowMax(2), rowMax(3))));
  const unsigned int s0 = pivotStep<16>(e_, a, 0, largest0, rows);
  const unsigned int c0 = s0 & 3u;

  const unsigned int s1 =
      pivotStep<9>(a, a, 1u << c0, keptLargest(rows, kKeptMasks.second[c0]), rows);
  const unsigned int c1 = s1 & 3u;

  const unsigned int s2 = pivotStep<4>(a, a, (1u << c0) | (1u << c1),
                                       keptLargest(rows, kKeptMasks.third[c0][c1]), rows);
  const unsigned int c2 = s2 & 3u;

  unsigned int order = kColumnOrders.afterExchange[0][s2];
  order = kColumnOrders.afterExchange[order][s1];
  order = kColumnOrders.afterExchange[order][s0];
  const unsigned char* destination = kColumnOrders.destination[order];
  const unsigned int to0 = destination[0];
  const unsigned int to1 = destination[1];
  const unsigned int to2 = destination[2];
  const unsigned int to3 = destination[3];

  // The last pivot is the diagonal element of the one index still unused: c0, c1 and c2 are
  // the other three.
  const unsigned int last = 5 * (6u - c0 - c1 - c2);
  const double d = a[last];
  rows = eliminate(a, last, splat2(1.0 / (d == 0.0 ? kTinyPivot : d)));
  const PivotMoves& moves = kPivotMoves.forPivot[last];
  const auto put = [&](unsigned int bytes, Row r) {
    double* out = atOffset(e_, bytes);
    const double x0 = lane0(r.lo);
    const double x1 = lane1(r.lo);
    const double x2 = lane0(r.hi);
    const double x3 = lane1(r.hi);
    std::memcpy(atOffset(out, to0), &x0, sizeof x0);
    std::memcpy(atOffset(out, to1), &x1, sizeof x1);
    std::memcpy(atOffset(out, to2), &x2, sizeof x2);
    std::memcpy(atOffset(out, to3), &x3, sizeof x3);
  };
  put(moves.target, rows.pivot);
  put(moves.dest[0], rows.kept0);
  put(moves.dest[1], rows.kept1);
  put(moves.dest[2], rows.kept2);
  return *this;
}
