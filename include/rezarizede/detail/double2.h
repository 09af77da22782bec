// Two doubles handled as one value, for the inline members that hosts call in their
// innermost loops (matrix products, point and vector transforms, normalisation).
//
// Every operation acts on each lane separately and is the IEEE operation on that lane:
// a + b is {a0 + b0, a1 + b1}, never anything fused or reordered. Code written with
// Double2 therefore gives bit for bit the results of the same expressions written on
// scalars; it only lets the compiler issue one instruction for two lanes. With GCC and
// Clang it is a vector-extension type (SSE2 on x86-64, NEON on AArch64, plain scalar code
// elsewhere); other compilers get a two-member struct with the same operations, as do
// builds configured with REZARIZEDE_PORTABLE_LANES=ON. That option defines the macro of
// the same name for the library and, through the CMake target and rezarizede.pc, for
// every host, so both sides always compile the same type. The lanes are used only where
// they were measured to pay: the matrix products, the point and vector transforms and
// QvGeVector::normal.
//
// That holds, here and in every inline member of the public headers, only in code compiled
// without contraction of a * b + c into a fused multiply-add: g++ contracts by default in
// C++ whatever -std says, clang within an expression, and -march=native gives them the
// instruction. The CMake package's target adds -ffp-contract=off after the host's own
// flags; a host that builds without the package must pass it itself. Value-changing
// options (-ffast-math, or any of -fassociative-math, -freciprocal-math,
// -fno-signed-zeros, -ffinite-math-only) change the results of the inline members, and
// no later flag of the package turns them off. -O3, -march=native, -fno-math-errno and
// -fno-trapping-math change nothing (tests/hostflags checks that, bit for bit).
#ifndef REZARIZEDE_DETAIL_DOUBLE2_H
#define REZARIZEDE_DETAIL_DOUBLE2_H

#include <cstring>

