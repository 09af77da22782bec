// Geometry benchmarks: each case runs the library's operation ("ours") and the peer's
// (Eigen 3, or a plain reference routine) over the same arrays of inputs, writes every
// result to an output array and hands that array to the optimiser barrier, so that no
// result can be dropped. Both sides are written as the same loop.
#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <Eigen/Geometry>
#include <vector>

#include "bench_data.h"
#include "rezarizede/rezarizede.h"
#include "support/global_state.h"

namespace {

using benchdata::kBatch;
using benchdata::kMillion;
using benchdata::Random;

// --- Shared inputs ----------------------------------------------------------------------

// Sixteen doubles row by row, element (i, j) at 4i + j, acting on column vectors.
struct RawMatrix {
  // Row-major storage: toOurs and toEigen both read element (i, j) from e[4 * i + j], so each side
  // receives the same numbers from the same RawMatrix.
  double e[16];
};

// Fills every one of the sixteen elements with a uniform value in [-1, 1]. The seed fixes the
// sequence, so two calls with the same seed return identical matrices; the product cases rely on
// this to give both sides the same operands.
std::vector<RawMatrix> randomMatrices(std::size_t n, std::uint64_t seed) {
  Random rnd(seed);
  std::vector<RawMatrix> out(n);
  for (RawMatrix& m : out) {
    for (double& v : m.e) {
      v = rnd.uniform(-1.0, 1.0);
    }
  }
  return out;
}

// Rotation (a random unit quaternion) times a per-axis scale in [0.5, 2], then a
// translation in [-10, 10]^3: the well-conditioned transforms that hosts invert. Every
// fourth matrix also gets a small projective bottom row, so that the inversion meets a
// full 4x4 and not only affine ones.
std::vector<RawMatrix> wellConditionedMatrices(std::size_t n, std::uint64_t seed) {
  Random rnd(seed);
  std::vector<RawMatrix> out(n);
  for (std::size_t k = 0; k < n; ++k) {
    double q[4];
    rnd.unitQuaternion(q);
    // Eigen's Quaterniond constructor takes (w, x, y, z), which matches the order in which
    // unitQuaternion fills q.
    const Eigen::Matrix3d r = Eigen::Quaterniond(q[0], q[1], q[2], q[3]).toRotationMatrix();
    RawMatrix& m = out[k];
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        m.e[4 * i + j] = r(i, j) * rnd.uniform(0.5, 2.0);
      }
      // Column 3 of the first three rows holds the translation, because the layout acts on column
      // vectors.
      m.e[4 * i + 3] = rnd.uniform(-10.0, 10.0);
    }
    // True for k = 3, 7, 11, ..., so one matrix in four has a projective bottom row.
    const bool projective = k % 4 == 3;
    for (int j = 0; j < 3; ++j) {
      // Bottom-row entries are either small values in [-0.1, 0.1] or exactly zero; e[15] below is
      // set to 1 in both cases.
      m.e[12 + j] = projective ? rnd.uniform(-0.1, 0.1) : 0.0;
    }
    m.e[15] = 1.0;
  }
  return out;
}

// With transposed set, r(i, j) is read from raw element (j, i), so r is the transpose of the raw
// matrix. transformPointsOurs asks for this when the global form is not kColumnVectors, so that
// the same geometric transform is applied in either form.
QvGeMatrix toOurs(const RawMatrix& m, bool transposed) {
  QvGeMatrix r;
  for (unsigned int i = 0; i < 4; ++i) {
    for (unsigned int j = 0; j < 4; ++j) {
      r(i, j) = transposed ? m.e[4 * j + i] : m.e[4 * i + j];
    }
  }
  return r;
}

// The copy goes element by element through operator(), so the result equals the raw matrix
// whatever storage order Eigen uses internally.
Eigen::Matrix4d toEigen(const RawMatrix& m) {
  Eigen::Matrix4d r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      r(i, j) = m.e[4 * i + j];
    }
  }
  return r;
}

struct RawVector {
  double x, y, z;
};

// Each component is uniform in [-range, range]. The seed makes the sequence reproducible, so the
// "ours" and Eigen sides of a case get the same vectors.
std::vector<RawVector> randomVectors(std::size_t n, std::uint64_t seed, double range) {
  Random rnd(seed);
  std::vector<RawVector> out(n);
  for (RawVector& v : out) {
    v = {rnd.uniform(-range, range), rnd.uniform(-range, range), rnd.uniform(-range, range)};
  }
  return out;
}

// Reserving first means emplace_back never reallocates while the vector is filled; ourVectors and
// eigenVectors follow the same pattern.
std::vector<QvGePoint> ourPoints(const std::vector<RawVector>& raw) {
  std::vector<QvGePoint> out;
  out.reserve(raw.size());
  for (const RawVector& v : raw) {
    out.emplace_back(v.x, v.y, v.z);
  }
  return out;
}

std::vector<QvGeVector> ourVectors(const std::vector<RawVector>& raw) {
  std::vector<QvGeVector> out;
  out.reserve(raw.size());
  for (const RawVector& v : raw) {
    out.emplace_back(v.x, v.y, v.z);
  }
  return out;
}

