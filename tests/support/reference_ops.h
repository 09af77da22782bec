// Plain references for the operations that the library computes on pairs of lanes or with
// selects instead of branches: each is written as literal loops and comparisons in the
// evaluation order the public headers document, one operation at a time, so that a
// result of the library can be checked bit for bit against it. Header-only and free of
// any test framework: the unit tests and the host-flags check (tests/hostflags) share it.
//
// Nothing here calls an inline arithmetic member of the library; the library's types are
// read through their fields and element accessors only.
#ifndef REZARIZEDE_TESTS_SUPPORT_REFERENCE_OPS_H
#define REZARIZEDE_TESTS_SUPPORT_REFERENCE_OPS_H

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "rezarizede/box.h"
#include "rezarizede/matrix.h"

namespace testsupport {

// Equal bits, except that any NaN equals any NaN (NaN payloads are not part of a result).
// For checking that two ways of computing a value give it exactly, signed zeros included.
inline bool sameBits(double x, double y) {
  if (std::isnan(x) || std::isnan(y)) {
    return std::isnan(x) && std::isnan(y);
  }
  std::uint64_t a;
  std::uint64_t b;
  std::memcpy(&a, &x, sizeof a);
  std::memcpy(&b, &y, sizeof b);
  return a == b;
}

// Equal bytes, NaN payloads included: for whole records (matrices, lines, planes) that two
// ways of building must produce identically, such as a constant and the rule it follows.
template <class Record>
bool sameRecordBits(const Record& a, const Record& b) {
  return std::memcmp(&a, &b, sizeof(Record)) == 0;
}

// --- Vectors -------------------------------------------------------------------------------

// a.x b.x + a.y b.y + a.z b.z, from the first term (not from 0.0), left to right.
inline double referenceDot(const double (&a)[3], const double (&b)[3]) {
  double s = a[0] * b[0];
  for (unsigned int k = 1; k < 3; ++k) {
    s = s + a[k] * b[k];
  }
  return s;
}

// a x b: (a.y b.z - a.z b.y, a.z b.x - a.x b.z, a.x b.y - a.y b.x).
inline void referenceCross(const double (&a)[3], const double (&b)[3], double (&out)[3]) {
  for (unsigned int i = 0; i < 3; ++i) {
    const unsigned int j = (i + 1) % 3;
    const unsigned int k = (i + 2) % 3;
    out[i] = a[j] * b[k] - a[k] * b[j];
  }
}

// QvGeVector::normal: three divisions by sqrt of the dot product with itself, or (0, 0, 0)
// when that length is below equalPoint.
inline void referenceNormal(const double (&v)[3], double equalPoint, double (&out)[3]) {
  const double len = std::sqrt(referenceDot(v, v));
  for (unsigned int k = 0; k < 3; ++k) {
    out[k] = len < equalPoint ? 0.0 : v[k] / len;
  }
}

// --- Matrices ------------------------------------------------------------------------------

// P(i, j) = sum over k of A(i, k) B(k, j), from 0.0, k ascending.
inline void referenceProduct(const QvGeMatrix& a, const QvGeMatrix& b, double out[16]) {
  for (unsigned int i = 0; i < 4; ++i) {
    for (unsigned int j = 0; j < 4; ++j) {
      double s = 0.0;
      for (unsigned int k = 0; k < 4; ++k) {
        s = s + a(i, k) * b(k, j);
      }
      out[4 * i + j] = s;
    }
  }
}

// The products of a matrix with a list of coordinates c[0 .. terms): component i is row i
// times c (m * c) when byColumns, column i (c * m) otherwise, summed from 0.0 with k
// ascending, each term written with its factors in the order the product names them.
// count components are computed (3 for x, y, z; 4 with w).
inline void referenceTransform(const QvGeMatrix& m, bool byColumns, const double* c,
                               unsigned int terms, unsigned int count, double* out) {
  for (unsigned int i = 0; i < count; ++i) {
    double s = 0.0;
    for (unsigned int k = 0; k < terms; ++k) {
      s = s + (byColumns ? m(i, k) * c[k] : c[k] * m(k, i));
    }
    out[i] = s;
  }
}

// The row product of a point, (x, y, z, h) * m with h = 1 / ((x, y, z, 1) . column 3): all
// four members.
inline void referencePointTimesMatrix(const QvGeMatrix& m, double x, double y, double z,
                                      double (&out)[4]) {
  const double withOne[4] = {x, y, z, 1.0};
  double columns[4];
  referenceTransform(m, false, withOne, 4, 4, columns);
  const double terms[4] = {x, y, z, 1.0 / columns[3]};
  referenceTransform(m, false, terms, 4, 4, out);
}

// The cases a step's pivot search can meet. The library takes a path of its own for some of
// them, so referenceInverse can report, per step, which ones it met: a test then knows
// which of them its inputs exercise.
enum PivotCase : unsigned int {
  kPivotTie,           // more than one candidate has the largest magnitude
  kPivotNanCandidate,  // a candidate is NaN
  kPivotNoNumber,      // every candidate is NaN: the first unused diagonal element is taken
  kPivotZero,          // the largest magnitude is zero: the tiny pivot is used
  kPivotInfinite,      // the largest magnitude is infinite
  kPivotSubnormal,     // the largest magnitude is subnormal (its reciprocal overflows)
  kPivotExchange,      // the pivot row is not the pivot column: rows are exchanged
  kPivotCaseCount
};

struct InverseTrace {
  bool met[4][kPivotCaseCount] = {};
};

// Gauss-Jordan elimination with full pivoting, step by step as the matrix documents it.
// With a trace, also records the cases each step's search met.
inline void referenceInverse(const QvGeMatrix& m, double out[16], InverseTrace* trace = nullptr) {
  double a[4][4];
  for (unsigned int i = 0; i < 4; ++i) {
    for (unsigned int j = 0; j < 4; ++j) {
      a[i][j] = m(i, j);
    }
  }
  bool used[4] = {false, false, false, false};
  unsigned int pivotRow[4];
  unsigned int pivotCol[4];
  for (unsigned int step = 0; step < 4; ++step) {
    double big = 0.0;
    bool found = false;
    unsigned int row = 0;
    unsigned int col = 0;
    for (unsigned int j = 0; j < 4; ++j) {
      if (used[j]) {
        continue;
      }
      for (unsigned int k = 0; k < 4; ++k) {
        if (!used[k] && std::fabs(a[j][k]) >= big) {
          big = std::fabs(a[j][k]);
          row = j;
          col = k;
          found = true;
        }
      }
    }
    if (!found) {
      // Every candidate is NaN: the first unused diagonal element.
      row = 0;
      while (used[row]) {
        ++row;
      }
      col = row;
    }
    if (trace != nullptr) {
      bool* met = trace->met[step];
      unsigned int atLargest = 0;
      for (unsigned int j = 0; j < 4; ++j) {
        for (unsigned int k = 0; k < 4; ++k) {
          if (!used[j] && !used[k]) {
            met[kPivotNanCandidate] = met[kPivotNanCandidate] || std::isnan(a[j][k]);
            atLargest += found && std::fabs(a[j][k]) == big ? 1u : 0u;
          }
        }
      }
      met[kPivotTie] = atLargest > 1;
      met[kPivotNoNumber] = !found;
      met[kPivotZero] = found && big == 0.0;
      met[kPivotInfinite] = std::isinf(big);
      met[kPivotSubnormal] = big > 0.0 && big < std::numeric_limits<double>::min();
      met[kPivotExchange] = row != col;
    }
    used[col] = true;
    if (row != col) {
      for (unsigned int k = 0; k < 4; ++k) {
        const double t = a[row][k];
        a[row][k] = a[col][k];
        a[col][k] = t;
      }
    }
    pivotRow[step] = row;
    pivotCol[step] = col;
    if (a[col][col] == 0.0) {
      a[col][col] = 1e-10;
    }
    const double p = 1.0 / a[col][col];
    a[col][col] = 1.0;
    for (unsigned int k = 0; k < 4; ++k) {
      a[col][k] = a[col][k] * p;
    }
    for (unsigned int i = 0; i < 4; ++i) {
      if (i == col) {
        continue;
      }
      const double f = a[i][col];
      a[i][col] = 0.0;
      for (unsigned int k = 0; k < 4; ++k) {
        a[i][k] = a[i][k] - a[col][k] * f;
      }
    }
  }
  for (unsigned int s = 4; s-- > 0;) {
    if (pivotRow[s] != pivotCol[s]) {
      for (unsigned int k = 0; k < 4; ++k) {
        const double t = a[k][pivotRow[s]];
        a[k][pivotRow[s]] = a[k][pivotCol[s]];
        a[k][pivotCol[s]] = t;
      }
    }
  }
  for (unsigned int i = 0; i < 4; ++i) {
    for (unsigned int j = 0; j < 4; ++j) {
      out[4 * i + j] = a[i][j];
    }
  }
}

// QvGeQuaternion::ToMatrix in the given form: R(i, j) at (i, j) when byColumns, at (j, i)
// otherwise, zero translation, last row and column of the identity. Every product of two
// components takes the doubled first factor: R00 = (1 - (2y) y) - (2z) z, R01 = (2x) y -
// (2w) z, and so on.
inline void referenceQuaternionMatrix(double w, double x, double y, double z, bool byColumns,
                                      double out[16]) {
  const double tx = 2.0 * x;
  const double ty = 2.0 * y;
  const double tz = 2.0 * z;
  const double tw = 2.0 * w;
  const double r[3][3] = {
      {(1.0 - ty * y) - tz * z, tx * y - tw * z, tx * z + tw * y},
      {tx * y + tw * z, (1.0 - tx * x) - tz * z, ty * z - tw * x},
      {tx * z - tw * y, ty * z + tw * x, (1.0 - tx * x) - ty * y},
  };
  for (unsigned int i = 0; i < 4; ++i) {
    for (unsigned int j = 0; j < 4; ++j) {
      double e = i == j ? 1.0 : 0.0;
      if (i < 3 && j < 3) {
        e = byColumns ? r[i][j] : r[j][i];
      }
      out[4 * i + j] = e;
    }
  }
}

// --- Planes and rays -----------------------------------------------------------------------

// QvGePlane::intersectWith(line): n = U x V, d = -(n . origin), k = n . (second - base);
// false when |k| < equalPoint, else base + t (second - base), t = -(n . base + d) / k.
inline bool referencePlaneLine(const double (&origin)[3], const double (&u)[3],
                               const double (&v)[3], const double (&base)[3],
                               const double (&second)[3], double equalPoint, double (&out)[3]) {
  double n[3];
  referenceCross(u, v, n);
  const double d = -referenceDot(n, origin);
  double dir[3];
  for (unsigned int k = 0; k < 3; ++k) {
    dir[k] = second[k] - base[k];
  }
  const double k = referenceDot(n, dir);
  if (std::fabs(k) < equalPoint) {
    return false;
  }
  const double t = -(referenceDot(n, base) + d) / k;
  for (unsigned int i = 0; i < 3; ++i) {
    out[i] = base[i] + t * dir[i];
  }
  return true;
}

// QvGeRay::getTriangleIntersection, both windings: det = e1 . (dir x e2) with its sign
// folded into t = origin - p0; then u = t . p and v = dir . (t x e1) must lie in [0, det]
// with u + v <= det, and the hit is origin + ((e2 . q) (1 / det)) dir.
inline bool referenceTriangleHit(const double (&origin)[3], const double (&dir)[3],
                                 const double (&p0)[3], const double (&p1)[3],
                                 const double (&p2)[3], double parallelVector, double (&out)[3]) {
  double e1[3];
  double e2[3];
  for (unsigned int k = 0; k < 3; ++k) {
    e1[k] = p1[k] - p0[k];
    e2[k] = p2[k] - p0[k];
  }
  double p[3];
  referenceCross(dir, e2, p);
  double det = referenceDot(e1, p);
  const bool positive = det > 0.0;
  double t[3];
  for (unsigned int k = 0; k < 3; ++k) {
    t[k] = positive ? origin[k] - p0[k] : p0[k] - origin[k];
  }
  if (!positive) {
    det = -det;
  }
  if (!(det >= parallelVector)) {
    return false;
  }
  const double u = referenceDot(t, p);
  if (!(u >= 0.0) || u > det) {
    return false;
  }
  double q[3];
  referenceCross(t, e1, q);
  const double v = referenceDot(dir, q);
  if (!(v >= 0.0) || u + v > det) {
    return false;
  }
  const double s = referenceDot(e2, q) * (1.0 / det);
  for (unsigned int k = 0; k < 3; ++k) {
    out[k] = origin[k] + s * dir[k];
  }
  return true;
}

// --- Boxes ---------------------------------------------------------------------------------
// Box coordinates in record order: minX, minY, minZ, maxX, maxY, maxZ.

// [max of the lows, min of the highs] of the two ordered pairs, when not empty.
inline bool referenceOverlap(double a1, double a2, double b1, double b2, double& low,
                             double& high) {
  const double aLow = a1 < a2 ? a1 : a2;
  const double aHigh = a1 < a2 ? a2 : a1;
  const double bLow = b1 < b2 ? b1 : b2;
  const double bHigh = b1 < b2 ? b2 : b1;
  low = aLow < bLow ? bLow : aLow;
  high = aHigh < bHigh ? aHigh : bHigh;
  return low <= high;
}

// What QvGeBox(x1, y1, z1, x2, y2, z2) stores: each axis ordered.
inline void referenceOrdered(double x1, double y1, double z1, double x2, double y2, double z2,
                             double (&out)[6]) {
  out[0] = x1 < x2 ? x1 : x2;
  out[1] = y1 < y2 ? y1 : y2;
  out[2] = z1 < z2 ? z1 : z2;
  out[3] = x1 < x2 ? x2 : x1;
  out[4] = y1 < y2 ? y2 : y1;
  out[5] = z1 < z2 ? z2 : z1;
}

// QvGeBox::IntersectBox: the overlap on every axis, ordered again, or the null box.
inline void referenceIntersection(const QvGeBox& a, const QvGeBox& b, double (&out)[6]) {
  double x0, x1, y0, y1, z0, z1;
  for (double& c : out) {
    c = 0.0;
  }
  if (referenceOverlap(a.minX, a.maxX, b.minX, b.maxX, x0, x1) &&
      referenceOverlap(a.minY, a.maxY, b.minY, b.maxY, y0, y1) &&
      referenceOverlap(a.minZ, a.maxZ, b.minZ, b.maxZ, z0, z1)) {
    referenceOrdered(x0, y0, z0, x1, y1, z1, out);
  }
}

// QvGeBox::UnionBox: the smaller min and the larger max per axis, ordered again.
inline void referenceUnion(const QvGeBox& a, const QvGeBox& b, double (&out)[6]) {
  referenceOrdered(a.minX < b.minX ? a.minX : b.minX, a.minY < b.minY ? a.minY : b.minY,
                   a.minZ < b.minZ ? a.minZ : b.minZ, a.maxX < b.maxX ? b.maxX : a.maxX,
                   a.maxY < b.maxY ? b.maxY : a.maxY, a.maxZ < b.maxZ ? b.maxZ : a.maxZ, out);
}

// QvGeBox::FpInBox: m - e <= p <= M + e on every axis.
inline bool referenceInBox(const QvGeBox& a, double x, double y, double z, double e) {
  return a.minX - e <= x && x <= a.maxX + e && a.minY - e <= y && y <= a.maxY + e &&
         a.minZ - e <= z && z <= a.maxZ + e;
}

// QvGeBox::FpOnBox: in the box and within e of some face.
inline bool referenceOnBox(const QvGeBox& a, double x, double y, double z, double e) {
  if (!referenceInBox(a, x, y, z, e)) {
    return false;
  }
  const double p[3] = {x, y, z};
  const double m[3] = {a.minX, a.minY, a.minZ};
  const double big[3] = {a.maxX, a.maxY, a.maxZ};
  for (unsigned int k = 0; k < 3; ++k) {
    if (std::fabs(p[k] - m[k]) <= e || std::fabs(p[k] - big[k]) <= e) {
      return true;
    }
  }
  return false;
}

// QvGeBox::IsBoxNull on six coordinates: every |coordinate| < e.
inline bool referenceIsNull(const double (&c)[6], double e) {
  for (const double v : c) {
    if (!(std::fabs(v) < e)) {
      return false;
    }
  }
  return true;
}

// QvGeBox::IsBoxEmpty: some extent |M - m| below e.
inline bool referenceIsEmpty(const QvGeBox& a, double e) {
  return std::fabs(a.maxX - a.minX) < e || std::fabs(a.maxY - a.minY) < e ||
         std::fabs(a.maxZ - a.minZ) < e;
}

}  // namespace testsupport

#endif  // REZARIZEDE_TESTS_SUPPORT_REFERENCE_OPS_H
