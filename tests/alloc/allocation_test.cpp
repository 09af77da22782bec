// No geometry operation allocates, measuring text allocates nothing, stroking allocates
// only when the caller's output vectors must grow, and a loaded font keeps at most its
// file size plus 64 KB, its cache of ideograph widths full.
//
// This program links the counting allocator of tests/support, which replaces the global
// allocation functions; the library's calls to operator new resolve to it, so every
// allocation it makes is seen (the first test checks that it is).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "rezarizede/rezarizede.h"
#include "support/counting_allocator.h"
#include "support/global_state.h"
#include "support/shx_fixture.h"

namespace {

using testsupport::GlobalStateGuard;

// Keeps results alive so that nothing is optimised away; read after the counting scope.
double gSink = 0.0;
// A NaN result is counted as 1, so one NaN cannot turn the sink into NaN and hide every later
// value.
void use(double v) { gSink += std::isnan(v) ? 1.0 : v; }
void use(const QvGeVector& v) { use(v.x + v.y + v.z); }
void use(const QvGePoint& p) { use(p.x + p.y + p.z + p.w); }
// Samples entries from both the fourth row and the fourth column, so the translation part counts
// under either matrix form.
void use(const QvGeMatrix& m) { use(m(0, 0) + m(1, 2) + m(3, 1) + m(2, 3)); }
void use(const QvGeQuaternion& q) { use(q.w + q.x + q.y + q.z); }
void use(const QvGeBox& b) { use(b.minX + b.maxZ); }
void use(bool b) { use(b ? 1.0 : 0.0); }

// If the counter missed the library's allocations, every zero-allocation test below would pass
// trivially. Filling an empty vector with the box corners must grow it at least once.
TEST(Allocation, CounterSeesAllocationsInsideTheLibrary) {
  const QvGeBox box(0, 0, 0, 1, 2, 3);
  std::vector<QvGePoint> corners;
  const testsupport::AllocationCounter count;
  box.GetCornerPointArray(corners);
  EXPECT_GE(count.allocations(), 1) << "the library's own vector growth must be counted";
}

// The guard restores the global context that the loop changes through gMatrixForm. Every call runs
// under both forms because rotateBy and rotateTo pass their matrices through toCurrentForm.
TEST(Allocation, VectorAndPointOperationsAllocateNothing) {
  GlobalStateGuard guard;
  const QvGeVector a(1.0, 2.0, 3.0);
  const QvGeVector b(-2.0, 0.5, 4.0);
  const QvGePoint p(3.0, -1.0, 2.0);
  const QvGePoint q(-1.0, 4.0, 0.5);
  const QvGePlane plane(QvGePoint(0, 0, 1), QvGeVector(0.3, 0.2, 1.0));
  const QvGeLine line(QvGePoint(1, 1, 1), QvGePoint(2, 3, 5));
  // Built before any counter exists, so only the operations on it are measured.
  const QvGeMatrix m = QvGeMatrix::rotation(0.7, b, q);
  for (const QvMatrixForm form : {kColumnVectors, kRowVectors}) {
    QvGeContext::gMatrixForm = form;
    // A fresh counter for each form, so a failure message names the form that allocated.
    const testsupport::AllocationCounter count;
    QvGeVector v = a;
    use(v.normal(QvGeContext::gTol));
    use(v.crossProduct(b).dotProduct(a));
    use(QvGeVector(v).normalize(QvGeContext::gTol));
    use(QvGeVector(v).transformBy(m));
    // kZAxis takes the fixed-matrix branch of rotateBy, while b on the next line takes the
    // quaternion branch, so both paths are measured.
    use(QvGeVector(v).rotateBy(0.3, QvGeVector::kZAxis));
    use(QvGeVector(v).rotateBy(0.3, b));
    use(QvGeVector(v).mirror(b));
    // The second argument of rotateTo is ignored; a is passed only to fill the slot.
    use(v.rotateTo(b, a));
    use(v.perpVector());
    use(v.angleTo(b));
    QvGeVector par;
    QvGeVector perp;
    use(v.decomposite(b, par, perp));
    use(v.project(b, a, QvGeContext::gTol));
    use(v.orthoProject(b));
    use(v.isParallelTo(b, QvGeContext::gTol));
    use(v.isPerpendicularTo(b, QvGeContext::gTol));
    use(m * v);
    use(v * m);
    QvGePoint r = p;
    use(r.transformBy(m));
    use(QvGePoint(p).setToProduct(m, q));
    use(m * p);
    use(p * m);
    use(QvGePoint(p).rotateBy(0.4, b, q));
    use(QvGePoint(p).Rotate(q, 0.4, p));
    use(QvGePoint(p).mirror(plane, QvGeContext::gTol));
    use(QvGePoint(p).Mirror(q, QvGePoint(0, 0, 0), QvGeContext::gTol));
    use(p.project(plane, b));
    use(p.orthoProject(plane));
    use(p.projectOnLine(line));
    use(p.distanceTo(q));
    use(p.isEqualTo(q, QvGeContext::gTol));
    use(p.Contain(q, QvGePoint(9, 9, 9)));
    EXPECT_EQ(count.allocations(), 0) << "form " << form;
  }
}

TEST(Allocation, MatrixAndQuaternionOperationsAllocateNothing) {
  GlobalStateGuard guard;
  const QvGeVector axis(0.2, -0.5, 1.0);
  const QvGePoint p(1.0, 2.0, 3.0);
  const QvGePlane plane(QvGePoint(0, 0, 2), QvGeVector(0.1, 0.3, 1.0));
  const QvGeLine line(QvGePoint(0, 1, 0), QvGePoint(1, 1, 0));
  for (const QvMatrixForm form : {kColumnVectors, kRowVectors}) {
    QvGeContext::gMatrixForm = form;
    const testsupport::AllocationCounter count;
    // Here the matrices are built inside the counted scope, so the factory functions are measured
    // as well.
    const QvGeMatrix a = QvGeMatrix::rotation(0.5, axis, p);
    const QvGeMatrix b = QvGeMatrix::scaling(2.0, p) * QvGeMatrix::translation(axis);
    QvGeMatrix c = a * b;
    c.postMultBy(b).preMultBy(a);
    use(c);
    use(a.inverse());
    use(QvGeMatrix(a).invert());
    use(a.transpose());
    use(a.det() + a.det4x4() + a.norm() + a.scale());
    use(a.isSingular(QvGeContext::gTol) || a.isSingular4x4(QvGeContext::gTol));
    use(a == b);
    use(QvGeMatrix::scaling(axis, 3.0));
    use(QvGeMatrix::mirroring(axis));
    use(QvGeMatrix::mirroring(plane));
    use(QvGeMatrix::mirroring(p));
    use(QvGeMatrix::mirroring(line));
    use(QvGeMatrix::projection(plane, axis));
    use(QvGeMatrix::alignCoordSys(p, QvGeVector::kXAxis, QvGeVector::kYAxis, QvGeVector::kZAxis,
                                  QvGePoint(4, 5, 6), axis, QvGeVector::kZAxis,
                                  QvGeVector::kXAxis));
    use(QvGeMatrix::worldToPlane(axis));
    use(QvGeMatrix::worldToPlane(plane));
    use(QvGeMatrix::planeToWorld(axis));
    use(QvGeMatrix::planeToWorld(plane));
    QvGeMatrix frame;
    frame.setCoordSystem(p, axis, QvGeVector::kYAxis, QvGeVector::kZAxis);
    QvGePoint o;
    QvGeVector x, y, z;
    frame.getCoordSystem(o, x, y, z);
    use(o);
    use(frame.isScaledOrtho(QvGeContext::gTol) || frame.isUniScaledOrtho(QvGeContext::gTol));
    QvGeQuaternion q;
    q.setToRotateAboutAxis(axis, 0.8);
    // Builds a quaternion from a matrix and normalises it, so both conversions are covered.
    QvGeQuaternion r(a);
    r.normalize();
    use(q * r);
    use(slerp(q, r, 0.3));
    use(pow(q, 0.5));
    use(conjugate(q));
    use(dotProduct(q, r));
    use(q.ToMatrix());
    use(q.getRotationAngle());
    use(q.getRotationAxis());
    EXPECT_EQ(count.allocations(), 0) << "form " << form;
  }
}

// Nothing in this test writes the global context, so it needs no GlobalStateGuard.
TEST(Allocation, LinePlaneRayAndBoxOperationsAllocateNothing) {
  const QvGePoint p(1.0, 2.0, 3.0);
  const QvGeBox a(0, 0, 0, 2, 2, 2);
  const QvGeBox b(1, 1, 1, 3, 3, 3);
  std::vector<QvGePoint> corners;
  // Reserved before counting starts, so filling the eight corners needs no growth; the size check
  // at the end confirms that all eight were written.
  corners.reserve(8);  // capacity the call may reuse
  const testsupport::AllocationCounter count;
  const QvGeLine line(p, QvGeVector(1, 0, 1));
  use(line.getVector());
  use(line.onLine(QvGePoint(2, 2, 4)));
  const QvGePlane plane(QvGePoint(0, 0, 1), QvGeVector(0.2, 0.1, 1.0));
  const QvGePlane other(1.0, 0.0, 0.0, -3.0);
  const QvGePlane three(QvGePoint(0, 0, 0), QvGePoint(1, 0, 0), QvGePoint(0, 1, 0));
  use(plane.normal());
  use(plane.signedDistanceTo(p));
  QvGePoint hit;
  use(plane.intersectWith(line, hit, QvGeContext::gTol));
  QvGeLine common;
  use(plane.intersectWith(other, common, QvGeContext::gTol));
  use(three.paramOf(p, QvGeContext::gTol));
  use(plane.projectedPointOnPlane(p));
  QvGeRay ray(QvGePoint(0.25, 0.25, 1), QvGeVector(0, 0, -1));
  use(ray.getTriangleIntersection(QvGePoint(0, 0, 0), QvGePoint(1, 0, 0), QvGePoint(0, 1, 0), hit,
                                  QvGeContext::gTol));
  use(a.IntersectBox(b, QvGeContext::gTol));
  QvGeBox c = b;
  use(a.IntersectWith(c, QvGeContext::gTol));
  use(a.UnionBox(b));
  use(a.Contains(b, QvGeContext::gTol));
  use(a.FpInBox(p, QvGeContext::gTol) || a.FpOnBox(p, QvGeContext::gTol));
  QvGePlane face;
  use(a.GetFacePlane(QvGeBox::kMaxZ, face));
  QvGeBox moved = a;
  moved.OffSet(1, 2, 0.5).Inflect(0.1, 0.1, 0.1);
  use(moved);
  a.GetCornerPointArray(corners);
  const QvGeMatrixTransform view;
  // Copy construction of the transform is counted too.
  const QvGeMatrixTransform copy(view);
  use(copy.matrix);
  EXPECT_EQ(count.allocations(), 0);
  EXPECT_EQ(corners.size(), 8u);
}

// Writes a text font and an ideograph font into a temporary directory before each test. Each test
// then loads them by directory and file name.
class FontAllocation : public ::testing::Test {
 protected:
  void SetUp() override {
    using testsupport::Bytes;
    // A few Latin shapes and a few ideographs, each a short polyline.
    std::vector<testsupport::TextShape> text;
    // One shape for each printable code from 32 to 126, which is 95 shapes, all with the same
    // bytes.
    for (int c = 32; c < 127; ++c) {
      text.push_back({c, "c", Bytes{1, 0x24, 0x30, 2, 0x60, 0}});
    }
    std::vector<testsupport::IdeographShape> hz;
    // Lead bytes 0xB0 to 0xB7 and trail bytes 0xA1 to 0xFE give 8 × 94 = 752 ideographs.
    for (int lead = 0xB0; lead < 0xB8; ++lead) {
      for (int trail = 0xA1; trail < 0xFF; ++trail) {
        hz.push_back({lead, trail, "h", Bytes{1, 0x44, 0x40, 0x4C, 2, 0x80, 0}});
      }
    }
    textBytes_ = testsupport::textFont(6, text);
    hzBytes_ = testsupport::ideographFont(16, hz);
    txtName_ = dir_.write("text.shx", textBytes_);
    hzName_ = dir_.write("hz.shx", hzBytes_);
  }