std::vector<Eigen::Vector3d> eigenVectors(const std::vector<RawVector>& raw) {
  std::vector<Eigen::Vector3d> out;
  out.reserve(raw.size());
  for (const RawVector& v : raw) {
    out.emplace_back(v.x, v.y, v.z);
  }
  return out;
}

// --- The timed kernels -------------------------------------------------------------------
// One out-of-line function per side and case, so that profiles (perf, callgrind) show the
// timed work by name and both sides are compiled under the same conditions: inputs behind
// pointers that the compiler cannot prove distinct from the outputs, as in a host's loop.

#define BENCH_KERNEL __attribute__((noinline))

// Each BENCH_KERNEL function is kept out of line, so its loop is compiled once against opaque
// pointers rather than being specialised for the caller's vectors.
BENCH_KERNEL void productOurs(const QvGeMatrix* a, const QvGeMatrix* b, QvGeMatrix* c,
                              std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    c[i] = a[i] * b[i];
  }
}

BENCH_KERNEL void productEigen(const Eigen::Matrix4d* a, const Eigen::Matrix4d* b,
                               Eigen::Matrix4d* c, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    c[i] = a[i] * b[i];
  }
}

// Its inputs come from wellConditionedMatrices, so every matrix passed here has an inverse.
BENCH_KERNEL void inverseOurs(const QvGeMatrix* a, QvGeMatrix* c, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    c[i] = a[i].inverse();
  }
}

BENCH_KERNEL void inverseEigen(const Eigen::Matrix4d* a, Eigen::Matrix4d* c, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    c[i] = a[i].inverse();
  }
}

// The points are overwritten in place, so each timed iteration transforms the previous iteration's
// output rather than fresh input.
BENCH_KERNEL void transformOurs(QvGePoint* p, std::size_t n, const QvGeMatrix& m) {
  for (std::size_t i = 0; i < n; ++i) {
    p[i].transformBy(m);
  }
}

// Multiplying an Affine3d by a Vector3d applies both the linear part and the translation, which is
// the same operation as transformBy on a point.
BENCH_KERNEL void transformEigen(Eigen::Vector3d* p, std::size_t n, const Eigen::Affine3d& t) {
  for (std::size_t i = 0; i < n; ++i) {
    p[i] = t * p[i];
  }
}

BENCH_KERNEL void normalCrossDotOurs(const QvGeVector* a, const QvGeVector* b, const QvGeVector* c,
                                     double* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    // Normalise a, cross with b, dot with c: the Eigen kernel below follows this same order.
    // Normalisation uses the library's global tolerance.
    out[i] = a[i].normal(QvGeContext::gTol).crossProduct(b[i]).dotProduct(c[i]);
  }
}

BENCH_KERNEL void normalCrossDotEigen(const Eigen::Vector3d* a, const Eigen::Vector3d* b,
                                      const Eigen::Vector3d* c, double* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    out[i] = a[i].normalized().cross(b[i]).dot(c[i]);
  }
}

BENCH_KERNEL void slerpOurs(const QvGeQuaternion* from, const QvGeQuaternion* to, const double* t,
                            QvGeQuaternion* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    out[i] = slerp(from[i], to[i], t[i]);
  }
}

BENCH_KERNEL void slerpEigen(const Eigen::Quaterniond* from, const Eigen::Quaterniond* to,
                             const double* t, Eigen::Quaterniond* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    // Eigen's slerp is called on the start quaternion with the parameter first and the target
    // second; it computes the same interpolation as slerp(from, to, t).
    out[i] = from[i].slerp(t[i], to[i]);
  }
}

BENCH_KERNEL void toMatrixOurs(const QvGeQuaternion* q, QvGeMatrix* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    // The Eigen side writes a 3x3 rotation matrix, while this side fills a QvGeMatrix.
    out[i] = q[i].ToMatrix();
  }
}

BENCH_KERNEL void toMatrixEigen(const Eigen::Quaterniond* q, Eigen::Matrix3d* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    out[i] = q[i].toRotationMatrix();
  }
}

BENCH_KERNEL void rotationOurs(const double* angle, const QvGeVector* axis, const QvGePoint* p,
                               QvGeMatrix* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    out[i] = QvGeMatrix::rotation(angle[i], axis[i], p[i]);
  }
}

// The same transform in Eigen: translate by -p, rotate about the normalised axis (Eigen's
// AngleAxis wants a unit axis; QvGeMatrix::rotation normalises its own), translate back.
BENCH_KERNEL void rotationEigen(const double* angle, const Eigen::Vector3d* axis,
                                const Eigen::Vector3d* p, Eigen::Affine3d* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    // Eigen composes transforms right to left: a point is first moved by -p, then rotated, then
    // moved back by +p.
    out[i] = Eigen::Translation3d(p[i]) * Eigen::AngleAxisd(angle[i], axis[i].normalized()) *
             Eigen::Translation3d(-p[i]);
  }
}

