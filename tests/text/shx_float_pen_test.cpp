// Every stroke point is the interpreter's float pen widened to double, in every build:
// checked against a plain float reference of the pen arithmetic at scales that are not
// exactly representable (a height byte of 126 drawn at height 10, width factors 0.7 and
// 1.3, flipped and not), for vector bytes, codes 8 and 9 and every arc code.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/shx_reference.h"
#include "text/shx_probe.h"

namespace {

using testsupport::Bytes;
using testsupport::ExpectedStroke;
using testsupport::LoadedFonts;

// Signed parameter bytes as they stand in a shape.
constexpr std::uint8_t s8(int v) { return static_cast<std::uint8_t>(v & 0xFF); }

// Text font of height 126 whose shapes each exercise one family of commands.
Bytes commandFont() {
  return testsupport::textFont(
      126,
      {
          // Code 9 runs, with moves of both signs (the shape that showed the fault).
          {'A', "A", {1, 9, 6, 6, s8(-6), 12, 6, 6, 24, 0, 12, s8(-6), 6, s8(-6), 0, 0, 0}},
          // Every direction of the vector bytes, at lengths 1, 5 and 15, under a shape
          // scale of 1/3 and then 7/3.
          {'B', "B", {1, 0x10, 0x51, 0xF2, 0x13, 0x54, 0xF5, 0x16, 0x57, 3,
                      3, 0x18, 0x59, 0xFA, 0x1B, 0x5C, 0xFD, 0x1E, 0x5F, 4,
                      7, 0x31, 0x9A, 2,    0x40, 1,    0x2C, 0}},
          // Code 8 with the pen down and up.
          {'C', "C", {1, 8, s8(-5), 9, 8, 127, s8(-128), 2, 8, 3, s8(-2), 1, 8, 1, 1, 0}},
          // Octant arcs: a quarter, a half and a full turn from octant 0.
          {'D', "D", {1, 10, 5, 0x02, 10, 9, 0x04, 2, 0x30, 1, 10, 3, 0x00, 0x10, 0}},
          // Fractional arcs with zero offsets (whole octants), radius above 255 too.
          {'E', "E", {3, 20, 1, 11, 0, 0, 0, 7, 0x02, 11, 0, 0, 1, 44, 0x06, 0x10, 0}},
          // Bulge arcs: both senses, a straight one (bulge 0) and a polyarc.
          {'F', "F", {1, 12, 10,       0, 127, 12, s8(-10), 4,      s8(-127), 12, 3, 3,    0, 13,
                      0, 10, s8(-127), 6, 0,   0,  5,       s8(-7), 90,       0,  0, 0x10, 0}},
          {' ', "space", {2, 0x60, 0}},
      });
}

// Ideograph font of height 23 with one character drawn by vector bytes and a bulge arc.
Bytes ideographs() {
  return testsupport::ideographFont(
      23, {{0xB0, 0xA1, "c1", {1, 0x34, 0x4E, 12, 9, s8(-7), 60, 8, 7, s8(-3), 2, 0x80, 0}}});
}

}  // namespace

TEST(ShxFloatPen, StrokePointsAreTheFloatPenAtUnrepresentableScales) {
  LoadedFonts fonts(commandFont(), ideographs());
  const std::string texts[] = {"A",
                               "B",
                               "C",
                               "D",
                               "E",
                               "F",
                               "\xB0\xA1",
                               "AB CDEF\xB0\xA1"
                               "FEDCBA"};
  const float widthFactors[] = {1.0f, 0.7f, 1.3f};
  int checked = 0;
  for (const std::string& text : texts) {
    for (const float widthFactor : widthFactors) {
      for (const bool flipY : {false, true}) {
        const ExpectedStroke want =
            testsupport::referenceLine(fonts.shx(), text, 10.0f, widthFactor, flipY);
        ASSERT_TRUE(want.modelled) << text;
        std::vector<int> starts;
        std::vector<QvGePoint> points;
        fonts.shx().getLineStripe(text.c_str(), 10.0f, widthFactor, starts, points, flipY);
        ASSERT_FALSE(points.empty());
        EXPECT_EQ(testsupport::compareWithReference(want, starts, points), "")
            << "text \"" << text << "\", width factor " << widthFactor << ", flipY " << flipY;
        checked += static_cast<int>(points.size());
      }
    }
  }
  // The arcs add points between their ends; the rest are matched one for one.
  EXPECT_GT(checked, 1000);
}

