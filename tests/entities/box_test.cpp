/*
 * Checks QvGeBox against hand-worked coordinates, comparing the six stored values exactly through
 * sameBox, with str formatting them for failure messages. The stored and cube helpers write fields
 * directly, so a test can hold a box whose min lies above its max. Every constructor, setter and
 * copy construction would reorder such a box, but plain assignment keeps it. The cases cover that
 * ordering, the tolerance-based null and empty tests, corners and face planes, point in and on
 * tests, intersection, union, containment and offsetting. Only the face plane test changes
 * QvGeContext::gTol, and it does so under a GlobalStateGuard so later tests see the default again.
 */
#include "rezarizede/box.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "rezarizede/plane.h"
#include "support/approx.h"
#include "support/global_state.h"

namespace {

// Prints each axis as a [min, max] interval in x, y, z order, so a swapped axis shows up as a
// reversed interval.
std::string str(const QvGeBox& b) {
  std::ostringstream s;
  s << "[" << b.minX << ", " << b.maxX << "] x [" << b.minY << ", " << b.maxY << "] x [" << b.minZ
    << ", " << b.maxZ << "]";
  return s.str();
}

// The six coordinates as stored, compared exactly.
testing::AssertionResult sameBox(const QvGeBox& a, const QvGeBox& b) {
  // Uses == on doubles, so -0.0 matches 0.0 and a NaN coordinate never matches, not even itself.
  if (a.minX == b.minX && a.minY == b.minY && a.minZ == b.minZ && a.maxX == b.maxX &&
      a.maxY == b.maxY && a.maxZ == b.maxZ) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << str(a) << " vs " << str(b);
}

// A box from its stored coordinates, bypassing the ordering of the constructors.
QvGeBox stored(double x0, double x1, double y0, double y1, double z0, double z1) {
  // Starts from the default box and overwrites every field, so nothing is reordered: stored(2, 0,
  // ...) keeps minX = 2 and maxX = 0.
  QvGeBox b;
  b.minX = x0;
  b.maxX = x1;
  b.minY = y0;
  b.maxY = y1;
  b.minZ = z0;
  b.maxZ = z1;
  return b;
}

// The same interval on all three axes; cube(0, 0) is the all-zero box and cube(hi, lo) is swapped
// on every axis.
QvGeBox cube(double lo, double hi) { return stored(lo, hi, lo, hi, lo, hi); }

// Six ways of building a box from corners (3, 0, 5) and (1, 2, -1) must all store x in [1, 3], y
// in [0, 2] and z in [-1, 5].
TEST(Box, EveryConstructorAndSetterOrdersEachAxis) {
  const QvGePoint p1(3, 0, 5);
  const QvGePoint p2(1, 2, -1);
  const QvGeBox expected = stored(1, 3, 0, 2, -1, 5);
  // Starts from nines so SetBox has to overwrite every coordinate rather than merge with the old
  // box.
  QvGeBox setSix(9, 9, 9, 9, 9, 9);
  setSix.SetBox(3, 0, 5, 1, 2, -1);
  QvGeBox setPoints;
  setPoints.SetBox(p1, p2);
  QvGeBox init;
  init.Init(p1, p2);
  // Swapped on every axis; copy-constructing it must still give the ordered box.
  const QvGeBox swapped = stored(3, 1, 2, 0, 5, -1);
  const QvGeBox copied(swapped);
  for (const QvGeBox& b :
       {QvGeBox(3, 0, 5, 1, 2, -1), QvGeBox(p1, p2), setSix, setPoints, init, copied}) {
    EXPECT_TRUE(sameBox(b, expected));
  }
}

// Inflect(1, 0, 0) on [0, 1] moves minX down by 1 and maxX up by 1, giving [-1, 2]; with -1 it
// moves minX to 1 and maxX to 0, leaving the x axis reversed.
TEST(Box, InflectPastTheCentreSurvivesAssignmentButNotCopyConstruction) {
  QvGeBox grown = cube(0, 1);
  grown.Inflect(1, 0, 0);
  EXPECT_TRUE(sameBox(grown, stored(-1, 2, 0, 1, 0, 1)));

  QvGeBox shrunk = cube(0, 1);
  shrunk.Inflect(-1, 0, 0);
  EXPECT_TRUE(sameBox(shrunk, stored(1, 0, 0, 1, 0, 1)));
  QvGeBox assigned;
  // Assignment copies the reversed axis as it is.
  assigned = shrunk;
  EXPECT_TRUE(sameBox(assigned, stored(1, 0, 0, 1, 0, 1)));
  // Copy construction reorders it back to [0, 1].
  const QvGeBox copied(shrunk);
  EXPECT_TRUE(sameBox(copied, cube(0, 1)));
}

// kNullBox has all six coordinates zero, and it counts as both null and empty under a default
// tolerance.
TEST(Box, DefaultBoxIsTheNullBox) {
  const QvGeBox b;
  EXPECT_TRUE(sameBox(b, QvGeBox::kNullBox));
  EXPECT_TRUE(sameBox(QvGeBox::kNullBox, cube(0, 0)));
  EXPECT_TRUE(b.IsBoxNull(QvGeTol()));
  EXPECT_TRUE(b.IsBoxEmpty(QvGeTol()));
}

TEST(Box, EmptinessAndNullnessAreDifferentQuestions) {
  struct Case {
    const char* name;
    QvGeBox box;
    double e;
    bool empty;
    bool null;
  };
  // Empty means some extent is below e; null means every coordinate has magnitude below e. For
  // example, cube(1, 1) has zero extents but coordinates at 1, so it is empty without being null.
  const Case cases[] = {
      {"a point away from the origin", cube(1, 1), 1e-10, true, false},
      {"flat in z", QvGeBox(0, 0, 0, 1, 1, 0), 1e-10, true, false},
      {"a segment", QvGeBox(0, 0, 0, 5, 0, 0), 1e-10, true, false},
      {"solid around the origin", cube(-1, 1), 1e-10, false, false},
      {"tiny at the origin", cube(0, 5e-11), 1e-10, true, true},
      // Both tests are strict: an extent or a coordinate equal to e does not count.
      {"extents equal to e", cube(0, 0.5), 0.5, false, false},
      {"extent just below e", stored(0, 0.5, 0, 0.49, 0, 0.5), 0.5, true, false},
      {"coordinates just below e", stored(-0.49, 0.49, -0.49, 0.49, -0.49, 0.49), 0.5, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh tolerance for each case, so only its equal-point value differs between cases.
    QvGeTol tol;
    tol.setEqualPoint(c.e);
    EXPECT_EQ(c.box.IsBoxEmpty(tol), c.empty);
    EXPECT_EQ(c.box.IsBoxNull(tol), c.null);
  }
}

TEST(Box, CornerPointArrayReplacesTheContentsWithTheEightCorners) {
  const QvGeBox b = stored(1, 2, 3, 4, 5, 6);
  // Three points of nines go in, and exactly eight must come out, so GetCornerPointArray replaces
  // the contents rather than appending.
  std::vector<QvGePoint> corners(3, QvGePoint(9, 9, 9));
  b.GetCornerPointArray(corners);
  // Corner order: the min-z face counterclockwise from (minX, minY), then the max-z face in the
  // same order.
  const QvGePoint expected[8] = {{1, 3, 5}, {2, 3, 5}, {2, 4, 5}, {1, 4, 5},
                                 {1, 3, 6}, {2, 3, 6}, {2, 4, 6}, {1, 4, 6}};
  ASSERT_EQ(corners.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(testsupport::pointNear(corners[i], expected[i], 0.0));
    // Every corner comes back with w = 1.
    EXPECT_EQ(corners[i].w, 1.0);
  }
  // Nearest is corner 0, with all minimum coordinates; Furthest is corner 6, with all maximum
  // ones.
  EXPECT_TRUE(testsupport::pointNear(b.Nearest(), expected[0], 0.0));
  EXPECT_TRUE(testsupport::pointNear(b.Furthest(), expected[6], 0.0));
}

// Faces of [1, 3] x [2, 6] x [-1, 0]: planes through the face centres; the normals come
// from the first three corners, so both faces across an axis share one direction.
TEST(Box, FacePlanesPassThroughTheFaceCentresWithSharedNormals) {
  struct Case {
    QvGeBox::BoxFace face;
    QvGePoint centre;
    QvGeVector normal;
  };
  // Both x faces give (1, 0, 0) and both z faces give (0, 0, 1), while both y faces give (0, -1,
  // 0).
  const Case cases[] = {
      {QvGeBox::kMinX, {1, 4, -0.5}, {1, 0, 0}},  {QvGeBox::kMinY, {2, 2, -0.5}, {0, -1, 0}},
      {QvGeBox::kMinZ, {2, 4, -1}, {0, 0, 1}},    {QvGeBox::kMaxX, {3, 4, -0.5}, {1, 0, 0}},
      {QvGeBox::kMaxY, {2, 6, -0.5}, {0, -1, 0}}, {QvGeBox::kMaxZ, {2, 4, 0}, {0, 0, 1}},
  };
  const QvGeBox b = stored(1, 3, 2, 6, -1, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    // Seeded with a different plane, so a call that wrote nothing would fail the checks.
    QvGePlane plane(1, 1, 1, 1);
    ASSERT_TRUE(b.GetFacePlane(c.face, plane));
    EXPECT_TRUE(testsupport::pointNear(plane.pointOnPlane(), c.centre, 0.0));
    EXPECT_TRUE(testsupport::vecNear(plane.normal(), c.normal, 1e-15));
    // The unit normal given: U x V is that normal itself.
    double a, bb, cc, d;
    // The first three coefficients must equal the unit normal that normal() reports.
    plane.getCoefficients(a, bb, cc, d);
    EXPECT_TRUE(testsupport::vecNear(QvGeVector(a, bb, cc), c.normal, 1e-15));
  }
}

TEST(Box, FacePlaneOfAFlatOrTinyBoxHasZeroAxes) {
  // Restores QvGeContext::gTol, which this test lowers to 1e-14 further down.
  testsupport::GlobalStateGuard guard;
  QvGePoint origin;
  QvGeVector u, v;
  QvGePlane plane;
  // Flat in z: the faces across x and y have no normal, but still give a plane.
  const QvGeBox flat = QvGeBox(0, 0, 2, 1, 1, 2);
  // QvGeBox(0, 0, 2, 1, 1, 2) spans [0, 1] in x and y with z fixed at 2, so the centre of the max
  // x face is (1, 0.5, 2).
  ASSERT_TRUE(flat.GetFacePlane(QvGeBox::kMaxX, plane));
  plane.get(origin, u, v);
  EXPECT_TRUE(testsupport::pointNear(origin, QvGePoint(1, 0.5, 2), 0.0));
  // Both frame axes of the zero-area face come back as zero vectors.
  EXPECT_TRUE(testsupport::vecNear(u, QvGeVector(), 0.0));
  EXPECT_TRUE(testsupport::vecNear(v, QvGeVector(), 0.0));
  ASSERT_TRUE(flat.GetFacePlane(QvGeBox::kMinZ, plane));
  EXPECT_TRUE(testsupport::vecNear(plane.normal(), QvGeVector(0, 0, 1), 1e-15));

  // The normal is normalised with the global tolerance: a face of area 1e-12 has no
  // normal under the default equal-point 1e-10, and a unit one under 1e-14.
  const QvGeBox tiny = cube(0, 1e-6);
  ASSERT_TRUE(tiny.GetFacePlane(QvGeBox::kMinZ, plane));
  EXPECT_TRUE(testsupport::vecNear(plane.normal(), QvGeVector(), 0.0));
  QvGeContext::gTol.setEqualPoint(1e-14);
  ASSERT_TRUE(tiny.GetFacePlane(QvGeBox::kMinZ, plane));
  EXPECT_TRUE(testsupport::vecNear(plane.normal(), QvGeVector(0, 0, 1), 1e-15));
}

TEST(Box, FacePlaneOutsideTheSixFacesIsRefused) {
  const QvGeBox b = cube(0, 1);
  // Integers outside the six BoxFace values, cast to the enum.
  for (int value : {6, 7, -1, 1000}) {
    SCOPED_TRACE(value);
    // A distinct starting frame, checked below to be left exactly as it was after the refusal.
    QvGePlane plane(QvGePoint(7, 8, 9), QvGeVector(1, 2, 3), QvGeVector(4, 5, 6));
    EXPECT_FALSE(b.GetFacePlane(static_cast<QvGeBox::BoxFace>(value), plane));
    QvGePoint origin;
    QvGeVector u, v;
    plane.get(origin, u, v);
    EXPECT_TRUE(testsupport::pointNear(origin, QvGePoint(7, 8, 9), 0.0));
    EXPECT_TRUE(testsupport::vecNear(u, QvGeVector(1, 2, 3), 0.0));
    EXPECT_TRUE(testsupport::vecNear(v, QvGeVector(4, 5, 6), 0.0));
  }
}

// Box [0, 1]^3 with e = 0.01: in means within e of the box on every axis, on means in and
// within e of some face.
TEST(Box, PointInAndOnBoxUseAToleranceBandOnBothSides) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    QvGePoint p;
    bool in;
    bool on;
  };
  // NaN fails every comparison, so a NaN coordinate is neither in nor on the box. The point (0,
  // 0.5, 2) lies in the min x face plane, but z = 2 is more than e outside [0, 1], so it is not in
  // the box and therefore not on it.
  const Case cases[] = {
      {"centre", {0.5, 0.5, 0.5}, true, false},
      {"on the min x face", {0, 0.5, 0.5}, true, true},
      {"on the max z face", {0.5, 0.5, 1}, true, true},
      {"a corner", {0, 1, 0}, true, true},
      {"inside, within e of min y", {0.5, 0.005, 0.5}, true, true},
      {"outside, within e of min x", {-0.005, 0.5, 0.5}, true, true},
      {"outside, within e of max y", {0.5, 1.005, 0.5}, true, true},
      {"inside, 2e from every face", {0.02, 0.98, 0.02}, true, false},
      {"outside, 2e below min x", {-0.02, 0.5, 0.5}, false, false},
      {"outside, 2e above max z", {0.5, 0.5, 1.02}, false, false},
      {"near a face plane, but outside another axis", {0, 0.5, 2}, false, false},
      {"NaN", {nan, 0.5, 0.5}, false, false},
  };
  const QvGeBox b = cube(0, 1);
  QvGeTol tol;
  tol.setEqualPoint(0.01);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The point overload and the three-double overload must agree in every case.
    EXPECT_EQ(b.FpInBox(c.p, tol), c.in);
    EXPECT_EQ(b.FpInBox(c.p.x, c.p.y, c.p.z, tol), c.in);
    EXPECT_EQ(b.FpOnBox(c.p, tol), c.on);
    EXPECT_EQ(b.FpOnBox(c.p.x, c.p.y, c.p.z, tol), c.on);
  }
}