BENCH_KERNEL void planeLineOurs(const QvGePlane* plane, const QvGeLine* line, QvGePoint* out,
                                char* hit, std::size_t n) {
  // The reference to the global tolerance is fetched once, outside the loop, so the loop body
  // contains only the intersection call.
  const QvGeTol& tol = QvGeContext::gTol;
  for (std::size_t i = 0; i < n; ++i) {
    // The hit flag is stored as a char, 0 or 1, alongside the point. The caller hands this array
    // to the optimiser barrier as well, so the flag cannot be dropped.
    hit[i] = plane[i].intersectWith(line[i], out[i], tol) ? 1 : 0;
  }
}

BENCH_KERNEL void planeLineEigen(const Eigen::Hyperplane<double, 3>* plane,
                                 const Eigen::ParametrizedLine<double, 3>* line,
                                 Eigen::Vector3d* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    // Eigen returns only the point and no hit flag, so this side has no flag array to fill.
    out[i] = line[i].intersectionPoint(plane[i]);
  }
}

BENCH_KERNEL void boxesOurs(const QvGeBox* a, const QvGeBox* b, const QvGePoint* p, QvGeBox* meet,
                            QvGeBox* join, char* inside, std::size_t n) {
  const QvGeTol& tol = QvGeContext::gTol;
  for (std::size_t i = 0; i < n; ++i) {
    // Intersection, union and containment are computed for each pair of boxes. All three results
    // are written to separate arrays so that none of them can be eliminated.
    meet[i] = a[i].IntersectBox(b[i], tol);
    join[i] = a[i].UnionBox(b[i]);
    inside[i] = a[i].FpInBox(p[i], tol) ? 1 : 0;
  }
}

BENCH_KERNEL void boxesEigen(const Eigen::AlignedBox3d* a, const Eigen::AlignedBox3d* b,
                             const Eigen::Vector3d* p, Eigen::AlignedBox3d* meet,
                             Eigen::AlignedBox3d* join, char* inside, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    meet[i] = a[i].intersection(b[i]);
    join[i] = a[i].merged(b[i]);
    inside[i] = a[i].contains(p[i]) ? 1 : 0;
  }
}

// --- The textbook ray-triangle test (Moller and Trumbore, 1997), written plainly ------------

struct Vec3 {
  double x, y, z;
};
inline Vec3 sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

struct PlainRay {
  Vec3 origin;
  Vec3 direction;
};
struct PlainTriangle {
  Vec3 v0, v1, v2;
};

// Both windings, hits behind the origin included (as the library's test).
inline bool intersectTextbook(const PlainRay& r, const PlainTriangle& tri, double epsilon,
                              Vec3& hit) {
  // Möller–Trumbore: edge1 and edge2 span the triangle from v0. pvec = direction x edge2, and det
  // = edge1 · pvec, which is near zero when the ray lies parallel to the triangle's plane. Worked
  // case: v0 = (0,0,0), v1 = (1,0,0), v2 = (0,1,0), origin (0.25,0.25,1), direction (0,0,-1). Then
  // pvec = (1,0,0) and det = 1.
  const Vec3 edge1 = sub(tri.v1, tri.v0);
  const Vec3 edge2 = sub(tri.v2, tri.v0);
  const Vec3 pvec = cross(r.direction, edge2);
  const double det = dot(edge1, pvec);
  // Rejects |det| < epsilon, which also guards the division below. Only the magnitude is tested,
  // so negative det (the other winding) still passes.
  if (det > -epsilon && det < epsilon) {
    return false;
  }
  const double invDet = 1.0 / det;
  const Vec3 tvec = sub(r.origin, tri.v0);
  // u is the barycentric weight of v1. In the worked case, tvec = (0.25,0.25,1) and u = 0.25.
  const double u = dot(tvec, pvec) * invDet;
  if (u < 0.0 || u > 1.0) {
    return false;
  }
  const Vec3 qvec = cross(tvec, edge1);
  // v is the weight of v2, and u + v must not exceed 1. In the worked case, qvec = (0,1,-0.25), v
  // = 0.25 and u + v = 0.5, so the ray hits.
  const double v = dot(r.direction, qvec) * invDet;
  if (v < 0.0 || u + v > 1.0) {
    return false;
  }
  // t is the distance along the direction. It is not checked for sign, so hits behind the origin
  // count. In the worked case t = 1 and the hit point is (0.25,0.25,0).
  const double t = dot(edge2, qvec) * invDet;
  hit = {r.origin.x + t * r.direction.x, r.origin.y + t * r.direction.y,
         r.origin.z + t * r.direction.z};
  return true;
}

// Each ray against one triangle of a mesh small enough to stay in cache: the rays stream
// from memory, as in picking; hit points go to a small ring, hits are counted.
constexpr std::size_t kMesh = 4096;

