// The shape-byte interpreter, seen through the stroking (getCharacterLineStripe) and
// measuring (GetWidth) members: each command, the position stack, subshapes, arcs and
// shapes that run off the end of the shape block.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "rezarizede/shx.h"
#include "support/approx.h"
#include "support/shx_fixture.h"
#include "text/shx_probe.h"

using testsupport::Bytes;
using testsupport::LoadedFonts;
using testsupport::pointNear;
using testsupport::StrokeResult;
using testsupport::TextShape;

namespace {

// A text font holding one shape under code 'S', after a default shape '?' of width 40
// that must never show up in these results.
LoadedFonts fontWith(const Bytes& commands, std::vector<TextShape> more = {}) {
  // Five 0x80 vector bytes, each 8 units east by the direction table below, give the default its
  // width of 40, so a result that picks it up stands far apart from the small widths these tests
  // expect.
  std::vector<TextShape> shapes{{'?', "q", {0x80, 0x80, 0x80, 0x80, 0x80, 0}}};
  // Extra shapes sit between the default and 'S', so the subshape targets a case calls, such as
  // 'B' or 'T', live in the same font as the caller.
  shapes.insert(shapes.end(), more.begin(), more.end());
  shapes.push_back({'S', "s", commands});
  return LoadedFonts(testsupport::textFont(6, shapes));
}

// The size is checked with ASSERT first so the indexed loop never reads past r.points; the default
// bound of 0.0 makes pointNear demand exact coordinates.
void expectPoints(const StrokeResult& r, const std::vector<QvGePoint>& expected,
                  double bound = 0.0) {
  ASSERT_EQ(r.points.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(pointNear(r.points[i], expected[i], bound)) << "point " << i;
    // Whatever the scales, each stroke point lies in the z = 0 plane with weight 1.
    EXPECT_EQ(r.points[i].z, 0.0);
    EXPECT_EQ(r.points[i].w, 1.0);
  }
}

}  // namespace