namespace rezarizede {
namespace detail {

#if (defined(__GNUC__) || defined(__clang__)) && !defined(REZARIZEDE_PORTABLE_LANES)

typedef double Double2 __attribute__((vector_size(2 * sizeof(double))));
// Bit patterns of two lanes, for masks.
typedef unsigned long long Bits2 __attribute__((vector_size(2 * sizeof(double))));

inline Double2 make2(double a, double b) noexcept { return Double2{a, b}; }
inline double lane0(Double2 v) noexcept { return v[0]; }
inline double lane1(Double2 v) noexcept { return v[1]; }
// Lane by lane: a > b ? a : b (b when either is NaN).
inline Double2 max2(Double2 a, Double2 b) noexcept { return a > b ? a : b; }
// Lane by lane: a < b ? a : b (b when either is NaN).
inline Double2 min2(Double2 a, Double2 b) noexcept { return a < b ? a : b; }
// The result of a lane-wise comparison: all bits set in a lane where it holds.
typedef decltype(Double2{} == Double2{}) Mask2;
inline Mask2 equal2(Double2 a, Double2 b) noexcept { return a == b; }
inline Mask2 lessEqual2(Double2 a, Double2 b) noexcept { return a <= b; }
// Lane by lane: mask ? a : b.
inline Double2 select2(Mask2 mask, Double2 a, Double2 b) noexcept { return mask ? a : b; }
// lows2: lane 0 of a and lane 0 of b; highs2: lane 1 of a and lane 1 of b (unpacking two
// rows into column pairs, one shuffle each).
#if defined(__clang__)
inline Double2 lows2(Double2 a, Double2 b) noexcept { return __builtin_shufflevector(a, b, 0, 2); }
inline Double2 highs2(Double2 a, Double2 b) noexcept { return __builtin_shufflevector(a, b, 1, 3); }
#else
inline Double2 lows2(Double2 a, Double2 b) noexcept { return __builtin_shuffle(a, b, Bits2{0, 2}); }
inline Double2 highs2(Double2 a, Double2 b) noexcept {
  return __builtin_shuffle(a, b, Bits2{1, 3});
}
#endif

#else

struct Double2 {
  double v[2];
};
struct Bits2 {
  unsigned long long v[2];
};
inline Bits2 operator&(Bits2 a, Bits2 b) noexcept {
  return Bits2{{a.v[0] & b.v[0], a.v[1] & b.v[1]}};
}
inline Bits2 operator|(Bits2 a, Bits2 b) noexcept {
  return Bits2{{a.v[0] | b.v[0], a.v[1] | b.v[1]}};
}

inline Double2 make2(double a, double b) noexcept { return Double2{{a, b}}; }
inline double lane0(Double2 v) noexcept { return v.v[0]; }
inline double lane1(Double2 v) noexcept { return v.v[1]; }
inline Double2 operator+(Double2 a, Double2 b) noexcept {
  return make2(a.v[0] + b.v[0], a.v[1] + b.v[1]);
}
inline Double2 operator-(Double2 a, Double2 b) noexcept {
  return make2(a.v[0] - b.v[0], a.v[1] - b.v[1]);
}
inline Double2 operator*(Double2 a, Double2 b) noexcept {
  return make2(a.v[0] * b.v[0], a.v[1] * b.v[1]);
}
inline Double2 operator/(Double2 a, Double2 b) noexcept {
  return make2(a.v[0] / b.v[0], a.v[1] / b.v[1]);
}
inline Double2 max2(Double2 a, Double2 b) noexcept {
  return make2(a.v[0] > b.v[0] ? a.v[0] : b.v[0], a.v[1] > b.v[1] ? a.v[1] : b.v[1]);
}
inline Double2 min2(Double2 a, Double2 b) noexcept {
  return make2(a.v[0] < b.v[0] ? a.v[0] : b.v[0], a.v[1] < b.v[1] ? a.v[1] : b.v[1]);
}
struct Mask2 {
  bool v[2];
};
inline Mask2 equal2(Double2 a, Double2 b) noexcept {
  return Mask2{{a.v[0] == b.v[0], a.v[1] == b.v[1]}};
}
inline Mask2 lessEqual2(Double2 a, Double2 b) noexcept {
  return Mask2{{a.v[0] <= b.v[0], a.v[1] <= b.v[1]}};
}
inline Double2 select2(Mask2 mask, Double2 a, Double2 b) noexcept {
  return make2(mask.v[0] ? a.v[0] : b.v[0], mask.v[1] ? a.v[1] : b.v[1]);
}
inline Double2 lows2(Double2 a, Double2 b) noexcept { return make2(a.v[0], b.v[0]); }
inline Double2 highs2(Double2 a, Double2 b) noexcept { return make2(a.v[1], b.v[1]); }

#endif

// Both lanes set to a.
inline Double2 splat2(double a) noexcept { return make2(a, a); }
// The lanes exchanged.
inline Double2 swap2(Double2 v) noexcept { return make2(lane1(v), lane0(v)); }
// p[0], p[1]; p needs no particular alignment.
inline Double2 load2(const double* p) noexcept {
  Double2 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
// p[0] = lane 0, p[1] = lane 1.
inline void store2(double* p, Double2 v) noexcept { std::memcpy(p, &v, sizeof v); }

// The bits of v's lanes where mask has them set, zero bits elsewhere (a lane kept whole or
// made +0.0 by a mask of all ones or all zeros).
inline Double2 and2(Double2 v, Bits2 mask) noexcept {
  Bits2 b;
  std::memcpy(&b, &v, sizeof b);
  b = b & mask;
  std::memcpy(&v, &b, sizeof v);
  return v;
}
// The bitwise or of the lanes of a and b (to put a value into a lane that and2 cleared).
inline Double2 or2(Double2 a, Double2 b) noexcept {
  Bits2 x;
  Bits2 y;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  x = x | y;
  std::memcpy(&a, &x, sizeof a);
  return a;
}

}  // namespace detail
}  // namespace rezarizede

#endif  // REZARIZEDE_DETAIL_DOUBLE2_H
