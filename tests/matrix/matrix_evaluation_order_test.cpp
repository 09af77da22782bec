// The matrix products, the point and vector transforms and the inversion give bit for bit
// the results of their plain evaluation orders: each is checked against a reference
// written as literal loops in that order, on random matrices that include ties, zeros of
// both signs, infinities, NaNs, subnormals and huge values. The library computes these on
// pairs of lanes, and finds pivots with conditional moves and a division started before the
// pivot's position is known; nothing may change a result.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include "rezarizede/matrix.h"
#include "support/approx.h"
#include "support/global_state.h"
#include "support/reference_ops.h"
#include "support/test_values.h"

namespace {

using testsupport::GlobalStateGuard;

using testsupport::kBothForms;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using testsupport::InverseTrace;
using testsupport::PivotCase;
using testsupport::referenceInverse;
using testsupport::referenceProduct;
using testsupport::referenceTransform;
using testsupport::sameBits;

std::string show(const double* v, unsigned int n) {
  std::ostringstream s;
  s.precision(17);
  for (unsigned int k = 0; k < n; ++k) {
    s << (k == 0 ? "" : k % 4 == 0 ? "\n" : ", ") << v[k];
  }
  return s.str();
}

::testing::AssertionResult sameMatrix(const double* got, const double* want) {
  for (unsigned int k = 0; k < 16; ++k) {
    if (!sameBits(got[k], want[k])) {
      return ::testing::AssertionFailure() << "element " << k << "\n"
                                           << show(got, 16) << "\nexpected\n"
                                           << show(want, 16);
    }
  }
  return ::testing::AssertionSuccess();
}

// Random elements of several kinds, chosen per matrix: plain values, small integers (ties
// of magnitude and exact zeros everywhere), and a mix with special values.
class ElementSource {
 public:
  explicit ElementSource(std::uint32_t seed) : rng_(seed) {}

  void newKind() { kind_ = std::uniform_int_distribution<int>(0, 3)(rng_); }

  double next() {
    switch (kind_) {
      case 0:
        return std::uniform_real_distribution<double>(-10.0, 10.0)(rng_);
      case 1:
        return static_cast<double>(std::uniform_int_distribution<int>(-2, 2)(rng_));
      case 2: {
        // Mostly plain, now and then a zero of either sign or a repeated magnitude.
        const int pick = std::uniform_int_distribution<int>(0, 9)(rng_);
        if (pick == 0) {
          return 0.0;
        }
        if (pick == 1) {
          return -0.0;
        }
        if (pick == 2) {
          return -3.0;
        }
        if (pick == 3) {
          return 3.0;
        }
        return std::uniform_real_distribution<double>(-5.0, 5.0)(rng_);
      }
      default: {
        static const double kSpecial[] = {0.0,     -0.0,  1.0,    -1.0, kInf,  -kInf,  kNaN, 1e-310,
                                          -1e-310, 1e300, -1e300, 2.5,  -7.25, 1e-160, 3.0,  -3.0};
        return kSpecial[std::uniform_int_distribution<int>(0, 15)(rng_)];
      }
    }
  }

  QvGeMatrix matrix() {
    newKind();
    QvGeMatrix m;
    for (unsigned int i = 0; i < 4; ++i) {
      for (unsigned int j = 0; j < 4; ++j) {
        m(i, j) = next();
      }
    }
    return m;
  }

 private:
  std::mt19937 rng_;
  int kind_ = 0;
};

constexpr int kTrials = 20000;

// How often the searching steps (1 to 3) of a set of random inversions met each case, as
// the reference elimination reports them. The library finds a pivot one way when a step's
// candidates are all numbers with a positive largest magnitude and another way otherwise,
// and handles ties, infinite and subnormal pivots and row exchanges in its own bookkeeping:
// each test names the cases its set is there to reach, and fails if it no longer does.
class PivotCaseTally {
 public:
  void add(const InverseTrace& trace) {
    for (unsigned int step = 0; step < 3; ++step) {
      for (unsigned int c = 0; c < testsupport::kPivotCaseCount; ++c) {
        count_[step][c] += trace.met[step][c] ? 1 : 0;
      }
    }
  }