  testsupport::TempDir dir_;
  testsupport::Bytes textBytes_;
  testsupport::Bytes hzBytes_;
  std::string txtName_;
  std::string hzName_;
};

TEST_F(FontAllocation, LoadedFontsKeepAtMostTheirFileSizePlus64KB) {
  QvGeShx shx;
  long txtBytes = 0;
  long hzBytes = 0;
  {
    const testsupport::AllocationCounter count;
    // The first counter spans only the loading of the text font, so each font is measured against
    // its own file size.
    ASSERT_EQ(shx.SetTxtFont(dir_.path().c_str(), txtName_.c_str()), 1);
    txtBytes = count.bytes();
  }
  {
    const testsupport::AllocationCounter count;
    ASSERT_EQ(shx.SetHzFont(dir_.path().c_str(), hzName_.c_str()), 1);
    // Every ideograph measured, so that every width the font caches is in.
    for (int lead = 0xA1; lead < 0xFF; ++lead) {
      for (int trail = 0xA1; trail < 0xFF; ++trail) {
        const char code[3] = {static_cast<char>(lead), static_cast<char>(trail), 0};
        EXPECT_GT(shx.GetHzWidth(code, 10.0f, 1.0f), 0.0f);
      }
    }
    hzBytes = count.bytes();
  }
  EXPECT_LE(txtBytes, static_cast<long>(textBytes_.size()) + 64 * 1024);
  EXPECT_LE(hzBytes, static_cast<long>(hzBytes_.size()) + 64 * 1024);
  // The index of the ideograph font alone is 94 x 94 offsets: the bound is not loose.
  EXPECT_GE(hzBytes, static_cast<long>(hzBytes_.size()) + 94 * 94 * 4);
}

// Measuring and stroking, counted after a warm-up call has already grown the output vectors.
TEST_F(FontAllocation, MeasuringAllocatesNothingAndStrokingOnlyGrowsTheOutput) {
  QvGeShx shx;
  ASSERT_EQ(shx.SetTxtFont(dir_.path().c_str(), txtName_.c_str()), 1);
  ASSERT_EQ(shx.SetHzFont(dir_.path().c_str(), hzName_.c_str()), 1);
  const char text[] = "Text \xB0\xA1\xB3\xC5 mixed\n with \xB7\xFE ideographs";
  std::vector<int> starts;
  std::vector<QvGePoint> points;
  // The warm-up call grows starts and points. clear() then empties them but keeps their capacity,
  // so the counted call on the same text has room without reallocating.
  shx.getLineStripe(text, 2.5f, 1.0f, starts, points, false);
  ASSERT_FALSE(points.empty());
  const std::size_t pointCount = points.size();
  starts.clear();
  points.clear();
  {
    const testsupport::AllocationCounter count;
    use(shx.GetTxtWidth(text, 2.5f, 1.0f));
    // The mixed text also goes to the ideograph measure, so its handling of Latin bytes is
    // covered.
    use(shx.GetHzWidth(text, 2.5f, 1.0f));
    shx.getLineStripe(text, 2.5f, 1.0f, starts, points, true);
    EXPECT_EQ(count.allocations(), 0) << "capacity was already there";
  }
  // The counted call produced as many points as the warm-up. This shows zero allocations did not
  // come from truncated output.
  EXPECT_EQ(points.size(), pointCount);
}

}  // namespace
