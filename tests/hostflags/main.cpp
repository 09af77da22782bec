// The host-flags check: the inline operations of the installed headers, compiled with a
// host's flags in host_loops.cpp, must give bit for bit what the library's own out-of-line
// code gives for the same operation, or what a plain reference written in the documented
// evaluation order gives (tests/support/reference_ops.h). Inputs are seeded and awkward:
// decimals that binary cannot hold, magnitudes from subnormal to overflow, zeros of both
// signs, exact ties, infinities and NaNs. Every operation runs in both matrix forms.
//
// This file holds the references. Its build adds -ffp-contract=off -fno-fast-math after
// the host's flags (see CMakeLists.txt), so that whatever a host passes, the references
// keep the evaluation order they are written in; the library's twins are compiled with the
// library's own flags. It touches the library's types only through fields, accessors and
// out-of-line calls, never through an inline arithmetic member.
//
// Prints one summary line and exits 0, or names the first mismatch and exits 1.
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "host_loops.h"
#include "support/reference_ops.h"

namespace {

using testsupport::sameBits;

constexpr std::size_t kCases = 20000;
constexpr QvMatrixForm kForms[] = {kColumnVectors, kRowVectors};
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// --- Reporting -------------------------------------------------------------------------------

const char* formName() {
  return QvGeContext::gMatrixForm == kColumnVectors ? "kColumnVectors" : "kRowVectors";
}

std::uint64_t bitsOf(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

class Tally {
 public:
  // Compares n values bit for bit; NaN matches NaN whatever its payload and sign, because a
  // compiler may commute the operands of + and * (exact in IEEE arithmetic, but it changes
  // which NaN operand's payload comes out) and x86 makes its own NaN, sign set, for 0 * inf
  // and inf - inf. The library promises nothing about payloads.
  void same(const char* op, std::size_t index, const double* got, const double* want,
            unsigned int n) {
    for (unsigned int k = 0; k < n; ++k) {
      if (!sameBits(got[k], want[k])) {
        std::fprintf(stderr,
                     "hostflags: MISMATCH in %s (%s), case %zu, component %u: host %.17g "
                     "(0x%016" PRIx64 "), expected %.17g (0x%016" PRIx64 ")\n",
                     op, formName(), index, k, got[k], bitsOf(got[k]), want[k], bitsOf(want[k]));
        std::exit(1);
      }
    }
  }

  void sameAnswer(const char* op, std::size_t index, bool got, bool want) {
    if (got != want) {
      std::fprintf(stderr, "hostflags: MISMATCH in %s (%s), case %zu: host %s, expected %s\n", op,
                   formName(), index, got ? "true" : "false", want ? "true" : "false");
      std::exit(1);
    }
  }

  // Counts an operation's cases; for an operation with a yes/no outcome, also how many said
  // yes, which must be neither none nor all (or the inputs would miss a branch).
  void done(const char* op, std::size_t cases) {
    ops_.insert(op);
    cases_ += cases;
  }
  void done(const char* op, const std::uint8_t* outcome, std::size_t cases) {
    std::size_t yes = 0;
    for (std::size_t i = 0; i < cases; ++i) {
      yes += outcome[i] != 0 ? 1u : 0u;
    }
    if (yes == 0 || yes == cases) {
      std::fprintf(stderr, "hostflags: the inputs of %s (%s) never reach one of its outcomes\n", op,
                   formName());
      std::exit(1);
    }
    done(op, cases);
  }

  std::size_t operations() const { return ops_.size(); }
  std::size_t cases() const { return cases_; }

 private:
  std::set<std::string> ops_;
  std::size_t cases_ = 0;
};

// --- Inputs ----------------------------------------------------------------------------------

// Awkward doubles. Each object draws its values from one kind (so that a matrix may be all
// ties or all huge), or from a mix of kinds.
class Values {
 public:
  explicit Values(std::uint32_t seed) : rng_(seed) {}

  void newKind() { kind_ = pick(kKinds + 1); }
  // Only finite values, for the rare input that must stay finite.
  void finiteKind() { kind_ = pick(kSpecial); }

  double next() { return value(kind_ == kKinds ? pick(kKinds) : kind_); }

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  double uniform(double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng_);
  }

 private:
  enum { kPlain, kDecimal, kTie, kMagnitude, kSpecial, kKinds };

  double value(int kind) {
    switch (kind) {
      case kPlain:
        return uniform(-10.0, 10.0);
      case kDecimal:
        // Three decimal places: 0.1, -2.675, 13.37 ... mostly not representable.
        return static_cast<double>(std::uniform_int_distribution<int>(-20000, 20000)(rng_)) /
               1000.0;
      case kTie: {
        // Exact zeros, repeated magnitudes, and sums that land halfway between two doubles
        // (1 + 2^-53 rounds to even).
        static const double kTies[] = {
            0.0,       -0.0, 1.0, -1.0, 2.0, -2.0, 0.5, 3.0, 0x1p-53, -0x1p-53, 0x1.0000000000001p0,
            -0x1.8p-52};
        return kTies[pick(static_cast<int>(sizeof kTies / sizeof kTies[0]))];
      }
      case kMagnitude: {
        // Half across the whole exponent range (products overflow and underflow into
        // subnormals), half within a few dozen binades of 1.
        const int e = pick(2) == 0 ? std::uniform_int_distribution<int>(-1074, 1023)(rng_)
                                   : std::uniform_int_distribution<int>(-40, 40)(rng_);
        return std::ldexp(pick(2) == 0 ? uniform(1.0, 2.0) : -uniform(1.0, 2.0), e);
      }
      default: {
        static const double kSpecials[] = {kInf,
                                           -kInf,
                                           kNaN,
                                           std::numeric_limits<double>::max(),
                                           -std::numeric_limits<double>::max(),
                                           std::numeric_limits<double>::min(),
                                           std::numeric_limits<double>::denorm_min(),
                                           -std::numeric_limits<double>::denorm_min(),
                                           0.0,
                                           -0.0,
                                           1.0,
                                           -1.0};
        return kSpecials[pick(static_cast<int>(sizeof kSpecials / sizeof kSpecials[0]))];
      }
    }
  }

  std::mt19937 rng_;
  int kind_ = kPlain;
};

void fill(Values& values, QvGeMatrix& m) {
  values.newKind();
  for (unsigned int i = 0; i < 4; ++i) {
    for (unsigned int j = 0; j < 4; ++j) {
      m(i, j) = values.next();
    }
  }
}

void fill(Values& values, double (&c)[3]) {
  values.newKind();
  for (double& v : c) {
    v = values.next();
  }
}

QvGeVector vectorOf(const double (&c)[3]) { return QvGeVector(c[0], c[1], c[2]); }
QvGePoint pointOf(const double (&c)[3]) { return QvGePoint(c[0], c[1], c[2]); }

void coordinates(const QvGeVector& v, double (&out)[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

void coordinates(const QvGeBox& b, double (&out)[6]) {
  const double c[6] = {b.minX, b.minY, b.minZ, b.maxX, b.maxY, b.maxZ};
  std::memcpy(out, c, sizeof c);
}

// The two tolerances each tolerance-taking operation runs under: the default, and one that
// turns many cases to the other branch.
QvGeTol tolerance(double equalPoint) {
  QvGeTol tol;
  tol.setEqualPoint(equalPoint);
  return tol;
}
const double kEqualPoints[] = {1e-10, 0.5};

// --- Checks ----------------------------------------------------------------------------------

void checkProducts(Tally& tally) {
  struct Case {
    const char* name;
    hostloops::Product which;
  };
  static const Case kCasesTable[] = {
      {"QvGeMatrix::operator*", hostloops::Product::kTimes},
      {"QvGeMatrix::setToProduct", hostloops::Product::kSetToProduct},
      {"QvGeMatrix::operator*=", hostloops::Product::kTimesAssign},
      {"QvGeMatrix::postMultBy", hostloops::Product::kPostMultBy},
      {"QvGeMatrix::preMultBy", hostloops::Product::kPreMultBy},
      {"QvGeMatrix::setToProduct(*this, b)", hostloops::Product::kIntoFirst},
      {"QvGeMatrix::setToProduct(a, *this)", hostloops::Product::kIntoSecond},
      {"QvGeMatrix::postMultBy(*this)", hostloops::Product::kSquare},
  };
  Values values(101);
  std::vector<QvGeMatrix> a(kCases);
  std::vector<QvGeMatrix> b(kCases);
  std::vector<QvGeMatrix> out(kCases);
  for (std::size_t i = 0; i < kCases; ++i) {
    fill(values, a[i]);
    fill(values, b[i]);
  }
  for (const Case& c : kCasesTable) {
    hostloops::products(c.which, a.data(), b.data(), out.data(), kCases);
    const bool square = c.which == hostloops::Product::kSquare;
    for (std::size_t i = 0; i < kCases; ++i) {
      double want[16];
      testsupport::referenceProduct(a[i], square ? a[i] : b[i], want);
      tally.same(c.name, i, out[i], want, 16);
    }
    tally.done(c.name, kCases);
  }
}

void checkVectorTransforms(Tally& tally) {
  struct Case {
    const char* name;
    hostloops::VectorTransform which;
    int byColumns;  // 1: m * v, 0: v * m, -1: as the form says
  };
  static const Case kCasesTable[] = {
      {"operator*(QvGeMatrix, QvGeVector)", hostloops::VectorTransform::kMatrixTimesVector, 1},
      {"operator*(QvGeVector, QvGeMatrix)", hostloops::VectorTransform::kVectorTimesMatrix, 0},
      {"QvGeVector::setToProduct", hostloops::VectorTransform::kSetToProduct, -1},
      {"QvGeVector::transformBy", hostloops::VectorTransform::kTransformBy, -1},
  };
  Values values(102);
  std::vector<QvGeMatrix> m(kCases);
  std::vector<QvGeVector> v(kCases);
  std::vector<QvGeVector> out(kCases);
  for (std::size_t i = 0; i < kCases; ++i) {
    fill(values, m[i]);
    double c[3];
    fill(values, c);
    v[i] = vectorOf(c);
  }
  const bool formColumns = QvGeContext::gMatrixForm == kColumnVectors;
  for (const Case& c : kCasesTable) {
    hostloops::vectorTransforms(c.which, m.data(), v.data(), out.data(), kCases);
    const bool byColumns = c.byColumns < 0 ? formColumns : c.byColumns == 1;
    for (std::size_t i = 0; i < kCases; ++i) {
      const double terms[3] = {v[i].x, v[i].y, v[i].z};
      double want[3];
      testsupport::referenceTransform(m[i], byColumns, terms, 3, 3, want);
      tally.same(c.name, i, out[i], want, 3);
    }
    tally.done(c.name, kCases);
  }
}

// The reference for one of the point products: all four members of the result.
void pointReference(hostloops::PointTransform which, const QvGeMatrix& m, const QvGePoint& p,
                    double keptW, double (&want)[4]) {
  using hostloops::PointTransform;
  const bool byColumns = QvGeContext::gMatrixForm == kColumnVectors;
  const double withW[4] = {p.x, p.y, p.z, p.w};
  const double withOne[4] = {p.x, p.y, p.z, 1.0};
  if (which == PointTransform::kSetToProduct) {
    testsupport::referenceTransform(m, byColumns, withW, 4, 3, want);
    want[3] = keptW;
  } else if (which == PointTransform::kTransformBy) {
    testsupport::referenceTransform(m, byColumns, withOne, 4, 3, want);
    want[3] = p.w;
  } else if (which == PointTransform::kMatrixTimesPoint) {
    testsupport::referenceTransform(m, true, withW, 4, 4, want);
  } else {
    testsupport::referencePointTimesMatrix(m, p.x, p.y, p.z, want);
  }
}

void checkPointTransforms(Tally& tally) {
  using hostloops::PointTransform;
  struct Case {
    const char* name;
    PointTransform which;
  };
  static const Case kCasesTable[] = {
      {"QvGePoint::setToProduct", PointTransform::kSetToProduct},
      {"QvGePoint::transformBy", PointTransform::kTransformBy},
      {"operator*(QvGeMatrix, QvGePoint)", PointTransform::kMatrixTimesPoint},
      {"operator*(QvGePoint, QvGeMatrix)", PointTransform::kPointTimesMatrix},
  };
  constexpr double kKeptW = -5.0;  // what setToProduct must leave in its own w
  Values values(103);
  std::vector<QvGeMatrix> m(kCases);
  std::vector<QvGePoint> p(kCases);
  std::vector<QvGePoint> out(kCases);
  for (std::size_t i = 0; i < kCases; ++i) {
    fill(values, m[i]);
    double c[3];
    fill(values, c);
    p[i] = pointOf(c);
    p[i].w = values.next();
  }
  for (const Case& c : kCasesTable) {
    for (QvGePoint& o : out) {
      o.w = kKeptW;
    }
    hostloops::pointTransforms(c.which, m.data(), p.data(), out.data(), kCases);
    for (std::size_t i = 0; i < kCases; ++i) {
      double want[4];
      pointReference(c.which, m[i], p[i], kKeptW, want);
      tally.same(c.name, i, out[i], want, 4);
    }
    tally.done(c.name, kCases);
  }
}

// Unit and non-unit quaternions: awkward components as they come, and rotations built by
// the library from awkward axes and angles.
void checkQuaternionMatrices(Tally& tally) {
  const char* name = "QvGeQuaternion::ToMatrix";
  Values values(104);
  std::vector<QvGeQuaternion> q(kCases);
  std::vector<QvGeMatrix> out(kCases);
  for (std::size_t i = 0; i < kCases; ++i) {
    if (i % 2 == 0) {
      values.newKind();
      q[i] = QvGeQuaternion(values.next(), values.next(), values.next(), values.next());
    } else {
      double axis[3];
      fill(values, axis);
      q[i].setToRotateAboutAxis(vectorOf(axis), values.uniform(-7.0, 7.0));
    }
  }
  hostloops::quaternionMatrices(q.data(), out.data(), kCases);
  const bool byColumns = QvGeContext::gMatrixForm == kColumnVectors;
  for (std::size_t i = 0; i < kCases; ++i) {
    double want[16];
    testsupport::referenceQuaternionMatrix(q[i].w, q[i].x, q[i].y, q[i].z, byColumns, want);
    tally.same(name, i, out[i], want, 16);
  }
  tally.done(name, kCases);
}

void checkNormals(Tally& tally) {
  Values values(105);
  std::vector<QvGeVector> v(kCases);
  std::vector<QvGeVector> out(kCases);
  std::vector<std::uint8_t> zero(kCases);
  for (std::size_t i = 0; i < kCases; ++i) {
    double c[3];
    fill(values, c);
    v[i] = vectorOf(c);
  }
  for (const double equalPoint : kEqualPoints) {
    const QvGeTol tol = tolerance(equalPoint);
    for (const bool inPlace : {false, true}) {
      const char* name = inPlace ? "QvGeVector::normalize" : "QvGeVector::normal";
      hostloops::normals(inPlace, v.data(), tol, out.data(), kCases);
      for (std::size_t i = 0; i < kCases; ++i) {
        double c[3];
        coordinates(v[i], c);
        double want[3];
        testsupport::referenceNormal(c, equalPoint, want);
        tally.same(name, i, out[i], want, 3);
        zero[i] = out[i].x == 0.0 && out[i].y == 0.0 && out[i].z == 0.0;
      }
      tally.done(name, zero.data(), kCases);
    }
  }
}

// An axis that no coordinate axis matches within any tolerance the library uses, so that
// QvGeVector::rotateBy takes its quaternion path: two components of magnitude 1/8 or more.
void generalAxis(Values& values, double (&axis)[3]) {
  fill(values, axis);
  for (unsigned int k = 0; k < 2; ++k) {
    if (!(std::fabs(axis[k]) >= 0.125) || std::isinf(axis[k])) {
      axis[k] = k == 0 ? 0.3 : -1.7;
    }
  }
}

// Twins: the library's rotateBy, rotation builder and plane normal, compiled with the
// library's flags, against the same steps composed in host code.
void checkRotationTwins(Tally& tally) {
  Values values(106);
  std::vector<QvGeVector> v(kCases);
  std::vector<QvGeVector> axis(kCases);
  std::vector<double> angle(kCases);
  std::vector<QvGePoint> centre(kCases);
  std::vector<QvGeVector> rotated(kCases);
  std::vector<QvGeMatrix> matrices(kCases);
  for (std::size_t i = 0; i < kCases; ++i) {
    double c[3];
    fill(values, c);
    v[i] = vectorOf(c);
    generalAxis(values, c);
    axis[i] = vectorOf(c);
    values.finiteKind();
    angle[i] = values.pick(4) == 0 ? values.next() : values.uniform(-7.0, 7.0);
    fill(values, c);
    centre[i] = pointOf(c);
  }
  hostloops::quaternionRotations(v.data(), axis.data(), angle.data(), rotated.data(), kCases);
  hostloops::rotationMatrices(axis.data(), angle.data(), centre.data(), matrices.data(), kCases);
  for (std::size_t i = 0; i < kCases; ++i) {
    QvGeVector library = v[i];
    library.rotateBy(angle[i], axis[i]);
    tally.same("QvGeVector::rotateBy (library) vs ToMatrix + setToProduct", i, rotated[i], library,
               3);
    const QvGeMatrix built = QvGeMatrix::rotation(angle[i], axis[i], centre[i]);
    tally.same("QvGeMatrix::rotation (library) vs ToMatrix + products", i, matrices[i], built, 16);
  }
  tally.done("QvGeVector::rotateBy (library) vs ToMatrix + setToProduct", kCases);
  tally.done("QvGeMatrix::rotation (library) vs ToMatrix + products", kCases);
}

void checkPlanes(Tally& tally) {
  struct Case {
    double origin[3];
    double u[3];
    double v[3];
    double base[3];
    double second[3];
  };
  Values values(107);
  std::vector<Case> cases(kCases);
  std::vector<QvGePlane> planes(kCases);
  std::vector<QvGeLine> lines(kCases);
  std::vector<QvGePoint> out(kCases);
  std::vector<QvGeVector> normals(kCases);
  std::vector<std::uint8_t> hit(kCases);
  for (std::size_t i = 0; i < kCases; ++i) {
    Case& c = cases[i];
    fill(values, c.origin);
    fill(values, c.u);
    fill(values, c.v);
    fill(values, c.base);
    fill(values, c.second);
    planes[i] = QvGePlane(pointOf(c.origin), vectorOf(c.u), vectorOf(c.v));
    lines[i] = QvGeLine(pointOf(c.base), pointOf(c.second));
  }

  const char* normalName = "QvGePlane::normal (library) vs crossProduct + normal";
  hostloops::planeNormals(planes.data(), normals.data(), kCases);
  for (std::size_t i = 0; i < kCases; ++i) {
    const QvGeVector library = planes[i].normal();
    tally.same(normalName, i, normals[i], library, 3);
  }
  tally.done(normalName, kCases);

  const char* name = "QvGePlane::intersectWith(QvGeLine)";
  const char* twinName = "QvGePlane::intersectWith(QvGeLine) vs QvGePoint::project (library)";
  for (const double equalPoint : kEqualPoints) {
    const QvGeTol tol = tolerance(equalPoint);
    constexpr double kUntouched = 12345.678;  // a missed line leaves the result alone
    for (QvGePoint& o : out) {
      o.x = o.y = o.z = o.w = kUntouched;
    }
    hostloops::planeLineIntersections(planes.data(), lines.data(), tol, out.data(), hit.data(),
                                      kCases);
    std::size_t projected = 0;  // the hits, which the twin has too
    for (std::size_t i = 0; i < kCases; ++i) {
      const Case& c = cases[i];
      double want[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
      double point[3];
      const bool wantHit =
          testsupport::referencePlaneLine(c.origin, c.u, c.v, c.base, c.second, equalPoint, point);
      if (wantHit) {
        std::memcpy(want, point, sizeof point);
      }
      tally.sameAnswer(name, i, hit[i] != 0, wantHit);
      tally.same(name, i, out[i], want, 4);
      if (wantHit) {
        ++projected;
        const QvGeVector dir(c.second[0] - c.base[0], c.second[1] - c.base[1],
                             c.second[2] - c.base[2]);
        const QvGePoint library = pointOf(c.base).project(planes[i], dir);
        tally.same(twinName, i, out[i], library, 3);
      }
    }
    tally.done(name, hit.data(), kCases);
    tally.done(twinName, projected);
  }
}

// Rays aimed at a point of the triangle (given by awkward barycentric weights) half the
// time, so that hits, edge cases and misses all occur.
void checkTriangles(Tally& tally) {
  const char* name = "QvGeRay::getTriangleIntersection";
  Values values(108);
  struct Case {
    double c[5][3];  // origin, direction, three corners
  };
  std::vector<Case> cases(kCases);
  std::vector<QvGeRay> rays(kCases);
  std::vector<QvGePoint> corners(3 * kCases);
  std::vector<QvGePoint> out(kCases);
  std::vector<std::uint8_t> hit(kCases);
  for (std::size_t i = 0; i < kCases; ++i) {
    auto& c = cases[i].c;
    for (auto& row : c) {
      fill(values, row);
    }
    if (i % 2 == 0) {
      // Direction towards p0 + a (p1 - p0) + b (p2 - p0); a or b is zero a third of the time
      // (the edges from p0, and p0 itself).
      const double a = values.pick(3) == 0 ? 0.0 : values.uniform(0.0, 0.6);
      const double b = values.pick(3) == 0 ? 0.0 : values.uniform(0.0, 0.4);
      for (unsigned int k = 0; k < 3; ++k) {
        const double target = c[2][k] + a * (c[3][k] - c[2][k]) + b * (c[4][k] - c[2][k]);
        c[1][k] = target - c[0][k];
      }
    }
    rays[i].origin = pointOf(c[0]);
    rays[i].origin.w = values.next();
    rays[i].direction = vectorOf(c[1]);
    for (unsigned int k = 0; k < 3; ++k) {
      corners[3 * i + k] = pointOf(c[2 + k]);
    }
  }
  for (const double parallel : {1e-7, 1.0}) {
    QvGeTol tol;
    tol.setParallelVector(parallel);
    constexpr double kUntouched = -777.25;
    for (QvGePoint& o : out) {
      o.x = o.y = o.z = o.w = kUntouched;
    }
    hostloops::triangleHits(rays.data(), corners.data(), tol, out.data(), hit.data(), kCases);
    for (std::size_t i = 0; i < kCases; ++i) {
      const auto& c = cases[i].c;
      double want[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
      double point[3];
      const bool wantHit =
          testsupport::referenceTriangleHit(c[0], c[1], c[2], c[3], c[4], parallel, point);
      if (wantHit) {
        std::memcpy(want, point, sizeof point);
        want[3] = 1.0;
      }
      tally.sameAnswer(name, i, hit[i] != 0, wantHit);
      tally.same(name, i, out[i], want, 4);
    }
    tally.done(name, hit.data(), kCases);
  }
}

// Box coordinates from a few values half the time (faces touch, corners coincide and swap),
// awkward values otherwise; stored as they come, so some boxes hold min above max.
double boxValue(Values& values, bool few) {
  static const double kFew[] = {-2.0, -1.0, -0.0, 0.0, 0.5, 1.0, 2.0, kInf, -kInf, kNaN};
  return few ? kFew[values.pick(values.pick(4) == 0 ? 10 : 7)] : values.next();
}

void fillBox(Values& values, QvGeBox& b) {
  values.newKind();
  const bool few = values.pick(2) == 0;
  b.minX = boxValue(values, few);
  b.minY = boxValue(values, few);
  b.minZ = boxValue(values, few);
  b.maxX = boxValue(values, few);
  b.maxY = boxValue(values, few);
  b.maxZ = boxValue(values, few);
}

void checkBoxes(Tally& tally) {
  Values values(109);
  std::vector<QvGeBox> a(kCases);
  std::vector<QvGeBox> b(kCases);
  std::vector<QvGePoint> p(kCases);
  std::vector<QvGePoint> q(kCases);
  std::vector<QvGeBox> out(kCases);
  std::vector<std::uint8_t> flag(kCases);
  for (std::size_t i = 0; i < kCases; ++i) {
    fillBox(values, a[i]);
    if (i % 4 == 0) {
      // A box inside a, or on its faces: containment must hold now and then.
      b[i] = a[i];
      b[i].minX = a[i].maxX;
    } else {
      fillBox(values, b[i]);
    }
    const bool few = values.pick(2) == 0;
    p[i] = QvGePoint(boxValue(values, few), boxValue(values, few), boxValue(values, few));
    q[i] = QvGePoint(boxValue(values, few), boxValue(values, few), boxValue(values, few));
  }

  const char* fromCorners = "QvGeBox(QvGePoint, QvGePoint)";
  hostloops::boxesFromCorners(p.data(), q.data(), out.data(), kCases);
  for (std::size_t i = 0; i < kCases; ++i) {
    double want[6];
    testsupport::referenceOrdered(p[i].x, p[i].y, p[i].z, q[i].x, q[i].y, q[i].z, want);
    double got[6];
    coordinates(out[i], got);
    tally.same(fromCorners, i, got, want, 6);
  }
  tally.done(fromCorners, kCases);

  for (const double equalPoint : kEqualPoints) {
    const QvGeTol tol = tolerance(equalPoint);
    using hostloops::BoxCombination;
    for (const BoxCombination which : {BoxCombination::kIntersectBox,
                                       BoxCombination::kIntersectWith, BoxCombination::kUnionBox}) {
      const char* name = which == BoxCombination::kIntersectBox    ? "QvGeBox::IntersectBox"
                         : which == BoxCombination::kIntersectWith ? "QvGeBox::IntersectWith"
                                                                   : "QvGeBox::UnionBox";
      hostloops::boxCombinations(which, a.data(), b.data(), tol, out.data(), flag.data(), kCases);
      for (std::size_t i = 0; i < kCases; ++i) {
        double want[6];
        if (which == BoxCombination::kUnionBox) {
          testsupport::referenceUnion(a[i], b[i], want);
        } else {
          testsupport::referenceIntersection(a[i], b[i], want);
        }
        double got[6];
        coordinates(out[i], got);
        tally.same(name, i, got, want, 6);
        if (which == BoxCombination::kIntersectWith) {
          tally.sameAnswer(name, i, flag[i] != 0, testsupport::referenceIsNull(want, equalPoint));
        }
      }
      if (which == BoxCombination::kIntersectWith) {
        tally.done(name, flag.data(), kCases);
      } else {
        tally.done(name, kCases);
      }
    }

    using hostloops::BoxTest;
    struct Test {
      const char* name;
      BoxTest which;
    };
    static const Test kTests[] = {
        {"QvGeBox::FpInBox(x, y, z)", BoxTest::kInBox},
        {"QvGeBox::FpInBox(QvGePoint)", BoxTest::kInBoxPoint},
        {"QvGeBox::FpOnBox(x, y, z)", BoxTest::kOnBox},
        {"QvGeBox::FpOnBox(QvGePoint)", BoxTest::kOnBoxPoint},
        {"QvGeBox::IsBoxEmpty", BoxTest::kEmpty},
        {"QvGeBox::IsBoxNull", BoxTest::kNull},
        {"QvGeBox::Contains (library) vs FpInBox of the corners", BoxTest::kCornersInBox},
    };
    for (const Test& t : kTests) {
      hostloops::boxTests(t.which, a.data(), p.data(), b.data(), tol, flag.data(), kCases);
      for (std::size_t i = 0; i < kCases; ++i) {
        const QvGeBox& box = a[i];
        const QvGePoint& pt = p[i];
        bool want = false;
        switch (t.which) {
          case BoxTest::kInBox:
          case BoxTest::kInBoxPoint:
            want = testsupport::referenceInBox(box, pt.x, pt.y, pt.z, equalPoint);
            break;
          case BoxTest::kOnBox:
          case BoxTest::kOnBoxPoint:
            want = testsupport::referenceOnBox(box, pt.x, pt.y, pt.z, equalPoint);
            break;
          case BoxTest::kEmpty:
            want = testsupport::referenceIsEmpty(box, equalPoint);
            break;
          case BoxTest::kNull: {
            double c[6];
            coordinates(box, c);
            want = testsupport::referenceIsNull(c, equalPoint);
            break;
          }
          case BoxTest::kCornersInBox:
            want = box.Contains(b[i], tol);
            break;
        }
        tally.sameAnswer(t.name, i, flag[i] != 0, want);
      }
      tally.done(t.name, flag.data(), kCases);
    }
  }
}

}  // namespace

int main() {
  Tally tally;
  for (const QvMatrixForm form : kForms) {
    QvGeContext::gMatrixForm = form;
    checkProducts(tally);
    checkVectorTransforms(tally);
    checkPointTransforms(tally);
    checkQuaternionMatrices(tally);
    checkNormals(tally);
    checkRotationTwins(tally);
    checkPlanes(tally);
    checkTriangles(tally);
    checkBoxes(tally);
  }
  std::printf(
      "hostflags: %s, flags \"%s\": %zu operations, %zu cases in both matrix forms, all "
      "bit-identical\n",
      HOSTFLAGS_COMPILER, HOSTFLAGS_FLAGS, tally.operations(), tally.cases());
  return 0;
}