BENCH_KERNEL std::size_t raysOurs(QvGeRay* ray, const QvGePoint* mesh, QvGePoint* hits,
                                  std::size_t n) {
  const QvGeTol& tol = QvGeContext::gTol;
  std::size_t count = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // Ray i meets triangle i mod kMesh, whose three corners are consecutive points. For example,
    // ray 4097 uses triangle 1, corners mesh[3..5].
    const QvGePoint* t = mesh + 3 * (i % kMesh);
    // Hit points go to slot i mod kMesh, so the hits buffer needs only kMesh entries however many
    // rays are tested.
    count += ray[i].getTriangleIntersection(t[0], t[1], t[2], hits[i % kMesh], tol) ? 1 : 0;
  }
  return count;
}

BENCH_KERNEL std::size_t raysTextbook(const PlainRay* ray, const PlainTriangle* mesh, Vec3* hits,
                                      std::size_t n, double epsilon) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < n; ++i) {
    count += intersectTextbook(ray[i], mesh[i % kMesh], epsilon, hits[i % kMesh]) ? 1 : 0;
  }
  return count;
}

// Runs body() once per iteration, then hands the output to the optimiser barrier.
template <class Output, class Body>
void timeBatches(benchmark::State& state, std::size_t perIteration, Output* out, Body body) {
  // The benchmark library decides how many times this loop runs. Only the body and the barrier
  // calls sit inside the timed region; all setup happens before timeBatches is called.
  for (auto _ : state) {
    body();
    // DoNotOptimize marks the output pointer as used, and ClobberMemory makes the compiler treat
    // all memory as read. Together they keep the writes made by body() from being removed.
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
  // Called after the loop, once the iteration count is final, so items_per_second equals
  // iterations times perIteration divided by the elapsed time.
  benchdata::countItems(state, perIteration);
}

// --- 1. 4x4 matrix product ----------------------------------------------------------------

void case01_matrix_product_ours(benchmark::State& state) {
  // Seeds 1 and 2 are also used by the Eigen case, so both sides multiply identical pairs of
  // matrices.
  const auto ra = randomMatrices(kBatch, 1);
  const auto rb = randomMatrices(kBatch, 2);
  // c is sized up front because the kernel writes through c.data(); a and b are filled by
  // push_back from the raw matrices.
  std::vector<QvGeMatrix> a, b, c(kBatch);
  for (std::size_t i = 0; i < kBatch; ++i) {
    a.push_back(toOurs(ra[i], false));
    b.push_back(toOurs(rb[i], false));
  }
  timeBatches(state, kBatch, c.data(), [&] { productOurs(a.data(), b.data(), c.data(), kBatch); });
}

void case01_matrix_product_eigen(benchmark::State& state) {
  const auto ra = randomMatrices(kBatch, 1);
  const auto rb = randomMatrices(kBatch, 2);
  std::vector<Eigen::Matrix4d> a, b, c(kBatch);
  for (std::size_t i = 0; i < kBatch; ++i) {
    a.push_back(toEigen(ra[i]));
    b.push_back(toEigen(rb[i]));
  }
  timeBatches(state, kBatch, c.data(), [&] { productEigen(a.data(), b.data(), c.data(), kBatch); });
}

// --- 2. 4x4 inverse -------------------------------------------------------------------------

void case02_matrix_inverse_ours(benchmark::State& state) {
  // Seed 3 is shared with the Eigen case, so both sides invert the same matrices.
  const auto raw = wellConditionedMatrices(kBatch, 3);
  std::vector<QvGeMatrix> a, c(kBatch);
  for (const RawMatrix& m : raw) {
    a.push_back(toOurs(m, false));
  }
  timeBatches(state, kBatch, c.data(), [&] { inverseOurs(a.data(), c.data(), kBatch); });
}

void case02_matrix_inverse_eigen(benchmark::State& state) {
  const auto raw = wellConditionedMatrices(kBatch, 3);
  std::vector<Eigen::Matrix4d> a, c(kBatch);
  for (const RawMatrix& m : raw) {
    a.push_back(toEigen(m));
  }
  timeBatches(state, kBatch, c.data(), [&] { inverseEigen(a.data(), c.data(), kBatch); });
}

// --- 3, 4. Transform of 1M points, in place -------------------------------------------------
// A rotation and a translation, applied again at every iteration: the points stay within a
// bounded region however often the batch runs.

RawMatrix rigidTransform() {
  // The fixed seed gives the same transform on every call, to both sides and to both forms. Unlike
  // wellConditionedMatrices, it applies no scale, so the transform is rigid.
  Random rnd(4);
  double q[4];
  rnd.unitQuaternion(q);
  const Eigen::Matrix3d r = Eigen::Quaterniond(q[0], q[1], q[2], q[3]).toRotationMatrix();
  // Value-initialised: the bottom row stays zero except e[15], which makes the matrix affine.
  RawMatrix m{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      m.e[4 * i + j] = r(i, j);
    }
    m.e[4 * i + 3] = rnd.uniform(-10.0, 10.0);
  }
  m.e[15] = 1.0;
  return m;
}