TEST(Box, IntersectionIsTheClosedOverlapOnEveryAxis) {
  struct Case {
    const char* name;
    QvGeBox a;
    QvGeBox b;
    QvGeBox expected;
  };
  // Touching at the origin overlaps in cube(0, 0), which equals kNullBox coordinate for
  // coordinate. Touching away from the origin instead leaves a zero-thickness box such as x in [1,
  // 1].
  const Case cases[] = {
      {"partial overlap", cube(0, 2), cube(1, 3), cube(1, 2)},
      {"apart", cube(0, 1), cube(2, 3), QvGeBox::kNullBox},
      {"apart on z only", cube(0, 1), stored(0, 1, 0, 1, 2, 3), QvGeBox::kNullBox},
      {"one inside the other", cube(0, 4), cube(1, 2), cube(1, 2)},
      {"identical", cube(1, 2), cube(1, 2), cube(1, 2)},
      {"equal starts", cube(1, 2), cube(1, 3), cube(1, 2)},
      {"equal ends", cube(0, 2), cube(1, 2), cube(1, 2)},
      {"touching faces", cube(0, 1), stored(1, 2, 0, 1, 0, 1), stored(1, 1, 0, 1, 0, 1)},
      {"touching corners", cube(0, 1), cube(1, 2), cube(1, 1)},
      {"touching at the origin", cube(-1, 0), cube(0, 1), QvGeBox::kNullBox},
      {"mixed per axis", stored(0, 4, 0, 2, 0, 1), stored(1, 2, -1, 1, 1, 3),
       stored(1, 2, 0, 1, 1, 1)},
      // Each box's pair is ordered before the overlap is taken.
      {"swapped input", stored(2, 0, 0, 2, 2, 0), cube(1, 3), cube(1, 2)},
  };
  QvGeTol wide;
  wide.setEqualPoint(0.5);  // must not widen anything
  for (const Case& c : cases) {
    // Each case runs with the operands both ways round, so the result must not depend on which box
    // makes the call.
    for (bool reversed : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (reversed ? ", operands swapped" : ""));
      const QvGeBox& first = reversed ? c.b : c.a;
      const QvGeBox& second = reversed ? c.a : c.b;
      EXPECT_TRUE(sameBox(first.IntersectBox(second, QvGeTol()), c.expected));
      EXPECT_TRUE(sameBox(first.IntersectBox(second, wide), c.expected));
      // Copy construction orders the axes, so the swapped input is already ordered when it becomes
      // the IntersectWith target.
      QvGeBox target = second;
      const bool noOverlap = first.IntersectWith(target, QvGeTol());
      EXPECT_TRUE(sameBox(target, c.expected));
      // The return value is true exactly where the expected overlap is the null box under the
      // default tolerance.
      EXPECT_EQ(noOverlap, c.expected.IsBoxNull(QvGeTol()));
    }
  }
}

