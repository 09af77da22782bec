// Compiled with the host's flags only: see host_loops.h.
#include "host_loops.h"

#include <vector>

namespace hostloops {

void products(Product which, const QvGeMatrix* a, const QvGeMatrix* b, QvGeMatrix* out,
              std::size_t n) {
  // Each record i is independent: out[i] is built from a[i] and b[i] only, by the member that the
  // selector names; the switch stays inside the loop, so every iteration runs the same branch.
  for (std::size_t i = 0; i < n; ++i) {
    QvGeMatrix& r = out[i];
    switch (which) {
      case Product::kTimes:
        r = a[i] * b[i];
        break;
      case Product::kSetToProduct:
        r.setToProduct(a[i], b[i]);
        break;
      case Product::kTimesAssign:
        r = a[i];
        r *= b[i];
        break;
      case Product::kPostMultBy:
        r = a[i];
        r.postMultBy(b[i]);
        break;
      case Product::kPreMultBy:
        r = b[i];
        r.preMultBy(a[i]);
        break;
      // r is both the result and the first operand here, so setToProduct runs with its destination
      // aliasing an input.
      case Product::kIntoFirst:
        r = a[i];
        r.setToProduct(r, b[i]);
        break;
      // Here r aliases the second operand instead, covering the other aliasing order.
      case Product::kIntoSecond:
        r = b[i];
        r.setToProduct(a[i], r);
        break;
      // r is multiplied by itself, so the result is a[i] * a[i] and b is ignored.
      case Product::kSquare:
        r = a[i];
        r.postMultBy(r);
        break;
    }
  }
}

void vectorTransforms(VectorTransform which, const QvGeMatrix* m, const QvGeVector* v,
                      QvGeVector* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    switch (which) {
      case VectorTransform::kMatrixTimesVector:
        out[i] = m[i] * v[i];
        break;
      case VectorTransform::kVectorTimesMatrix:
        out[i] = v[i] * m[i];
        break;
      case VectorTransform::kSetToProduct:
        out[i].setToProduct(m[i], v[i]);
        break;
      // transformBy works in place, so v[i] is first copied into out[i].
      case VectorTransform::kTransformBy:
        out[i] = v[i];
        out[i].transformBy(m[i]);
        break;
    }
  }
}

void pointTransforms(PointTransform which, const QvGeMatrix* m, const QvGePoint* p, QvGePoint* out,
                     std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    switch (which) {
      // out[i] is not assigned first, so its w is whatever the caller left there; the check relies
      // on setToProduct keeping that w.
      case PointTransform::kSetToProduct:
        out[i].setToProduct(m[i], p[i]);
        break;
      case PointTransform::kTransformBy:
        out[i] = p[i];
        out[i].transformBy(m[i]);
        break;
      case PointTransform::kMatrixTimesPoint:
        out[i] = m[i] * p[i];
        break;
      case PointTransform::kPointTimesMatrix:
        out[i] = p[i] * m[i];
        break;
    }
  }
}

void quaternionMatrices(const QvGeQuaternion* q, QvGeMatrix* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    out[i] = q[i].ToMatrix();
  }
}

void normals(bool inPlace, const QvGeVector* v, const QvGeTol& tol, QvGeVector* out,
             std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    // inPlace copies v[i] and calls normalize on the copy; otherwise normal returns a new vector,
    // so both forms of the same operation are covered.
    if (inPlace) {
      out[i] = v[i];
      out[i].normalize(tol);
    } else {
      out[i] = v[i].normal(tol);
    }
  }
}

void quaternionRotations(const QvGeVector* v, const QvGeVector* axis, const double* angle,
                         QvGeVector* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    // A fresh quaternion each iteration, so nothing carries over between records.
    QvGeQuaternion q;
    q.setToRotateAboutAxis(axis[i], angle[i]);
    out[i] = v[i];
    // out[i] is both the vector multiplied and the destination of setToProduct.
    out[i].setToProduct(q.ToMatrix(), out[i]);
  }
}

