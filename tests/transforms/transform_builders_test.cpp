/*
 * Tests the QvGeMatrix builders by running a table of cases under each matrix form in turn. For
 * each case, the static builder's matrix must send its listed points to their images. Its setTo
 * twin, started from unrelated values, must give the same bits. The row-form matrix must equal the
 * transpose of the column-form one. Further tests pin down where translation sits, which product
 * order composes transforms, what degenerate input yields, and random round trips for
 * worldToPlane/planeToWorld and alignCoordSys. The last test checks that the global perpendicular
 * hook reaches every place that picks an arbitrary perpendicular. Every build happens inside a
 * GlobalStateGuard, because the builders and transformBy read the current global form.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "rezarizede/line.h"
#include "rezarizede/matrix.h"
#include "rezarizede/plane.h"
#include "rezarizede/point.h"
#include "rezarizede/vector.h"
#include "support/approx.h"
#include "support/global_state.h"
#include "support/test_values.h"

using testsupport::matNear;
using testsupport::pointNear;
using testsupport::vecNear;

namespace {

using testsupport::kPi;
// Default-constructed tolerance, used where a builder-independent check needs one
// (isUniScaledOrtho, normal).
const QvGeTol kDefault;
// Index 0 is column form and index 1 row form; EachBuilderInBothForms relies on this order when it
// compares built[1] with the transpose of built[0].
const QvMatrixForm kForms[] = {kColumnVectors, kRowVectors};

// Label for SCOPED_TRACE, so a failure names the form it ran under.
const char* formName(QvMatrixForm form) {
  return form == kColumnVectors ? "column form" : "row form";
}

// p moved by m in the current form.
QvGePoint apply(const QvGeMatrix& m, const QvGePoint& p) {
  // Works on a copy because transformBy changes the point in place.
  QvGePoint q(p);
  q.transformBy(m);
  return q;
}

// Scans all 16 elements; a single NaN or infinity makes the matrix count as not finite.
bool allFinite(const QvGeMatrix& m) {
  for (unsigned int i = 0; i < 4; ++i) {
    for (unsigned int j = 0; j < 4; ++j) {
      if (!std::isfinite(m(i, j))) return false;
    }
  }
  return true;
}

// A matrix full of values no builder produces, to show that setTo... ignores them.
QvGeMatrix garbage() {
  // m(i, j) = 7.5 + i - 3j gives only half-integers (for example m(0, 0) = 7.5, m(3, 3) = 1.5), so
  // no element is 0 or 1, and any element a setTo call failed to write would show in the bit
  // comparison.
  QvGeMatrix m;
  for (unsigned int i = 0; i < 4; ++i) {
    for (unsigned int j = 0; j < 4; ++j) m(i, j) = 7.5 + i - 3.0 * j;
  }
  return m;
}

// One builder under test: build calls the static builder, setTo calls its in-place twin and
// returns that twin's result, and maps lists points with their expected images.
struct BuilderCase {
  std::string name;
  std::function<QvGeMatrix()> build;
  std::function<QvGeMatrix&(QvGeMatrix&)> setTo;
  std::vector<std::pair<QvGePoint, QvGePoint>> maps;  // point and its image
  double bound;                                       // for the images
  double transposeBound;  // row form vs transposed column form (0: equal values)
};

// The plane z = 5 with unit, orthogonal axes along x and y.
const QvGePlane kRaisedXY(QvGePoint(0, 0, 5), QvGeVector(1, 0, 0), QvGeVector(0, 1, 0));
// The plane x = 2, spanned by the y and z axes.
const QvGePlane kXEquals2(QvGePoint(2, 0, 0), QvGeVector(0, 1, 0), QvGeVector(0, 0, 1));
// The line y = 1, z = 0, parallel to the x axis.
const QvGeLine kLineY1(QvGePoint(0, 1, 0), QvGePoint(1, 1, 0));
// Through (1, 0, 0) with direction (0, 1, 1); for example (1, 1, -1) has perpendicular part (0, 1,
// -1), which flips to give (1, -1, 1).
const QvGeLine kSlantedLine(QvGePoint(1, 0, 0), QvGePoint(1, 1, 1));

// Builds a fresh table on each call; the lambdas capture nothing and use only literals and the
// namespace constants above.
std::vector<BuilderCase> builderCases() {
  using M = QvGeMatrix;
  using P = QvGePoint;
  using V = QvGeVector;
  // Images traced by hand, for example. The long normal (0, 0, 2) sends z = 3 to 3 - 2 * (n . p) *
  // 2 = 3 - 24 = -21. Diagonal scaling splits (1, 0, 0) into (0.5, 0.5, 0) along the unit
  // direction, doubled to (1, 1, 0), plus (0.5, -0.5, 0), which gives (1.5, 0.5, 0). Projecting
  // (3, 4, 5) along (1, 1, 1) onto z = 2 steps back by 3 to (0, 1, 2).
  return {
      {"translation",
       [] { return M::translation(V(1, 2, 3)); },
       [](M& m) -> M& { return m.setToTranslation(V(1, 2, 3)); },
       {{P(0, 0, 0), P(1, 2, 3)}, {P(1, 1, 1), P(2, 3, 4)}},
       0.0,
       0.0},
      {"rotation about a point",
       [] { return M::rotation(kPi / 2, V(0, 0, 1), P(1, 0, 0)); },
       [](M& m) -> M& { return m.setToRotation(kPi / 2, V(0, 0, 1), P(1, 0, 0)); },
       {{P(2, 0, 0), P(1, 1, 0)}, {P(1, 0, 5), P(1, 0, 5)}, {P(1, 1, 0), P(0, 0, 0)}},
       1e-15,
       0.0},
      {"rotation about a long axis",
       [] { return M::rotation(kPi / 2, V(0, 0, 5), P(1, 0, 0)); },
       [](M& m) -> M& { return m.setToRotation(kPi / 2, V(0, 0, 5), P(1, 0, 0)); },
       {{P(2, 0, 0), P(1, 1, 0)}},
       1e-15,
       0.0},
      // A third of a turn about (1, 1, 1) permutes the axes cyclically about the centre.
      {"rotation about a diagonal",
       [] { return M::rotation(2 * kPi / 3, V(1, 1, 1), P(1, 2, 3)); },
       [](M& m) -> M& { return m.setToRotation(2 * kPi / 3, V(1, 1, 1), P(1, 2, 3)); },
       {{P(2, 2, 3), P(1, 3, 3)}, {P(1, 2, 4), P(2, 2, 3)}, {P(4, 5, 6), P(4, 5, 6)}},
       1e-14,
       0.0},
      {"uniform scaling",
       [] { return M::scaling(2.0, P(1, 1, 1)); },
       [](M& m) -> M& { return m.setToScaling(2.0, P(1, 1, 1)); },
       {{P(2, 2, 2), P(3, 3, 3)}, {P(1, 1, 1), P(1, 1, 1)}, {P(0, 0, 0), P(-1, -1, -1)}},
       0.0,
       0.0},
      {"directional scaling",
       [] { return M::scaling(V(0, 0, 5), 3.0); },
       [](M& m) -> M& { return m.setToScaling(V(0, 0, 5), 3.0); },
       {{P(1, 1, 1), P(1, 1, 3)}},
       0.0,
       0.0},
      {"diagonal scaling",
       [] { return M::scaling(V(1, 1, 0), 2.0); },
       [](M& m) -> M& { return m.setToScaling(V(1, 1, 0), 2.0); },
       {{P(1, 0, 0), P(1.5, 0.5, 0)}, {P(1, -1, 7), P(1, -1, 7)}},
       1e-15,
       0.0},
      {"skewed scaling",
       [] { return M::scaling(V(0.3, -1.7, 2.9), 0.37); },
       [](M& m) -> M& { return m.setToScaling(V(0.3, -1.7, 2.9), 0.37); },
       {{P(1.7, 0.3, 0), P(1.7, 0.3, 0)}},
       1e-15,
       // The block n_i (f n_j) is the same matrix in both forms and symmetric only up to
       // rounding, so the row form matches the transposed column form within an ulp.
       1e-16},
      {"scaling along a vanishing direction",
       [] { return M::scaling(V(0, 0, 1e-11), 3.0); },
       [](M& m) -> M& { return m.setToScaling(V(0, 0, 1e-11), 3.0); },
       {{P(1, 2, 3), P(1, 2, 3)}},
       0.0,
       0.0},
      {"mirroring in a normal",
       [] { return M::mirroring(V(0, 0, 1)); },
       [](M& m) -> M& { return m.setToMirroring(V(0, 0, 1)); },
       {{P(1, 2, 3), P(1, 2, -3)}},
       0.0,
       0.0},
      // A normal that is not unit is used as given: not a reflection.
      {"mirroring in a long normal",
       [] { return M::mirroring(V(0, 0, 2)); },
       [](M& m) -> M& { return m.setToMirroring(V(0, 0, 2)); },
       {{P(1, 2, 3), P(1, 2, -21)}},
       0.0,
       0.0},
      {"mirroring in a skew normal",
       [] { return M::mirroring(V(0.36, -0.48, 0.8)); },
       [](M& m) -> M& { return m.setToMirroring(V(0.36, -0.48, 0.8)); },
       {{P(0.36, -0.48, 0.8), P(-0.36, 0.48, -0.8)}, {P(0.8, 0, -0.36), P(0.8, 0, -0.36)}},
       1e-15,
       0.0},
      {"mirroring in a point",
       [] { return M::mirroring(P(1, 2, 3)); },
       [](M& m) -> M& { return m.setToMirroring(P(1, 2, 3)); },
       {{P(0, 0, 0), P(2, 4, 6)}, {P(1, 2, 3), P(1, 2, 3)}},
       0.0,
       0.0},
      {"mirroring in a raised plane",
       [] { return M::mirroring(kRaisedXY); },
       [](M& m) -> M& { return m.setToMirroring(kRaisedXY); },
       {{P(1, 1, 7), P(1, 1, 3)}},
       0.0,
       0.0},
      {"mirroring in a vertical plane",
       [] { return M::mirroring(kXEquals2); },
       [](M& m) -> M& { return m.setToMirroring(kXEquals2); },
       {{P(3, 0, 0), P(1, 0, 0)}, {P(2, 5, 5), P(2, 5, 5)}},
       0.0,
       0.0},
      {"mirroring in a slanted plane",
       [] { return M::mirroring(QvGePlane(P(1, 1, 1), V(1, 1, 0))); },
       [](M& m) -> M& { return m.setToMirroring(QvGePlane(P(1, 1, 1), V(1, 1, 0))); },
       {{P(2, 2, 5), P(0, 0, 5)}},
       1e-14,
       0.0},
      {"mirroring in a line",
       [] { return M::mirroring(kLineY1); },
       [](M& m) -> M& { return m.setToMirroring(kLineY1); },
       {{P(0, 0, 0), P(0, 2, 0)}, {P(0, 1, 1), P(0, 1, -1)}, {P(7, 1, 0), P(7, 1, 0)}},
       1e-15,
       0.0},
      {"mirroring in a slanted line",
       [] { return M::mirroring(kSlantedLine); },
       [](M& m) -> M& { return m.setToMirroring(kSlantedLine); },
       {{P(1, 1, -1), P(1, -1, 1)}, {P(1, 2, 2), P(1, 2, 2)}, {P(0, 0, 0), P(2, 0, 0)}},
       1e-15,
       0.0},
      {"projection straight down",
       [] { return M::projection(QvGePlane::kXYPlane, V(0, 0, 1)); },
       [](M& m) -> M& { return m.setToProjection(QvGePlane::kXYPlane, V(0, 0, 1)); },
       {{P(3, 4, 5), P(3, 4, 0)}},
       0.0,
       0.0},
      {"projection along a slant",
       [] { return M::projection(QvGePlane::kXYPlane, V(1, 0, 1)); },
       [](M& m) -> M& { return m.setToProjection(QvGePlane::kXYPlane, V(1, 0, 1)); },
       {{P(3, 4, 5), P(-2, 4, 0)}},
       0.0,
       0.0},
      {"projection onto a raised plane",
       [] { return M::projection(QvGePlane(P(7, 7, 2), V(0, 0, 4)), V(1, 1, 1)); },
       [](M& m) -> M& { return m.setToProjection(QvGePlane(P(7, 7, 2), V(0, 0, 4)), V(1, 1, 1)); },
       {{P(3, 4, 5), P(0, 1, 2)}},
       1e-15,
       0.0},
      {"align identical frames",
       [] {
         // Source and target frames coincide, so every point stays put and the bounds are exact.
         return M::alignCoordSys(P(1, 2, 3), V(1, 0, 0), V(0, 1, 0), V(0, 0, 1), P(1, 2, 3),
                                 V(1, 0, 0), V(0, 1, 0), V(0, 0, 1));
       },
       [](M& m) -> M& {
         return m.setToAlignCoordSys(P(1, 2, 3), V(1, 0, 0), V(0, 1, 0), V(0, 0, 1), P(1, 2, 3),
                                     V(1, 0, 0), V(0, 1, 0), V(0, 0, 1));
       },
       {{P(5, -6, 7), P(5, -6, 7)}},
       0.0,
       0.0},
      {"align shifted frames",
       [] {
         // Only the origins differ, from (1, 0, 0) to (0, 0, 0), so (5, 5, 5) moves by -1 in x to
         // (4, 5, 5).
         return M::alignCoordSys(P(1, 0, 0), V(1, 0, 0), V(0, 1, 0), V(0, 0, 1), P(0, 0, 0),
                                 V(1, 0, 0), V(0, 1, 0), V(0, 0, 1));
       },
       [](M& m) -> M& {
         return m.setToAlignCoordSys(P(1, 0, 0), V(1, 0, 0), V(0, 1, 0), V(0, 0, 1), P(0, 0, 0),
                                     V(1, 0, 0), V(0, 1, 0), V(0, 0, 1));
       },
       {{P(5, 5, 5), P(4, 5, 5)}},
       0.0,
       0.0},
      {"align skewed frames",
       [] {
         // (3, 4, 8) = (1, 2, 3) + 1 (2, 0, 0) + 2 (0, 1, 1) + 3 (0, 0, 1). The same coordinates
         // in the target frame give 1 (0, 1, 0) + 2 (-1, 0, 0) + 3 (0, 0, 3) = (-2, 1, 9). The
         // source frame has to be inverted, so these bounds are not zero.
         return M::alignCoordSys(P(1, 2, 3), V(2, 0, 0), V(0, 1, 1), V(0, 0, 1), P(0, 0, 0),
                                 V(0, 1, 0), V(-1, 0, 0), V(0, 0, 3));
       },
       [](M& m) -> M& {
         return m.setToAlignCoordSys(P(1, 2, 3), V(2, 0, 0), V(0, 1, 1), V(0, 0, 1), P(0, 0, 0),
                                     V(0, 1, 0), V(-1, 0, 0), V(0, 0, 3));
       },
       {{P(3, 4, 8), P(-2, 1, 9)}, {P(1, 2, 3), P(0, 0, 0)}},
       1e-14,
       1e-15},
      {"world to plane by normal",
       [] { return M::worldToPlane(V(0, 0, 1)); },
       [](M& m) -> M& { return m.setToWorldToPlane(V(0, 0, 1)); },
       {{P(1, 0, 0), P(1, 0, 0)}, {P(0, 1, 0), P(0, 1, 0)}, {P(0, 0, 3), P(0, 0, 3)}},
       0.0,
       0.0},
      // n = (0, 0, -1): u = perpVector(n) = (-1, 0, 0), w = n x u = (0, 1, 0).
      {"world to plane by a downward normal",
       [] { return M::worldToPlane(V(0, 0, -2)); },
       [](M& m) -> M& { return m.setToWorldToPlane(V(0, 0, -2)); },
       {{P(1, 2, 3), P(-1, 2, -3)}},
       0.0,
       0.0},
      {"plane to world by normal",
       [] { return M::planeToWorld(V(0, 0, -2)); },
       [](M& m) -> M& { return m.setToPlaneToWorld(V(0, 0, -2)); },
       {{P(-1, 2, -3), P(1, 2, 3)}},
       0.0,
       0.0},
      {"world to plane",
       [] { return M::worldToPlane(kRaisedXY); },
       [](M& m) -> M& { return m.setToWorldToPlane(kRaisedXY); },
       {{P(1, 2, 5), P(1, 2, 0)}, {P(1, 2, 7), P(1, 2, 2)}},
       0.0,
       0.0},
      {"plane to world",
       [] { return M::planeToWorld(kRaisedXY); },
       [](M& m) -> M& { return m.setToPlaneToWorld(kRaisedXY); },
       {{P(1, 2, 0), P(1, 2, 5)}, {P(1, 2, 2), P(1, 2, 7)}},
       0.0,
       0.0},
  };
}

}  // namespace

// Every builder, in both forms: what it does to points, that its setTo twin gives the same
// matrix whatever the object held before, and that the row-form matrix is the transpose of
// the column-form one.
TEST(TransformBuilders, EachBuilderInBothForms) {
  // Each case is traced by name, so a failure inside the nested loops names its builder.
  for (const BuilderCase& c : builderCases()) {
    SCOPED_TRACE(c.name);
    // built[f] holds the matrix made under kForms[f], kept past the form loop for the transpose
    // comparison.
    QvGeMatrix built[2];
    for (int f = 0; f < 2; ++f) {
      // The form must be set before build and setTo run, since both read it when they fill the
      // matrix.
      testsupport::GlobalStateGuard guard(kForms[f]);
      SCOPED_TRACE(formName(kForms[f]));
      built[f] = c.build();
      for (const auto& map : c.maps) {
        EXPECT_TRUE(pointNear(apply(built[f], map.first), map.second, c.bound))
            << testsupport::str(map.first);
      }
      // Starting the twin from garbage shows that setTo writes every element rather than keeping
      // what the object held.
      QvGeMatrix twin = garbage();
      EXPECT_EQ(&c.setTo(twin), &twin);
      // An exact bitwise comparison: setTo must compute the same element values as the static
      // builder, with no tolerance.
      EXPECT_TRUE(testsupport::sameRecordBits(twin, built[f])) << testsupport::str(twin);
    }
    // Runs after both forms are built; a transposeBound of 0 demands equal values.
    EXPECT_TRUE(matNear(built[1], built[0].transpose(), c.transposeBound));
  }
}

// Column form puts the translation in the last column (rows 0 to 2), row form in the last row.
TEST(TransformBuilders, TranslationUsesTheSlotsOfTheForm) {
  {
    testsupport::GlobalStateGuard guard(kColumnVectors);
    const QvGeMatrix m = QvGeMatrix::translation(QvGeVector(1, 2, 3));
    EXPECT_EQ(m(0, 3), 1.0);
    EXPECT_EQ(m(1, 3), 2.0);
    EXPECT_EQ(m(2, 3), 3.0);
    // Transposing twice must reproduce the exact bits.
    EXPECT_TRUE(testsupport::sameRecordBits(m.transpose().transpose(), m));
  }
  {
    testsupport::GlobalStateGuard guard(kRowVectors);
    const QvGeMatrix m = QvGeMatrix::translation(QvGeVector(1, 2, 3));
    EXPECT_EQ(m(3, 0), 1.0);
    EXPECT_EQ(m(3, 1), 2.0);
    EXPECT_EQ(m(3, 2), 3.0);
  }
}

// "First A, then B" is B * A in column form and A * B in row form, through the matrix
// product: rotation about a point is the rotation conjugated by translations.
TEST(TransformBuilders, CompositionOrderFollowsTheForm) {
  const QvGeVector axis(0.2, -1, 0.5);
  // toOrigin below is the translation by minus this centre, and back is the translation by the
  // centre itself.
  const QvGePoint centre(3, -1, 2);
  for (QvMatrixForm form : kForms) {
    testsupport::GlobalStateGuard guard(form);
    SCOPED_TRACE(formName(form));
    const QvGeMatrix toOrigin = QvGeMatrix::translation(QvGeVector(-3, 1, -2));
    const QvGeMatrix back = QvGeMatrix::translation(centre.asVector());
    const QvGeMatrix turn = QvGeMatrix::rotation(0.7, axis, QvGePoint::kOrigin);
    // In column form the rightmost factor acts first, so toOrigin runs first; row form reverses
    // the product to get the same sequence.
    const QvGeMatrix expected =
        form == kColumnVectors ? back * turn * toOrigin : toOrigin * turn * back;
    const QvGeMatrix m = QvGeMatrix::rotation(0.7, axis, centre);
    EXPECT_TRUE(matNear(m, expected, 1e-15));
    // The other order is a different transform: the centre would not stay fixed.
    const QvGeMatrix wrong =
        form == kColumnVectors ? toOrigin * turn * back : back * turn * toOrigin;
    EXPECT_TRUE(pointNear(apply(m, centre), centre, 1e-15));
    // The 1e-3 bound makes sure the wrong order moves the centre by a clear amount, not by
    // rounding.
    EXPECT_FALSE(pointNear(apply(wrong, centre), centre, 1e-3));
  }
}

TEST(TransformBuilders, DegenerateInputGivesDefinedOrNonFiniteMatrices) {
  for (QvMatrixForm form : kForms) {
    testsupport::GlobalStateGuard guard(form);
    SCOPED_TRACE(formName(form));
    // Parallel plane axes and coincident line points: no guard, non-finite elements.
    const QvGePlane flat(QvGePoint(0, 0, 1), QvGeVector(1, 1, 0), QvGeVector(2, 2, 0));
    // Parallel axes span no normal.
    EXPECT_FALSE(allFinite(QvGeMatrix::mirroring(flat)));
    EXPECT_FALSE(
        allFinite(QvGeMatrix::mirroring(QvGeLine(QvGePoint(1, 1, 1), QvGePoint(1, 1, 1)))));
    // A direction parallel to the plane: no guard in the projection.
    EXPECT_FALSE(allFinite(QvGeMatrix::projection(QvGePlane::kXYPlane, QvGeVector(1, 0, 0))));
    // A zero source frame still "inverts" (pivot 1e-10): finite, huge elements.
    const QvGeMatrix collapsed = QvGeMatrix::alignCoordSys(
        QvGePoint(0, 0, 0), QvGeVector(), QvGeVector(), QvGeVector(), QvGePoint(0, 0, 0),
        QvGeVector(1, 0, 0), QvGeVector(0, 1, 0), QvGeVector(0, 0, 1));
    EXPECT_TRUE(allFinite(collapsed));
    // The first diagonal element equals 1 / 1e-10, the value the comment above attributes to the
    // pivot.
    EXPECT_EQ(collapsed(0, 0), 1e10);
    // A zero normal: perpVector and normalisation give zero axes, hence the zero block.
    const QvGeMatrix zeroFrame = QvGeMatrix::worldToPlane(QvGeVector(0, 0, 0));
    EXPECT_TRUE(allFinite(zeroFrame));
    // With a zero block and a plane through the origin, every point lands on the origin.
    EXPECT_TRUE(pointNear(apply(zeroFrame, QvGePoint(1, 2, 3)), QvGePoint(0, 0, 0), 0.0));
  }
}

// worldToPlane(plane) maps a point to (in-plane coordinates, signed distance), ignores
// the plane's stored frame, and planeToWorld(plane) undoes it.
TEST(TransformBuilders, WorldToPlaneAndBackOnRandomPlanes) {
  // A fixed seed keeps the random planes the same on every run.
  std::mt19937 rng(5150);
  std::uniform_real_distribution<double> coord(-10.0, 10.0);
  for (QvMatrixForm form : kForms) {
    testsupport::GlobalStateGuard guard(form);
    SCOPED_TRACE(formName(form));
    for (int i = 0; i < 100; ++i) {
      const QvGePoint a(coord(rng), coord(rng), coord(rng));
      const QvGePoint b(coord(rng), coord(rng), coord(rng));
      const QvGePoint c(coord(rng), coord(rng), coord(rng));
      const QvGePlane plane(a, b, c);  // non-unit, non-orthogonal axes
      const QvGeMatrix toPlane = QvGeMatrix::worldToPlane(plane);
      const QvGeMatrix toWorld = QvGeMatrix::planeToWorld(plane);
      const QvGeMatrix firstThenSecond =
          form == kColumnVectors ? toWorld * toPlane : toPlane * toWorld;
      EXPECT_TRUE(matNear(firstThenSecond, QvGeMatrix::kIdentity, 1e-13));
      // toPlane is rigid even though the plane's stored axes are neither unit nor orthogonal.
      EXPECT_TRUE(toPlane.isUniScaledOrtho(kDefault));

      const QvGePoint q(coord(rng), coord(rng), coord(rng));
      const QvGePoint local = apply(toPlane, q);
      EXPECT_NEAR(local.z, plane.signedDistanceTo(q), 1e-12);
      EXPECT_TRUE(pointNear(apply(toWorld, local), q, 1e-12));
      // a lies on the plane, so its signed distance, and hence its local z, is zero.
      EXPECT_NEAR(apply(toPlane, a).z, 0.0, 1e-12);

      // The same plane with another stored frame gives the same matrix.
      const QvGePlane same(c, plane.normal() * 3.0);
      EXPECT_TRUE(matNear(QvGeMatrix::worldToPlane(same), toPlane, 1e-12));

      // By normal alone: the plane through the origin, and its inverse.
      const QvGeVector n(coord(rng), coord(rng), coord(rng));
      const QvGeMatrix byNormal = QvGeMatrix::worldToPlane(n);
      // For a normal alone, the local z is the component of q along the unit normal, measured from
      // the origin.
      EXPECT_NEAR(apply(byNormal, q).z, n.normal(kDefault).dotProduct(q.asVector()), 1e-12);
      EXPECT_TRUE(pointNear(apply(QvGeMatrix::planeToWorld(n), apply(byNormal, q)), q, 1e-12));
    }
  }
}

// A frame given by a point and a unit normal: worldToPlane uses that plane's own U and V.
TEST(TransformBuilders, WorldToPlaneUsesTheFrameOfAPointAndUnitNormalPlane) {
  // (1, -2, 2) has length 3, so n is already unit.
  const QvGeVector n = QvGeVector(1, -2, 2) / 3.0;
  const QvGePlane plane(QvGePoint(0, 0, 0), n);
  QvGePoint o;
  QvGeVector u, v;
  plane.getCoordSystem(o, u, v);
  const QvGeMatrix m = QvGeMatrix::worldToPlane(n);
  // u maps to the local x axis and v to the local y axis, so worldToPlane(n) shares the frame of
  // the plane built from a point and n.
  EXPECT_TRUE(pointNear(apply(m, QvGePoint(u.x, u.y, u.z)), QvGePoint(1, 0, 0), 1e-15));
  EXPECT_TRUE(pointNear(apply(m, QvGePoint(v.x, v.y, v.z)), QvGePoint(0, 1, 0), 1e-15));
}

TEST(TransformBuilders, AlignCoordSysRoundTripsOnRandomFrames) {
  std::mt19937 rng(424242);
  std::uniform_real_distribution<double> coord(-5.0, 5.0);
  auto vec = [&] { return QvGeVector(coord(rng), coord(rng), coord(rng)); };
  for (QvMatrixForm form : kForms) {
    testsupport::GlobalStateGuard guard(form);
    SCOPED_TRACE(formName(form));
    for (int i = 0; i < 100; ++i) {
      const QvGePoint fo(coord(rng), coord(rng), coord(rng));
      const QvGePoint to(coord(rng), coord(rng), coord(rng));
      const QvGeVector fx = vec(), fy = vec(), fz = vec();
      const QvGeVector tx = vec(), ty = vec(), tz = vec();
      // Frames whose triple product is below 1 are skipped, since a near-singular source frame
      // would amplify rounding past the 1e-9 bounds.
      if (std::fabs(fx.crossProduct(fy).dotProduct(fz)) < 1.0 ||
          std::fabs(tx.crossProduct(ty).dotProduct(tz)) < 1.0) {
        continue;  // keep the frames well conditioned
      }
      const QvGeMatrix there = QvGeMatrix::alignCoordSys(fo, fx, fy, fz, to, tx, ty, tz);
      const QvGeMatrix back = QvGeMatrix::alignCoordSys(to, tx, ty, tz, fo, fx, fy, fz);
      const double k1 = coord(rng), k2 = coord(rng), k3 = coord(rng);
      // The same coefficients k1..k3 in both frames: alignCoordSys carries frame coordinates over
      // unchanged.
      const QvGePoint source = fo + fx * k1 + fy * k2 + fz * k3;
      const QvGePoint target = to + tx * k1 + ty * k2 + tz * k3;
      EXPECT_TRUE(pointNear(apply(there, source), target, 1e-9));
      EXPECT_TRUE(pointNear(apply(back, target), source, 1e-9));
      // As in CompositionOrderFollowsTheForm, there acts first and back second.
      const QvGeMatrix roundTrip = form == kColumnVectors ? back * there : there * back;
      EXPECT_TRUE(matNear(roundTrip, QvGeMatrix::kIdentity, 1e-10));
    }
  }
}

// A host hook for the arbitrary perpendicular reaches every place that picks one: the
// vector itself, planes from a normal or from coefficients, and worldToPlane.
TEST(TransformBuilders, OrthoVectorHookIsFollowedAndRemovable) {
  // The hook set below is removed explicitly near the end, so the last check runs with the
  // built-in choice again.
  testsupport::GlobalStateGuard guard;
  const QvGeVector n(0, 0, 2);
  const QvGeVector builtInU(1, 0, 0);
  // (0, 0, 1) x (1, 2, 3) = (-2, 1, 0), made unit; the hook writes it unnormalised.
  const QvGeVector hookU = QvGeVector(-2, 1, 0) / std::sqrt(5.0);
  // The hook writes its choice into result and returns nothing.
  auto hook = [](const QvGeVector& v, QvGeVector& result) {
    result = v.crossProduct(QvGeVector(1, 2, 3)) * 7.0;
  };

  // Only the two in-plane axes are kept; the origin is dropped.
  auto axesOf = [](const QvGePlane& plane) {
    QvGePoint o;
    QvGeVector u, v;
    plane.getCoordSystem(o, u, v);
    return std::make_pair(u, v);
  };
  // Every consumer of the perpendicular must agree with u within bound.
  auto check = [&](const QvGeVector& u, double bound) {
    EXPECT_TRUE(vecNear(n.perpVector(), u, bound));
    EXPECT_TRUE(vecNear(axesOf(QvGePlane(QvGePoint(1, 1, 1), n)).first, u, bound));
    EXPECT_TRUE(vecNear(axesOf(QvGePlane(0, 0, 2, -4)).first, u, bound));
    for (QvMatrixForm form : kForms) {
      testsupport::GlobalStateGuard formGuard(form);
      // The first plane coordinate of a point is its component along u.
      const QvGePoint p(3, -4, 5);
      // With the built-in u = (1, 0, 0) this is 3; with the hook's u it is (-6 - 4) / sqrt(5).
      const double along = u.dotProduct(p.asVector());
      EXPECT_NEAR(apply(QvGeMatrix::worldToPlane(n), p).x, along, bound);
      // This plane is raised along z, and u lies in the xy plane, so the offset leaves the x
      // coordinate unchanged.
      EXPECT_NEAR(apply(QvGeMatrix::worldToPlane(QvGePlane(0, 0, 1, -1)), p).x, along, bound);
      // The normal itself never changes.
      EXPECT_NEAR(apply(QvGeMatrix::worldToPlane(n), p).z, 5.0, bound);
    }
  };

  // Without a hook the built-in choice must match exactly.
  check(builtInU, 0.0);
  // From here on, every perpendicular is chosen by the hook.
  QvGeContext::gOrthoVector = hook;
  {
    SCOPED_TRACE("hook installed");
    // Normalising the hook's scaled output rounds, hence the 1e-15 bound.
    check(hookU, 1e-15);
  }
  // Setting the hook to nullptr must bring back the built-in choice exactly.
  QvGeContext::gOrthoVector = nullptr;
  {
    SCOPED_TRACE("hook removed");
    check(builtInU, 0.0);
  }
}