namespace {

// A text font of height 126 with 40 shapes of random pen commands: pen up, pen down,
// pen up and straight away down, both repeated, vector bytes (15, of length 0,
// included), code 8, short code 9 lists and scale changes, in random order.
Bytes randomPenFont(std::mt19937& rnd) {
  auto pick = [&rnd](int n) { return static_cast<int>(rnd() % static_cast<unsigned>(n)); };
  std::vector<testsupport::TextShape> shapes;
  for (int k = 0; k < 40; ++k) {
    Bytes b;
    const int commands = 20 + pick(60);
    for (int i = 0; i < commands; ++i) {
      switch (pick(9)) {
        case 0:
          b.push_back(1);
          break;
        case 1:
          b.push_back(2);
          break;
        case 2:
        case 3:
          b.insert(b.end(), {2, 1});
          break;
        case 4:
          b.push_back(static_cast<std::uint8_t>(15 + pick(241)));
          break;
        case 5:
        case 6:
          b.insert(b.end(), {8, s8(pick(255) - 127), s8(pick(255) - 127)});
          break;
        case 7: {
          b.push_back(9);
          for (int n = 1 + pick(3); n > 0; --n) {
            b.insert(b.end(), {s8(1 + pick(40)), s8(pick(81) - 40)});
          }
          b.insert(b.end(), {0, 0});
          break;
        }
        default:
          b.insert(b.end(), {static_cast<std::uint8_t>(3 + pick(2)),
                             static_cast<std::uint8_t>(2 + pick(5))});
          break;
      }
    }
    b.push_back(pick(2) == 0 ? 2 : 1);
    b.push_back(0);
    shapes.push_back({static_cast<char>('!' + k), "r", b});
  }
  shapes.push_back({'?', "q", {0x10, 0}});
  return testsupport::textFont(126, shapes);
}

}  // namespace

TEST(ShxFloatPen, RandomPenCommandStreamsMatchTheReference) {
  // Long enough that points and polyline starts are handed over in many blocks, and
  // appended after what the vectors already hold.
  std::mt19937 rnd(20261213);
  LoadedFonts fonts(randomPenFont(rnd));
  std::string text;
  for (int i = 0; i < 3000; ++i) {
    text += static_cast<char>('!' + rnd() % 40);
  }
  for (const float widthFactor : {0.7f, 1.3f}) {
    for (const bool flipY : {false, true}) {
      const ExpectedStroke want =
          testsupport::referenceLine(fonts.shx(), text, 10.0f, widthFactor, flipY);
      ASSERT_TRUE(want.modelled);
      std::vector<int> starts = {0, 3};
      std::vector<QvGePoint> points(7, QvGePoint(-1.0, -2.0, -3.0));
      fonts.shx().getLineStripe(text.c_str(), 10.0f, widthFactor, starts, points, flipY);
      ASSERT_GT(points.size(), 20000u);
      EXPECT_EQ(starts[0], 0);
      EXPECT_EQ(starts[1], 3);
      for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(points[i].x, -1.0);
      }
      std::vector<int> ownStarts;
      for (std::size_t k = 2; k < starts.size(); ++k) {
        ownStarts.push_back(starts[k] - 7);
      }
      const std::vector<QvGePoint> ownPoints(points.begin() + 7, points.end());
      EXPECT_EQ(testsupport::compareWithReference(want, ownStarts, ownPoints), "")
          << "width factor " << widthFactor << ", flipY " << flipY;
    }
  }
}
