// The library's inline operations, each run over a batch of inputs in a plain loop, the way
// a host runs them in its innermost loops. host_loops.cpp is the only file of the check
// compiled with nothing but the host's flags (and what the installed package adds), so the
// bodies the headers define are optimised here as a host would optimise them: inlined,
// vectorised across iterations, contracted if anything allowed it.
//
// Inputs and outputs are arrays of n records. Every output array is written in place; an
// output that an operation may leave untouched (a point or box argument) keeps what the
// caller put there.
#ifndef REZARIZEDE_TESTS_HOSTFLAGS_HOST_LOOPS_H
#define REZARIZEDE_TESTS_HOSTFLAGS_HOST_LOOPS_H

#include <cstddef>
#include <cstdint>

#include "rezarizede/rezarizede.h"

namespace hostloops {

// The ways to multiply two matrices; all compute a * b, except kSquare (a * a).
enum class Product {
  kTimes,         // out = a * b
  kSetToProduct,  // out.setToProduct(a, b)
  kTimesAssign,   // out = a; out *= b
  kPostMultBy,    // out = a; out.postMultBy(b)
  kPreMultBy,     // out = b; out.preMultBy(a)
  kIntoFirst,     // out = a; out.setToProduct(out, b)
  kIntoSecond,    // out = b; out.setToProduct(a, out)
  kSquare,        // out = a; out.postMultBy(out)
};
void products(Product which, const QvGeMatrix* a, const QvGeMatrix* b, QvGeMatrix* out,
              std::size_t n);

enum class VectorTransform {
  kMatrixTimesVector,  // out = m * v
  kVectorTimesMatrix,  // out = v * m
  kSetToProduct,       // out.setToProduct(m, v)
  kTransformBy,        // out = v; out.transformBy(m)
};
void vectorTransforms(VectorTransform which, const QvGeMatrix* m, const QvGeVector* v,
                      QvGeVector* out, std::size_t n);

enum class PointTransform {
  kSetToProduct,      // out.setToProduct(m, p): out keeps its own w
  kTransformBy,       // out = p; out.transformBy(m)
  kMatrixTimesPoint,  // out = m * p
  kPointTimesMatrix,  // out = p * m
};
void pointTransforms(PointTransform which, const QvGeMatrix* m, const QvGePoint* p, QvGePoint* out,
                     std::size_t n);

// out = q.ToMatrix().
void quaternionMatrices(const QvGeQuaternion* q, QvGeMatrix* out, std::size_t n);

// out = v.normal(tol), or out = v; out.normalize(tol) when inPlace.
void normals(bool inPlace, const QvGeVector* v, const QvGeTol& tol, QvGeVector* out, std::size_t n);

// QvGeVector::rotateBy about a general axis, as its header states it: out = v times the
// matrix of the quaternion from setToRotateAboutAxis(axis, angle).
void quaternionRotations(const QvGeVector* v, const QvGeVector* axis, const double* angle,
                         QvGeVector* out, std::size_t n);

// QvGeMatrix::rotation(angle, axis, centre) composed here: move the centre to the origin,
// rotate by the quaternion's matrix, move back, multiplied in the order the form requires.
void rotationMatrices(const QvGeVector* axis, const double* angle, const QvGePoint* centre,
                      QvGeMatrix* out, std::size_t n);

// U x V of the plane, normalised with gTol (QvGePlane::normal as its header states it).
void planeNormals(const QvGePlane* plane, QvGeVector* out, std::size_t n);

// hit = plane.intersectWith(line, out, tol).
void planeLineIntersections(const QvGePlane* plane, const QvGeLine* line, const QvGeTol& tol,
                            QvGePoint* out, std::uint8_t* hit, std::size_t n);

// hit = ray.getTriangleIntersection(corners[3i], corners[3i + 1], corners[3i + 2], out, tol).
void triangleHits(const QvGeRay* ray, const QvGePoint* corners, const QvGeTol& tol, QvGePoint* out,
                  std::uint8_t* hit, std::size_t n);

enum class BoxCombination {
  kIntersectBox,   // out = a.IntersectBox(b, tol)
  kIntersectWith,  // out = b (assigned, not ordered); flag = a.IntersectWith(out, tol)
  kUnionBox,       // out = a.UnionBox(b)
};
void boxCombinations(BoxCombination which, const QvGeBox* a, const QvGeBox* b, const QvGeTol& tol,
                     QvGeBox* out, std::uint8_t* flag, std::size_t n);

enum class BoxTest {
  kInBox,         // a.FpInBox(p.x, p.y, p.z, tol)
  kInBoxPoint,    // a.FpInBox(p, tol)
  kOnBox,         // a.FpOnBox(p.x, p.y, p.z, tol)
  kOnBoxPoint,    // a.FpOnBox(p, tol)
  kEmpty,         // a.IsBoxEmpty(tol)
  kNull,          // a.IsBoxNull(tol)
  kCornersInBox,  // every corner of b (GetCornerPointArray) passes a.FpInBox(corner, tol)
};
void boxTests(BoxTest which, const QvGeBox* a, const QvGePoint* p, const QvGeBox* b,
              const QvGeTol& tol, std::uint8_t* out, std::size_t n);

// out = QvGeBox(p1, p2).
void boxesFromCorners(const QvGePoint* p1, const QvGePoint* p2, QvGeBox* out, std::size_t n);

}  // namespace hostloops

#endif  // REZARIZEDE_TESTS_HOSTFLAGS_HOST_LOOPS_H