void transformPointsOurs(benchmark::State& state, QvMatrixForm form) {
  // The global matrix form for this benchmark, restored afterwards.
  const testsupport::GlobalStateGuard scope(form);
  // The same transform in either form: the row-form matrix is the transpose.
  const QvGeMatrix m = toOurs(rigidTransform(), form != kColumnVectors);
  // One million points in [-100, 100]^3 from seed 5, the same points the Eigen side starts from.
  std::vector<QvGePoint> p = ourPoints(randomVectors(kMillion, 5, 100.0));
  // The transform is applied repeatedly to the same points; because it is a rotation plus a
  // translation, the points stay in a bounded region however many iterations run.
  timeBatches(state, kMillion, p.data(), [&] { transformOurs(p.data(), kMillion, m); });
}

void transformPointsEigen(benchmark::State& state) {
  // The whole 4x4 matrix is assigned, bottom row included, so t holds exactly the raw transform.
  Eigen::Affine3d t;
  t.matrix() = toEigen(rigidTransform());
  std::vector<Eigen::Vector3d> p = eigenVectors(randomVectors(kMillion, 5, 100.0));
  timeBatches(state, kMillion, p.data(), [&] { transformEigen(p.data(), kMillion, t); });
}

void case03_transform_points_column_ours(benchmark::State& state) {
  transformPointsOurs(state, kColumnVectors);
}
// The Eigen side has no matrix-form setting, so cases 3 and 4 run the same Eigen benchmark as the
// peer for each form.
void case03_transform_points_column_eigen(benchmark::State& state) { transformPointsEigen(state); }
void case04_transform_points_row_ours(benchmark::State& state) {
  transformPointsOurs(state, kRowVectors);
}
void case04_transform_points_row_eigen(benchmark::State& state) { transformPointsEigen(state); }

// --- 5. normalise + cross + dot -----------------------------------------------------------------

void case05_normalize_cross_dot_ours(benchmark::State& state) {
  // Seeds 6, 7 and 8 with range 10; the Eigen case uses the same three seeds.
  const auto a = ourVectors(randomVectors(kBatch, 6, 10.0));
  const auto b = ourVectors(randomVectors(kBatch, 7, 10.0));
  const auto c = ourVectors(randomVectors(kBatch, 8, 10.0));
  std::vector<double> out(kBatch);
  timeBatches(state, kBatch, out.data(),
              [&] { normalCrossDotOurs(a.data(), b.data(), c.data(), out.data(), kBatch); });
}

void case05_normalize_cross_dot_eigen(benchmark::State& state) {
  const auto a = eigenVectors(randomVectors(kBatch, 6, 10.0));
  const auto b = eigenVectors(randomVectors(kBatch, 7, 10.0));
  const auto c = eigenVectors(randomVectors(kBatch, 8, 10.0));
  std::vector<double> out(kBatch);
  timeBatches(state, kBatch, out.data(),
              [&] { normalCrossDotEigen(a.data(), b.data(), c.data(), out.data(), kBatch); });
}

// --- 6. slerp
// ---------------------------------------------------------------------------------------

struct SlerpInput {
  double from[4];
  double to[4];
  double t;
};

// Seed 9 fixes the quaternions and the parameter t in [0, 1], so both sides interpolate identical
// inputs.
std::vector<SlerpInput> slerpInputs() {
  Random rnd(9);
  std::vector<SlerpInput> out(kBatch);
  for (SlerpInput& s : out) {
    rnd.unitQuaternion(s.from);
    rnd.unitQuaternion(s.to);
    s.t = rnd.uniform(0.0, 1.0);
  }
  return out;
}

void case06_slerp_ours(benchmark::State& state) {
  std::vector<QvGeQuaternion> from, to;
  std::vector<double> t;
  for (const SlerpInput& s : slerpInputs()) {
    // Components are passed in the order (w, x, y, z) to both quaternion types' constructors.
    from.emplace_back(s.from[0], s.from[1], s.from[2], s.from[3]);
    to.emplace_back(s.to[0], s.to[1], s.to[2], s.to[3]);
    t.push_back(s.t);
  }
  std::vector<QvGeQuaternion> out(kBatch);
  timeBatches(state, kBatch, out.data(),
              [&] { slerpOurs(from.data(), to.data(), t.data(), out.data(), kBatch); });
}

void case06_slerp_eigen(benchmark::State& state) {
  std::vector<Eigen::Quaterniond> from, to;
  std::vector<double> t;
  for (const SlerpInput& s : slerpInputs()) {
    from.emplace_back(s.from[0], s.from[1], s.from[2], s.from[3]);
    to.emplace_back(s.to[0], s.to[1], s.to[2], s.to[3]);
    t.push_back(s.t);
  }
  std::vector<Eigen::Quaterniond> out(kBatch);
  timeBatches(state, kBatch, out.data(),
              [&] { slerpEigen(from.data(), to.data(), t.data(), out.data(), kBatch); });
}

// --- 7. quaternion to matrix
// ------------------------------------------------------------------------

std::vector<QvGeQuaternion> ourUnitQuaternions() {
  // Seed 10; the Eigen case below calls this function too, so both sides convert the same
  // quaternions.
  Random rnd(10);
  std::vector<QvGeQuaternion> q;
  for (std::size_t i = 0; i < kBatch; ++i) {
    double c[4];
    rnd.unitQuaternion(c);
    q.emplace_back(c[0], c[1], c[2], c[3]);
  }
  return q;
}

