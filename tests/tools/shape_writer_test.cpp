// The shape-byte writer on its own: pen paths in, the exact shape bytes out.
#include "shape_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

using qvshx::ArcMode;
using qvshx::ShapeByteWriter;

namespace {

// One table row: a label, the arc mode for a fresh writer, a callback that draws on it, and the
// exact bytes `finish()` must return, the closing 0 included.
struct WriterCase {
  const char* what;
  ArcMode mode;
  std::function<void(ShapeByteWriter&)> draw;
  std::vector<std::uint8_t> bytes;  // closing 0 included
};

// Bytes of negative displacements, as two's complement.
constexpr std::uint8_t neg(int v) { return static_cast<std::uint8_t>(256 - v); }

// `lineTo` and `arcTo` take absolute points, while the bytes hold displacements from the pen, so
// each row's expected bytes are traced from the pen's last position.
const WriterCase kCases[] = {
    {"nothing drawn is the closing 0 alone", ArcMode::kBulge, [](ShapeByteWriter&) {}, {0}},
    {"a move along +x takes one vector byte (length 3, direction 0)",
     ArcMode::kBulge,
     [](ShapeByteWriter& w) { w.lineTo(3, 0); },
     {0x30, 0}},
    {"a diagonal move: direction 2 moves a whole unit along both axes",
     ArcMode::kBulge,
     [](ShapeByteWriter& w) { w.lineTo(2, 2); },
     {0x22, 0}},
    {"an in-between direction: direction 1 moves half a unit up per unit across",
     ArcMode::kBulge,
     [](ShapeByteWriter& w) { w.lineTo(2, 1); },
     {0x21, 0}},
    {"direction 14 points down and right",
     ArcMode::kBulge,
     [](ShapeByteWriter& w) { w.lineTo(2, -2); },
     {0x2E, 0}},
    {"a move of 16 is too long for a vector byte: code 8",
     ArcMode::kBulge,
     [](ShapeByteWriter& w) { w.lineTo(16, 0); },
     {8, 16, 0, 0}},
    {"negative displacements are two's complement bytes",
     ArcMode::kBulge,
     [](ShapeByteWriter& w) { w.lineTo(-16, -3); },
     {8, neg(16), neg(3), 0}},
    {"two moves in a row take code 8 each",
     ArcMode::kBulge,
     [](ShapeByteWriter& w) {
       // Pen at (16,0), so the second move is a displacement of (16,1): too long for a vector
       // byte, and only two moves, so no run.
       w.lineTo(16, 0);
       w.lineTo(32, 1);
     },
     {8, 16, 0, 8, 16, 1, 0}},
    {"three moves in a row take one code 9 run, closed by (0,0)",
     ArcMode::kBulge,
     [](ShapeByteWriter& w) {
       // Displacements are (16,0), (16,1) and (16,2): three moves in a row, so one run.
       w.lineTo(16, 0);
       w.lineTo(32, 1);
       w.lineTo(48, 3);
     },
     {9, 16, 0, 16, 1, 16, 2, 0, 0, 0}},
    {"a vector byte ends a run of moves",
     ArcMode::kBulge,
     [](ShapeByteWriter& w) {
       // The second displacement is (1,0), which fits vector byte 0x10 (length 1, direction 0), so
       // the first move stays a lone code 8.
       w.lineTo(16, 0);
       w.lineTo(17, 0);
     },
     {8, 16, 0, 0x10, 0}},
    {"a command ends a run of moves",
     ArcMode::kBulge,
     [](ShapeByteWriter& w) {
       // Command byte 1 sits between the moves, so the second move, again (16,0) from x = 16,
       // starts afresh with code 8.
       w.lineTo(16, 0);
       w.command(1);
       w.lineTo(32, 0);
     },
     {8, 16, 0, 1, 8, 16, 0, 0}},
    {"a move of 300 splits into three equal steps of 100: code 9",
     ArcMode::kBulge,
     [](ShapeByteWriter& w) { w.lineTo(300, 0); },
     {9, 100, 0, 100, 0, 100, 0, 0, 0, 0}},
    {"a split move's steps are rounded from the start, not step by step",
     ArcMode::kBulge,
     [](ShapeByteWriter& w) { w.lineTo(255, 1); },
     {9, 85, 0, 85, 1, 85, 0, 0, 0, 0}},
    {"a move split in two takes code 8 twice",
     ArcMode::kBulge,
     [](ShapeByteWriter& w) { w.lineTo(200, -50); },
     {8, 100, neg(25), 8, 100, neg(25), 0}},
    {"a move of exactly 127 is not split",
     ArcMode::kBulge,
     [](ShapeByteWriter& w) { w.lineTo(127, -127); },
     {8, 127, neg(127), 0}},
    {"a semicircle (bulge 1) is one code 12 with bulge byte 127",
     ArcMode::kBulge,
     [](ShapeByteWriter& w) {
       // Bytes are the end minus the start, (10,0), then the bulge scaled by 127.
       w.arcTo({0, 0}, {10, 0}, 1.0);
     },
     {12, 10, 0, 127, 0}},
    {"a clockwise semicircle has bulge byte -127",
     ArcMode::kBulge,
     [](ShapeByteWriter& w) {
       w.arcTo({0, 0}, {10, 0}, -1.0);
     },
     {12, 10, 0, neg(127), 0}},
    {"a quarter circle has bulge byte 127 tan(22.5 deg) = 52.6, rounded",
     ArcMode::kBulge,
     [](ShapeByteWriter& w) {
       // atan(1)/2 is pi/8, so the bulge is tan(22.5 deg) = 0.414, and 0.414 * 127 = 52.6 rounds
       // to 53.
       w.arcTo({0, 0}, {10, 10}, std::tan(std::atan(1.0) / 2.0));
     },
     {12, 10, 10, 53, 0}},
    {"three arcs in a row take one code 13 run, closed by (0,0)",
     ArcMode::kBulge,
     [](ShapeByteWriter& w) {
       // Each arc starts where the last ended, so each holds (10,0) and 127.
       w.arcTo({0, 0}, {10, 0}, 1.0);
       w.arcTo({10, 0}, {20, 0}, 1.0);
       w.arcTo({20, 0}, {30, 0}, 1.0);
     },
     {13, 10, 0, 127, 10, 0, 127, 10, 0, 127, 0, 0, 0}},
    {"an arc with a bulge of 0 is a straight move",
     ArcMode::kBulge,
     [](ShapeByteWriter& w) {
       // Displacement (4,0) with no bulge gives vector byte 0x40: length 4, direction 0.
       w.arcTo({0, 0}, {4, 0}, 0.0);
     },
     {0x40, 0}},
    // Radius 5: steps of at most 2 acos(1 - 0.25 / 5) = 0.635 rad, so five of 36 degrees,
    // through (1,-3), (3,-5), (7,-5), (9,-3) rounded.
    {"a semicircle drawn as lines: five chords of 36 degrees",
     ArcMode::kLines,
     [](ShapeByteWriter& w) {
       // Chord displacements: (1,-3) has no vector direction, so code 8; (2,-2) is 0x2E; (4,0) is
       // 0x40; (2,2) is 0x22; and (1,3) is code 8 again.
       w.arcTo({0, 0}, {10, 0}, 1.0);
     },
     {8, 1, neg(3), 0x2E, 0x40, 0x22, 8, 1, 3, 0}},
};

class ShapeWriter : public ::testing::TestWithParam<WriterCase> {};

// Every case gets its own writer, so no pen position or open run carries over between rows.
TEST_P(ShapeWriter, WritesTheExpectedBytes) {
  const WriterCase& c = GetParam();
  ShapeByteWriter w(c.mode);
  c.draw(w);
  EXPECT_FALSE(w.overflowed());
  EXPECT_EQ(w.finish(), c.bytes) << c.what;
}

// Makes one `WritesTheExpectedBytes` test per row of `kCases`.
INSTANTIATE_TEST_SUITE_P(Table, ShapeWriter, ::testing::ValuesIn(kCases));

TEST(ShapeWriter, PenPositionFollowsTheRoundedEndPoints) {
  ShapeByteWriter w(ArcMode::kBulge);
  // The steps 85,0 / 85,1 / 85,0 leave the pen at (255,1).
  w.lineTo(255, 1);
  // The end (265.4,0.6) rounds to (265,1), and the pen takes that rounded point, not the exact
  // one.
  w.arcTo({255.0, 1.0}, {265.4, 0.6}, 1.0);
  EXPECT_EQ(w.x(), 265);
  EXPECT_EQ(w.y(), 1);
}

// 2000 shape bytes hold 1000 moves of 127 in a code 9 run (2 bytes each); one more
// passes the limit.
TEST(ShapeWriter, OverflowsOnlyPastTheShapeByteLimit) {
  ShapeByteWriter full(ArcMode::kBulge);
  // 127000 splits into 1000 steps of 127, each 2 bytes in the code 9 run.
  full.lineTo(127 * 1000, 0);
  EXPECT_FALSE(full.overflowed());
  // Code byte 9, the 2000 step bytes, the (0,0) that ends the run, and the closing 0.
  EXPECT_EQ(full.finish().size(), 1u + 2000u + 2u + 1u);

  ShapeByteWriter over(ArcMode::kBulge);
  // 1001 steps need 2002 bytes, past the limit.
  over.lineTo(127 * 1001, 0);
  EXPECT_TRUE(over.overflowed());
}

}  // namespace