// For boxes that are apart, the call returns true and writes the null box into its argument; for
// overlapping ones it returns false and leaves the overlap there.
TEST(Box, IntersectWithReturnsTrueWhenThereIsNoOverlap) {
  const QvGeTol tol;
  QvGeBox apart = cube(5, 6);
  EXPECT_TRUE(cube(0, 1).IntersectWith(apart, tol));
  EXPECT_TRUE(sameBox(apart, QvGeBox::kNullBox));
  QvGeBox overlapping = cube(1, 3);
  EXPECT_FALSE(cube(0, 2).IntersectWith(overlapping, tol));
  EXPECT_TRUE(sameBox(overlapping, cube(1, 2)));
  // The argument may be the box itself.
  QvGeBox self = cube(0, 2);
  EXPECT_FALSE(self.IntersectWith(self, tol));
  EXPECT_TRUE(sameBox(self, cube(0, 2)));
}

// UnionBox gives kNullBox no special handling: it joins as the point (0, 0, 0), so cube(1, 2)
// widens to cube(0, 2) from either side.
TEST(Box, UnionSpansBothBoxesAndTreatsTheNullBoxAsAnyOther) {
  EXPECT_TRUE(sameBox(cube(0, 1).UnionBox(stored(2, 3, -1, 0, 0, 5)), stored(0, 3, -1, 1, 0, 5)));
  EXPECT_TRUE(sameBox(cube(1, 2).UnionBox(QvGeBox::kNullBox), cube(0, 2)));
  EXPECT_TRUE(sameBox(QvGeBox::kNullBox.UnionBox(cube(1, 2)), cube(0, 2)));
}