void case07_quaternion_to_matrix_ours(benchmark::State& state) {
  const std::vector<QvGeQuaternion> q = ourUnitQuaternions();
  std::vector<QvGeMatrix> out(kBatch);
  timeBatches(state, kBatch, out.data(), [&] { toMatrixOurs(q.data(), out.data(), kBatch); });
}

void case07_quaternion_to_matrix_eigen(benchmark::State& state) {
  std::vector<Eigen::Quaterniond> q;
  // The Eigen quaternions are copied from the library's own ones field by field, so their values
  // match exactly.
  for (const QvGeQuaternion& c : ourUnitQuaternions()) {
    q.emplace_back(c.w, c.x, c.y, c.z);
  }
  std::vector<Eigen::Matrix3d> out(kBatch);
  timeBatches(state, kBatch, out.data(), [&] { toMatrixEigen(q.data(), out.data(), kBatch); });
}

// --- 8. rotation(angle, axis, p) ------------------------------------------------------------

struct RotationInput {
  double angle;
  RawVector axis;
  RawVector point;
};

std::vector<RotationInput> rotationInputs() {
  Random rnd(20);
  std::vector<RotationInput> out(kBatch);
  for (RotationInput& r : out) {
    // Angles lie in [-3, 3] radians. The axis's z component is drawn from [0.5, 2], so the axis
    // length is at least 0.5 and normalising it never divides by zero.
    r.angle = rnd.uniform(-3.0, 3.0);
    // Not unit: both sides normalise.
    r.axis = {rnd.uniform(-2.0, 2.0), rnd.uniform(-2.0, 2.0), rnd.uniform(0.5, 2.0)};
    r.point = {rnd.uniform(-50.0, 50.0), rnd.uniform(-50.0, 50.0), rnd.uniform(-50.0, 50.0)};
  }
  return out;
}

void case08_rotation_builder_ours(benchmark::State& state) {
  std::vector<double> angle;
  std::vector<QvGeVector> axis;
  std::vector<QvGePoint> p;
  for (const RotationInput& r : rotationInputs()) {
    angle.push_back(r.angle);
    axis.emplace_back(r.axis.x, r.axis.y, r.axis.z);
    p.emplace_back(r.point.x, r.point.y, r.point.z);
  }
  std::vector<QvGeMatrix> out(kBatch);
  timeBatches(state, kBatch, out.data(),
              [&] { rotationOurs(angle.data(), axis.data(), p.data(), out.data(), kBatch); });
}

void case08_rotation_builder_eigen(benchmark::State& state) {
  std::vector<double> angle;
  std::vector<Eigen::Vector3d> axis, p;
  for (const RotationInput& r : rotationInputs()) {
    angle.push_back(r.angle);
    axis.emplace_back(r.axis.x, r.axis.y, r.axis.z);
    p.emplace_back(r.point.x, r.point.y, r.point.z);
  }
  std::vector<Eigen::Affine3d> out(kBatch);
  timeBatches(state, kBatch, out.data(),
              [&] { rotationEigen(angle.data(), axis.data(), p.data(), out.data(), kBatch); });
}

// --- 9. plane-line intersection ------------------------------------------------------------------

struct PlaneLineInput {
  RawVector origin, u, v;  // the plane as a frame
  RawVector base, second;  // the line through two points
};

std::vector<PlaneLineInput> planeLineInputs() {
  Random rnd(21);
  std::vector<PlaneLineInput> out(kBatch);
  for (PlaneLineInput& c : out) {
    // The lambda draws the three components in x, y, z order from the shared generator, so the
    // sequence, and hence every field, is fixed by seed 21.
    const auto v3 = [&](double r) {
      return RawVector{rnd.uniform(-r, r), rnd.uniform(-r, r), rnd.uniform(-r, r)};
    };
    c.origin = v3(10.0);
    c.u = v3(1.0);
    c.v = v3(1.0);
    c.base = v3(10.0);
    c.second = v3(10.0);
  }
  return out;
}

void case09_plane_line_ours(benchmark::State& state) {
  std::vector<QvGePlane> planes;
  std::vector<QvGeLine> lines;
  for (const PlaneLineInput& c : planeLineInputs()) {
    // The plane is built from a point and two in-plane vectors, u and v.
    planes.emplace_back(QvGePoint(c.origin.x, c.origin.y, c.origin.z),
                        QvGeVector(c.u.x, c.u.y, c.u.z), QvGeVector(c.v.x, c.v.y, c.v.z));
    lines.emplace_back(QvGePoint(c.base.x, c.base.y, c.base.z),
                       QvGePoint(c.second.x, c.second.y, c.second.z));
  }
  std::vector<QvGePoint> out(kBatch);
  std::vector<char> hit(kBatch);
  timeBatches(state, kBatch, out.data(), [&] {
    planeLineOurs(planes.data(), lines.data(), out.data(), hit.data(), kBatch);
    // timeBatches only protects out, so the hit flags get their own barrier inside the body.
    benchmark::DoNotOptimize(hit.data());
  });
}