// One polyline starting at index 0: the pen-up move after code 2 adds no point, yet it still
// carries the pen from x = 1 to x = 2.
TEST(ShxInterpreter, StrokesTheWorkedExample) {
  // Name "A", then: pen down, 1 north, 1 east, pen up, 1 east.
  LoadedFonts fonts(testsupport::textFont(6, {{'A', "A", {1, 0x14, 0x10, 2, 0x10, 0}}}));
  const StrokeResult r = fonts.strokeText('A');
  EXPECT_EQ(r.starts, std::vector<int>{0});
  expectPoints(r, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  EXPECT_EQ(r.x, 2.0f);
  EXPECT_EQ(r.y, 1.0f);
  // Measuring must agree with stroking: GetWidth returns the same end x the stroker leaves in r.x.
  EXPECT_EQ(fonts.shx().GetWidth(fonts.shx().txtShape('A')), 2.0f);
}

// The low nibble picks one of 16 directions, counter-clockwise from east, with unit steps on the
// square and not the circle: direction 1 is (1, 0.5), so byte 0x31 gives (3, 1.5).
TEST(ShxInterpreter, VectorBytesDecodeOnTheSquare) {
  const float ux[16] = {1, 1, 1, 0.5f, 0, -0.5f, -1, -1, -1, -1, -1, -0.5f, 0, 0.5f, 1, 1};
  const float uy[16] = {0, 0.5f, 1, 1, 1, 1, 1, 0.5f, 0, -0.5f, -1, -1, -1, -1, -1, -0.5f};
  testsupport::ShxProbe shx;  // GetXY needs no font
  for (int length = 0; length < 16; ++length) {
    for (int d = 0; d < 16; ++d) {
      // The 99 seeds make any output that GetXY leaves untouched fail the comparison.
      float dx = 99.0f;
      float dy = 99.0f;
      // Length 0 is included and must give a zero move in every direction; halves times whole
      // lengths up to 15 are exact in float, so EXPECT_EQ is fair.
      shx.GetXY(static_cast<unsigned char>(length << 4 | d), dx, dy);
      EXPECT_EQ(dx, ux[d] * static_cast<float>(length)) << length << " " << d;
      EXPECT_EQ(dy, uy[d] * static_cast<float>(length)) << length << " " << d;
    }
  }
}

// Traced: 0x30 moves 3 east times x scale 2, giving x = 16; 0x24 moves 2 north times -0.5, giving
// y = 20 - 1 = 19.
TEST(ShxInterpreter, ScalesAndStartPositionApplyToEveryMove) {
  // 3 east and 2 north, stroked from (10, 20) with x scale 2 and y scale -0.5.
  LoadedFonts fonts = fontWith({1, 0x30, 0x24, 0});
  StrokeResult r;
  r.x = 10.0f;
  r.y = 20.0f;
  // r.x and r.y pass in the start position and come back holding the pen's end position.
  fonts.shx().getCharacterLineStripe(fonts.shx().txtShape('S'), r.x, r.y, 2.0f, -0.5f, r.starts,
                                     r.points);
  expectPoints(r, {{10, 20, 0}, {16, 20, 0}, {16, 19, 0}});
}

// In each case `starts` holds the index in `points` where each polyline begins, and `x` is where
// the pen ends.
TEST(ShxInterpreter, PenStates) {
  struct Case {
    const char* what;
    Bytes commands;
    std::vector<int> starts;
    std::vector<QvGePoint> points;
    float x;
  };
  // In the code 9 case, 0xFF is read as -1, so the pairs (1, 0) and (0, -1) are drawn before (0,
  // 0) closes the list and 0x10 moves on.
  const Case cases[] = {
      {"pen never down: no output, pen moves on", {0x30, 0}, {}, {}, 3},
      {"down then up: a one-point polyline", {1, 2, 0}, {0}, {{0, 0, 0}}, 0},
      {"down twice: one polyline",
       {1, 0x10, 1, 0x10, 0},
       {0},
       {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
       2},
      {"two polylines",
       {1, 0x10, 2, 0x10, 1, 0x10, 0},
       {0, 2},
       {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}},
       3},
      {"a zero-length vector (15) still draws a point",
       {1, 0x0F, 0x10, 0},
       {0},
       {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}},
       1},
      {"code 8: signed byte offsets", {1, 8, 0xFD, 2, 0}, {0}, {{0, 0, 0}, {-3, 2, 0}}, -3},
      {"code 9: pairs up to 0, 0",
       {1, 9, 1, 0, 0, 0xFF, 0, 0, 0x10, 0},
       {0},
       {{0, 0, 0}, {1, 0, 0}, {1, -1, 0}, {2, -1, 0}},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case loads a fresh font, so no pen, scale or stack state carries over from the case
    // before.
    LoadedFonts fonts = fontWith(c.commands);
    const StrokeResult r = fonts.strokeText('S');
    EXPECT_EQ(r.starts, c.starts) << c.what;
    expectPoints(r, c.points);
    EXPECT_EQ(r.x, c.x) << c.what;
    EXPECT_EQ(fonts.shx().GetWidth(fonts.shx().txtShape('S')), c.x) << c.what;
  }
}

// Each case is measured and stroked; the pen starts at x = 0 and ends at `width`.
struct WidthCase {
  // Each width case also serves as a stroking case, since expectWidths checks both readings of the
  // same bytes.
  const char* what;
  Bytes commands;
  float width;
};

// Comparing GetWidth with the stroked end x for every case keeps the measuring and stroking paths
// in step, command by command.
void expectWidths(const WidthCase* cases, std::size_t count, std::vector<TextShape> more = {}) {
  for (std::size_t i = 0; i < count; ++i) {
    const WidthCase& c = cases[i];
    LoadedFonts fonts = fontWith(c.commands, more);
    EXPECT_EQ(fonts.shx().GetWidth(fonts.shx().txtShape('S')), c.width) << c.what;
    EXPECT_EQ(fonts.strokeText('S').x, c.width) << c.what;
  }
}

TEST(ShxInterpreter, ScaleCodes) {
  // Code 4 multiplies the scale by an unsigned byte and code 3 divides it: with 4, 255 the first
  // 0x10 moves 255, then 3, 255 brings the scale back to 1, for 256 in all. In the code 9 case, 2
  // + 1 at scale 3 gives 9.
  const WidthCase cases[] = {
      {"3, 2 halves the next vector", {3, 2, 0x10, 0}, 0.5f},
      {"4, 2 restores it", {3, 2, 0x10, 4, 2, 0x10, 0}, 1.5f},
      {"parameters are unsigned", {4, 200, 3, 200, 0x10, 0}, 1.0f},
      {"4, 255 then 3, 255", {4, 0xFF, 0x10, 3, 0xFF, 0x10, 0}, 256.0f},
      {"3, 0 leaves the scale alone", {3, 0, 0x10, 0}, 1.0f},
      {"4, 0 leaves the scale alone", {4, 0, 0x10, 0}, 1.0f},
      {"scale applies to code 8", {4, 3, 8, 2, 0, 0}, 6.0f},
      {"scale applies to code 9", {4, 3, 9, 2, 0, 1, 0, 0, 0, 0}, 9.0f},
  };
  expectWidths(cases, sizeof cases / sizeof cases[0]);
}

TEST(ShxInterpreter, Code14SkipsTheWholeNextCommand) {
  // The skipped command consumes all its parameter bytes: in the code 8 case, 8, 5, 5 are passed
  // over and only 0x10 moves, giving 1; in the zero-pair case, (0, 3) and (3, 0) do not close the
  // list, only (0, 0) does.
  const WidthCase cases[] = {
      {"a vector", {14, 0x40, 0x20, 0}, 2},
      {"3 and its factor", {14, 3, 2, 0x20, 0}, 2},
      {"4 and its factor", {14, 4, 2, 0x20, 0}, 2},
      {"8 and its two bytes", {14, 8, 5, 5, 0x10, 0}, 1},
      {"9 through its closing pair", {14, 9, 2, 1, 0, 0, 0x20, 0}, 2},
      {"9 whose pairs contain a zero", {14, 9, 0, 3, 3, 0, 0, 0, 0x20, 0}, 2},
      {"7 and its shape number", {14, 7, 'T', 0x20, 0}, 2},
      {"10 and its two bytes", {14, 10, 1, 0x01, 0x20, 0}, 2},
      {"11 and its five bytes", {14, 11, 0, 0, 0, 1, 2, 0x20, 0}, 2},
      {"12 and its three bytes", {14, 12, 4, 0, 0x7F, 0x20, 0}, 2},
      {"13 through its closing pair", {14, 13, 3, 0, 0x7F, 0, 3, 0, 0, 0, 0x20, 0}, 2},
      {"14 and the command it guards", {14, 14, 8, 5, 5, 0x20, 0}, 2},
      {"5, so 6 has nothing to restore but the start", {14, 5, 0x20, 6, 0x10, 0}, 1},
      {"the end byte: the shape ends there", {0x10, 14, 0, 0x40, 0}, 1},
  };
  // 'T' moves 7 east, so a code 7 that is not skipped would show up as a width of 9 instead of 2.
  expectWidths(cases, sizeof cases / sizeof cases[0], {{'T', "t", {0x70, 0}}});
}

TEST(ShxInterpreter, PositionStackIsFourDeep) {
  // In the nested case, push 0, move to 1, push 1, move to 3, pop to 1, move to 5, pop to 0, then
  // move to 1. In the fifth-push case, pushes at 0 to 3 fill the stack, the push at 4 is dropped,
  // and the two pops give 3 and then 2.
  const WidthCase cases[] = {
      {"5 then 6 returns", {5, 0x30, 6, 0x10, 0}, 1},
      {"nested pairs", {5, 0x10, 5, 0x20, 6, 0x40, 6, 0x10, 0}, 1},
      {"four saved, popped in reverse",
       {5, 0x10, 5, 0x10, 5, 0x10, 5, 0x10, 6, 0x80, 0},  // back to 3
       11},
      {"a fifth 5 is ignored",
       {5, 0x10, 5, 0x10, 5, 0x10, 5, 0x10, 5, 0x10, 6, 6, 0},  // 5 -> 3 -> 2
       2},
      {"6 on an empty stack returns to the shape's start", {0x30, 6, 0x10, 0}, 1},
      {"alternating 5 and 6 like a single slot", {5, 0x20, 6, 5, 0x30, 6, 0x10, 0}, 1},
  };
  expectWidths(cases, sizeof cases / sizeof cases[0]);
}

TEST(ShxInterpreter, RestoringMovesThePenWithoutDrawing) {
  // The save happens at (5, 0) before the pen goes down; the restore returns there without adding
  // a point, and the next drawn point still joins the same polyline.
  LoadedFonts fonts = fontWith({5, 1, 0x20, 6, 0x14, 0});
  StrokeResult r;
  r.x = 5.0f;  // "the shape's start" is where the shape began, not the origin
  fonts.shx().getCharacterLineStripe(fonts.shx().txtShape('S'), r.x, r.y, 1.0f, 1.0f, r.starts,
                                     r.points);
  EXPECT_EQ(r.starts, std::vector<int>{0});
  expectPoints(r, {{5, 0, 0}, {7, 0, 0}, {5, 1, 0}});

  // Here the pen goes east to 8, code 6 finds the stack empty and returns to the shape's start at
  // (5, 0), and only then goes down: two points.
  LoadedFonts empty = fontWith({0x30, 6, 1, 0x10, 0});
  StrokeResult e;
  e.x = 5.0f;
  empty.shx().getCharacterLineStripe(empty.shx().txtShape('S'), e.x, e.y, 1.0f, 1.0f, e.starts,
                                     e.points);
  expectPoints(e, {{5, 0, 0}, {6, 0, 0}});
}

TEST(ShxInterpreter, TextSubshapesShareThePenScaleAndStack) {
  const std::vector<TextShape> parts = {
      {'B', "b", {0x10, 0}},               // 1 east
      {'P', "pop", {0x30, 6, 0}},          // 3 east, then restore
      {'E', "empty", {0x30, 6, 0x10, 0}},  // 3 east, back to its own start, 1 east
  };
  // In the pop case the caller moves to 2, pushes, moves to 3; 'P' moves to 6 and pops back to 2.
  // In the empty-pop case 'E' moves from 2 to 5, returns to its own start at 2, and then moves to
  // 3.
  const WidthCase cases[] = {
      {"the subshape's move continues the caller's", {0x20, 7, 'B', 0x10, 0}, 4},
      {"the caller's scale applies", {4, 3, 7, 'B', 3, 3, 0}, 3},
      {"the subshape pops what the caller pushed", {0x20, 5, 0x10, 7, 'P', 0}, 2},
      {"an empty pop in a subshape returns to the subshape's start", {0x20, 7, 'E', 0}, 3},
      {"an undefined number draws nothing, not the default", {7, 'Z', 0x10, 0}, 1},
      {"number 0 is not a character here", {7, 0, 0x10, 0}, 1},
  };
  expectWidths(cases, sizeof cases / sizeof cases[0], parts);

  // The pen state carries into and out of the subshape.
  LoadedFonts fonts = fontWith({1, 7, 'B', 0x10, 0}, parts);
  const StrokeResult r = fonts.strokeText('S');
  EXPECT_EQ(r.starts, std::vector<int>{0});
  expectPoints(r, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
}

// Ten points: the pen-down point plus nine unit moves, one for the character and one for each of
// its 8 nested calls.
TEST(ShxInterpreter, SelfReferenceStopsEightLevelsDeep) {
  // 'S' draws one unit and calls itself: the character itself plus 8 nested levels.
  LoadedFonts fonts = fontWith({1, 0x10, 7, 'S', 0});
  const StrokeResult r = fonts.strokeText('S');
  EXPECT_EQ(r.starts, std::vector<int>{0});
  ASSERT_EQ(r.points.size(), 10u);
  EXPECT_EQ(r.points.back().x, 9.0);
  EXPECT_EQ(fonts.shx().GetWidth(fonts.shx().txtShape('S')), 9.0f);

  // Mutual recursion follows the same limit.
  LoadedFonts pair =
      fontWith({7, 'X', 0}, {{'X', "x", {0x10, 7, 'Y', 0}}, {'Y', "y", {0x10, 7, 'X', 0}}});
  // 'S' itself draws nothing, so the alternating 'X' and 'Y' calls give the 8 units.
  EXPECT_EQ(pair.shx().GetWidth(pair.shx().txtShape('S')), 8.0f);
}

// The bounds only pin the result between a count the budget surely allows and one far below the
// unbounded fan-out.
TEST(ShxInterpreter, FanOutOfSubshapesIsBounded) {
  // Every level calls the next one 8 times: unbounded, 8^8 calls of 'F' would follow.
  // The per-character command budget ends the character long before that.
  const Bytes eightCalls = {7, 'F', 7, 'F', 7, 'F', 7, 'F', 7, 'F', 7, 'F', 7, 'F', 7, 'F', 0};
  LoadedFonts fonts =
      fontWith({1, 7, 'F', 0}, {{'F', "f", [&] {
                                   Bytes b{0x10};
                                   b.insert(b.end(), eightCalls.begin(), eightCalls.end());
                                   return b;
                                 }()}});
  const StrokeResult r = fonts.strokeText('S');
  EXPECT_GT(r.points.size(), 1000u);
  EXPECT_LT(r.points.size(), 20000u);
  EXPECT_EQ(fonts.shx().GetWidth(fonts.shx().txtShape('S')), r.x);
}

// By the comment's counts, 1 + 62 + 160 × 102 = 16383 commands run before the trailing 2, which
// then takes the last slot; with lead 61 the 1 takes it instead.
TEST(ShxInterpreter, PenUpThenDownAtTheEndOfTheBudgetStopsWhereTheBudgetDoes) {
  // 'G' draws 8 units (9 commands with its end); 'F' calls it 10 times (102 commands per
  // call of 'F'); 'S' puts the pen down, draws `lead` units, calls 'F' 160 times and
  // then lifts the pen and puts it down again: 2, 1. With lead 62 the 2 is the last
  // command the budget allows, so the pen stays up; with lead 61 the 1 is, so a new
  // polyline of one point starts and the vector byte after it is not drawn.
  const Bytes g = {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0};
  Bytes f;
  for (int i = 0; i < 10; ++i) {
    f.insert(f.end(), {7, 'G'});
  }
  f.push_back(0);
  struct Case {
    int lead;
    std::vector<int> starts;
  };
  // For lead 61 the second polyline begins right after the first one's 1 + 61 + 12800 points,
  // where 12800 = 160 calls × 10 × 8 units.
  const Case cases[] = {{62, {0}}, {61, {0, 1 + 61 + 12800}}};
  for (const Case& c : cases) {
    Bytes s{1};
    s.insert(s.end(), static_cast<std::size_t>(c.lead), 0x10);
    for (int i = 0; i < 160; ++i) {
      s.insert(s.end(), {7, 'F'});
    }
    s.insert(s.end(), {2, 1, 0x10, 0});
    LoadedFonts fonts = fontWith(s, {{'F', "f", f}, {'G', "g", g}});
    const StrokeResult r = fonts.strokeText('S');
    EXPECT_EQ(r.starts, c.starts) << "lead " << c.lead;
    // The extra point for lead 61 is the one-point polyline started by the final 1.
    EXPECT_EQ(r.points.size(), static_cast<std::size_t>(1 + c.lead + 12800 + (c.lead == 61)))
        << "lead " << c.lead;
    // The end x leaves out the final 0x10, which the budget never runs, in both cases.
    EXPECT_EQ(r.x, static_cast<float>(c.lead + 12800)) << "lead " << c.lead;
    EXPECT_EQ(fonts.shx().GetWidth(fonts.shx().txtShape('S')), r.x) << "lead " << c.lead;
  }
}

TEST(ShxInterpreter, IdeographSubshapesUseTwoByteNumbers) {
  // The text font holds only a default, so any ideograph result comes from these shapes alone.
  const Bytes hz = testsupport::ideographFont(
      16, {{0xB0, 0xA1, "base", {0x20, 0}},
           {0xB1, 0xA1, "calls", {1, 7, 0xB0, 0xA1, 0x10, 0}},  // lead byte first
           {0xB2, 0xA1, "extended", {1, 7, 0, 0x12, 0x34, 1, 2, 3, 4, 0x10, 0}},
           {0xB3, 0xA1, "undefined", {1, 7, 0xC0, 0xC0, 0x10, 0}},
           {0xB4, 0xA1, "outside", {1, 7, 0x41, 0x42, 0x10, 0}},
           {0xB5, 0xA1, "skipped", {1, 14, 7, 0xB0, 0xA1, 0x10, 0}},
           {0xB6, 0xA1, "skipped ext", {1, 14, 7, 0, 0x12, 0x34, 1, 2, 3, 4, 0x10, 0}}});
  LoadedFonts fonts(testsupport::textFont(6, {{'?', "q", {0x80, 0}}}), hz);
  struct Case {
    int lead;
    float x;
    std::size_t points;
  };
  // Only 0xB1 reaches a real subshape: the pen-down point, the base's 2 units and its own 0x10
  // give x = 3 and 3 points; every other case draws just its final 0x10.
  const Case cases[] = {{0xB1, 3, 3}, {0xB2, 1, 2}, {0xB3, 1, 2},
                        {0xB4, 1, 2}, {0xB5, 1, 2}, {0xB6, 1, 2}};
  for (const Case& c : cases) {
    // Ideograph shapes are found by lead byte then trail byte, matching the order the subshape
    // bytes use.
    unsigned char* shape = fonts.shx().hzShape(c.lead, 0xA1);
    ASSERT_NE(shape, nullptr);
    const StrokeResult r = fonts.stroke(shape);
    EXPECT_EQ(r.x, c.x) << std::hex << c.lead;
    EXPECT_EQ(r.points.size(), c.points) << std::hex << c.lead;
    EXPECT_EQ(fonts.shx().GetWidth(shape), c.x) << std::hex << c.lead;
  }
}

// --- Arcs -----------------------------------------------------------------------

namespace {

// Center (cx, cy), radius r, expected end (ex, ey), segment count and turning sense of one arc
// command.
struct ArcCase {
  const char* what;
  Bytes command;  // stroked with the pen down from (0, 0)
  double cx, cy, r;
  double ex, ey;
  int segments;
  bool counterClockwise;
};

void expectArc(const ArcCase& c) {
  SCOPED_TRACE(c.what);
  Bytes commands{1};
  commands.insert(commands.end(), c.command.begin(), c.command.end());
  commands.push_back(0);
  LoadedFonts fonts = fontWith(commands);
  const StrokeResult r = fonts.strokeText('S');
  // Segments plus one, because the pen-down start point at (0, 0) is the first point.
  ASSERT_EQ(r.points.size(), static_cast<std::size_t>(c.segments) + 1);
  const double pi = 3.14159265358979323846;
  // Output points are floats: the bound grows with the size of the coordinates.
  const double bound = 1e-5 * (c.r > 1.0 ? c.r : 1.0);
  // The angle of the start point (0, 0) seen from the center, to which each step is compared.
  double previous = std::atan2(0.0 - c.cy, 0.0 - c.cx);
  for (std::size_t i = 0; i < r.points.size(); ++i) {
    const double dx = r.points[i].x - c.cx;
    const double dy = r.points[i].y - c.cy;
    EXPECT_NEAR(std::hypot(dx, dy), c.r, bound) << "point " << i;
    if (i > 0) {
      // Folding the step into (-π, π] keeps a crossing of ±π from flipping its sign.
      double step = std::atan2(dy, dx) - previous;
      while (step <= -pi) step += 2 * pi;
      while (step > pi) step -= 2 * pi;
      EXPECT_GT(c.counterClockwise ? step : -step, 0.0) << "point " << i;
      // No step may exceed 11.25 degrees: a full circle takes 32 segments and one octant takes 4.
      EXPECT_LE(std::fabs(step), 11.25 * pi / 180 + 1e-6) << "point " << i;
      previous = std::atan2(dy, dx);
    }
  }
  EXPECT_TRUE(pointNear(r.points.back(), QvGePoint(c.ex, c.ey, 0), bound));
  // The pen ends exactly on the last stroked point, not on a separately rounded end.
  EXPECT_EQ(r.x, static_cast<float>(r.points.back().x));
  EXPECT_NEAR(fonts.shx().GetWidth(fonts.shx().txtShape('S')), c.ex, bound);
}

}  // namespace

TEST(ShxInterpreter, OctantArcs) {
  // First case traced: center (3, 0) puts the start at 180 degrees; three octants clockwise end at
  // 45 degrees, (3 + 3 cos 45°, 3 sin 45°) = (5.12132, 2.12132), with 4 segments per octant, 12 in
  // all.
  const ArcCase cases[] = {
      {"10: r 3, clockwise from octant 4 over 3 octants",
       {10, 3, 0xBD},
       3,
       0,
       3,
       5.12132,
       2.12132,
       12,
       false},
      {"10: full circle", {10, 1, 0x40}, 1, 0, 1, 0, 0, 32, true},
      {"10: one octant",
       {10, 2, 0x01},
       -2,
       0,
       2,
       2 * std::cos(3.14159265358979 / 4) - 2,
       2 * std::sin(3.14159265358979 / 4),
       4,
       true},
  };
  for (const ArcCase& c : cases) {
    expectArc(c);
  }
}

TEST(ShxInterpreter, FractionalArcs) {
  // The long-way case runs counter-clockwise from 22.5 round to 11.25 degrees, so it needs 31
  // segments; in the radius case, 256 gives a quarter turn of 90 / 11.25 = 8 segments.
  const ArcCase cases[] = {
      {"11: documented example, 55 to 95 degrees",
       {11, 0x38, 0x1C, 0, 3, 0x12},
       -1.72742,
       -2.45275,
       3,
       -1.98482,
       0.53618,
       4,
       true},
      {"11: end offset 0 ends on the octant boundary",
       {11, 0x80, 0, 0, 2, 0x03},
       -1.84776,
       -0.76537,
       2,
       -3.26197,
       0.64885,
       10,
       true},
      {"11: clockwise",
       {11, 0x40, 0x40, 0, 2, 0xBE},
       1.96157,
       -0.39018,
       2,
       0.85043,
       1.27276,
       4,
       false},
      {"11: zero offsets equal code 10",
       {11, 0, 0, 0, 3, 0xBD},
       3,
       0,
       3,
       5.12132,
       2.12132,
       12,
       false},
      // Start 22.5, end 11.25 counter-clockwise: the arc goes the long way round.
      {"11: end before start in the turning sense",
       {11, 0x80, 0x40, 0, 1, 0x01},
       -0.92388,
       -0.38268,
       1,
       0.05691,
       -0.18759,
       31,
       true},
      {"11: radius high byte",
       {11, 0, 0, 1, 0, 0x02},
       -256,
       0,
       256,
       256 * std::cos(3.14159265358979 / 2) - 256,
       256,
       8,
       true},
  };
  for (const ArcCase& c : cases) {
    expectArc(c);
  }
}

TEST(ShxInterpreter, BulgeArcs) {
  // A bulge of 127 on the chord to (4, 0) is a semicircle around (2, 0), drawn in 16 steps of
  // 11.25 degrees.
  const ArcCase cases[] = {
      {"12: semicircle below the chord", {12, 4, 0, 0x7F}, 2, 0, 2, 4, 0, 16, true},
      {"12: clockwise, bulge -64", {12, 0, 4, 0xC0}, 1.48044, 2, 2.48831, 0, 4, 10, false},
  };
  for (const ArcCase& c : cases) {
    expectArc(c);
  }
  // Documented midpoint of the second arc: the middle of its ten segments.
  LoadedFonts fonts = fontWith({1, 12, 0, 4, 0xC0, 0});
  // Point 5 of the second arc lies half way along its 10 segments.
  EXPECT_TRUE(pointNear(fonts.strokeText('S').points[5], QvGePoint(-1.00787, 2, 0), 1e-5));
}

TEST(ShxInterpreter, Polyarc) {
  // Semicircle to (3, 0) below the chord, then a straight segment to (3, 3).
  LoadedFonts fonts = fontWith({1, 13, 3, 0, 0x7F, 0, 3, 0, 0, 0, 0x10, 0});
  const StrokeResult r = fonts.strokeText('S');
  ASSERT_EQ(r.points.size(), 1u + 16u + 1u + 1u);
  EXPECT_TRUE(pointNear(r.points[8], QvGePoint(1.5, -1.5, 0), 1e-6));
  EXPECT_EQ(r.points[16].x, 3.0);
  EXPECT_EQ(r.points[16].y, 0.0);
  EXPECT_EQ(r.points[17].x, 3.0);
  EXPECT_EQ(r.points[17].y, 3.0);
  EXPECT_EQ(r.points[18].x, 4.0);  // the vector after the closing 0, 0
  EXPECT_EQ(fonts.shx().GetWidth(fonts.shx().txtShape('S')), 4.0f);
}

TEST(ShxInterpreter, ArcsWithThePenUpOnlyMoveIt) {
  // Pen up, the octant arc still ends at (5.12132, 2.12132), and the bulge arc's chord adds 4 to
  // x, giving 9.12132.
  LoadedFonts fonts = fontWith({10, 3, 0xBD, 12, 4, 0, 0x7F, 0});
  const StrokeResult r = fonts.strokeText('S');
  EXPECT_TRUE(r.points.empty());
  EXPECT_NEAR(r.x, 9.12132, 1e-5);
  EXPECT_NEAR(r.y, 2.12132, 1e-5);
}

// --- Shapes at the end of the block ---------------------------------------------------

TEST(ShxInterpreter, AShapeRunningOffTheEndOfTheBlockStopsThere) {
  struct Case {
    const char* what;
    Bytes commands;  // the last shape of the font, not closed
    std::vector<QvGePoint> points;
  };
  // Each shape is the last in its font, so its bytes meet the end of the block; only whole
  // commands before the cut draw.
  const Case cases[] = {
      {"no end byte", {1, 0x10, 0x10}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}},
      {"8 without its second byte", {1, 0x10, 8, 5}, {{0, 0, 0}, {1, 0, 0}}},
      {"9 without its closing pair", {1, 9, 1, 0, 1, 0}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}},
      {"3 without its factor", {1, 0x10, 3}, {{0, 0, 0}, {1, 0, 0}}},
      {"7 without its number", {1, 0x10, 7}, {{0, 0, 0}, {1, 0, 0}}},
      {"10 cut short", {1, 0x10, 10, 1}, {{0, 0, 0}, {1, 0, 0}}},
      {"11 cut short", {1, 0x10, 11, 0, 0, 0, 1}, {{0, 0, 0}, {1, 0, 0}}},
      {"12 cut short", {1, 0x10, 12, 4, 0}, {{0, 0, 0}, {1, 0, 0}}},
      {"13 without its closing pair", {1, 13, 1, 0, 0}, {{0, 0, 0}, {1, 0, 0}}},
      {"14 as the last byte", {1, 0x10, 14}, {{0, 0, 0}, {1, 0, 0}}},
      {"14 guarding a cut command", {1, 0x10, 14, 9, 1, 1}, {{0, 0, 0}, {1, 0, 0}}},
  };
  for (const Case& c : cases) {
    LoadedFonts fonts(testsupport::textFont(6, {{'?', "q", {0x80, 0}}, {'S', "s", c.commands}}));
    const StrokeResult r = fonts.strokeText('S');
    // Even for a cut shape, measuring stops at the same place as stroking.
    EXPECT_EQ(fonts.shx().GetWidth(fonts.shx().txtShape('S')), r.x) << c.what;
    ASSERT_EQ(r.points.size(), c.points.size()) << c.what;
    for (std::size_t i = 0; i < c.points.size(); ++i) {
      EXPECT_TRUE(pointNear(r.points[i], c.points[i], 0.0)) << c.what << " point " << i;
    }
  }
}

