// The ideograph width cache of a real font under threads: kst32b.lff from Debian's
// librecad-data, imported and compiled with the qvshx code and loaded afresh, is measured
// from several threads at once, each going through every ideograph in its own order.
// Every width must be the one the interpreter gives for the shape.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "lff_fonts.h"
#include "rezarizede/shx.h"
#include "text/shx_probe.h"

namespace {

struct Ideograph {
  std::string code;  // lead byte, trail byte
  float width;       // interpreted, without the cache
};

std::uint32_t bitsOf(float v) {
  std::uint32_t b = 0;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

}  // namespace

TEST(LffWidthThreads, EveryKst32bIdeographMeasuresAsInterpretedFromSeveralThreads) {
  REQUIRE_LFF_FONT("kst32b.lff");
  const std::vector<std::uint8_t> ideographFont = lfftest::importAndCompile("kst32b.lff", "EUC-JP");
  const std::vector<std::uint8_t> textFont = lfftest::compileSource(lfftest::kStandInTextFont);
  testsupport::ShxProbe shx;  // GetWidth is protected
  ASSERT_EQ(shx.SetIdeographFontFromBytes(ideographFont.data(), ideographFont.size()), 1);
  ASSERT_EQ(shx.SetTextFontFromBytes(textFont.data(), textFont.size()), 1);

  // GetWidth interprets the shape it is given and leaves the cache alone, so the font
  // is still unmeasured when the threads start.
  std::vector<Ideograph> all;
  for (int row = 0; row < 94; ++row) {
    for (int col = 0; col < 94; ++col) {
      const std::int32_t offset = shx.hzIndex[row][col];
      if (offset >= 0) {
        const char code[2] = {static_cast<char>(0xA1 + col), static_cast<char>(0xA1 + row)};
        all.push_back({std::string(code, 2), shx.GetWidth(shx.hzShapes + offset)});
      }
    }
  }
  ASSERT_GT(all.size(), 6000u);

  // At the font's own height and width factor 1 the scale is exactly 1, so GetHzWidth of
  // one ideograph is its width itself.
  constexpr int kThreads = 4;
  std::vector<std::size_t> mismatches(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const std::size_t n = all.size();
      // Thread t starts a quarter further on and every other thread walks backwards, so
      // that each cell is met first by different threads.
      for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = (t % 2 == 0 ? k : n - 1 - k) + static_cast<std::size_t>(t) * n / 4;
        const Ideograph& c = all[i % n];
        if (bitsOf(shx.GetHzWidth(c.code.c_str(), shx.hzHeight, 1.0f)) != bitsOf(c.width)) {
          ++mismatches[static_cast<std::size_t>(t)];
        }
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(mismatches, std::vector<std::size_t>(kThreads, 0));
}