// Eigen's representations of the same planes and lines: the hyperplane through the origin
// with unit normal U x V, and the line from the base point along second - base.
void case09_plane_line_eigen(benchmark::State& state) {
  std::vector<Eigen::Hyperplane<double, 3>> planes;
  std::vector<Eigen::ParametrizedLine<double, 3>> lines;
  for (const PlaneLineInput& c : planeLineInputs()) {
    const Eigen::Vector3d u(c.u.x, c.u.y, c.u.z), v(c.v.x, c.v.y, c.v.z);
    // The normal is u x v normalised, and the point c.origin fixes the plane's offset.
    planes.emplace_back(u.cross(v).normalized(),
                        Eigen::Vector3d(c.origin.x, c.origin.y, c.origin.z));
    const Eigen::Vector3d base(c.base.x, c.base.y, c.base.z);
    // The direction is second - base and is not normalised.
    lines.emplace_back(base, Eigen::Vector3d(c.second.x, c.second.y, c.second.z) - base);
  }
  std::vector<Eigen::Vector3d> out(kBatch);
  timeBatches(state, kBatch, out.data(),
              [&] { planeLineEigen(planes.data(), lines.data(), out.data(), kBatch); });
}

// --- 10. box intersection, union and point containment
// --------------------------------------------

struct BoxInput {
  RawVector a0, a1, b0, b1, p;
};

std::vector<BoxInput> boxInputs() {
  Random rnd(22);
  std::vector<BoxInput> out(kBatch);
  for (BoxInput& c : out) {
    const auto v3 = [&](double lo, double hi) {
      return RawVector{rnd.uniform(lo, hi), rnd.uniform(lo, hi), rnd.uniform(lo, hi)};
    };
    // About half of the pairs overlap and half of the points are inside.
    c.a0 = v3(-10.0, 0.0);
    c.a1 = v3(0.0, 10.0);
    c.b0 = v3(-5.0, 8.0);
    c.b1 = v3(8.0, 20.0);
    c.p = v3(-12.0, 12.0);
  }
  return out;
}

void case10_box_operations_ours(benchmark::State& state) {
  std::vector<QvGeBox> a, b;
  std::vector<QvGePoint> p;
  for (const BoxInput& c : boxInputs()) {
    // The six arguments are the two corners, in the same order as Eigen's (min, max) constructor
    // below.
    a.emplace_back(c.a0.x, c.a0.y, c.a0.z, c.a1.x, c.a1.y, c.a1.z);
    b.emplace_back(c.b0.x, c.b0.y, c.b0.z, c.b1.x, c.b1.y, c.b1.z);
    p.emplace_back(c.p.x, c.p.y, c.p.z);
  }
  std::vector<QvGeBox> meet(kBatch), join(kBatch);
  std::vector<char> inside(kBatch);
  timeBatches(state, kBatch, meet.data(), [&] {
    boxesOurs(a.data(), b.data(), p.data(), meet.data(), join.data(), inside.data(), kBatch);
    // join and inside are not the array passed to timeBatches, so they are given to the barrier
    // here.
    benchmark::DoNotOptimize(join.data());
    benchmark::DoNotOptimize(inside.data());
  });
}

void case10_box_operations_eigen(benchmark::State& state) {
  std::vector<Eigen::AlignedBox3d> a, b;
  std::vector<Eigen::Vector3d> p;
  for (const BoxInput& c : boxInputs()) {
    a.emplace_back(Eigen::Vector3d(c.a0.x, c.a0.y, c.a0.z),
                   Eigen::Vector3d(c.a1.x, c.a1.y, c.a1.z));
    b.emplace_back(Eigen::Vector3d(c.b0.x, c.b0.y, c.b0.z),
                   Eigen::Vector3d(c.b1.x, c.b1.y, c.b1.z));
    p.emplace_back(c.p.x, c.p.y, c.p.z);
  }
  std::vector<Eigen::AlignedBox3d> meet(kBatch), join(kBatch);
  std::vector<char> inside(kBatch);
  timeBatches(state, kBatch, meet.data(), [&] {
    boxesEigen(a.data(), b.data(), p.data(), meet.data(), join.data(), inside.data(), kBatch);
    benchmark::DoNotOptimize(join.data());
    benchmark::DoNotOptimize(inside.data());
  });
}

// --- 11. ray-triangle, 1M rays
// --------------------------------------------------------------------

struct RayInput {
  std::vector<RawVector> origin, direction, mesh;  // mesh: three corners per triangle
};

