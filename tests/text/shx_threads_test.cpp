// QvGeShx across threads: a loaded object is only read by its measuring and stroking
// members, so several threads may use one object at once, and copies (which share the
// font data through a reference count) may be made, handed to other threads and dropped
// there. Every thread must get the bits a single thread gets. Run under ThreadSanitizer
// (label `threads`) this also proves the absence of data races.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "rezarizede/shx.h"
#include "support/shx_fixture.h"

using testsupport::Bytes;

namespace {

constexpr int kThreads = 4;
constexpr int kRounds = 25;

// A text font whose characters use most kinds of command, so that every path of the
// interpreter runs on several threads at once.
Bytes textFont() {
  return testsupport::textFont(
      10, {{'?', "q", {1, 0x20, 2, 0}},                             // a dash
           {' ', "space", {2, 0x40, 0}},                            // pen-up move
           {10, "lf", {2, 0}},                                      // line feed: nothing of its own
           {'A', "a", {1, 8, 1, 2, 0x1C, 0x14, 2, 0x20, 0}},        // code 8, vectors
           {'O', "o", {1, 10, 3, 0x00, 2, 8, 6, 0, 0}},             // full octant circle
           {'C', "c", {1, 11, 56, 28, 0, 3, 0x12, 2, 8, 5, 0, 0}},  // fractional arc
           {'S',
            "s",
            {1, 12, 4, 0, 127,                   // bulge arc, a half circle
             13, 2, 2, 50, 2, 0xFE, 0xC4, 0, 0,  // polyarc of two arcs
             2, 0x20, 0}},
           {'P', "p", {5, 1, 0x40, 6, 2, 7, 'A', 0}},        // stack, then subshape 'A'
           {'Z', "z", {4, 2, 1, 0x11, 3, 2, 2, 0x10, 0}}});  // scale up and back down
}

// An ideograph font with three characters (lead byte first in the text).
Bytes ideographFont() {
  return testsupport::ideographFont(
      16, {{0xB0, 0xA1, "c1", {1, 0x40, 0x44, 2, 0x4C, 0x40, 0}},
           {0xB0, 0xA2, "c2", {1, 10, 4, 0x34, 2, 8, 10, 0, 0}},
           {0xC1, 0xD2, "c3", {1, 9, 2, 3, 4, 0xFB, 0, 0, 2, 8, 6, 0, 0}}});
}

const std::vector<std::string> kTexts = {
    "ACOS PZ?",
    "A\xB0\xA1O\xB0\xA2\nC\xC1\xD2S",
    "\xC1\xD2\xC1\xD2 unknown \xB0\xA1 and ? defaults\n\nPP ZZ",
    std::string(200, 'S') + "\xB0\xA2",
};

// Everything the members give for one text, compared bit for bit.
struct Result {
  float txtWidth = 0.0f;
  float hzWidth = 0.0f;
  std::vector<int> starts;
  std::vector<QvGePoint> points;
  std::vector<int> flippedStarts;
  std::vector<QvGePoint> flippedPoints;
};

Result measureAndStroke(const QvGeShx& shx, const std::string& text) {
  Result r;
  r.txtWidth = shx.GetTxtWidth(text.c_str(), 2.5f, 0.8f);
  r.hzWidth = shx.GetHzWidth(text.c_str(), 2.5f, 0.8f);
  shx.getLineStripe(text.c_str(), 2.5f, 0.8f, r.starts, r.points, false);
  shx.getLineStripe(text.c_str(), 3.0f, 1.25f, r.flippedStarts, r.flippedPoints, true);
  return r;
}

bool sameBits(const std::vector<QvGePoint>& a, const std::vector<QvGePoint>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(QvGePoint)) == 0);
}

bool sameBits(const Result& a, const Result& b) {
  return std::memcmp(&a.txtWidth, &b.txtWidth, sizeof(float)) == 0 &&
         std::memcmp(&a.hzWidth, &b.hzWidth, sizeof(float)) == 0 && a.starts == b.starts &&
         a.flippedStarts == b.flippedStarts && sameBits(a.points, b.points) &&
         sameBits(a.flippedPoints, b.flippedPoints);
}

std::vector<Result> referenceResults(const QvGeShx& shx) {
  std::vector<Result> results;
  for (const std::string& text : kTexts) {
    results.push_back(measureAndStroke(shx, text));
  }
  return results;
}

// Counts the results of one round over every text that differ from the reference.
int roundMismatches(const QvGeShx& shx, const std::vector<Result>& reference) {
  int mismatches = 0;
  for (std::size_t i = 0; i < kTexts.size(); ++i) {
    if (!sameBits(measureAndStroke(shx, kTexts[i]), reference[i])) {
      ++mismatches;
    }
  }
  return mismatches;
}

