// Approximate comparisons for tests: each call states its bound.
#ifndef REZARIZEDE_TESTS_SUPPORT_APPROX_H
#define REZARIZEDE_TESTS_SUPPORT_APPROX_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "rezarizede/matrix.h"
#include "rezarizede/point.h"
#include "rezarizede/vector.h"
#include "support/reference_ops.h"

namespace testsupport {

// True when x is exactly some float widened to double. Decided on the bits alone, so no
// floating-point folding by the compiler can make the check itself pass.
inline bool isFloatValue(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0x7FF) {
    return true;  // infinities; NaNs (payloads aside)
  }
  if (biased == 0) {
    return fraction == 0;  // zeros; double subnormals are far below any float
  }
  const int exponent = biased - 1023;
  if (exponent > 127 || exponent < -149) {
    return false;
  }
  // A float keeps 23 fraction bits, fewer below its normal range (1 at 2^-149).
  const int kept = exponent >= -126 ? 23 : 23 - (-126 - exponent);
  const int dropped = 52 - kept;
  return (fraction & ((std::uint64_t{1} << dropped) - 1)) == 0;
}

inline std::string str(const QvGeVector& v) {
  std::ostringstream s;
  s.precision(17);
  s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return s.str();
}

inline std::string str(const QvGePoint& p) {
  std::ostringstream s;
  s.precision(17);
  s << "(" << p.x << ", " << p.y << ", " << p.z << "; w " << p.w << ")";
  return s.str();
}

inline ::testing::AssertionResult near3(double ax, double ay, double az, double bx, double by,
                                        double bz, double bound) {
  if (std::fabs(ax - bx) <= bound && std::fabs(ay - by) <= bound && std::fabs(az - bz) <= bound) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure();
}

// |a - b| <= bound on each of x, y, z.
inline ::testing::AssertionResult vecNear(const QvGeVector& a, const QvGeVector& b, double bound) {
  if (near3(a.x, a.y, a.z, b.x, b.y, b.z, bound)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << str(a) << " vs " << str(b) << " (bound " << bound << ")";
}

// a.x == b.x, a.y == b.y, a.z == b.z: for results that must come out exactly (0.0 and -0.0
// count as equal).
inline ::testing::AssertionResult vecEqual(const QvGeVector& a, const QvGeVector& b) {
  if (a.x == b.x && a.y == b.y && a.z == b.z) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << str(a) << " vs " << str(b) << " (exact)";
}

// |a - b| <= bound on each of x, y, z; w is not compared.
inline ::testing::AssertionResult pointNear(const QvGePoint& a, const QvGePoint& b, double bound) {
  if (near3(a.x, a.y, a.z, b.x, b.y, b.z, bound)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << str(a) << " vs " << str(b) << " (bound " << bound << ")";
}

inline std::string str(const QvGeMatrix& m) {
  std::ostringstream s;
  s.precision(17);
  for (unsigned int i = 0; i < 4; ++i) {
    s << (i == 0 ? "[" : " ") << "(" << m(i, 0) << ", " << m(i, 1) << ", " << m(i, 2) << ", "
      << m(i, 3) << ")" << (i == 3 ? "]" : "\n");
  }
  return s.str();
}

// |a(i,j) - b(i,j)| <= bound for all sixteen elements.
inline ::testing::AssertionResult matNear(const QvGeMatrix& a, const QvGeMatrix& b, double bound) {
  for (unsigned int i = 0; i < 4; ++i) {
    for (unsigned int j = 0; j < 4; ++j) {
      if (!(std::fabs(a(i, j) - b(i, j)) <= bound)) {
        return ::testing::AssertionFailure() << "element (" << i << ", " << j << ")\n"
                                             << str(a) << "\nvs\n"
                                             << str(b) << "\n(bound " << bound << ")";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace testsupport

#endif  // REZARIZEDE_TESTS_SUPPORT_APPROX_H