const RayInput& rayInputs() {
  // A function-local static is built on first use and then reused, so both ray cases read the same
  // rays and mesh, and the million-ray setup runs once per process.
  static const RayInput input = [] {
    Random rnd(23);
    RayInput r;
    for (std::size_t i = 0; i < kMesh; ++i) {
      // Triangles a few units across, around the z axis near z = 0.
      for (int k = 0; k < 3; ++k) {
        // Corners lie in [-3, 3] on x and y and [-0.5, 0.5] on z.
        r.mesh.push_back({rnd.uniform(-3.0, 3.0), rnd.uniform(-3.0, 3.0), rnd.uniform(-0.5, 0.5)});
      }
    }
    for (std::size_t i = 0; i < kMillion; ++i) {
      // From above, aimed near the origin: about a quarter of the tests hit.
      r.origin.push_back({rnd.uniform(-1.0, 1.0), rnd.uniform(-1.0, 1.0), rnd.uniform(5.0, 10.0)});
      // The direction has z = -1 and a small x, y tilt, and it is not normalised. Starting at z
      // between 5 and 10, a ray reaches z ≈ 0 at a positive t.
      r.direction.push_back({rnd.uniform(-0.1, 0.1), rnd.uniform(-0.1, 0.1), -1.0});
    }
    return r;
  }();
  return input;
}

void case11_ray_triangle_ours(benchmark::State& state) {
  const RayInput& in = rayInputs();
  std::vector<QvGeRay> rays;
  // Rays are converted outside the timed region and stored in one contiguous array, so the kernel
  // streams through them in order.
  rays.reserve(kMillion);
  for (std::size_t i = 0; i < kMillion; ++i) {
    const RawVector& o = in.origin[i];
    const RawVector& d = in.direction[i];
    rays.emplace_back(QvGePoint(o.x, o.y, o.z), QvGeVector(d.x, d.y, d.z));
  }
  std::vector<QvGePoint> mesh;
  for (const RawVector& v : in.mesh) {
    mesh.emplace_back(v.x, v.y, v.z);
  }
  std::vector<QvGePoint> hits(kMesh);
  std::size_t count = 0;
  timeBatches(state, kMillion, hits.data(), [&] {
    // count is reassigned on each iteration; the value left after the final iteration is the one
    // reported below.
    count = raysOurs(rays.data(), mesh.data(), hits.data(), kMillion);
    benchmark::DoNotOptimize(count);
  });
  // The share of rays that hit. For example, 250000 hits out of 1000000 rays gives 0.25. It
  // appears as a user counter next to the timings.
  state.counters["hit_share"] = static_cast<double>(count) / static_cast<double>(kMillion);
}

void case11_ray_triangle_textbook(benchmark::State& state) {
  const RayInput& in = rayInputs();
  std::vector<PlainRay> rays(kMillion);
  for (std::size_t i = 0; i < kMillion; ++i) {
    const RawVector& o = in.origin[i];
    const RawVector& d = in.direction[i];
    rays[i] = {{o.x, o.y, o.z}, {d.x, d.y, d.z}};
  }
  std::vector<PlainTriangle> mesh(kMesh);
  for (std::size_t i = 0; i < kMesh; ++i) {
    const RawVector* v = &in.mesh[3 * i];
    mesh[i] = {{v[0].x, v[0].y, v[0].z}, {v[1].x, v[1].y, v[1].z}, {v[2].x, v[2].y, v[2].z}};
  }
  std::vector<Vec3> hits(kMesh);
  std::size_t count = 0;
  // The textbook test uses the library's global parallel-vector tolerance as its determinant
  // threshold, so both sides reject near-parallel rays with the same epsilon.
  const double epsilon = QvGeContext::gTol.parallelVector();
  timeBatches(state, kMillion, hits.data(), [&] {
    count = raysTextbook(rays.data(), mesh.data(), hits.data(), kMillion, epsilon);
    benchmark::DoNotOptimize(count);
  });
  state.counters["hit_share"] = static_cast<double>(count) / static_cast<double>(kMillion);
}

}  // namespace

// Each macro registers a function with the benchmark library. Every case's "ours" and peer
// variants are registered next to each other, so they appear side by side in the report.
BENCHMARK(case01_matrix_product_ours);
BENCHMARK(case01_matrix_product_eigen);
BENCHMARK(case02_matrix_inverse_ours);
BENCHMARK(case02_matrix_inverse_eigen);
BENCHMARK(case03_transform_points_column_ours);
BENCHMARK(case03_transform_points_column_eigen);
BENCHMARK(case04_transform_points_row_ours);
BENCHMARK(case04_transform_points_row_eigen);
BENCHMARK(case05_normalize_cross_dot_ours);
BENCHMARK(case05_normalize_cross_dot_eigen);
BENCHMARK(case06_slerp_ours);
BENCHMARK(case06_slerp_eigen);
BENCHMARK(case07_quaternion_to_matrix_ours);
BENCHMARK(case07_quaternion_to_matrix_eigen);
BENCHMARK(case08_rotation_builder_ours);
BENCHMARK(case08_rotation_builder_eigen);
BENCHMARK(case09_plane_line_ours);
BENCHMARK(case09_plane_line_eigen);
BENCHMARK(case10_box_operations_ours);
BENCHMARK(case10_box_operations_eigen);
BENCHMARK(case11_ray_triangle_ours);
BENCHMARK(case11_ray_triangle_textbook);