TEST(ShxInterpreter, ANameRunningOffTheEndOfTheBlockDrawsNothing) {
  // The file ends inside the name of the last shape: it starts in the block but has no
  // commands.
  testsupport::Bytes font =
      testsupport::textFont(6, {{'?', "q", {0x80, 0}}, {'S', "longname", {1, 0x10, 0}}});
  // Dropping the last six bytes ends the file inside the name, per the comment above.
  font.resize(font.size() - 6);
  LoadedFonts fonts(font);
  // The index entry for 'S' still survives the cut, so the shape is found but has no commands to
  // run.
  ASSERT_EQ(fonts.shx().txtIndex[int{'S'}], 4);
  const StrokeResult r = fonts.strokeText('S');
  EXPECT_TRUE(r.points.empty());
  EXPECT_EQ(r.x, 0.0f);
  EXPECT_EQ(fonts.shx().GetWidth(fonts.shx().txtShape('S')), 0.0f);
}

TEST(ShxInterpreter, ShapesOutsideTheLoadedBlocksAreNotRead) {
  LoadedFonts fonts = fontWith({1, 0x10, 0});
  // This buffer lies outside every block the font loaded, so neither it nor a null pointer adds
  // points.
  unsigned char foreign[] = {'x', 0, 1, 0x10, 0};
  StrokeResult r;
  fonts.shx().getCharacterLineStripe(foreign, r.x, r.y, 1.0f, 1.0f, r.starts, r.points);
  fonts.shx().getCharacterLineStripe(nullptr, r.x, r.y, 1.0f, 1.0f, r.starts, r.points);
  EXPECT_TRUE(r.points.empty());
  EXPECT_EQ(fonts.shx().GetWidth(foreign), 0.0f);

  // Without a text font nothing is stroked, whichever font the shape belongs to.
  testsupport::TempDir dir;
  testsupport::ShxProbe hzOnly;
  // Only an ideograph font is loaded here, through a file written to the temporary directory.
  ASSERT_EQ(hzOnly.SetHzFont(dir.path().c_str(),
                             dir.write("h.shx", testsupport::smallIdeographFont()).c_str()),
            1);
  hzOnly.getCharacterLineStripe(hzOnly.hzShape(0xB0, 0xA1), r.x, r.y, 1.0f, 1.0f, r.starts,
                                r.points);
  EXPECT_TRUE(r.points.empty());
}
