#include "rezarizede/context.h"

#include <gtest/gtest.h>

#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "support/global_state.h"

namespace {

// Reads the raw record so that the storage order hosts rely on is checked, not just the
// accessors.
struct RawTol {
  double member[6];
  std::int32_t member7;
};

RawTol raw(const QvGeTol& tol) {
  RawTol r;
  static_assert(sizeof(RawTol) == sizeof(QvGeTol), "same record size");
  std::memcpy(&r, &tol, sizeof r);
  return r;
}

}  // namespace

TEST(Tolerance, DefaultsAndStorageOrder) {
  const QvGeTol tol;
  EXPECT_EQ(tol.getAppTolerance(), 1.0);
  EXPECT_EQ(tol.equalPoint(), 1e-10);
  EXPECT_EQ(tol.equalVector(), 1e-12);
  EXPECT_EQ(tol.parallelVector(), 1e-7);

  QvGeTol t;
  t.setAppTolerance(2.0);
  t.setEqualPoint(3.0);
  t.setEqualVector(4.0);  // stored as 8.0
  t.setParallelVector(5.0);
  const RawTol r = raw(t);
  EXPECT_EQ(r.member[0], 2.0);
  EXPECT_EQ(r.member[1], 3.0);
  EXPECT_EQ(r.member[2], 8.0);
  EXPECT_EQ(r.member[3], 5.0);
  EXPECT_EQ(r.member7, 0);
}

TEST(Tolerance, GlobalStartsWithTheDefaults) {
  // Each test runs in a process of its own, so this sees the values held at load.
  EXPECT_EQ(QvGeContext::gTol.getAppTolerance(), 1.0);
  EXPECT_EQ(QvGeContext::gTol.equalPoint(), 1e-10);
  EXPECT_EQ(QvGeContext::gTol.equalVector(), 1e-12);
  EXPECT_EQ(QvGeContext::gTol.parallelVector(), 1e-7);
  EXPECT_EQ(QvGeContext::gMatrixForm, kColumnVectors);
  EXPECT_EQ(QvGeContext::gOrthoVector, nullptr);
}

TEST(Tolerance, EqualVectorIsScaledWhenStoredAndWhenRead) {
  QvGeTol tol;
  tol.setAppTolerance(2.0);
  EXPECT_DOUBLE_EQ(tol.equalVector(), 2e-12);  // stored 1e-12, read times 2
  tol.setEqualVector(1e-6);                    // stored 2e-6
  EXPECT_DOUBLE_EQ(tol.equalVector(), 4e-6);
  EXPECT_EQ(tol.equalPoint(), 1e-10);
  EXPECT_EQ(tol.parallelVector(), 1e-7);
  EXPECT_EQ(tol.getAppTolerance(), 2.0);
}

TEST(Tolerance, AssignmentCopiesEveryMemberBitForBit) {
  QvGeTol src;
  src.setAppTolerance(3.0);
  src.setEqualPoint(-1.0);
  src.setEqualVector(0.5);
  src.setParallelVector(0.0);
  // Fill the spare slots so the copy of members 5 to 7 is visible too.
  unsigned char bytes[sizeof(QvGeTol)];
  std::memcpy(bytes, &src, sizeof bytes);
  std::memset(bytes + 32, 0xAB, 20);
  std::memcpy(&src, bytes, sizeof bytes);

  QvGeTol dst;
  dst = src;
  EXPECT_EQ(std::memcmp(&dst, &src, 52), 0);
  const QvGeTol copy(src);
  EXPECT_EQ(std::memcmp(&copy, &src, 52), 0);
}

TEST(ToleranceStack, PopOnEmptyStackLeavesTargetUnchanged) {
  testsupport::GlobalStateGuard guard;
  QvGeTol tol;
  tol.setEqualPoint(0.25);
  tol.pop();
  EXPECT_EQ(tol.equalPoint(), 0.25);
  QvGeContext::gTol.setEqualPoint(0.5);
  QvGeContext::popTol();
  EXPECT_EQ(QvGeContext::gTol.equalPoint(), 0.5);
}

TEST(ToleranceStack, PopRestoresLastPushAndKeepsIt) {
  testsupport::GlobalStateGuard guard;
  QvGeContext::pushTol();
  QvGeContext::gTol.setEqualPoint(1e-3);
  QvGeContext::popTol();
  EXPECT_EQ(QvGeContext::gTol.equalPoint(), 1e-10);
  QvGeContext::gTol.setEqualPoint(1e-3);
  QvGeContext::popTol();  // the entry stayed on the stack
  EXPECT_EQ(QvGeContext::gTol.equalPoint(), 1e-10);
}

TEST(ToleranceStack, RecordsAndContextShareOneStack) {
  testsupport::GlobalStateGuard guard;
  QvGeTol a;
  a.setEqualPoint(1.0);
  QvGeTol b;
  b.setEqualPoint(5.0);
  a.push();
  b.push();
  QvGeContext::popTol();
  EXPECT_EQ(QvGeContext::gTol.equalPoint(), 5.0);
  QvGeTol target;
  target.pop();
  target.pop();  // both pops restore the most recent push
  EXPECT_EQ(target.equalPoint(), 5.0);
}

TEST(ToleranceStack, PushedCopyIsIndependentOfItsSource) {
  testsupport::GlobalStateGuard guard;
  QvGeTol tol;
  tol.setEqualPoint(7.0);
  tol.push();
  tol.setEqualPoint(8.0);
  tol.pop();
  EXPECT_EQ(tol.equalPoint(), 7.0);
}

TEST(ToleranceStack, GrowsPastManyPushes) {
  testsupport::GlobalStateGuard guard;
  for (int i = 0; i < 10000; ++i) {
    QvGeTol tol;
    tol.setEqualPoint(static_cast<double>(i));
    tol.push();
  }
  QvGeContext::popTol();
  EXPECT_EQ(QvGeContext::gTol.equalPoint(), 9999.0);
}

// A host that saves and restores the tolerance around every operation pushes without
// end; the stack must not grow with it.
TEST(ToleranceStack, MillionPushPopPairsKeepMemoryFlat) {
#if defined(__GLIBC__)
  testsupport::GlobalStateGuard guard;
  QvGeContext::pushTol();  // any first use is done before measuring
  const std::size_t before = mallinfo2().uordblks;
  for (int i = 0; i < 1000000; ++i) {
    QvGeContext::gTol.setEqualPoint(static_cast<double>(i));
    QvGeContext::pushTol();
    QvGeContext::popTol();
  }
  const std::size_t after = mallinfo2().uordblks;
  EXPECT_EQ(QvGeContext::gTol.equalPoint(), 999999.0);
  // A few kilobytes of slack for anything else the process allocates meanwhile; a stack
  // that kept every record would have grown by 56 MB.
  EXPECT_LT(after, before + 64 * 1024) << "heap grew from " << before << " to " << after;
#else
  GTEST_SKIP() << "heap statistics need glibc";
#endif
}