  int count(unsigned int step, PivotCase c) const { return count_[step - 1][c]; }

 private:
  int count_[3][testsupport::kPivotCaseCount] = {};
};

const char* const kPivotCaseNames[testsupport::kPivotCaseCount] = {
    "tie",         "NaN candidate",  "no candidate a number",
    "zero pivot",  "infinite pivot", "subnormal pivot",
    "row exchange"};

// A case counts as exercised when at least this many inversions of the set met it.
constexpr int kEnoughCases = 10;

// Every one of `cases` was met often enough on every one of `steps` (1 to 3).
void expectReached(const PivotCaseTally& tally, std::initializer_list<unsigned int> steps,
                   std::initializer_list<PivotCase> cases) {
  for (const unsigned int step : steps) {
    for (const PivotCase c : cases) {
      EXPECT_GE(tally.count(step, c), kEnoughCases)
          << "step " << step << ": " << kPivotCaseNames[c];
    }
  }
}

using testsupport::kPivotExchange;
using testsupport::kPivotInfinite;
using testsupport::kPivotNanCandidate;
using testsupport::kPivotNoNumber;
using testsupport::kPivotSubnormal;
using testsupport::kPivotTie;
using testsupport::kPivotZero;

TEST(MatrixEvaluationOrder, ProductMatchesPlainLoops) {
  ElementSource src(11);
  for (int trial = 0; trial < kTrials; ++trial) {
    const QvGeMatrix a = src.matrix();
    const QvGeMatrix b = src.matrix();
    double want[16];
    referenceProduct(a, b, want);
    ASSERT_TRUE(sameMatrix(a * b, want)) << "trial " << trial;
    QvGeMatrix self = a;
    self.postMultBy(self);
    referenceProduct(a, a, want);
    ASSERT_TRUE(sameMatrix(self, want)) << "trial " << trial << " (aliased)";
  }
}

TEST(MatrixEvaluationOrder, InverseMatchesStepByStepElimination) {
  ElementSource src(12);
  PivotCaseTally tally;
  for (int trial = 0; trial < 4 * kTrials; ++trial) {
    const QvGeMatrix m = src.matrix();
    double want[16];
    InverseTrace trace;
    referenceInverse(m, want, &trace);
    tally.add(trace);
    ASSERT_TRUE(sameMatrix(m.inverse(), want)) << "trial " << trial << "\n" << show(m, 16);
  }
  expectReached(tally, {1, 2, 3}, {kPivotTie, kPivotNanCandidate, kPivotInfinite, kPivotExchange});
  expectReached(tally, {2, 3}, {kPivotZero, kPivotNoNumber, kPivotSubnormal});
}

// Sparse matrices make many pivot searches end in ties, in zero pivots and in row
// exchanges of every kind; each element is one of a few values.
TEST(MatrixEvaluationOrder, InverseMatchesEliminationOnTiesAndZeros) {
  std::mt19937 rng(13);
  const double values[] = {0.0, -0.0, 1.0, -1.0, 2.0, kNaN};
  PivotCaseTally tally;
  for (int trial = 0; trial < 4 * kTrials; ++trial) {
    QvGeMatrix m;
    const int kinds = trial % 2 == 0 ? 5 : 6;  // every other matrix may hold NaNs
    for (unsigned int k = 0; k < 16; ++k) {
      static_cast<double*>(m)[k] = values[std::uniform_int_distribution<int>(0, kinds - 1)(rng)];
    }
    double want[16];
    InverseTrace trace;
    referenceInverse(m, want, &trace);
    tally.add(trace);
    ASSERT_TRUE(sameMatrix(m.inverse(), want)) << "trial " << trial << "\n" << show(m, 16);
  }
  expectReached(tally, {1, 2, 3}, {kPivotTie, kPivotNanCandidate, kPivotExchange});
  expectReached(tally, {2, 3}, {kPivotZero, kPivotNoNumber});
}

// Matrices drawn from a few values at the edges: subnormals only (the first pivot's
// reciprocal overflows), NaNs and zeros only (a first step with nothing but zeros, or
// nothing but NaNs, to choose from), infinities with small integers, and mostly NaN.
TEST(MatrixEvaluationOrder, InverseMatchesEliminationOnEdgeValues) {
  std::mt19937 rng(15);
  const double sets[][6] = {
      {1e-310, -1e-310, 2e-310, -2e-310, 0.0, -0.0},
      {kNaN, 0.0, -0.0, kNaN, 0.0, -0.0},
      {kNaN, kInf, -kInf, 1.0, -1.0, 0.0},
      {kNaN, kNaN, kNaN, kNaN, kNaN, -4.0},
  };
  PivotCaseTally tally;
  for (int trial = 0; trial < kTrials; ++trial) {
    const double* values = sets[trial % 4];
    QvGeMatrix m;
    for (unsigned int k = 0; k < 16; ++k) {
      static_cast<double*>(m)[k] = values[std::uniform_int_distribution<int>(0, 5)(rng)];
    }
    double want[16];
    InverseTrace trace;
    referenceInverse(m, want, &trace);
    tally.add(trace);
    ASSERT_TRUE(sameMatrix(m.inverse(), want)) << "trial " << trial << "\n" << show(m, 16);
  }
  expectReached(tally, {1},
                {kPivotTie, kPivotNoNumber, kPivotZero, kPivotInfinite, kPivotSubnormal});
  expectReached(tally, {2}, {kPivotNoNumber, kPivotZero, kPivotInfinite});
}

TEST(MatrixEvaluationOrder, PointAndVectorTransformsMatchPlainSums) {
  GlobalStateGuard guard;
  ElementSource src(14);
  for (const QvMatrixForm form : kBothForms) {
    QvGeContext::gMatrixForm = form;
    for (int trial = 0; trial < kTrials; ++trial) {
      const QvGeMatrix m = src.matrix();
      src.newKind();
      const double x = src.next();
      const double y = src.next();
      const double z = src.next();
      const double w = src.next();
      const bool byColumns = form == kColumnVectors;
      // transformBy: (x, y, z, 1); setToProduct: (x, y, z, w); a vector: the block only.
      const double c[4] = {x, y, z, 1.0};
      const double d[4] = {x, y, z, w};
      double p[3];
      double q[3];
      double v[3];
      referenceTransform(m, byColumns, c, 4, 3, p);
      referenceTransform(m, byColumns, d, 4, 3, q);
      referenceTransform(m, byColumns, c, 3, 3, v);
      QvGePoint moved(x, y, z);
      moved.w = w;
      moved.transformBy(m);
      QvGePoint product;
      product.w = -5.0;
      QvGePoint source(x, y, z);
      source.w = w;
      product.setToProduct(m, source);
      QvGeVector vec(x, y, z);
      vec.transformBy(m);
      const double gotP[3] = {moved.x, moved.y, moved.z};
      const double gotQ[3] = {product.x, product.y, product.z};
      const double gotV[3] = {vec.x, vec.y, vec.z};
      for (unsigned int i = 0; i < 3; ++i) {
        ASSERT_TRUE(sameBits(gotP[i], p[i])) << "transformBy, form " << form << " trial " << trial;
        ASSERT_TRUE(sameBits(gotQ[i], q[i])) << "setToProduct, form " << form << " trial " << trial;
        ASSERT_TRUE(sameBits(gotV[i], v[i])) << "vector, form " << form << " trial " << trial;
      }
      ASSERT_TRUE(sameBits(moved.w, w)) << "transformBy keeps w";
      ASSERT_TRUE(sameBits(product.w, -5.0)) << "setToProduct keeps w";
    }
  }
}

}  // namespace