void rotationMatrices(const QvGeVector* axis, const double* angle, const QvGePoint* centre,
                      QvGeMatrix* out, std::size_t n) {
  // Read once, so one call uses one form for all records. Column vectors apply the rightmost
  // matrix first, row vectors the leftmost; either way 'there' acts first, then r, then 'back'.
  // With centre (1, 0, 0), the centre goes to the origin, stays there under r, and returns to (1,
  // 0, 0), so it is a fixed point.
  const bool byColumns = QvGeContext::gMatrixForm == kColumnVectors;
  for (std::size_t i = 0; i < n; ++i) {
    QvGeQuaternion q;
    q.setToRotateAboutAxis(axis[i], angle[i]);
    const QvGePoint& c = centre[i];
    const QvGeMatrix there = QvGeMatrix::translation(QvGeVector(-c.x, -c.y, -c.z));
    const QvGeMatrix back = QvGeMatrix::translation(c.asVector());
    const QvGeMatrix r = q.ToMatrix();
    // The parentheses fix which pair is multiplied first, so rounding follows one order.
    out[i] = byColumns ? back * (r * there) : (there * r) * back;
  }
}

void planeNormals(const QvGePlane* plane, QvGeVector* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    QvGePoint origin;
    QvGeVector u;
    QvGeVector v;
    plane[i].get(origin, u, v);
    // Normalised with the global gTol rather than a caller's tolerance.
    out[i] = u.crossProduct(v).normal(QvGeContext::gTol);
  }
}

void planeLineIntersections(const QvGePlane* plane, const QvGeLine* line, const QvGeTol& tol,
                            QvGePoint* out, std::uint8_t* hit, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    // The bool result becomes 0 or 1; on a miss out[i] keeps what the caller put there.
    hit[i] = plane[i].intersectWith(line[i], out[i], tol);
  }
}

void triangleHits(const QvGeRay* ray, const QvGePoint* corners, const QvGeTol& tol, QvGePoint* out,
                  std::uint8_t* hit, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    // The ray is default-built and then assigned, so the copy goes through assignment rather than
    // the copy constructor.
    QvGeRay r;
    r = ray[i];
    // Corners are a flat array of 3n points; triangle i uses entries 3i, 3i + 1 and 3i + 2.
    hit[i] = r.getTriangleIntersection(corners[3 * i], corners[3 * i + 1], corners[3 * i + 2],
                                       out[i], tol);
  }
}

void boxCombinations(BoxCombination which, const QvGeBox* a, const QvGeBox* b, const QvGeTol& tol,
                     QvGeBox* out, std::uint8_t* flag, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    switch (which) {
      case BoxCombination::kIntersectBox:
        out[i] = a[i].IntersectBox(b[i], tol);
        break;
      // IntersectWith changes its argument, so out[i] starts as a copy of b[i]; flag is written
      // only in this case.
      case BoxCombination::kIntersectWith:
        out[i] = b[i];
        flag[i] = a[i].IntersectWith(out[i], tol);
        break;
      case BoxCombination::kUnionBox:
        out[i] = a[i].UnionBox(b[i]);
        break;
    }
  }
}

void boxTests(BoxTest which, const QvGeBox* a, const QvGePoint* p, const QvGeBox* b,
              const QvGeTol& tol, std::uint8_t* out, std::size_t n) {
  // Declared once outside the loop and refilled by GetCornerPointArray for each box b[i].
  std::vector<QvGePoint> corners;
  for (std::size_t i = 0; i < n; ++i) {
    bool r = false;
    switch (which) {
      case BoxTest::kInBox:
        r = a[i].FpInBox(p[i].x, p[i].y, p[i].z, tol);
        break;
      case BoxTest::kInBoxPoint:
        r = a[i].FpInBox(p[i], tol);
        break;
      case BoxTest::kOnBox:
        r = a[i].FpOnBox(p[i].x, p[i].y, p[i].z, tol);
        break;
      case BoxTest::kOnBoxPoint:
        r = a[i].FpOnBox(p[i], tol);
        break;
      case BoxTest::kEmpty:
        r = a[i].IsBoxEmpty(tol);
        break;
      case BoxTest::kNull:
        r = a[i].IsBoxNull(tol);
        break;
      case BoxTest::kCornersInBox:
        b[i].GetCornerPointArray(corners);
        r = true;
        // Once a corner fails, && skips the remaining FpInBox calls; an empty corner list leaves r
        // true.
        for (const QvGePoint& c : corners) {
          r = r && a[i].FpInBox(c, tol);
        }
        break;
    }
    // Stored as 0 or 1.
    out[i] = r;
  }
}

void boxesFromCorners(const QvGePoint* p1, const QvGePoint* p2, QvGeBox* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    out[i] = QvGeBox(p1[i], p2[i]);
  }
}

}  // namespace hostloops