// With e = 0.01, the inner box may stick out of [0, 1]^3 by up to e on an axis: 0.005 is accepted
// and 0.02 is not.
TEST(Box, ContainsTestsEveryCornerWithTheToleranceBand) {
  struct Case {
    const char* name;
    QvGeBox inner;
    bool contained;
  };
  const Case cases[] = {
      {"strictly inside", cube(0.25, 0.75), true},
      {"itself", cube(0, 1), true},
      {"sharing one face", stored(0, 0.5, 0.25, 0.75, 0.25, 0.75), true},
      {"sticking out by less than e", stored(-0.005, 1.005, 0, 1, 0, 1), true},
      {"sticking out by more than e", stored(0, 1, 0, 1, 0, 1.02), false},
      {"partly outside", cube(0.5, 2), false},
      {"bigger", cube(-1, 2), false},
  };
  const QvGeBox outer = cube(0, 1);
  QvGeTol tol;
  tol.setEqualPoint(0.01);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(outer.Contains(c.inner, tol), c.contained);
  }
}

// OffSet returns the box itself and shifts x by 1, y by -2 and z by 0.5, so [0, 1] on each axis
// becomes [1, 2], [-2, -1] and [0.5, 1.5].
TEST(Box, OffSetMovesByWholeXYAndFractionalZ) {
  QvGeBox b = cube(0, 1);
  EXPECT_EQ(&b.OffSet(1, -2, 0.5), &b);
  EXPECT_TRUE(sameBox(b, stored(1, 2, -2, -1, 0.5, 1.5)));
}

}  // namespace