// Lets the threads start their work together, so that it overlaps.
class StartLine {
 public:
  explicit StartLine(int threads) : waiting_(threads) {}
  void arriveAndWait() {
    waiting_.fetch_sub(1);
    while (waiting_.load() > 0) {
      std::this_thread::yield();
    }
  }

 private:
  std::atomic<int> waiting_;
};

// The fonts written to fixture files and loaded into one object.
class ShxThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("t.shx", textFont());
    dir_.write("h.shx", ideographFont());
    load(shx_);
    reference_ = referenceResults(shx_);
    // The workload must draw something: ideographs, arcs and several polylines per text.
    for (const Result& r : reference_) {
      ASSERT_GT(r.starts.size(), 3u);
      ASSERT_GT(r.hzWidth, 0.0f);
    }
  }

  // Loads both fixture fonts, as new font data of shx's own.
  void load(QvGeShx& shx) const {
    ASSERT_EQ(shx.SetTxtFont(dir_.path().c_str(), "t.shx"), 1);
    ASSERT_EQ(shx.SetHzFont(dir_.path().c_str(), "h.shx"), 1);
  }

  // Runs work(thread index) on kThreads threads that start together; returns what each
  // thread counted.
  template <typename Work>
  static std::vector<int> onThreads(Work work) {
    StartLine start(kThreads);
    std::vector<int> counts(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        start.arriveAndWait();
        counts[static_cast<std::size_t>(t)] = work(t);
      });
    }
    for (std::thread& thread : threads) {
      thread.join();
    }
    return counts;
  }

  // Every thread measures and strokes every text kRounds times with the one object;
  // returns each thread's count of results that differ from the reference.
  std::vector<int> mismatchesWhenSharedByAllThreads(const QvGeShx& shared) const {
    return onThreads([&](int) {
      int count = 0;
      for (int round = 0; round < kRounds; ++round) {
        count += roundMismatches(shared, reference_);
      }
      return count;
    });
  }

  testsupport::TempDir dir_;
  QvGeShx shx_;
  std::vector<Result> reference_;
};

}  // namespace

TEST_F(ShxThreads, OneObjectMeasuredAndStrokedFromSeveralThreadsAtOnce) {
  EXPECT_EQ(mismatchesWhenSharedByAllThreads(shx_), std::vector<int>(kThreads, 0));
}

TEST_F(ShxThreads, OneObjectCopiedAndAssignedFromSeveralThreadsAtOnce) {
  // Every copy and assignment takes and drops a share of the same font data.
  const QvGeShx& shared = shx_;
  const std::vector<int> mismatches = onThreads([&](int) {
    int count = 0;
    for (int round = 0; round < kRounds; ++round) {
      const QvGeShx copy(shared);
      QvGeShx assigned;
      assigned = shared;
      assigned = copy;
      count += roundMismatches(assigned, reference_);
    }
    return count;
  });
  EXPECT_EQ(mismatches, std::vector<int>(kThreads, 0));
}

TEST_F(ShxThreads, CopiesHandedToOtherThreadsKeepTheFontsWhenTheOriginalIsGone) {
  // Loaded on its own, so that the original and the copies made from it here are the only
  // holders of this font data: after the original is destroyed, the last thread to drop
  // its copy frees the fonts.
  auto original = std::make_unique<QvGeShx>();
  load(*original);
  std::vector<QvGeShx> handed(kThreads, *original);
  StartLine start(kThreads + 1);
  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t, mine = std::move(handed[static_cast<std::size_t>(t)])]() mutable {
      start.arriveAndWait();
      int count = 0;
      for (int round = 0; round < kRounds; ++round) {
        count += roundMismatches(mine, reference_);
        // Drop this thread's share and take it back while the other threads do the same.
        const QvGeShx keep(mine);
        mine = QvGeShx();
        mine = keep;
      }
      mismatches[static_cast<std::size_t>(t)] = count;
    });
  }
  handed.clear();
  start.arriveAndWait();
  original.reset();
  for (std::thread& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(mismatches, std::vector<int>(kThreads, 0));
}

TEST_F(ShxThreads, WidthsCachedWhileSeveralThreadsMeasureAFreshFont) {
  // A font loaded anew has measured no ideograph yet: the threads fill its width cache
  // while they read it, and every width must still be the interpreted one.
  QvGeShx fresh;
  load(fresh);
  EXPECT_EQ(mismatchesWhenSharedByAllThreads(fresh), std::vector<int>(kThreads, 0));
}
