// The tolerance stack under concurrent use: threads pushing and popping their own records
// at the same time never crash and never see a torn record. Run under ThreadSanitizer by
// the tsan build, which also reports any unsynchronised access.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "rezarizede/context.h"

namespace {

// Every member of the record, spare slots included, carries the same stamp, so a record
// assembled from two different pushes is recognised.
QvGeTol stamped(double stamp) {
  struct Raw {
    double member[6];
    std::int32_t member7;
  } raw{};
  static_assert(sizeof(Raw) == sizeof(QvGeTol), "same record size");
  for (double& m : raw.member) {
    m = stamp;
  }
  raw.member7 = static_cast<std::int32_t>(stamp);
  QvGeTol tol;
  std::memcpy(static_cast<void*>(&tol), &raw, sizeof tol);
  return tol;
}

bool isWhole(const QvGeTol& tol) {
  double member[6];
  std::int32_t member7 = 0;
  std::memcpy(member, &tol, sizeof member);
  std::memcpy(&member7, reinterpret_cast<const unsigned char*>(&tol) + sizeof member,
              sizeof member7);
  for (double m : member) {
    if (m != member[0]) {
      return false;
    }
  }
  return member7 == static_cast<std::int32_t>(member[0]);
}

}  // namespace

TEST(ToleranceStackThreads, ConcurrentPushesAndPopsNeverTearARecord) {
  constexpr int kThreads = 8;
  constexpr int kPairs = 20000;
  std::vector<int> torn(kThreads, 0);
  std::vector<int> popped(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &torn, &popped] {
      for (int i = 0; i < kPairs; ++i) {
        const QvGeTol mine = stamped(1.0 + t * kPairs + i);
        mine.push();
        QvGeTol back = stamped(-1.0);
        back.pop();
        // Another thread may have pushed in between: any whole record is right, and
        // something has been pushed, so the target cannot keep its own stamp.
        if (!isWhole(back)) {
          ++torn[static_cast<std::size_t>(t)];
        }
        if (back.getAppTolerance() > 0.0) {
          ++popped[static_cast<std::size_t>(t)];
        }
      }
    });
  }
  for (std::thread& th : threads) {
    th.join();
  }
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(torn[static_cast<std::size_t>(t)], 0) << "thread " << t;
    EXPECT_EQ(popped[static_cast<std::size_t>(t)], kPairs) << "thread " << t;
  }
}
