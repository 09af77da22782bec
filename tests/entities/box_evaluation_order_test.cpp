// Box intersection, union and point containment give bit for bit the results of their
// plain per-axis code. The library works on two axes at a time and selects instead of
// branching; the reference below is the straightforward version, and the boxes include
// swapped corners, touching faces, zeros of both signs, infinities and NaNs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "rezarizede/box.h"
#include "support/approx.h"
#include "support/reference_ops.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using testsupport::referenceInBox;
using testsupport::referenceIntersection;
using testsupport::referenceUnion;
using testsupport::sameBits;

::testing::AssertionResult sameBox(const QvGeBox& got, const double (&want)[6]) {
  const double have[6] = {got.minX, got.minY, got.minZ, got.maxX, got.maxY, got.maxZ};
  for (int k = 0; k < 6; ++k) {
    if (!sameBits(have[k], want[k])) {
      return ::testing::AssertionFailure()
             << "coordinate " << k << ": " << have[k] << " vs " << want[k];
    }
  }
  return ::testing::AssertionSuccess();
}

// Each coordinate one of a few values, so that pairs touch, coincide and swap often.
class BoxSource {
 public:
  explicit BoxSource(std::uint32_t seed) : rng_(seed) {}
  double next() {
    static const double kValues[] = {-2.0, -1.0, -0.0, 0.0, 0.5, 1.0, 2.0, kInf, -kInf, kNaN};
    const int limit = special_ ? 9 : 6;
    return kValues[std::uniform_int_distribution<int>(0, limit)(rng_)];
  }
  // Coordinates stored as they come: some axes hold min above max, as after Inflect.
  QvGeBox box() {
    special_ = std::uniform_int_distribution<int>(0, 3)(rng_) == 0;
    QvGeBox b;
    b.minX = next();
    b.minY = next();
    b.minZ = next();
    b.maxX = next();
    b.maxY = next();
    b.maxZ = next();
    return b;
  }

 private:
  std::mt19937 rng_;
  bool special_ = false;
};

constexpr int kTrials = 100000;

TEST(BoxEvaluationOrder, IntersectionMatchesPerAxisCode) {
  BoxSource src(31);
  for (int trial = 0; trial < kTrials; ++trial) {
    const QvGeBox a = src.box();
    const QvGeBox b = src.box();
    double want[6];
    referenceIntersection(a, b, want);
    ASSERT_TRUE(sameBox(a.IntersectBox(b, QvGeContext::gTol), want)) << "trial " << trial;
    QvGeBox c;
    c = b;  // assigned: a copy construction would order the corners
    const bool none = a.IntersectWith(c, QvGeContext::gTol);
    ASSERT_TRUE(sameBox(c, want)) << "trial " << trial;
    ASSERT_EQ(none, c.IsBoxNull(QvGeContext::gTol));
  }
}

TEST(BoxEvaluationOrder, UnionMatchesPerAxisCode) {
  BoxSource src(32);
  for (int trial = 0; trial < kTrials; ++trial) {
    const QvGeBox a = src.box();
    const QvGeBox b = src.box();
    double want[6];
    referenceUnion(a, b, want);
    ASSERT_TRUE(sameBox(a.UnionBox(b), want)) << "trial " << trial;
  }
}

TEST(BoxEvaluationOrder, ContainmentMatchesPerAxisCode) {
  BoxSource src(33);
  QvGeTol tol;
  for (int trial = 0; trial < kTrials; ++trial) {
    const QvGeBox a = src.box();
    const double x = src.next();
    const double y = src.next();
    const double z = src.next();
    tol.setEqualPoint(trial % 2 == 0 ? 1e-10 : 0.5);
    const double e = tol.equalPoint();
    const bool want = referenceInBox(a, x, y, z, e);
    ASSERT_EQ(a.FpInBox(x, y, z, tol), want) << "trial " << trial;
    ASSERT_EQ(a.FpInBox(QvGePoint(x, y, z), tol), want) << "trial " << trial;
  }
}

}  // namespace
